// The date and time values of spreadsheet cells ("2011-02-01T13:30:00", "PT13H30M00S") as the
// workbook's serial days, and back. The file and the workbook both count from 1899-12-30
// without a 29 February 1900, so a date keeps the serial the date functions give it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora_odf::ods::detail {

// A date or date-time value (an offset or "Z" after the time is passed over); nothing for a
// text that is none or a year outside 1-9999.
std::optional<double> serial_of_date_value(std::string_view text);
// A duration value ("PT13H30M00S", "P1DT2H", "-PT0.5S"); nothing for a text that is none.
std::optional<double> serial_of_time_value(std::string_view text);

// The date value of a serial: the day alone when it has no time of day, else with the time to
// the nanosecond; nothing outside the years 1-9999.
std::optional<std::string> date_value_of(double serial);
// The duration value of a serial ("PT13H30M00S"); nothing when it is not finite or too large.
std::optional<std::string> time_value_of(double serial);

}  // namespace velmora_odf::ods::detail
