/*
 * Finds where an entry's data lies in the archive and turns it into checked bytes. locate_entry
 * makes a byte range from a central record, check_no_overlap compares the ranges of a whole
 * archive, and read_entry_data then copies or inflates one range under a size cap. The ranges are
 * offsets, so they must be used with the same archive view they were made from. One Inflater is
 * handed from entry to entry, and inflate_raw asks it for the stream before each run.
 */
#include "entry_data.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "crc32.h"
#include "zip_format.h"

namespace velmora_zipxml::detail {
namespace {

constexpr std::uint64_t kFirstReserve = 1'048'576;
// zlib counts its buffers in 32-bit units; larger inputs are fed in pieces.
constexpr std::uint64_t kZlibChunk = 1u << 30;
// Output is produced in slices of this size and checksummed while still in cache.
constexpr std::uint64_t kOutputSlice = 256 * 1024;

// Serves stored entries, which are checksummed in one go; inflate_raw keeps a running checksum
// instead.
Status<> check_crc(const CentralRecord& record, std::string_view data) {
  if (crc32_of(data) != record.crc32) {
    return ZipXmlError::io("checksum mismatch in entry '" + record.name + "'");
  }
  return {};
}

Result<std::string> inflate_raw(std::string_view input, const CentralRecord& record,
                                std::uint64_t cap, Inflater& inflater) {
  auto* stream = static_cast<z_stream*>(inflater.fresh());
  if (stream == nullptr) return ZipXmlError::io("cannot start inflating");
  z_stream& z = *stream;
  std::string out;
  // A declared size of 0 leaves the buffer empty, and the first pass of the loop then grows it to
  // 4096 bytes or to cap, whichever is less.
  out.resize(static_cast<std::size_t>(std::min({record.uncompressed_size, kFirstReserve, cap})));
  std::uint64_t produced = 0;
  std::uint64_t consumed = 0;
  std::uint32_t crc = 0;
  int ret = Z_OK;
  while (true) {
    if (produced == out.size()) {
      if (produced >= cap) break;  // one byte beyond the limit: the caller reports it
      // Past the first MiB the data has shown itself: grow to the declared size at once (an
      // honest entry is then inflated without further copies), and by doubling beyond it. A
      // false declared size is trimmed away below, so it costs memory only while this entry
      // is read.
      const std::uint64_t want = std::max<std::uint64_t>({out.size() * 2, record.uncompressed_size, 4096});
      // A declared 5,000,000 bytes goes from 1,048,576 straight to 5,000,000; a declared 100 that
      // keeps producing goes 100, 4096, 8192, unless cap stops it sooner.
      out.resize(static_cast<std::size_t>(std::min(want, cap)));
    }
    if (z.avail_in == 0 && consumed < input.size()) {
      const std::uint64_t piece = std::min(input.size() - consumed, kZlibChunk);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
      z.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    // The slice bound also keeps room within zlib's 32-bit avail_out.
    const std::uint64_t room = std::min<std::uint64_t>(out.size() - produced, kOutputSlice);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(room);
    ret = inflate(&z, Z_NO_FLUSH);
    const std::uint64_t made = room - z.avail_out;
    crc = crc32_update(crc, std::string_view(out.data() + produced, static_cast<std::size_t>(made)));
    produced += made;
    if (ret == Z_STREAM_END) break;
    // Z_BUF_ERROR means that zlib could make no progress. With all input handed over this is a
    // cut-off stream; otherwise the next pass brings more input or room.
    if (ret == Z_BUF_ERROR && z.avail_in == 0 && consumed == input.size()) {
      return ZipXmlError::io("truncated Deflate data in entry '" + record.name + "'");
    }
    if (ret != Z_OK && ret != Z_BUF_ERROR) {
      return ZipXmlError::io("corrupt Deflate data in entry '" + record.name + "'");
    }
    // Spare output room and no input left mean that zlib was waiting for more data. With avail_out
    // at 0 it may still hold output, so the loop goes on.
    if (ret == Z_OK && z.avail_in == 0 && consumed == input.size() && z.avail_out != 0) {
      return ZipXmlError::io("truncated Deflate data in entry '" + record.name + "'");
    }
  }
  out.resize(static_cast<std::size_t>(produced));
  // Slack of up to an eighth of the size plus 4 KiB is tolerated: 1,000,000 bytes may keep 129,096
  // spare before a reallocation is worth it.
  if (out.capacity() - out.size() > out.size() / 8 + 4096) out.shrink_to_fit();
  // A run stopped at cap has only part of the data, so its checksum is not compared.
  if (ret == Z_STREAM_END && crc != record.crc32) {
    return ZipXmlError::io("checksum mismatch in entry '" + record.name + "'");
  }
  return out;
}

}  // namespace

// The zeroed structure gives inflateInit2 null allocators, which make zlib use its own.
Inflater::Inflater() : stream_(new z_stream{}) {}

Inflater::~Inflater() {
  auto* z = static_cast<z_stream*>(stream_);
  if (ready_) inflateEnd(z);
  delete z;
}

// The first call initialises and later ones reset, which keeps zlib's allocated state. A failed
// start leaves ready_ false, so the next call tries again and the destructor skips inflateEnd.
void* Inflater::fresh() {
  auto* z = static_cast<z_stream*>(stream_);
  if (!ready_) {
    // Negative window bits select raw Deflate with no zlib header or trailer, so zlib verifies no
    // checksum itself.
    ready_ = inflateInit2(z, -MAX_WBITS) == Z_OK;
    return ready_ ? z : nullptr;
  }
  return inflateReset(z) == Z_OK ? z : nullptr;
}

std::uint32_t crc32_of(std::string_view bytes) { return crc32_update(0, bytes); }

EntrySpan locate_entry(std::string_view archive, const CentralRecord& record) {
  EntrySpan span;
  span.begin = record.local_header_offset;
  const std::uint64_t size = archive.size();
  // Clamped by subtraction so that a huge offset cannot wrap the sum; an offset past the archive
  // ends the span at the archive's size.
  const std::uint64_t bare_end =
      span.begin <= size ? std::min(size, span.begin + std::min(kLocalHeaderSize, size - span.begin))
                         : size;
  span.data_begin = span.end = bare_end;
  ByteReader in(archive, record.local_header_offset);
  std::uint32_t sig = 0;
  std::uint16_t name_length = 0, extra_length = 0;
  // Signature and skip cover 26 bytes, where the two lengths stand. They are taken from the local
  // header because its extra field may differ in length from the directory's.
  if (!in.u32(sig) || sig != kLocalHeaderSig || !in.skip(22) || !in.u16(name_length) ||
      !in.u16(extra_length) || !in.skip(static_cast<std::uint64_t>(name_length) + extra_length)) {
    return span;
  }
  span.data_begin = in.pos();
  // Compared with the remaining bytes, since adding a huge compressed_size to data_begin could
  // wrap.
  if (record.compressed_size > size - span.data_begin) {
    span.end = size;
    return span;  // data out of range: header_ok stays false
  }
  span.end = span.data_begin + record.compressed_size;
  span.header_ok = true;
  return span;
}

// Takes the spans by value: sorting its own copy leaves the caller's order, which matches the
// records by index, untouched.
Status<> check_no_overlap(std::vector<EntrySpan> spans, std::uint64_t directory_begin,
                          std::uint64_t directory_end) {
  std::sort(spans.begin(), spans.end(),
            [](const EntrySpan& a, const EntrySpan& b) { return a.begin < b.begin; });
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const EntrySpan& s = spans[i];
    const bool into_directory = s.begin < directory_end && s.end > directory_begin;
    // Once sorted by begin, comparing neighbours is enough. Spans 0-50 and 40-90 fail because 50 >
    // 40, while 0-40 and 40-90 merely touch and pass.
    const bool into_next = i + 1 < spans.size() && s.end > spans[i + 1].begin;
    if (into_directory || into_next) {
      return ZipXmlError::zip("entries overlap each other or the central directory");
    }
  }
  return {};
}

Result<std::string> read_entry_data(std::string_view archive, const CentralRecord& record,
                                    const EntrySpan& span, std::uint64_t max_size, Inflater& inflater) {
  if (!span.header_ok) {
    return ZipXmlError::zip("damaged local header or data out of range for entry '" + record.name + "'");
  }
  const std::string_view data = archive.substr(span.data_begin, span.end - span.data_begin);
  // The largest limit is kept as it is, because adding 1 would wrap the cap to 0.
  const std::uint64_t cap = max_size == std::numeric_limits<std::uint64_t>::max() ? max_size : max_size + 1;
  if (record.method == kMethodStored) {
    std::string out(data.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), cap))));
    // An entry over the limit was cut at cap and could not match its checksum, so it goes back
    // unchecked for the caller to refuse by size.
    if (out.size() <= max_size) {
      if (auto crc = check_crc(record, out); !crc.ok()) return std::move(crc).error();
    }
    return out;
  }
  return inflate_raw(data, record, cap, inflater);
}

}  // namespace velmora_zipxml::detail
