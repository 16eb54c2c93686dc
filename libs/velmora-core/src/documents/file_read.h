// Reading a whole file into memory, with a ceiling on its size.
#pragma once

#include <string>
#include <string_view>

#include "velmora/core/core_result.h"

namespace velmora_core::service::detail {

// CoreError::Io with the system's text when the file cannot be read, and "File too large"
// (EFBIG) when it holds more than `max_bytes`, also for files that grow while being read.
CoreResult<std::string> read_file_bytes(std::string_view path, std::uint64_t max_bytes);

}  // namespace velmora_core::service::detail
