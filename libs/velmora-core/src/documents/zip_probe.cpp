#include "documents/zip_probe.h"

#include <cstdint>

namespace velmora_core::detect::detail {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

std::uint32_t u16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t at) {
  return u16(b, at) | (u16(b, at + 2) << 16);
}

// The end-of-directory record: searched backwards over the longest possible comment.
std::optional<std::size_t> find_end_record(std::string_view b) {
  if (b.size() < kEndSize) return std::nullopt;
  const std::size_t lowest = b.size() >= kEndSize + 0xFFFF ? b.size() - kEndSize - 0xFFFF : 0;
  for (std::size_t at = b.size() - kEndSize + 1; at-- > lowest;) {
    if (u32(b, at) == kEndOfDirectory && at + kEndSize + u16(b, at + 20) == b.size()) return at;
  }
  return std::nullopt;
}

}  // namespace

const ZipEntry* ZipProbe::find(std::string_view name) const {
  for (const ZipEntry& e : entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

std::optional<std::string_view> ZipProbe::stored_bytes(std::string_view archive,
                                                       const ZipEntry& e) const {
  if (e.method != 0 || e.compressed != e.uncompressed) return std::nullopt;
  return archive.substr(e.data_offset, e.compressed);
}

std::optional<ZipProbe> probe_zip(std::string_view b, const ZipLimits& limits) {
  auto end = find_end_record(b);
  if (!end) return std::nullopt;
  const std::size_t count = u16(b, *end + 10);
  const std::uint64_t dir_size = u32(b, *end + 12);
  const std::uint64_t dir_offset = u32(b, *end + 16);
  if (count > limits.max_entries || dir_offset + dir_size > *end) return std::nullopt;

  ZipProbe probe;
  std::uint64_t total = 0;
  std::size_t at = dir_offset;
  for (std::size_t k = 0; k < count; ++k) {
    if (at + kCentralSize > *end || u32(b, at) != kCentralHeader) return std::nullopt;
    ZipEntry e;
    e.method = static_cast<std::uint16_t>(u16(b, at + 10));
    e.compressed = u32(b, at + 20);
    e.uncompressed = u32(b, at + 24);
    const std::size_t name_len = u16(b, at + 28);
    const std::size_t extra_len = u16(b, at + 30);
    const std::size_t comment_len = u16(b, at + 32);
    const std::uint64_t local = u32(b, at + 42);
    if (at + kCentralSize + name_len + extra_len + comment_len > *end) return std::nullopt;
    e.name = std::string(b.substr(at + kCentralSize, name_len));
    at += kCentralSize + name_len + extra_len + comment_len;

    if (e.method != 0 && e.method != 8) return std::nullopt;
    if (e.uncompressed > limits.max_entry_bytes) return std::nullopt;
    total += e.uncompressed;
    if (total > limits.max_total_bytes) return std::nullopt;
    if (e.uncompressed > 0 && e.uncompressed > e.compressed * limits.max_ratio) return std::nullopt;

    if (local + kLocalSize > b.size() || u32(b, local) != kLocalHeader) return std::nullopt;
    e.data_offset = local + kLocalSize + u16(b, local + 26) + u16(b, local + 28);
    if (e.data_offset + e.compressed > b.size()) return std::nullopt;
    probe.entries.push_back(std::move(e));
  }
  return probe;
}

}  // namespace velmora_core::detect::detail
