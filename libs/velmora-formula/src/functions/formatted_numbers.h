// The thousands grouping of DOLLAR and FIXED.
#pragma once

#include <string>
#include <string_view>

namespace velmora_formula::functions {

// Commas between groups of three digits of the integer part ("-1234.5" gives
// "-1,234.5"); a leading minus and the part from the first point on are kept.
std::string add_thousands_commas(std::string_view text);

}  // namespace velmora_formula::functions
