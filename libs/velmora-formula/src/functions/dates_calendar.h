// Serial day numbers and the proleptic Gregorian calendar: serial 0 is
// 1899-12-30, the fraction is the time of day, 1900 is a common year.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora_formula::functions {

struct NaiveDate {
  std::int32_t year;
  std::uint32_t month;  // 1..12
  std::uint32_t day;    // 1..days of the month
};

// The serial range is the contract; its first day is the last of the year -262144.
inline constexpr std::int64_t kMinSerial = -96'439'724;
inline constexpr std::int64_t kMaxSerial = 95'051'805;  // 262142-12-31
inline constexpr std::int32_t kMinYear = -262'143;
inline constexpr std::int32_t kMaxYear = 262'142;

// Days from 1899-12-30; exact for every representable date.
std::int64_t days_from_civil(std::int64_t year, std::uint32_t month, std::uint32_t day);
double naive_date_to_serial(const NaiveDate& date);
// The date of a whole day count, none outside the representable range.
std::optional<NaiveDate> day_to_naive_date(std::int64_t day);
// The serial truncated toward zero; none when not representable (NaN and infinities too).
std::optional<NaiveDate> serial_to_naive_date(double serial);
// A whole day count of a serial truncated toward zero, none when not representable.
std::optional<std::int64_t> serial_day(double serial);
// Whether a year, month and day form an existing date with a representable serial.
bool is_valid_date(std::int64_t year, std::int64_t month, std::int64_t day);

// The day of a year, month and day that may lie outside their ranges: months
// beyond 12 or below 1 move the year, days beyond the month or below 1 move
// the month (month 13 is January of the next year, day 0 the last day of the
// month before); none when the date is not representable.
std::optional<std::int64_t> rolled_day(std::int64_t year, std::int64_t month, std::int64_t day);

bool is_leap_year(std::int64_t year);
std::int64_t days_in_month(std::int32_t year, std::uint32_t month);
// 30/360 count from start to end; the European method moves a 31st of the end to the 30th.
std::int64_t days360_calc(const NaiveDate& start, const NaiveDate& end, bool european);

// Years from day a to day b (a <= b) on the actual/actual basis: within one
// year the days over 365, or 366 when a 29 February lies in the span (or the
// year is a leap year); over several years the days over the average length
// of the calendar years they touch.
double actual_actual_years(std::int64_t a, std::int64_t b);

// Sunday 1 .. Saturday 7.
int weekday_sunday_first(std::int64_t day);
// The week of the year of a day when weeks begin on `first_weekday` (Sunday 1
// .. Saturday 7): the week holding 1 January is week 1.
int week_of_year(std::int64_t day, int first_weekday);
// ISO 8601 week number, 1..53.
int iso_week_number(std::int64_t day);

// The current UTC date and time as a serial: whole seconds, or the date only.
double utc_now_serial(bool date_only);

}  // namespace velmora_formula::functions
