// Serial days as spreadsheets show them: serial 1 is 1900-01-01 and serial 60 the
// 29 February 1900 that never was, so every later serial names the same day everywhere.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora_formula::number_format {

struct CivilDay {
  std::int32_t year;
  std::uint32_t month;    // 1..12
  std::uint32_t day;      // 1..31
  std::uint32_t weekday;  // 0 Sunday .. 6 Saturday
};

// The serial of an existing date of the years 1900-9999 (29 February 1900 included).
std::optional<std::int64_t> serial_of_date(std::int32_t year, std::uint32_t month, std::uint32_t day);

// The date of a whole serial from 0 (shown as 1900-01-00) to 2958465 (9999-12-31).
std::optional<CivilDay> date_of_serial(std::int64_t serial);

}  // namespace velmora_formula::number_format
