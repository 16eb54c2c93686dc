// What the archive writers share: the fixed fields of every entry, the two ways an entry is
// deflated (whole, or in pieces for a large one) and the records around
// the entries. The bytes of an entry depend only on its name and data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libdeflate.h>

#include "velmora/zipxml/result.h"

namespace velmora_zipxml::zip_builder::detail {

constexpr std::uint16_t kVersionNeeded = 20;
// Made on Unix (3), so that readers honour the permission bits in the external attributes.
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 20;
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = 0x0021;  // 1980-01-01
constexpr std::uint32_t kRegularFile0644 = 0100644u << 16;
constexpr std::uint64_t kMax32 = 0xFFFFFFFE;

struct Written {
  std::string_view name;
  std::uint16_t method;
  std::uint32_t crc;
  std::uint64_t compressed;
  std::uint64_t size;
  std::uint64_t offset;
};

// The fields a local header and a central directory record share.
void put_common(std::string& out, const Written& w);

// One compressor at level 6 reused for every entry, so that writing allocates it once.
// libdeflate compresses a whole buffer at a time, about twice as fast as zlib at the same level.
class Deflater {
 public:
  Deflater() : compressor_(libdeflate_alloc_compressor(6)) {}
  ~Deflater() { release(); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  // Made again at the first use after a release; null when it cannot be had.
  libdeflate_compressor* get() {
    if (compressor_ == nullptr) compressor_ = libdeflate_alloc_compressor(6);
    return compressor_;
  }
  // Lets go of its tables, most of a MiB, while an entry is deflated in pieces instead.
  void release() {
    if (compressor_) libdeflate_free_compressor(compressor_);
    compressor_ = nullptr;
  }

 private:
  libdeflate_compressor* compressor_ = nullptr;
};

// Deflates `data` onto the end of `out`. Returns the CRC-32 of `data`.
Result<std::uint32_t> deflate_into(std::string& out, std::string_view data, std::string_view name,
                                   Deflater& deflater);

// An entry compressed ahead of its turn: its Deflate bytes and CRC-32, or why it failed.
struct Compressed {
  std::string bytes;
  std::uint32_t crc = 0;
  std::optional<ZipXmlError> error;
};

// A large entry is deflated in pieces on several threads: each piece is compressed on its own
// by libdeflate, and every piece but the last has its final block unmarked and ends on a byte
// boundary with an empty stored block, so the pieces joined are one stream. The bytes depend
// only on the piece size and level, never on the threads. Small pieces keep little in memory
// while a part is written; libdeflate at level 6 makes pieces of a sheet's XML as small as
// zlib at level 5 with the window of input before each, in about 80 % of zlib's instructions
// with the walk that finds the last block.
constexpr std::size_t kSplitBytes = std::size_t{4} << 20;
constexpr std::size_t kPieceBytes = std::size_t{128} << 10;
constexpr int kPieceLevel = 6;

// Deflates `input` as one piece of a stream; a piece not `last` ends on a byte boundary with an
// empty stored block.
Status<> deflate_piece(std::string& out, std::string_view input, bool last, std::string_view name);
// The same for the piece of `data` at `offset`, `size` bytes long.
Status<> deflate_piece(std::string& out, std::string_view data, std::size_t offset, std::size_t size,
                       std::string_view name);

// Writes one entry; `compressed` is its Deflate bytes and CRC when they were made ahead.
Status<> write_entry(std::string& out, std::vector<Written>& written, std::string_view name,
                     std::string_view data, bool stored, Deflater& deflater,
                     Compressed* compressed = nullptr);

// The central directory and its end record, appended to `out`; the directory starts at
// `directory_offset` of the archive.
Status<> put_directory(std::string& out, const std::vector<Written>& written, std::uint64_t directory_offset);

}  // namespace velmora_zipxml::zip_builder::detail
