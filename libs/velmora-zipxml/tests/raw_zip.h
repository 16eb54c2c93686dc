// Archives built byte by byte for the tests, so that every field the reader looks at can be
// set to a value no well-behaved writer would produce.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora_zipxml::testing {

inline void le(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(i < 8 ? static_cast<char>((v >> (8 * i)) & 0xFF) : 0);
}

inline std::uint32_t crc_of(const std::string& s) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

inline std::string raw_deflate(const std::string& data, int level = 6) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

struct RawEntry {
  RawEntry(std::string n, std::string d, std::uint16_t m = 8)
      : name(std::move(n)), data(std::move(d)), method(m) {}

  std::string name;  // raw name bytes
  std::string data;  // uncompressed content
  std::uint16_t method = 8;
  std::uint16_t flags = 0;
  std::uint32_t external = 0;
  std::optional<std::uint64_t> declared_size;     // central directory uncompressed size
  std::optional<std::uint64_t> compressed_size;   // central directory compressed size
  std::optional<std::uint32_t> crc;
  std::optional<std::string> payload;             // the stored bytes, instead of compressing data
  std::string central_extra;
  bool data_descriptor = false;  // sizes and CRC after the data, zero in the local header
  bool zip64 = false;            // sizes and offset in a ZIP64 extra field
  std::optional<std::uint64_t> offset;  // local header offset written in the directory
};

// A Unicode Path extra field naming `utf8_name`, checked against `stored_name`.
inline std::string unicode_path_extra(const std::string& stored_name, const std::string& utf8_name,
                                      std::optional<std::uint32_t> crc = std::nullopt) {
  std::string body;
  body.push_back(1);
  le(body, crc.value_or(crc_of(stored_name)), 4);
  body += utf8_name;
  std::string out;
  le(out, 0x7075, 2);
  le(out, body.size(), 2);
  return out + body;
}

struct RawArchiveOptions {
  bool zip64_end = false;               // ZIP64 end record and locator, 32-bit fields saturated
  std::optional<std::uint64_t> entry_count;  // overrides the count in the end record(s)
  std::string comment;
  std::string prefix;                   // bytes before the first entry
};

inline std::string raw_zip(const std::vector<RawEntry>& entries, const RawArchiveOptions& options = {}) {
  std::string out = options.prefix, directory;
  for (const RawEntry& e : entries) {
    const std::uint64_t offset = out.size();
    const std::string payload = e.payload ? *e.payload : (e.method == 8 ? raw_deflate(e.data, e.data.size() > (1u << 20) ? 1 : 6) : e.data);
    const std::uint32_t crc = e.crc.value_or(crc_of(e.data));
    const std::uint64_t usize = e.declared_size.value_or(e.data.size());
    const std::uint64_t csize = e.compressed_size.value_or(payload.size());
    const std::uint16_t flags = e.flags | (e.data_descriptor ? 0x0008 : 0);
    le(out, 0x04034b50, 4);
    le(out, e.zip64 ? 45 : 20, 2);
    le(out, flags, 2);
    le(out, e.method, 2);
    le(out, 0, 2);
    le(out, 0x21, 2);
    if (e.data_descriptor) {
      le(out, 0, 12);
    } else {
      le(out, crc, 4);
      le(out, e.zip64 ? 0xFFFFFFFF : csize, 4);
      le(out, e.zip64 ? 0xFFFFFFFF : usize, 4);
    }
    std::string local_extra;
    if (e.zip64 && !e.data_descriptor) {
      le(local_extra, 1, 2);
      le(local_extra, 16, 2);
      le(local_extra, usize, 8);
      le(local_extra, csize, 8);
    }
    le(out, e.name.size(), 2);
    le(out, local_extra.size(), 2);
    out += e.name + local_extra + payload;
    if (e.data_descriptor) {
      le(out, 0x08074b50, 4);
      le(out, crc, 4);
      le(out, csize, e.zip64 ? 8 : 4);
      le(out, usize, e.zip64 ? 8 : 4);
    }
    std::string extra = e.central_extra;
    if (e.zip64) {
      std::string z;
      le(z, usize, 8);
      le(z, csize, 8);
      le(z, e.offset.value_or(offset), 8);
      le(extra, 1, 2);
      le(extra, z.size(), 2);
      extra += z;
    }
    le(directory, 0x02014b50, 4);
    le(directory, (3 << 8) | 45, 2);
    le(directory, e.zip64 ? 45 : 20, 2);
    le(directory, flags, 2);
    le(directory, e.method, 2);
    le(directory, 0, 2);
    le(directory, 0x21, 2);
    le(directory, crc, 4);
    le(directory, e.zip64 ? 0xFFFFFFFF : csize, 4);
    le(directory, e.zip64 ? 0xFFFFFFFF : usize, 4);
    le(directory, e.name.size(), 2);
    le(directory, extra.size(), 2);
    le(directory, 0, 2);
    le(directory, 0, 2);
    le(directory, 0, 2);
    le(directory, e.external, 4);
    le(directory, e.zip64 ? 0xFFFFFFFF : e.offset.value_or(offset), 4);
    directory += e.name + extra;
  }
  const std::uint64_t directory_offset = out.size();
  out += directory;
  const std::uint64_t count = options.entry_count.value_or(entries.size());
  if (options.zip64_end) {
    const std::uint64_t zip64_at = out.size();
    le(out, 0x06064b50, 4);
    le(out, 44, 8);
    le(out, 45, 2);
    le(out, 45, 2);
    le(out, 0, 4);
    le(out, 0, 4);
    le(out, count, 8);
    le(out, count, 8);
    le(out, directory.size(), 8);
    le(out, directory_offset, 8);
    le(out, 0x07064b50, 4);
    le(out, 0, 4);
    le(out, zip64_at, 8);
    le(out, 1, 4);
  }
  le(out, 0x06054b50, 4);
  le(out, 0, 2);
  le(out, 0, 2);
  le(out, options.zip64_end ? 0xFFFF : count, 2);
  le(out, options.zip64_end ? 0xFFFF : count, 2);
  le(out, options.zip64_end ? 0xFFFFFFFF : directory.size(), 4);
  le(out, options.zip64_end ? 0xFFFFFFFF : directory_offset, 4);
  le(out, options.comment.size(), 2);
  out += options.comment;
  return out;
}

}  // namespace velmora_zipxml::testing
