#include "radix_text.h"

#include <cmath>

#include "../unicode.h"
#include "kernel_util.h"
#include "radix.h"

namespace velmora_formula::functions {

namespace {

// base^10, the modulus of the two's complement.
std::int64_t ten_digit_span(unsigned base) {
  std::int64_t span = 1;
  for (int i = 0; i < 10; ++i) span *= base;
  return span;
}

}  // namespace

std::optional<std::int64_t> read_ten_digits(std::string_view text, unsigned base) {
  // No digits at all is 0, as an empty cell is.
  if (text.empty()) return 0;
  text = unicode::trim_white_space(text);
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    int d = 99;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d >= static_cast<int>(base)) return std::nullopt;
    value = value * base + d;
  }
  const std::int64_t span = ten_digit_span(base);
  if (text.size() == 10 && value >= span / 2) value -= span;
  return value;
}

std::optional<std::string> write_ten_digits(std::int64_t value, unsigned base,
                                            std::optional<std::int64_t> places) {
  const std::int64_t span = ten_digit_span(base);
  if (value < -span / 2 || value >= span / 2) return std::nullopt;
  if (value < 0) return radix_digits(static_cast<std::uint64_t>(value + span), base);
  std::string digits = radix_digits(static_cast<std::uint64_t>(value), base);
  if (!places) return digits;
  if (*places < 1 || *places > 10 || static_cast<std::size_t>(*places) < digits.size()) {
    return std::nullopt;
  }
  digits.insert(0, static_cast<std::size_t>(*places) - digits.size(), '0');
  return digits;
}

FnResult convert_radix_text(std::span<const ArgValue> args, unsigned from_base, unsigned to_base) {
  if (args.empty()) return CellError::Value;
  const CellValue& v = args[0].scalar_ref();
  if (v.is_error()) return v.error();
  std::optional<std::int64_t> places;
  if (!left_out(args, 1)) {
    auto p = to_number(args[1].scalar_ref());
    if (const CellError* e = std::get_if<CellError>(&p)) return *e;
    places = saturate_i64(std::get<double>(p));
  }
  const auto value = read_ten_digits(v.as_display_string(), from_base);
  if (!value) return CellError::Num;
  auto digits = write_ten_digits(*value, to_base, places);
  if (!digits) return CellError::Num;
  return value_result(CellValue::from_text(std::move(*digits)));
}

}  // namespace velmora_formula::functions
