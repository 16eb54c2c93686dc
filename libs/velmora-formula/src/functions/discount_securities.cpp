// DISC, INTRATE, RECEIVED, PRICEDISC, YIELDDISC and the Treasury-bill
// functions TBILLEQ, TBILLPRICE and TBILLYIELD: closed formulas over the
// term in years by the basis (Treasury bills count actual days).
#include <cmath>

#include "arg_reader.h"
#include "coupon_calendar.h"
#include "day_count.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

FnResult discount_fn(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), third = in.number(2), fourth = in.number(3),
               basis = in.number_or(4, 0);
  if (in.failed()) return in.error();
  const auto sd = serial_day(s), md = serial_day(m);
  const auto b = read_basis(basis);
  if (!sd || !md || !(*md > *sd) || !b) return CellError::Num;
  const double t = basis_year_fraction(*sd, *md, *b);
  if (name == "DISC") {
    const double pr = third, redemption = fourth;
    if (!(pr > 0) || !(redemption > 0)) return CellError::Num;
    return number_result(((redemption - pr) / redemption) / t);
  }
  if (name == "INTRATE" || name == "YIELDDISC") {
    const double invested = third, redemption = fourth;
    if (!(invested > 0) || !(redemption > 0)) return CellError::Num;
    return number_result(((redemption - invested) / invested) / t);
  }
  if (name == "RECEIVED") {
    const double investment = third, discount = fourth;
    if (!(investment > 0) || !(discount > 0)) return CellError::Num;
    const double rest = 1 - discount * t;
    if (!(rest > 0)) return CellError::Num;
    return number_result(investment / rest);
  }
  const double discount = third, redemption = fourth;  // PRICEDISC
  if (!(discount > 0) || !(redemption > 0)) return CellError::Num;
  return number_result(redemption - redemption * discount * t);
}

FnResult tbill_fn(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), third = in.number(2);
  if (in.failed()) return in.error();
  const double dsm = days_between(s, m);
  if (!(dsm > 0) || !(third > 0) || dsm > 365) return CellError::Num;
  if (name == "TBILLPRICE") {
    const double price = (1 - third * dsm / 360) * 100;
    if (!(price > 0)) return CellError::Num;
    return number_result(price);
  }
  if (name == "TBILLYIELD") return number_result((100 - third) / third * (360 / dsm));
  const double rest = 360 - third * dsm;  // TBILLEQ
  if (!(rest > 0)) return CellError::Num;
  return number_result(365 * third / rest);
}

constexpr FunctionRow kRows[] = {
    {"DISC", Level::Extra, 0, Shape::Scalar, false, discount_fn, "v"},
    {"INTRATE", Level::Extra, 0, Shape::Scalar, false, discount_fn, "v"},
    {"RECEIVED", Level::Extra, 0, Shape::Scalar, false, discount_fn, "v"},
    {"PRICEDISC", Level::Extra, 0, Shape::Scalar, false, discount_fn, "v"},
    {"YIELDDISC", Level::Extra, 0, Shape::Scalar, false, discount_fn, "v"},
    {"TBILLEQ", Level::Extra, 0, Shape::Scalar, false, tbill_fn, "v"},
    {"TBILLPRICE", Level::Extra, 0, Shape::Scalar, false, tbill_fn, "v"},
    {"TBILLYIELD", Level::Extra, 0, Shape::Scalar, false, tbill_fn, "v"},
};

}  // namespace

std::span<const FunctionRow> discount_security_functions() { return kRows; }

}  // namespace velmora_formula::functions
