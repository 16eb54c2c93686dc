// TEXT and NUMBERVALUE: numbers to text with a fixed count of decimals, and
// text with chosen separators to numbers. Always the point as decimal
// separator, never the process locale.
#include <charconv>
#include <cmath>

#include "../unicode.h"
#include "families.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

// Decimals the formatter writes at most; a longer request could not fit a text result anyway.
constexpr std::size_t kMaxDecimals = kMaxTextChars;

// The count of "0" and "#" between the format's first "." and the next one.
std::size_t decimals_of(std::string_view format) {
  const std::size_t dot = format.find('.');
  if (dot == std::string_view::npos) return 0;
  std::size_t p = 0;
  for (std::size_t i = dot + 1; i < format.size() && format[i] != '.'; ++i) {
    if (format[i] == '0' || format[i] == '#') ++p;
  }
  return p;
}

// Exactly `decimals` decimals, rounding the exact binary value ties to even;
// none when the decimals would exceed what a text result can hold.
std::optional<std::string> fixed(double x, std::optional<std::size_t> decimals) {
  if (decimals && *decimals > kMaxDecimals) return std::nullopt;
  std::string buf(400 + decimals.value_or(0), '\0');
  const auto r = decimals ? std::to_chars(buf.data(), buf.data() + buf.size(), x,
                                          std::chars_format::fixed, static_cast<int>(*decimals))
                          : std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
  if (r.ec != std::errc()) return std::nullopt;
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

FnResult text_fn(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(x, num_at(args, 0));
  FN_TRY(format, text_at(args, 1));
  const bool percent = format.find('%') != std::string::npos;
  const bool has_dot = format.find('.') != std::string::npos;
  if (!std::isfinite(percent ? x * 100 : x)) return CellError::Num;
  std::optional<std::string> out;
  if (percent) {
    out = fixed(x * 100, decimals_of(format));
    if (out) *out += '%';
  } else if (has_dot) {
    out = fixed(x, decimals_of(format));
  } else {
    out = fixed(x, std::nullopt);
  }
  if (!out) return CellError::Value;
  return text_result(std::move(*out));
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = text.find(from, pos)) != std::string::npos; pos = at + from.size()) {
    out.append(text, pos, at - pos);
    out += to;
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

FnResult numbervalue(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(raw, text_at(args, 0));
  std::string decimal = ".", group = ",";
  if (args.size() > 1) {
    FN_TRY(d, text_at(args, 1));
    decimal = std::move(d);
  }
  if (args.size() > 2) {
    FN_TRY(g, text_at(args, 2));
    group = std::move(g);
  }
  std::string text(unicode::trim_white_space(raw));
  std::erase(text, ' ');
  if (!group.empty()) replace_all(text, group, "");
  if (!decimal.empty() && decimal != ".") replace_all(text, decimal, ".");
  double divisor = 1;
  while (!text.empty() && text.back() == '%') {
    text.pop_back();
    divisor *= 100;
  }
  auto parsed = parse_number_text(text);
  if (!parsed) return CellError::Value;
  const double result = *parsed / divisor;
  if (!std::isfinite(result)) return CellError::Num;
  return number_result(result);
}

constexpr FunctionRow kRows[] = {
    {"TEXT", Level::First, 0, Shape::Scalar, false, text_fn},
    {"NUMBERVALUE", Level::First, 0, Shape::Scalar, false, numbervalue},
};

}  // namespace

std::span<const FunctionRow> text_format_functions() { return kRows; }

}  // namespace velmora_formula::functions
