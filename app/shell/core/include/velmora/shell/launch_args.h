#pragma once
// The command line and the operating system's open-documents requests, turned into paths.
#include <string>
#include <string_view>
#include <vector>

namespace velmora_lib {

// Every argument after the program's own path whose first character is not '-' (an empty
// argument is kept). Arguments that are not valid UTF-8 are kept with U+FFFD in place of the
// bad bytes.
std::vector<std::string> filter_launch_args(int argc, const char* const* argv);

// The local file URLs of an open-documents request as paths (scheme "file", no host or
// "localhost", percent-escapes decoded, invalid UTF-8 replaced); every other URL is dropped.
std::vector<std::string> file_urls_to_paths(const std::vector<std::string>& urls);

// The event payload: a compact JSON array of the paths.
std::string paths_to_json(const std::vector<std::string>& paths);

}  // namespace velmora_lib
