#include "velmora/model/workbook/cell_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace velmora_model::calc {
namespace {

constexpr std::array<std::string_view, 12> kErrorDisplay = {
    "#DIV/0!", "#REF!", "#NAME?", "#VALUE!", "#N/A",  "#CIRC!",
    "#NUM!",   "#SPILL!", "#ERROR!", "#NULL!", "#CALC!", "#GETTING_DATA"};
static_assert(kErrorDisplay.size() == kCellErrorNames.size());

std::string display_number(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  double t = std::trunc(x);
  if (std::fabs(x) < 1e15 && std::fabs(x - t) < 1e-12) {
    // |t| < 1e15, so the conversion is exact.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(t));
    return std::string(buf, res.ptr);
  }
  // Fixed notation of the exact binary value, rounded to six decimals; the
  // largest double has 309 integer digits.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  std::string out(buf, res.ptr);
  while (!out.empty() && out.back() == '0') out.pop_back();
  while (!out.empty() && out.back() == '.') out.pop_back();
  // A tiny negative number rounds to zero; show it as 0, never as -0.
  if (out == "-0") out = "0";
  return out;
}

}  // namespace

std::string_view cell_error_name(CellError error) {
  return kCellErrorNames[static_cast<std::size_t>(error)];
}

std::string_view cell_error_display(CellError error) {
  return kErrorDisplay[static_cast<std::size_t>(error)];
}

std::string_view formula_locale_name(FormulaLocale locale) {
  return kFormulaLocaleNames[static_cast<std::size_t>(locale)];
}

std::string CellValue::as_display_string() const {
  switch (kind()) {
    case Kind::Empty:
      return std::string();
    case Kind::Number:
      return display_number(number());
    case Kind::Text:
      return text();
    case Kind::Bool:
      return boolean() ? "TRUE" : "FALSE";
    case Kind::Error:
      return std::string(cell_error_display(error()));
  }
  return std::string();
}

namespace {

// The fewest digits that read back as x: plain from `plain_from` up to 1e15, with an exponent
// beyond when that is shorter.
std::string shortest_digits(double x, double plain_from) {
  char buf[40];
  // Whole numbers, the bulk of a large sheet, in their plain digits (the shortest form would
  // write 100000 as 1e+05).
  if (std::fabs(x) < 1e15 && x == std::trunc(x) && !(x == 0 && std::signbit(x))) {
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(x));
    return std::string(buf, res.ptr);
  }
  auto res = std::to_chars(buf, buf + sizeof buf, x);
  if (res.ec != std::errc()) return "0";
  // Within the range of plain digits a shorter exponent form (1e-04) would still read oddly.
  const double mag = std::fabs(x);
  if (mag >= plain_from && mag < 1e15 && std::find(buf, res.ptr, 'e') != res.ptr) {
    res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
  }
  return std::string(buf, res.ptr);
}

}  // namespace

std::string raw_text_of(const CellValue& value) {
  if (!value.is_number()) return value.as_display_string();
  return shortest_digits(value.number(), 1e-5);
}

std::string number_text(double x) { return shortest_digits(x, 1e-7); }

}  // namespace velmora_model::calc
