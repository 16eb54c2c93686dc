#include "dates_calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>


namespace velmora_formula::functions {

namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a civil date (400-year cycles of 146,097 days).
std::int64_t days_from_epoch(std::int64_t y, std::uint32_t m, std::uint32_t d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = m > 2 ? m - 3 : m + 9;
  const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr std::int64_t kEpochSerial = 25569;  // 1970-01-01

}  // namespace

std::int64_t days_from_civil(std::int64_t year, std::uint32_t month, std::uint32_t day) {
  return days_from_epoch(year, month, day) + kEpochSerial;
}

double naive_date_to_serial(const NaiveDate& date) {
  return static_cast<double>(days_from_civil(date.year, date.month, date.day));
}

std::optional<NaiveDate> day_to_naive_date(std::int64_t day) {
  if (day < kMinSerial || day > kMaxSerial) return std::nullopt;
  const std::int64_t z = day - kEpochSerial + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return NaiveDate{static_cast<std::int32_t>(y), static_cast<std::uint32_t>(m),
                   static_cast<std::uint32_t>(d)};
}

std::optional<std::int64_t> serial_day(double serial) {
  if (!std::isfinite(serial)) return std::nullopt;
  const double t = std::trunc(serial);
  if (t < static_cast<double>(kMinSerial) || t > static_cast<double>(kMaxSerial)) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

std::optional<NaiveDate> serial_to_naive_date(double serial) {
  auto day = serial_day(serial);
  if (!day) return std::nullopt;
  return day_to_naive_date(*day);
}

bool is_valid_date(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (year < kMinYear - 1 || year > kMaxYear || month < 1 || month > 12 || day < 1) return false;
  const auto y = static_cast<std::int32_t>(year);
  const auto m = static_cast<std::uint32_t>(month);
  if (day > days_in_month(y, m)) return false;
  const std::int64_t serial = days_from_civil(y, m, static_cast<std::uint32_t>(day));
  return serial >= kMinSerial && serial <= kMaxSerial;
}

std::optional<std::int64_t> rolled_day(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Bounds well past the calendar keep the arithmetic below from overflowing.
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  if (std::abs(year) > kFar || std::abs(month) > kFar || std::abs(day) > kFar) return std::nullopt;
  const std::int64_t total = year * 12 + (month - 1);
  const std::int64_t y = floor_div(total, 12);
  if (y < kMinYear - 1 || y > kMaxYear + 1) return std::nullopt;
  const std::int64_t serial =
      days_from_civil(y, static_cast<std::uint32_t>(total - y * 12 + 1), 1) + (day - 1);
  if (serial < kMinSerial || serial > kMaxSerial) return std::nullopt;
  return serial;
}

bool is_leap_year(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int64_t days_in_month(std::int32_t year, std::uint32_t month) {
  const std::int64_t first = days_from_epoch(year, month, 1);
  const std::int64_t next =
      month == 12 ? days_from_epoch(std::int64_t{year} + 1, 1, 1) : days_from_epoch(year, month + 1, 1);
  return std::clamp<std::int64_t>(next - first, 28, 31);
}

std::int64_t days360_calc(const NaiveDate& start, const NaiveDate& end, bool european) {
  std::int64_t d1 = start.day, d2 = end.day;
  if (d1 == 31) d1 = 30;
  if (d2 == 31 && (european || d1 == 30)) d2 = 30;
  return (std::int64_t{end.year} - start.year) * 360 +
         (std::int64_t{end.month} - std::int64_t{start.month}) * 30 + (d2 - d1);
}

double actual_actual_years(std::int64_t a, std::int64_t b) {
  const auto d1 = day_to_naive_date(a), d2 = day_to_naive_date(b);
  const double days = static_cast<double>(b - a);
  if (days == 0) return 0;
  const bool within_a_year =
      d1->year == d2->year ||
      (d2->year == d1->year + 1 &&
       (d1->month > d2->month || (d1->month == d2->month && d1->day >= d2->day)));
  if (within_a_year) {
    bool leap;
    if (d1->year == d2->year) {
      leap = is_leap_year(d1->year);
    } else {
      // A 29 February on or after the start, or on or before the end.
      leap = (is_leap_year(d1->year) && (d1->month < 2 || (d1->month == 2 && d1->day <= 29))) ||
             (is_leap_year(d2->year) && (d2->month > 2 || (d2->month == 2 && d2->day == 29)));
    }
    return days / (leap ? 366.0 : 365.0);
  }
  const double years = static_cast<double>(d2->year - d1->year + 1);
  const double span = static_cast<double>(days_from_civil(std::int64_t{d2->year} + 1, 1, 1) -
                                          days_from_civil(d1->year, 1, 1));
  return days / (span / years);
}

int weekday_sunday_first(std::int64_t day) {
  const std::int64_t r = ((day % 7) + 7) % 7;  // serial 0 is a Saturday
  return r == 0 ? 7 : static_cast<int>(r);
}

int week_of_year(std::int64_t day, int first_weekday) {
  const auto date = day_to_naive_date(day);
  const std::int64_t jan1 = days_from_civil(date->year, 1, 1);
  // Days of the first (partial) week that come before 1 January.
  const std::int64_t lead = ((weekday_sunday_first(jan1) - first_weekday) % 7 + 7) % 7;
  return static_cast<int>((day - jan1 + lead) / 7 + 1);
}

int iso_week_number(std::int64_t day) {
  const std::int64_t monday_index = (((day - 2) % 7) + 7) % 7;  // serial 2 is a Monday
  const std::int64_t thursday = day - monday_index + 3;
  // The ISO year is the year of the week's Thursday; the week is its ordinal among that year's Thursdays.
  const std::int64_t z = thursday - kEpochSerial + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy_march = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy_march + 2) / 153;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  const std::int64_t ordinal = thursday - days_from_epoch(y, 1, 1) - kEpochSerial;
  return static_cast<int>(ordinal / 7 + 1);
}

double utc_now_serial(bool date_only) {
  const auto now = std::chrono::system_clock::now();
  const std::int64_t secs =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const std::int64_t days = floor_div(secs, 86400);
  const double serial = static_cast<double>(days + kEpochSerial);
  if (date_only) return serial;
  return serial + static_cast<double>(secs - days * 86400) / 86400.0;
}

}  // namespace velmora_formula::functions
