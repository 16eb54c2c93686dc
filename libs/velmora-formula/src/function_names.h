// The table of function names, Turkish beside English.
#pragma once

#include <span>
#include <string_view>

namespace velmora_formula::locale {

struct FunctionName {
  std::string_view turkish;
  std::string_view english;
};

std::span<const FunctionName> function_names();

}  // namespace velmora_formula::locale
