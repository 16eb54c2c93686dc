#include "velmora/formula/typed_literal.h"

#include <array>
#include <cmath>
#include <optional>

#include "decimal.h"
#include "number_format/serial_days.h"
#include "unicode.h"
#include "velmora/formula/literal_value.h"

namespace velmora_formula::engine {

namespace {

using velmora_model::calc::CellValue;
using velmora_model::calc::FormulaLocale;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct ReadNumber {
  double value;
  bool fraction;  // a decimal separator was typed
};

// Digits, grouped or not, with an optional fraction and exponent in the given separators.
// The whole text must match; no sign.
std::optional<ReadNumber> grouped_number(std::string_view s, char decimal, char group) {
  std::string plain;
  std::size_t i = 0;
  std::size_t run = 0;
  while (i < s.size() && is_digit(s[i])) plain.push_back(s[i++]), ++run;
  if (group != '\0' && run > 0 && i < s.size() && s[i] == group) {
    if (run > 3) return std::nullopt;
    while (i < s.size() && s[i] == group) {
      std::size_t k = 0;
      ++i;
      while (i < s.size() && is_digit(s[i])) plain.push_back(s[i++]), ++k;
      if (k != 3) return std::nullopt;
    }
  }
  bool fraction = false;
  if (i < s.size() && s[i] == decimal) {
    fraction = true;
    plain.push_back('.');
    ++i;
    while (i < s.size() && is_digit(s[i])) plain.push_back(s[i++]);
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain.push_back(s[i++]);
    while (i < s.size() && is_digit(s[i])) plain.push_back(s[i++]);
  }
  if (i != s.size()) return std::nullopt;
  const auto v = detail::parse_decimal(plain, false);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return ReadNumber{*v, fraction};
}

// A number in the locale's separators, else (in tr) a plain decimal with a point ('\0': no
// grouping).
std::optional<ReadNumber> unsigned_number(std::string_view s, FormulaLocale locale) {
  if (locale == FormulaLocale::Tr) {
    if (auto n = grouped_number(s, ',', '.')) return n;
    return grouped_number(s, '.', '\0');
  }
  return grouped_number(s, '.', ',');
}

std::optional<ReadNumber> signed_number(std::string_view s, FormulaLocale locale) {
  double sign = 1;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    sign = s.front() == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  auto n = unsigned_number(s, locale);
  if (n) n->value *= sign;
  return n;
}

// Spaces a user may put between a number and its sign; the text is already trimmed.
std::string_view trim_spaces(std::string_view s) {
  auto space_at_start = [&]() -> std::size_t {
    if (s.starts_with(' ')) return 1;
    if (s.starts_with("\u00a0")) return 2;
    return 0;
  };
  auto space_at_end = [&]() -> std::size_t {
    if (s.ends_with(' ')) return 1;
    if (s.ends_with("\u00a0")) return 2;
    return 0;
  };
  while (std::size_t n = space_at_start()) s.remove_prefix(n);
  while (std::size_t n = space_at_end()) s.remove_suffix(n);
  return s;
}

std::optional<TypedLiteral> percent(std::string_view t, FormulaLocale locale) {
  std::string_view inner;
  if (t.size() > 1 && t.back() == '%') inner = t.substr(0, t.size() - 1);
  else if (t.size() > 1 && t.front() == '%') inner = t.substr(1);
  else return std::nullopt;
  const auto n = signed_number(trim_spaces(inner), locale);
  if (!n) return std::nullopt;
  return TypedLiteral{CellValue::from_number(n->value / 100), n->fraction ? "0.00%" : "0%"};
}

constexpr std::array<std::string_view, 4> kMoneySigns = {"\u20BA", "$", "\u20AC", "\u00A3"};

std::optional<TypedLiteral> money(std::string_view t, FormulaLocale locale) {
  std::string_view sign_text;
  if (t.starts_with('-') || t.starts_with('+')) {
    sign_text = t.substr(0, 1);
    t.remove_prefix(1);
  }
  for (std::string_view sym : kMoneySigns) {
    std::string_view number;
    bool before = false;
    if (t.size() > sym.size() && t.starts_with(sym)) {
      number = trim_spaces(t.substr(sym.size()));
      before = true;
    } else if (t.size() > sym.size() && t.ends_with(sym)) {
      number = trim_spaces(t.substr(0, t.size() - sym.size()));
    } else {
      continue;
    }
    // One sign at most: before the symbol or before the digits.
    if (!sign_text.empty() && (number.starts_with('-') || number.starts_with('+'))) return std::nullopt;
    auto n = signed_number(number, locale);
    if (!n) return std::nullopt;
    if (sign_text == "-") n->value = -n->value;
    const std::string_view digits = n->fraction ? "#,##0.00" : "#,##0";
    std::string code = before ? std::string(sym) + std::string(digits) : std::string(digits) + " " + std::string(sym);
    return TypedLiteral{CellValue::from_number(n->value), std::move(code)};
  }
  return std::nullopt;
}

// One to `max` digits; advances `i`.
std::optional<std::uint32_t> digits(std::string_view s, std::size_t& i, std::size_t min, std::size_t max) {
  std::uint32_t v = 0;
  std::size_t k = 0;
  while (i < s.size() && is_digit(s[i]) && k < max) v = v * 10 + static_cast<std::uint32_t>(s[i++] - '0'), ++k;
  if (k < min) return std::nullopt;
  return v;
}

std::optional<TypedLiteral> date(std::string_view t, FormulaLocale locale) {
  if (t.size() < 8 || t.size() > 10) return std::nullopt;
  std::size_t i = 0;
  std::optional<std::uint32_t> a = digits(t, i, 1, 4);
  if (!a || i >= t.size()) return std::nullopt;
  const char sep = t[i];
  const std::size_t first_len = i;
  ++i;
  const auto b = digits(t, i, 1, 2);
  if (!b || i >= t.size() || t[i] != sep) return std::nullopt;
  ++i;
  const std::size_t third_start = i;
  const auto c = digits(t, i, 1, 4);
  if (!c || i != t.size()) return std::nullopt;
  const std::size_t third_len = i - third_start;

  std::uint32_t year = 0, month = 0, day = 0;
  std::string code;
  if (sep == '-' && first_len == 4 && third_len <= 2) {
    year = *a, month = *b, day = *c;
    code = "yyyy-mm-dd";
  } else if (first_len <= 2 && third_len == 4 && locale == FormulaLocale::Tr && (sep == '.' || sep == '/')) {
    day = *a, month = *b, year = *c;
    code = sep == '.' ? "dd.mm.yyyy" : "dd/mm/yyyy";
  } else if (first_len <= 2 && third_len == 4 && locale == FormulaLocale::En && sep == '/') {
    month = *a, day = *b, year = *c;
    code = "m/d/yyyy";
  } else {
    return std::nullopt;
  }
  const auto serial = number_format::serial_of_date(static_cast<std::int32_t>(year), month, day);
  if (!serial) return std::nullopt;
  return TypedLiteral{CellValue::from_number(static_cast<double>(*serial)), std::move(code)};
}

}  // namespace

TypedLiteral read_typed_literal(std::string_view text, FormulaLocale locale) {
  if (!text.empty() && text.front() == '\'') return {CellValue::from_text(std::string(text.substr(1))), ""};
  const std::string_view t = unicode::trim_white_space(text);
  if (t.empty()) return {CellValue(), ""};
  // A word is text unless it is a truth value.
  const char lower = static_cast<char>(t.front() | 0x20);
  if (lower >= 'a' && lower <= 'z') {
    CellValue plain = parse_literal_value(t);
    if (plain.is_bool()) return {std::move(plain), ""};
    return {CellValue::from_text(std::string(text)), ""};
  }
  if (const auto n = signed_number(t, locale)) return {CellValue::from_number(n->value), ""};
  if (auto p = percent(t, locale)) return std::move(*p);
  if (auto m = money(t, locale)) return std::move(*m);
  if (auto d = date(t, locale)) return std::move(*d);
  return {CellValue::from_text(std::string(text)), ""};
}

CellValue literal_cell_value(std::string_view raw, const CellValue& stored, FormulaLocale locale) {
  if (!raw.empty() && raw.front() == '\'') return CellValue::from_text(std::string(raw.substr(1)));
  CellValue plain = parse_literal_value(raw);
  if (plain.is_number()) {
    if (locale == FormulaLocale::En || plain == stored) return plain;
  } else if (!plain.is_text()) {
    return plain;
  } else if (const char lower = static_cast<char>(raw.front() | 0x20); lower >= 'a' && lower <= 'z') {
    return plain;  // a word reads the same in every locale
  }
  return read_typed_literal(raw, locale).value;
}

std::optional<CellValue> recalculated_literal(const velmora_model::calc::CellEntry& c, FormulaLocale locale) {
  const std::string_view raw = unicode::trim_white_space(c.raw);
  if (raw.empty() && !c.formula) return c.value;
  if (!raw.empty() && raw.front() == '=') return std::nullopt;
  if (c.formula) {
    const std::string_view field = unicode::trim_white_space(*c.formula);
    if (!field.empty() && field.front() == '=') return std::nullopt;
  }
  if (c.value.is_error() && raw == velmora_model::calc::cell_error_display(c.value.error())) return c.value;
  return literal_cell_value(c.raw, c.value, locale);
}

std::optional<std::string> raw_keeping_text(std::string_view text, FormulaLocale locale) {
  if (text.empty()) return std::nullopt;
  const std::string_view t = unicode::trim_white_space(text);
  if (!t.empty() && t.front() != '=') {
    const CellValue kept = CellValue::from_text(std::string(text));
    // The workbook may be shown in the other syntax later ("1,5" is a number in Turkish).
    const FormulaLocale other = locale == FormulaLocale::En ? FormulaLocale::Tr : FormulaLocale::En;
    if (literal_cell_value(text, kept, locale) == kept && literal_cell_value(text, kept, other) == kept) return std::nullopt;
  }
  return "'" + std::string(text);
}

}  // namespace velmora_formula::engine
