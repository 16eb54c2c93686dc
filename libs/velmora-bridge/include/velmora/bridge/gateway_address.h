// The loopback test on the assistant's gateway address.
#pragma once

#include <string_view>

namespace velmora_core::suite_bridge {

// True when `base` parses as a URL with the scheme "http" or "https" (lower case), no
// user information, the host exactly 127.0.0.1, [::1] or localhost, an optional decimal
// port, and then nothing or a path, query or fragment. Control characters and spaces
// anywhere refuse the address, so it is checked exactly as it will be sent.
bool is_loopback_gateway(std::string_view base);

}  // namespace velmora_core::suite_bridge
