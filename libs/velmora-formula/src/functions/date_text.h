// The date and time text parsers behind DATEVALUE and TIMEVALUE.
#pragma once

#include <optional>
#include <string_view>

#include "dates_calendar.h"

namespace velmora_formula::functions {

// y-m-d, d.m.y, or a/b/c read as y/m/d (a >= 32), m/d/y (a <= 12) or d/m/y;
// anything after a T or a space is ignored. None unless the date exists and
// its year lies in the calendar.
std::optional<NaiveDate> parse_date_string(std::string_view text);
// h:m[:s] with an optional AM or PM; anything before the last space ignored.
// The fraction of the day, or none.
std::optional<double> parse_time_string(std::string_view text);

}  // namespace velmora_formula::functions
