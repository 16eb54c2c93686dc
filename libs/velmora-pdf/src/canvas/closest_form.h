// The standard fonts' nearest form of a text they cannot show as it is.
#pragma once

#include <string>
#include <string_view>

namespace velmora_pdf::canvas::detail {

// Every character of the result is one the standard fonts' encoding has; a character with no
// nearer form becomes "?".
std::string closest_standard_form(std::string_view text);

}  // namespace velmora_pdf::canvas::detail
