// Serial days as formats show and typed dates give them, counted as the date functions count:
// serial 0 is 1899-12-30, 1900 is a common year, so DATE, YEAR, TEXT and a typed date agree
// on every day.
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

// The serial of an existing date of the years 1900-9999.
std::optional<std::int64_t> serial_of_date(std::int32_t year, std::uint32_t month, std::uint32_t day);

// The date of a whole serial from 0 (1899-12-30) to 2958465 (9999-12-31).
std::optional<CivilDay> date_of_serial(std::int64_t serial);

}  // namespace velmora_formula::number_format
