// Just enough of a ZIP reader for format detection: the central directory's entry names,
// checked against the package limits, and the stored text of one small entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_core::detect::detail {

struct ZipLimits {
  std::size_t max_entries = 10'000;
  std::uint64_t max_entry_bytes = 67'108'864;
  std::uint64_t max_total_bytes = 268'435'456;
  std::uint64_t max_ratio = 250;
};

struct ZipEntry {
  std::string name;
  std::uint16_t method = 0;
  std::uint64_t compressed = 0;
  std::uint64_t uncompressed = 0;
  std::uint64_t data_offset = 0;  // of the entry's bytes, past its local header
};

struct ZipProbe {
  std::vector<ZipEntry> entries;

  const ZipEntry* find(std::string_view name) const;
  // The bytes of a stored (uncompressed) entry; nothing for a compressed one.
  std::optional<std::string_view> stored_bytes(std::string_view archive, const ZipEntry& e) const;
};

// Nothing when the bytes are not a well-formed archive within the limits.
std::optional<ZipProbe> probe_zip(std::string_view bytes, const ZipLimits& limits = {});

}  // namespace velmora_core::detect::detail
