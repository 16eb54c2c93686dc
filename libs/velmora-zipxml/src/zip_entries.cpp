#include "zip_entries.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "crc32.h"
#include "zip_format.h"

namespace velmora_zipxml::zip_builder::detail {

using namespace velmora_zipxml::detail;

namespace {

std::uint16_t flags_for(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return kFlagUtf8;
  }
  return 0;
}

}  // namespace

void put_common(std::string& out, const Written& w) {
  put16(out, kVersionNeeded);
  put16(out, flags_for(w.name));
  put16(out, w.method);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, w.crc);
  put32(out, static_cast<std::uint32_t>(w.compressed));
  put32(out, static_cast<std::uint32_t>(w.size));
  put16(out, static_cast<std::uint32_t>(w.name.size()));
  put16(out, 0);  // no extra fields
}

// Deflates `data` onto the end of `out`. Returns the CRC-32 of `data`.
Result<std::uint32_t> deflate_into(std::string& out, std::string_view data, std::string_view name,
                                   Deflater& deflater) {
  if (deflater.get() == nullptr) return ZipXmlError::io("cannot start compressing '" + std::string(name) + "'");
  const std::size_t bound = libdeflate_deflate_compress_bound(deflater.get(), data.size());
  // Compressed into a buffer of its own that is never cleared: of the room the worst case
  // needs, only the pages written are ever touched.
  const std::unique_ptr<char[]> buffer(new char[bound]);
  const std::size_t written = libdeflate_deflate_compress(deflater.get(), data.data(), data.size(), buffer.get(), bound);
  if (written == 0) return ZipXmlError::io("cannot compress '" + std::string(name) + "'");
  out.append(buffer.get(), written);
  return crc32_of(data);
}

namespace {

// A thread's tools for pieces, made once: the compressor, and an inflater that walks each
// piece's blocks to find the last one (libdeflate ends every buffer with a final block).
class PieceStream {
 public:
  PieceStream() : compressor_(libdeflate_alloc_compressor(kPieceLevel)) {
    walk_ready_ = inflateInit2(&walk_, -MAX_WBITS) == Z_OK;
  }
  ~PieceStream() {
    if (compressor_) libdeflate_free_compressor(compressor_);
    if (walk_ready_) inflateEnd(&walk_);
  }
  PieceStream(const PieceStream&) = delete;
  PieceStream& operator=(const PieceStream&) = delete;
  libdeflate_compressor* compressor() { return compressor_; }
  z_stream* walk() { return walk_ready_ && inflateReset(&walk_) == Z_OK ? &walk_ : nullptr; }

 private:
  libdeflate_compressor* compressor_ = nullptr;
  z_stream walk_{};
  bool walk_ready_ = false;
};

// Turns the whole stream `bytes[0, size)`, which inflates to `plain` bytes, into a piece that
// more follow: its last block loses its final mark and an empty stored block brings it to a
// byte boundary (as zlib's sync flush ends one). `bytes` has room for 5 more. The new size;
// 0 when the stream does not walk as expected.
std::size_t continue_after(unsigned char* bytes, std::size_t size, std::size_t plain, z_stream& z) {
  thread_local std::unique_ptr<unsigned char[]> sink(new unsigned char[kPieceBytes]);
  z.next_in = bytes;
  z.avail_in = static_cast<uInt>(size);
  std::uint64_t last_header = 0;  // in bits from the start
  std::optional<std::uint64_t> end;
  for (;;) {
    z.next_out = sink.get();
    z.avail_out = static_cast<uInt>(kPieceBytes);
    const int ret = inflate(&z, Z_BLOCK);
    if (ret == Z_STREAM_END) break;
    if (ret != Z_OK) return 0;
    // Between two blocks (the unused bits are then fewer than eight): after the final one, its
    // end; after any other, where the next one's header starts.
    if ((z.data_type & 128) != 0) {
      const std::uint64_t at = std::uint64_t{z.total_in} * 8 - static_cast<unsigned>(z.data_type & 7);
      if ((z.data_type & 64) != 0) end = at;
      else last_header = at;
    }
  }
  if (!end || z.total_out != plain || z.avail_in != 0 || ((bytes[last_header / 8] >> (last_header % 8)) & 1) == 0) {
    return 0;
  }
  bytes[last_header / 8] &= static_cast<unsigned char>(~(1u << (last_header % 8)));
  // The stored block's three header bits are zero, then zero padding to the byte boundary.
  const std::size_t aligned = static_cast<std::size_t>((*end + 3 + 7) / 8);
  bytes[*end / 8] &= static_cast<unsigned char>((1u << (*end % 8)) - 1);
  for (std::size_t i = *end / 8 + 1; i < aligned; ++i) bytes[i] = 0;
  const unsigned char marker[4] = {0x00, 0x00, 0xFF, 0xFF};
  std::memcpy(bytes + aligned, marker, sizeof marker);
  return aligned + sizeof marker;
}

}  // namespace

