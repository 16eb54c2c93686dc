// NETWORKDAYS.INTL and WORKDAY.INTL, and the closed forms they share with
// NETWORKDAYS and WORKDAY.
#include "working_days.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../unicode.h"
#include "arg_reader.h"
#include "dates_calendar.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

// Monday 0 .. Sunday 6; serial 2 is a Monday.
int weekday_index(std::int64_t day) { return static_cast<int>((((day - 2) % 7) + 7) % 7); }

bool is_weekend(const WeekendMask& mask, std::int64_t day) { return mask[weekday_index(day)]; }

int working_per_week(const WeekendMask& mask) {
  return static_cast<int>(std::count(mask.begin(), mask.end(), false));
}

// Working days of the mask in [lo, hi] (lo <= hi + 1), holidays aside.
std::int64_t mask_days(std::int64_t lo, std::int64_t hi, const WeekendMask& mask) {
  const std::int64_t span = hi - lo + 1;
  const std::int64_t weeks = span / 7;
  std::int64_t count = weeks * working_per_week(mask);
  for (std::int64_t d = lo + weeks * 7; d <= hi; ++d) count += is_weekend(mask, d) ? 0 : 1;
  return count;
}

// The holidays on working days of the mask, sorted.
std::vector<std::int64_t> working_holidays(std::span<const std::int64_t> holidays,
                                           const WeekendMask& mask) {
  std::vector<std::int64_t> out;
  for (std::int64_t h : holidays) {
    if (h >= kMinSerial && h <= kMaxSerial && !is_weekend(mask, h)) out.push_back(h);
  }
  return out;
}

std::int64_t holidays_in(const std::vector<std::int64_t>& hs, std::int64_t lo, std::int64_t hi) {
  if (lo > hi) return 0;
  return std::upper_bound(hs.begin(), hs.end(), hi) - std::lower_bound(hs.begin(), hs.end(), lo);
}

// The k-th working day of the mask (k >= 1) strictly after start in the
// direction dir, holidays aside.
std::int64_t kth_working_day(std::int64_t start, std::int64_t k, int dir, const WeekendMask& mask) {
  const int per_week = working_per_week(mask);
  const std::int64_t weeks = (k - 1) / per_week;
  std::int64_t left = k - weeks * per_week;
  std::int64_t d = start + dir * weeks * 7;
  while (true) {
    d += dir;
    if (!is_weekend(mask, d) && --left == 0) return d;
  }
}

}  // namespace

std::variant<WeekendMask, CellError> parse_weekend_mask(const ArgValue* arg) {
  if (!arg) return kSaturdaySunday;
  const CellValue v = arg->as_scalar();
  if (v.is_empty()) return kSaturdaySunday;
  if (v.is_text()) {
    const std::string_view t = unicode::trim_white_space(v.text());
    if (t.size() != 7 || t == "1111111") return CellError::Value;
    WeekendMask mask{};
    for (std::size_t i = 0; i < 7; ++i) {
      if (t[i] != '0' && t[i] != '1') return CellError::Value;
      mask[i] = t[i] == '1';
    }
    return mask;
  }
  auto x = to_number(v);
  if (const CellError* e = std::get_if<CellError>(&x)) return *e;
  const double n = std::trunc(std::get<double>(x));
  WeekendMask mask{};
  if (n >= 1 && n <= 7) {
    // 1: Saturday and Sunday, 2: Sunday and Monday, … 7: Friday and Saturday.
    const int first = (static_cast<int>(n) + 4) % 7;  // Monday 0
    mask[first] = mask[(first + 1) % 7] = true;
    return mask;
  }
  if (n >= 11 && n <= 17) {
    mask[(static_cast<int>(n) - 11 + 6) % 7] = true;  // 11 Sunday, 12 Monday, … 17 Saturday
    return mask;
  }
  return CellError::Num;
}

