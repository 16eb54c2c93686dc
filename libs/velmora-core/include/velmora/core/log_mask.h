// Masking of secrets in log messages, applied before any line reaches the disk.
#pragma once

#include <string>
#include <string_view>

namespace velmora_core::logger {

// Replaces bearer tokens and key=value secrets by "[REDACTED]" and vendor API keys by
// "[REDACTED_KEY]". Bytes that are not valid UTF-8 pass through unchanged.
std::string mask_secrets(std::string_view text);

}  // namespace velmora_core::logger
