// DATE, DATEDIF, DAY, DAYS, DAYS360, EDATE, EOMONTH, HOUR, ISOWEEKNUM, MINUTE,
// MONTH, NETWORKDAYS, NOW, SECOND, TIME, TODAY, WEEKDAY, WEEKNUM, WORKDAY,
// YEAR and YEARFRAC. Day walks are closed forms over the weekday sequence.
#include <algorithm>
#include <cmath>
#include <limits>

#include "../unicode.h"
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

std::int64_t day_of(const NaiveDate& d) { return days_from_civil(d.year, d.month, d.day); }

FnResult day_result(std::int64_t day) {
  if (!day_to_naive_date(day)) return CellError::Num;
  return number_result(static_cast<double>(day));
}

std::uint32_t to_u32(double x) {
  const std::int64_t v = saturate_i64(std::trunc(x));
  if (v < 0) return 0;
  return v > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                        : static_cast<std::uint32_t>(v);
}

std::int32_t to_i32(double x) {
  const std::int64_t v = saturate_i64(std::trunc(x));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

FnResult date_fn(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(y, num_at(args, 0));
  FN_TRY(m, num_at(args, 1));
  FN_TRY(d, num_at(args, 2));
  const std::int32_t year = to_i32(y);
  const std::uint32_t month = to_u32(m), day = to_u32(d);
  if (!is_valid_date(year, month, day)) return CellError::Num;
  return number_result(static_cast<double>(days_from_civil(year, month, day)));
}

FnResult date_part(std::string_view name, std::span<const ArgValue> args) {
  FN_TRY(d, date_at(args, 0));
  if (name == "YEAR") return number_result(d.year);
  if (name == "MONTH") return number_result(d.month);
  if (name == "DAY") return number_result(d.day);
  if (name == "WEEKDAY") return number_result(weekday_sunday_first(day_of(d)));
  return number_result(iso_week_number(day_of(d)));  // ISOWEEKNUM, WEEKNUM
}

FnResult time_part(std::string_view name, std::span<const ArgValue> args) {
  FN_TRY(serial, num_at(args, 0));
  if (!std::isfinite(serial)) return CellError::Num;
  double f = serial - std::trunc(serial);
  if (f < 0) f += 1;
  const std::int64_t s = saturate_i64(std::round(f * 86400.0)) % 86400;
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
  return number_result(static_cast<double>(days360_calc(start, end, european)));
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
  if (day_of(end) < day_of(start)) return CellError::Num;
  const CellValue unit_value = args[2].as_scalar();
  if (unit_value.is_error()) return unit_value.error();
  const std::string unit =
      unicode::ascii_upper(unicode::trim_white_space(unit_value.as_display_string()));
  if (unit.size() != 1) return CellError::Num;
  const std::int64_t years = std::int64_t{end.year} - start.year;
  const std::int64_t months = years * 12 + (std::int64_t{end.month} - std::int64_t{start.month});
  switch (unit[0]) {
    case 'D':
      return number_result(static_cast<double>(day_of(end) - day_of(start)));
    case 'M':
      return number_result(static_cast<double>(months - (end.day < start.day ? 1 : 0)));
    case 'Y': {
      const bool before = end.month < start.month || (end.month == start.month && end.day < start.day);
      return number_result(static_cast<double>(years - (before ? 1 : 0)));
    }
    default:
      return CellError::Num;
  }
}

FnResult networkdays(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(start, date_at(args, 0));
  FN_TRY(end, date_at(args, 1));
  return number_result(
      static_cast<double>(count_working_days(day_of(start), day_of(end), kSaturdaySunday, {})));
}

FnResult workday(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(start, date_at(args, 0));
  FN_TRY(days, num_at(args, 1));
  const auto target =
      add_working_days(day_of(start), saturate_i64(std::trunc(days)), kSaturdaySunday, {});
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
  const double span = hi - lo;
  switch (basis) {
    case 0:
      return number_result(static_cast<double>(days360_calc(*d1, *d2, false)) / 360.0);
    case 1:
      return number_result(span / 365.25);
    case 2:
      return number_result(span / 360.0);
    case 3:
      return number_result(span / 365.0);
    case 4:
      return number_result(static_cast<double>(days360_calc(*d1, *d2, true)) / 360.0);
    default:
      return CellError::Num;
  }
}

constexpr FunctionRow kRows[] = {
    {"DATE", Level::First, 0, Shape::Scalar, false, date_fn},
    {"DATEDIF", Level::First, 3, Shape::Scalar, false, datedif},
    {"DAY", Level::First, 0, Shape::Scalar, false, date_part},
    {"DAYS", Level::First, 0, Shape::Scalar, false, days_fn},
    {"DAYS360", Level::First, 0, Shape::Scalar, false, days360},
    {"EDATE", Level::First, 2, Shape::Scalar, false, edate_eomonth},
    {"EOMONTH", Level::First, 2, Shape::Scalar, false, edate_eomonth},
    {"HOUR", Level::First, 0, Shape::Scalar, false, time_part},
    {"ISOWEEKNUM", Level::First, 0, Shape::Scalar, false, date_part},
    {"MINUTE", Level::First, 0, Shape::Scalar, false, time_part},
    {"MONTH", Level::First, 0, Shape::Scalar, false, date_part},
    {"NETWORKDAYS", Level::First, 0, Shape::Scalar, false, networkdays},
    {"NOW", Level::First, 0, Shape::Scalar, false, clock},
    {"SECOND", Level::First, 0, Shape::Scalar, false, time_part},
    {"TIME", Level::First, 0, Shape::Scalar, false, time_fn},
    {"TODAY", Level::First, 0, Shape::Scalar, false, clock},
    {"WEEKDAY", Level::First, 0, Shape::Scalar, false, date_part},
    {"WEEKNUM", Level::First, 0, Shape::Scalar, false, date_part},
    {"WORKDAY", Level::First, 0, Shape::Scalar, false, workday},
    {"YEAR", Level::First, 0, Shape::Scalar, false, date_part},
    {"YEARFRAC", Level::First, 0, Shape::Scalar, false, yearfrac},
};

}  // namespace

std::span<const FunctionRow> date_functions() { return kRows; }

}  // namespace velmora_formula::functions
