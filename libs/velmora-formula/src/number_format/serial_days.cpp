#include "number_format/serial_days.h"

#include "functions/dates_calendar.h"

namespace velmora_formula::number_format {

namespace {

constexpr std::int64_t kLastSerial = 2958465;

}  // namespace

std::optional<std::int64_t> serial_of_date(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  if (year < 1900 || year > 9999 || !functions::is_valid_date(year, month, day)) return std::nullopt;
  return functions::days_from_civil(year, month, day);
}

std::optional<CivilDay> date_of_serial(std::int64_t serial) {
  if (serial < 0 || serial > kLastSerial) return std::nullopt;
  const auto date = functions::day_to_naive_date(serial);
  if (!date) return std::nullopt;
  // Serial 0 was a Saturday.
  const auto weekday = static_cast<std::uint32_t>((serial + 6) % 7);
  return CivilDay{date->year, date->month, date->day, weekday};
}

}  // namespace velmora_formula::number_format