Status<> deflate_piece(std::string& out, std::string_view input, bool last, std::string_view name) {
  const auto fail = [&] { return ZipXmlError::io("cannot compress '" + std::string(name) + "'"); };
  thread_local PieceStream stream;
  libdeflate_compressor* compressor = stream.compressor();
  if (compressor == nullptr) return fail();
  // The room is this thread's, reused and never cleared, so only the pages written are touched;
  // a piece that more follow takes up to 5 bytes beyond the bound.
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor, input.size()) + 8;
  thread_local std::unique_ptr<unsigned char[]> room;
  thread_local std::size_t room_size = 0;
  if (room_size < bound) {
    room.reset(new unsigned char[bound]);
    room_size = bound;
  }
  std::size_t written = libdeflate_deflate_compress(compressor, input.data(), input.size(), room.get(), bound - 8);
  if (written == 0) return fail();
  if (!last) {
    z_stream* walk = stream.walk();
    if (walk == nullptr) return fail();
    written = continue_after(room.get(), written, input.size(), *walk);
    if (written == 0) return fail();
  }
  out.assign(reinterpret_cast<const char*>(room.get()), written);
  return {};
}

Status<> deflate_piece(std::string& out, std::string_view data, std::size_t offset, std::size_t size,
                       std::string_view name) {
  return deflate_piece(out, data.substr(offset, size), offset + size == data.size(), name);
}

// Writes one entry; `compressed` is its Deflate bytes and CRC when they were made ahead.
Status<> write_entry(std::string& out, std::vector<Written>& written, std::string_view name,
                     std::string_view data, bool stored, Deflater& deflater,
                     Compressed* compressed) {
  if (data.size() > kMax32 || out.size() > kMax32) {
    return ZipXmlError::zip("archive too large without ZIP64 structures at entry '" + std::string(name) + "'");
  }
  Written w{name, stored ? kMethodStored : kMethodDeflate, 0, 0, data.size(), out.size()};
  put32(out, kLocalHeaderSig);
  const std::size_t crc_at = out.size() + 10;
  const std::size_t sizes_at = out.size() + 14;
  put_common(out, w);
  out.append(name);
  const std::size_t data_at = out.size();
  if (stored) {
    w.crc = crc32_of(data);
    out.append(data);
  } else if (compressed) {
    if (compressed->error) {
      out.resize(w.offset);
      return std::move(*compressed->error);
    }
    w.crc = compressed->crc;
    out.append(compressed->bytes);
    compressed->bytes = std::string();
  } else {
    VZ_TRY_ASSIGN(w.crc, deflate_into(out, data, name, deflater));
  }
  patch32(out, crc_at, w.crc);
  w.compressed = out.size() - data_at;
  if (w.compressed > kMax32) {
    return ZipXmlError::zip("archive too large without ZIP64 structures at entry '" + std::string(name) + "'");
  }
  patch32(out, sizes_at, static_cast<std::uint32_t>(w.compressed));
  written.push_back(w);
  return {};
}

// The central directory and its end record, appended to `out`; the directory starts at
// `directory_offset` of the archive.
Status<> put_directory(std::string& out, const std::vector<Written>& written, std::uint64_t directory_offset) {
  const std::size_t start = out.size();
  for (const Written& w : written) {
    put32(out, kCentralHeaderSig);
    put16(out, kVersionMadeBy);
    put_common(out, w);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, kRegularFile0644);
    put32(out, static_cast<std::uint32_t>(w.offset));
    out.append(w.name);
  }
  const std::uint64_t directory_size = out.size() - start;
  if (directory_offset > kMax32 || directory_size > kMax32) {
    return ZipXmlError::zip("archive too large without ZIP64 structures");
  }
  put32(out, kEndOfDirectorySig);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(written.size()));
  put16(out, static_cast<std::uint32_t>(written.size()));
  put32(out, static_cast<std::uint32_t>(directory_size));
  put32(out, static_cast<std::uint32_t>(directory_offset));
  put16(out, 0);  // no archive comment
  return {};
}

}  // namespace velmora_zipxml::zip_builder::detail
