#pragma once

#include <cstdint>
#include <string_view>

namespace velmora_zipxml::detail {

// The ZIP checksum (CRC-32, reflected 0xEDB88320), continued from `crc` as zlib's crc32() is.
// Checking every inflated byte costs a fifth of the inflate itself with the table method, so
// processors with carry-less multiplication fold 64 bytes per step instead.
std::uint32_t crc32_update(std::uint32_t crc, std::string_view bytes);

}  // namespace velmora_zipxml::detail
