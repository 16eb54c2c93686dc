#pragma once

#include <string>

namespace velmora_json {

// A random version-4 UUID in lower-case hyphenated form ("8-4-4-4-12" hex digits).
std::string new_uuid_v4();

}  // namespace velmora_json
