// The one table of function names: English, Turkish, and the names the
// first-level function dispatch serves.
#pragma once

#include <span>
#include <string_view>

namespace velmora_formula::locale {

struct FunctionName {
  std::string_view english;         // upper case
  std::string_view turkish;         // upper case with Turkish letters; empty when none
  std::string_view turkish_second;  // another Turkish name read as this function; usually empty
  bool first_level;                 // served by the first-level function dispatch
};

// One row per English name, in a fixed order.
std::span<const FunctionName> function_names();

// True for the upper-case English names the first-level dispatch serves.
bool is_first_level_function(std::string_view english);

}  // namespace velmora_formula::locale
