// COUPNUM, COUPDAYS, COUPDAYSNC, COUPDAYBS, COUPNCD and COUPPCD: the coupon
// period around settlement on the calendar.
#include "arg_reader.h"
#include "coupon_calendar.h"
#include "day_count.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

struct CouponArgs {
  double settlement, maturity, frequency;
  int basis;
};

std::variant<CouponArgs, CellError> read_coupon_args(std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), f = in.number(2), b = in.number_or(3, 0);
  if (in.failed()) return in.error();
  // Written so that a NaN date fails too.
  if (!(whole_date(m) > whole_date(s))) return CellError::Num;
  const auto frequency = read_frequency(f);
  const auto basis = read_basis(b);
  if (!frequency || !basis) return CellError::Num;
  return CouponArgs{s, m, *frequency, *basis};
}

FnResult coupon_fn(std::string_view name, std::span<const ArgValue> args) {
  auto read = read_coupon_args(args);
  if (const CellError* e = std::get_if<CellError>(&read)) return *e;
  const CouponArgs& a = std::get<CouponArgs>(read);
  const auto settle = serial_day(a.settlement), maturity = serial_day(a.maturity);
  if (!settle || !maturity) return CellError::Num;
  const auto p = coupon_period(*settle, *maturity, static_cast<int>(a.frequency), a.basis);
  if (!p) return CellError::Num;
  if (name == "COUPNUM") return number_result(static_cast<double>(p->remaining));
  if (name == "COUPPCD") return number_result(static_cast<double>(p->previous));
  if (name == "COUPNCD") return number_result(static_cast<double>(p->next));
  if (name == "COUPDAYS") return number_result(p->days);
  if (name == "COUPDAYBS") return number_result(p->since);
  return number_result(p->to_next);
}

constexpr FunctionRow kRows[] = {
    {"COUPNUM", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPDAYS", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPDAYSNC", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPDAYBS", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPNCD", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPPCD", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
};

}  // namespace

std::span<const FunctionRow> coupon_period_functions() { return kRows; }

}  // namespace velmora_formula::functions
