// DATE, DATEDIF, DAY, DAYS, DAYS360, EDATE, EOMONTH, HOUR, ISOWEEKNUM, MINUTE,
// MONTH, NETWORKDAYS, NOW, SECOND, TIME, TODAY, WEEKDAY, WEEKNUM, WORKDAY,
// YEAR and YEARFRAC. Day walks are closed forms over the weekday sequence.
#include <algorithm>
#include <cmath>
#include <limits>

#include "../unicode.h"
#include "number_format/decimal_digits.h"
#include "coupon_calendar.h"
#include "dates_calendar.h"
#include "families.h"
#include "kernel_util.h"
#include "text_args.h"
#include "working_days.h"

namespace velmora_formula::functions {

namespace {

Or<NaiveDate> date_at(std::span<const ArgValue> args, std::size_t i) {
  auto n = num_at(args, i);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  auto d = serial_to_naive_date(std::get<double>(n));
  if (!d) return CellError::Num;
  return *d;
}

constexpr std::int64_t kLastDateSerial = 2958465;  // 9999-12-31

std::int64_t day_of(const NaiveDate& d) { return days_from_civil(d.year, d.month, d.day); }

FnResult day_result(std::int64_t day) {
  if (!day_to_naive_date(day)) return CellError::Num;
  return number_result(static_cast<double>(day));
}

std::int32_t to_i32(double x) {
  const std::int64_t v = saturate_i64(std::trunc(x));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// DATE rolls months and days over into the next or previous month or year;
// years 0 to 1899 count from 1900. A year outside 1900 to 9999 (also after
// the months rolled over) and a date outside 1900-01-00 (1899-12-31) to
// 9999-12-31 are #NUM!.
FnResult date_fn(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(y, num_at(args, 0));
  FN_TRY(m, num_at(args, 1));
  FN_TRY(d, num_at(args, 2));
  std::int64_t year = saturate_i64(std::trunc(y));
  if (year < 0 || year > 9999) return CellError::Num;
  if (year < 1900) year += 1900;
  const std::int64_t month = saturate_i64(std::trunc(m));
  const std::int64_t rolled_year = year + (month >= 1 ? (month - 1) / 12 : -((12 - month) / 12));
  if (rolled_year < 1900 || rolled_year > 9999) return CellError::Num;
  auto day = rolled_day(year, month, saturate_i64(std::trunc(d)));
  if (!day || *day < 1 || *day > kLastDateSerial) return CellError::Num;
  return number_result(static_cast<double>(*day));
}

// The optional return-type argument i: absent gives the default; left out, as an empty cell, 0.
Or<std::int64_t> return_type_at(std::span<const ArgValue> args, std::size_t i,
                                std::int64_t fallback) {
  if (i >= args.size()) return fallback;
  FN_TRY(t, num_at(args, i));
  return saturate_i64(std::trunc(t));
}

// WEEKDAY(date, [type]): 1 counts Sunday 1 to Saturday 7, 2 Monday 1 to Sunday 7,
// 3 Monday 0 to Sunday 6, 11 to 17 start at Monday to Sunday with 1.
FnResult weekday(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(d, date_at(args, 0));
  FN_TRY(type, return_type_at(args, 1, 1));
  const int sunday_first = weekday_sunday_first(day_of(d));
  int first;  // the weekday counted 1 (Sunday 1 .. Saturday 7)
  int shift = 0;
  if (type == 1) {
    first = 1;
  } else if (type == 2) {
    first = 2;
  } else if (type == 3) {
    first = 2;
    shift = -1;
  } else if (type >= 11 && type <= 17) {
    first = static_cast<int>(type - 11 + 1) % 7 + 1;
  } else {
    return CellError::Num;
  }
  return number_result(((sunday_first - first) % 7 + 7) % 7 + 1 + shift);
}

// WEEKNUM(date, [type]): weeks begin on Sunday (1, 17), Monday (2, 11), Tuesday
// (12) .. Saturday (16), the week of 1 January being week 1; 21 is the ISO week.
FnResult weeknum(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(d, date_at(args, 0));
  FN_TRY(type, return_type_at(args, 1, 1));
  int first;
  if (type == 1 || type == 17) {
    first = 1;
  } else if (type == 2) {
    first = 2;
  } else if (type >= 11 && type <= 16) {
    first = static_cast<int>(type - 11) + 2;
  } else if (type == 21) {
    return number_result(iso_week_number(day_of(d)));
  } else {
    return CellError::Num;
  }
  return number_result(week_of_year(day_of(d), first));
}

FnResult date_part(std::string_view name, std::span<const ArgValue> args) {
  FN_TRY(d, date_at(args, 0));
  if (name == "YEAR") return number_result(d.year);
  if (name == "MONTH") return number_result(d.month);
  if (name == "DAY") return number_result(d.day);
  return number_result(iso_week_number(day_of(d)));  // ISOWEEKNUM
}

FnResult time_part(std::string_view name, std::span<const ArgValue> args) {
  FN_TRY(serial, num_at(args, 0));
  if (!std::isfinite(serial)) return CellError::Num;
  double f = serial - std::trunc(serial);
  if (f < 0) f += 1;
  // Seconds of the whole serial, so that a tie its own rounding misses (a date plus 30.5
  // seconds) still rounds up; beyond every date, the fraction alone.
  const double seconds = std::fabs(serial) < 1e8 ? serial * 86400.0 : f * 86400.0;
  std::int64_t s = saturate_i64(number_format::round_half_up_decimal(seconds)) % 86400;
  if (s < 0) s += 86400;
  if (name == "HOUR") return number_result(static_cast<double>(s / 3600));
  if (name == "MINUTE") return number_result(static_cast<double>(s % 3600 / 60));
  return number_result(static_cast<double>(s % 60));
}

FnResult time_fn(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(h, num_at(args, 0));
  FN_TRY(m, num_at(args, 1));
  FN_TRY(s, num_at(args, 2));
  const double total = std::trunc(h) * 3600 + std::trunc(m) * 60 + std::trunc(s);
  if (total < 0) return CellError::Num;
  return number_result(std::fmod(total, 86400.0) / 86400.0);
}

FnResult clock(std::string_view name, std::span<const ArgValue>) {
  return number_result(utc_now_serial(name == "TODAY"));
}

FnResult days_fn(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(end, num_at(args, 0));
  FN_TRY(start, num_at(args, 1));
  return number_result(std::trunc(end) - std::trunc(start));
}

FnResult days360(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(start, date_at(args, 0));
  FN_TRY(end, date_at(args, 1));
  bool european = false;
  if (args.size() > 2) {
    FN_TRY(flag, arg_as_bool(args[2]));
    european = flag;
  }
  // The US method starts a month's last day on the 30th, February's included, as the other
  // spreadsheets count.
  NaiveDate from = start;
  if (!european && from.month == 2 && from.day == static_cast<std::uint32_t>(days_in_month(from.year, 2))) from.day = 30;
  return number_result(static_cast<double>(days360_calc(from, end, european)));
}

FnResult edate_eomonth(std::string_view name, std::span<const ArgValue> args) {
  FN_TRY(start, date_at(args, 0));
  FN_TRY(months, num_at(args, 1));
  const std::int64_t total = std::int64_t{start.year} * 12 + to_i32(months) + (start.month - 1);
  std::int64_t year = total / 12, month0 = total % 12;
  if (month0 < 0) {
    month0 += 12;
    --year;
  }
  if (year < kMinYear - 1 || year > kMaxYear) return CellError::Num;
  const auto month = static_cast<std::uint32_t>(month0 + 1);
  const std::int64_t dim = days_in_month(static_cast<std::int32_t>(year), month);
  const std::int64_t day = name == "EDATE" ? std::min<std::int64_t>(start.day, dim) : dim;
  return day_result(days_from_civil(year, month, static_cast<std::uint32_t>(day)));
}

FnResult datedif(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(start, date_at(args, 0));
  FN_TRY(end, date_at(args, 1));
  const CellValue unit_value = args[2].as_scalar();
  if (unit_value.is_error()) return unit_value.error();
  if (day_of(end) < day_of(start)) return CellError::Num;
  const std::string unit =
      unicode::ascii_upper(unicode::trim_white_space(unit_value.as_display_string()));
  const std::int64_t years = std::int64_t{end.year} - start.year;
  const std::int64_t months = years * 12 + (std::int64_t{end.month} - std::int64_t{start.month}) -
                              (end.day < start.day ? 1 : 0);
  if (unit == "D") return number_result(static_cast<double>(day_of(end) - day_of(start)));
  if (unit == "M") return number_result(static_cast<double>(months));
  if (unit == "Y") return number_result(static_cast<double>(months / 12));
  if (unit == "YM") return number_result(static_cast<double>(months % 12));
  if (unit == "MD") {
    // Days past the last whole month, counted in the month before the end's.
    std::int64_t days = std::int64_t{end.day} - start.day;
    if (days < 0) {
      const std::uint32_t before = end.month == 1 ? 12 : end.month - 1;
      days += days_in_month(end.month == 1 ? end.year - 1 : end.year, before);
    }
    return number_result(static_cast<double>(days));
  }
  if (unit == "YD") {
    // Days since the start's month and day last came round (rolled over in a
    // year without 29 February).
    auto since = rolled_day(end.year, start.month, start.day);
    if (since && *since > day_of(end)) since = rolled_day(end.year - 1, start.month, start.day);
    if (!since) return CellError::Num;
    return number_result(static_cast<double>(day_of(end) - *since));
  }
  return CellError::Num;
}

// A date before the first serial is refused, as NETWORKDAYS.INTL and WORKDAY refuse it.
FnResult networkdays(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(first, num_at(args, 0));
  FN_TRY(last, num_at(args, 1));
  if (first < 0 || last < 0) return CellError::Num;
  FN_TRY(start, date_at(args, 0));
  FN_TRY(end, date_at(args, 1));
  FN_TRY(holidays, collect_holiday_serials(args.size() > 2 ? &args[2] : nullptr));
  return number_result(static_cast<double>(
      count_working_days(day_of(start), day_of(end), kSaturdaySunday, holidays)));
}

FnResult workday(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(start, date_at(args, 0));
  FN_TRY(days, num_at(args, 1));
  FN_TRY(holidays, collect_holiday_serials(args.size() > 2 ? &args[2] : nullptr));
  const auto target =
      add_working_days(day_of(start), saturate_i64(std::trunc(days)), kSaturdaySunday, holidays);
  if (!target) return CellError::Num;
  return day_result(*target);
}

FnResult yearfrac(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(s, num_at(args, 0));
  FN_TRY(e, num_at(args, 1));
  std::int32_t basis = 0;
  if (args.size() > 2) {
    FN_TRY(b, arg_as_number(args[2]));
    basis = to_i32(b);
  }
  const double lo = std::min(std::trunc(s), std::trunc(e)), hi = std::max(std::trunc(s), std::trunc(e));
  auto d1 = serial_to_naive_date(lo), d2 = serial_to_naive_date(hi);
  if (!d1 || !d2) return CellError::Num;
  if (basis < 0 || basis > 4) return CellError::Num;
  return number_result(basis_year_fraction(saturate_i64(lo), saturate_i64(hi), basis));
}

constexpr FunctionRow kRows[] = {
    {"DATE", Level::First, 0, Shape::Scalar, false, date_fn, "v"},
    {"DATEDIF", Level::First, 3, Shape::Scalar, false, datedif, "v"},
    {"DAY", Level::First, 0, Shape::Scalar, false, date_part, "v"},
    {"DAYS", Level::First, 0, Shape::Scalar, false, days_fn, "v"},
    {"DAYS360", Level::First, 0, Shape::Scalar, false, days360, "v"},
    {"EDATE", Level::First, 2, Shape::Scalar, false, edate_eomonth, "v"},
    {"EOMONTH", Level::First, 2, Shape::Scalar, false, edate_eomonth, "v"},
    {"HOUR", Level::First, 0, Shape::Scalar, false, time_part, "v"},
    {"ISOWEEKNUM", Level::First, 0, Shape::Scalar, false, date_part, "v"},
    {"MINUTE", Level::First, 0, Shape::Scalar, false, time_part, "v"},
    {"MONTH", Level::First, 0, Shape::Scalar, false, date_part, "v"},
    {"NETWORKDAYS", Level::First, 0, Shape::Scalar, false, networkdays, "vvr"},
    {"NOW", Level::First, 0, Shape::Scalar, false, clock, "v"},
    {"SECOND", Level::First, 0, Shape::Scalar, false, time_part, "v"},
    {"TIME", Level::First, 0, Shape::Scalar, false, time_fn, "v"},
    {"TODAY", Level::First, 0, Shape::Scalar, false, clock, "v"},
    {"WEEKDAY", Level::First, 0, Shape::Scalar, false, weekday, "v"},
    {"WEEKNUM", Level::First, 0, Shape::Scalar, false, weeknum, "v"},
    {"WORKDAY", Level::First, 0, Shape::Scalar, false, workday, "vvr"},
    {"YEAR", Level::First, 0, Shape::Scalar, false, date_part, "v"},
    {"YEARFRAC", Level::First, 0, Shape::Scalar, false, yearfrac, "v"},
};

}  // namespace

std::span<const FunctionRow> date_functions() { return kRows; }

}  // namespace velmora_formula::functions
