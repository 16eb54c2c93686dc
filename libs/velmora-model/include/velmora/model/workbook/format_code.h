// What a cell's number format code shows a number as, so that readers and writers of other
// formats can tell date and time serials from plain numbers.
#pragma once

#include <string_view>

namespace velmora_model::calc {

enum class FormatKind {
  Number,  // no date or time part ("0.00", "General", "@", no code)
  Date,    // a year, month or day, with or without a time ("d-mmm-yy", "m/d/yyyy h:mm")
  Time,    // hours, minutes or seconds only, elapsed forms included ("h:mm AM/PM", "[h]:mm:ss")
};

// The kind of the code's first section. Quoted text, escaped characters and bracketed parts
// other than elapsed units ("[h]", "[mm]") are passed over; "m" next to an hour or a second
// is minutes. Never fails: an unreadable code is Number.
FormatKind format_code_kind(std::string_view code);

}  // namespace velmora_model::calc
