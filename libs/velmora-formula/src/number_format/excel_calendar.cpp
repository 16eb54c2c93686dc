#include "number_format/excel_calendar.h"

namespace velmora_formula::number_format {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, std::uint32_t m, std::uint32_t d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<std::uint32_t>(y - era * 400);
  const std::uint32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::uint32_t month_days(std::int64_t y, std::uint32_t m) {
  static constexpr std::uint32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

const std::int64_t kEpoch = days_from_civil(1899, 12, 30);
constexpr std::int64_t kLastSerial = 2958465;

}  // namespace

std::optional<std::int64_t> serial_of_date(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (year == 1900 && month == 2 && day == 29) return 60;
  if (day > month_days(year, month)) return std::nullopt;
  const std::int64_t serial = days_from_civil(year, month, day) - kEpoch;
  return serial < 61 ? serial - 1 : serial;
}

std::optional<CivilDay> date_of_serial(std::int64_t serial) {
  if (serial < 0 || serial > kLastSerial) return std::nullopt;
  const auto weekday = static_cast<std::uint32_t>((serial + 6) % 7);
  if (serial == 0) return CivilDay{1900, 1, 0, weekday};
  if (serial == 60) return CivilDay{1900, 2, 29, weekday};
  std::int64_t z = (serial < 60 ? serial + 1 : serial) + kEpoch + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<std::uint32_t>(z - era * 146097);
  const std::uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint32_t mp = (5 * doy + 2) / 153;
  const std::uint32_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::uint32_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  return CivilDay{static_cast<std::int32_t>(y), m, d, weekday};
}

}  // namespace velmora_formula::number_format
