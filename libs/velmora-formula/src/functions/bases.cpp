// BASE and DECIMAL (plain 64-bit values, any length), DEC2OCT and OCT2DEC
// (ten digits, two's complement), and the engineering level's HEX2BIN, HEX2OCT
// and OCT2HEX.
#include <cmath>

#include "../unicode.h"
#include "families.h"
#include "numeric_args.h"
#include "radix.h"
#include "radix_text.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

std::uint32_t saturate_u32(double x) {
  const std::uint64_t v = saturate_u64(x);
  return v > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(v);
}

// Left-pads with "0" to `length`; a longer text is kept whole. Padding past
// the text cap is #VALUE!.
FnResult padded(std::string digits, std::uint64_t length) {
  if (length > kMaxTextChars) return CellError::Value;
  if (length > digits.size()) digits.insert(0, static_cast<std::size_t>(length) - digits.size(), '0');
  return value_result(CellValue::from_text(std::move(digits)));
}

FnResult base(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double number = read(0);
  const double radix = read(1);
  const double min_length = read.optional(2, 0);
  if (read.failed()) return read.error();
  // Out of range, before anything is made whole: a number below 0 or from 2^53 on, a minimum
  // length below 0 or past 255.
  if (!(number >= 0 && number < 9007199254740992.0) || !(min_length >= 0 && min_length < 256)) {
    return CellError::Num;
  }
  const std::uint32_t r = saturate_u32(radix);
  if (r < 2 || r > 36) return CellError::Num;
  return padded(radix_digits(saturate_u64(std::trunc(number)), r), saturate_u64(min_length));
}

FnResult decimal(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  FN_TRY(radix, num_at(args, 1));
  const std::uint32_t r = saturate_u32(radix);
  if (r < 2 || r > 36) return CellError::Num;
  if (text.empty()) return number_result(0);  // no digits at all, as in the other base conversions
  std::string_view digits = unicode::trim_white_space(text);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return CellError::Num;
  std::uint64_t value = 0;
  for (char c : digits) {
    unsigned d = 99;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'Z') d = static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'z') d = static_cast<unsigned>(c - 'a' + 10);
    if (d >= r || value > (UINT64_MAX - d) / r) return CellError::Num;
    value = value * r + d;
  }
  return number_result(static_cast<double>(value));
}

FnResult dec2oct(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(x, num_at(args, 0));
  std::optional<std::int64_t> places;
  if (!left_out(args, 1)) {
    FN_TRY(p, arg_as_number(args[1]));
    places = saturate_i64(std::trunc(p));
  }
  auto digits = write_ten_digits(saturate_i64(std::trunc(x)), 8, places);
  if (!digits) return CellError::Num;
  return value_result(CellValue::from_text(std::move(*digits)));
}

FnResult oct2dec(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  const auto value = read_ten_digits(text, 8);
  if (!value) return CellError::Num;
  return number_result(static_cast<double>(*value));
}

template <unsigned From, unsigned To>
FnResult radix_text(std::string_view, std::span<const ArgValue> args) {
  return convert_radix_text(args, From, To);
}

constexpr FunctionRow kRows[] = {
    {"BASE", Level::Extra, 0, Shape::Scalar, false, base, "v"},
    {"DEC2OCT", Level::Extra, 0, Shape::Scalar, false, dec2oct, "v"},
    {"DECIMAL", Level::Extra, 0, Shape::Scalar, false, decimal, "v"},
    {"OCT2DEC", Level::Extra, 0, Shape::Scalar, false, oct2dec, "v"},
    {"HEX2BIN", Level::Engineering, 0, Shape::Scalar, false, radix_text<16, 2>, "v"},
    {"HEX2OCT", Level::Engineering, 0, Shape::Scalar, false, radix_text<16, 8>, "v"},
    {"OCT2HEX", Level::Engineering, 0, Shape::Scalar, false, radix_text<8, 16>, "v"},
};

}  // namespace

std::span<const FunctionRow> base_functions() { return kRows; }

}  // namespace velmora_formula::functions
