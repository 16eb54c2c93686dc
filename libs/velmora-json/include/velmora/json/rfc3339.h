#pragma once
// RFC 3339 time stamps in UTC: "2024-05-01T12:30:05+00:00", with a fraction of the second only
// when it is not zero (3, 6 or 9 digits, the fewest that show every non-zero digit). Text order
// is time order.

#include <chrono>
#include <string>
#include <string_view>

#include "velmora/json/result.h"

namespace velmora_json {

using SystemTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

// system_clock time points convert to SystemTime implicitly.
std::string format_rfc3339(SystemTime t);
std::string now_rfc3339();

// Parses "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" ('t'/'z' and a space for 'T' also
// accepted) into UTC. Fails with a short message on anything else.
Result<SystemTime> parse_rfc3339(std::string_view text);

}  // namespace velmora_json
