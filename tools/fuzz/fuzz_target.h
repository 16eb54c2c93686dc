// Every fuzz target defines this one entry point; libFuzzer drives it in the clang fuzz build,
// replay_main.cpp feeds it the saved corpus in the ordinary build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace velmora_fuzz {
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
}  // namespace velmora_fuzz
