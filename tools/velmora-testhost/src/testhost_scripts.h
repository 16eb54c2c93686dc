#pragma once
#include <string_view>

namespace velmora_testhost {

// The page-side transport of the test host; "@TOKEN@" stands for the JSON-quoted token.
std::string_view testhost_transport_script();

}  // namespace velmora_testhost