std::variant<std::vector<std::int64_t>, CellError> collect_holiday_serials(const ArgValue* arg) {
  std::vector<std::int64_t> out;
  if (!arg) return out;
  out.reserve(arg->size());
  std::optional<CellError> failure;
  arg->for_each([&](const CellValue& v) {
    if (failure || v.is_empty()) return;
    auto x = to_number(v);
    if (const CellError* e = std::get_if<CellError>(&x)) {
      failure = *e;
      return;
    }
    out.push_back(saturate_i64(std::trunc(std::get<double>(x))));
  });
  if (failure) return *failure;
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::int64_t count_working_days(std::int64_t start, std::int64_t end, const WeekendMask& mask,
                                std::span<const std::int64_t> holidays) {
  const std::int64_t lo = std::min(start, end), hi = std::max(start, end);
  std::int64_t count = mask_days(lo, hi, mask);
  const auto first = std::lower_bound(holidays.begin(), holidays.end(), lo);
  for (auto it = first; it != holidays.end() && *it <= hi; ++it) count -= is_weekend(mask, *it) ? 0 : 1;
  return end < start ? -count : count;
}

std::optional<std::int64_t> add_working_days(std::int64_t start, std::int64_t days,
                                             const WeekendMask& mask,
                                             std::span<const std::int64_t> holidays) {
  if (days == 0) return start;
  // Every step moves a day at least: a count past the calendar's span leaves it.
  constexpr std::int64_t kSpan = kMaxSerial - kMinSerial;
  if (days > kSpan || days < -kSpan) return std::nullopt;
  const int dir = days > 0 ? 1 : -1;
  const std::int64_t wanted = days > 0 ? days : -days;
  const auto hs = working_holidays(holidays, mask);
  // The answer is the first working day t with (working days) - (holidays)
  // between start and t equal to wanted; raising k by the holidays passed
  // reaches it from below.
  std::int64_t k = wanted;
  while (true) {
    const std::int64_t t = kth_working_day(start, k, dir, mask);
    if (t > kMaxSerial || t < kMinSerial) return std::nullopt;
    const std::int64_t passed = dir > 0 ? holidays_in(hs, start + 1, t) : holidays_in(hs, t, start - 1);
    if (k - passed == wanted) return t;
    k = wanted + passed;
  }
}

namespace {

FnResult workday_intl(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const auto start = serial_day(in.number(0));
  if (in.failed()) return in.error();
  if (!start) return CellError::Num;
  const double days = in.number(1);
  if (in.failed()) return in.error();
  auto mask = parse_weekend_mask(args.size() > 2 ? &args[2] : nullptr);
  if (const CellError* e = std::get_if<CellError>(&mask)) return *e;
  auto hs = collect_holiday_serials(args.size() > 3 ? &args[3] : nullptr);
  if (const CellError* e = std::get_if<CellError>(&hs)) return *e;
  const auto t = add_working_days(*start, saturate_i64(std::trunc(days)),
                                  std::get<WeekendMask>(mask), std::get<std::vector<std::int64_t>>(hs));
  if (!t) return CellError::Num;
  return number_result(static_cast<double>(*t));
}

FnResult networkdays_intl(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const auto start = serial_day(in.number(0));
  if (in.failed()) return in.error();
  if (!start) return CellError::Num;
  const auto end = serial_day(in.number(1));
  if (in.failed()) return in.error();
  if (!end) return CellError::Num;
  auto mask = parse_weekend_mask(args.size() > 2 ? &args[2] : nullptr);
  if (const CellError* e = std::get_if<CellError>(&mask)) return *e;
  auto hs = collect_holiday_serials(args.size() > 3 ? &args[3] : nullptr);
  if (const CellError* e = std::get_if<CellError>(&hs)) return *e;
  return number_result(static_cast<double>(count_working_days(
      *start, *end, std::get<WeekendMask>(mask), std::get<std::vector<std::int64_t>>(hs))));
}

constexpr FunctionRow kRows[] = {
    {"NETWORKDAYS.INTL", Level::StatsFinance, 0, Shape::Scalar, false, networkdays_intl, "vvvr"},
    {"WORKDAY.INTL", Level::StatsFinance, 0, Shape::Scalar, false, workday_intl, "vvvr"},
};

}  // namespace

std::span<const FunctionRow> working_day_functions() { return kRows; }

}  // namespace velmora_formula::functions
