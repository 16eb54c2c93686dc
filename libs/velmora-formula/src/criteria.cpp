#include "velmora/formula/criteria.h"

#include <cmath>

#include "evaluation_locale.h"
#include "text_case.h"
#include "unicode.h"
#include "velmora/formula/typed_literal.h"

namespace velmora_formula::functions {

namespace {

constexpr char32_t kAnyRun = 0xFFFFFFFFu;
constexpr char32_t kAnyOne = 0xFFFFFFFEu;

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unicode::Decoded d = unicode::decode_at(text, i);
    out.push_back(d.cp);
    i += d.size;
  }
  return out;
}

// Pattern (already lower-cased) to tokens: '*' any run, '?' one character,
// '~' makes the next character literal (a trailing '~' is itself).
std::vector<char32_t> compile_pattern(std::string_view lowered) {
  const std::vector<char32_t> cps = code_points(lowered);
  std::vector<char32_t> tokens;
  tokens.reserve(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '*') {
      tokens.push_back(kAnyRun);
    } else if (cps[i] == '?') {
      tokens.push_back(kAnyOne);
    } else if (cps[i] == '~' && i + 1 < cps.size()) {
      tokens.push_back(cps[++i]);
    } else {
      tokens.push_back(cps[i]);
    }
  }
  return tokens;
}

// Backtracking to the latest star; linear in the common case, never recursive.
bool match_tokens(const std::vector<char32_t>& tokens, const char32_t* s, std::size_t n) {
  std::size_t i = 0, j = 0;
  bool have_star = false;
  std::size_t star_i = 0, star_j = 0;
  while (j < n) {
    if (i < tokens.size() && tokens[i] == kAnyRun) {
      have_star = true;
      star_i = i;
      star_j = j;
      ++i;
    } else if (i < tokens.size() && (tokens[i] == kAnyOne || tokens[i] == s[j])) {
      ++i;
      ++j;
    } else if (have_star) {
      i = star_i + 1;
      ++star_j;
      j = star_j;
      if (star_j >= n || i >= tokens.size()) break;
    } else {
      return false;
    }
  }
  while (i < tokens.size() && tokens[i] == kAnyRun) ++i;
  return i == tokens.size();
}

bool has_wild(std::string_view t) { return t.find_first_of("*?~") != std::string_view::npos; }

}  // namespace

bool excel_wildcard_matches(std::string_view pattern, std::string_view subject) {
  const std::vector<char32_t> tokens = compile_pattern(detail::lower_text(pattern));
  const std::vector<char32_t> s = code_points(detail::lower_text(subject));
  return match_tokens(tokens, s.data(), s.size());
}

std::optional<std::size_t> excel_wildcard_find(std::string_view pattern, std::string_view subject) {
  if (pattern.empty()) return 0;
  std::vector<char32_t> tokens = compile_pattern(detail::lower_text(pattern));
  tokens.push_back(kAnyRun);
  const std::vector<char32_t> s = code_points(detail::lower_text(subject));
  for (std::size_t k = 0; k <= s.size(); ++k) {
    if (match_tokens(tokens, s.data() + k, s.size() - k)) return k;
  }
  return std::nullopt;
}

std::optional<double> typed_number(std::string_view text) {
  const CellValue v = engine::read_typed_literal(text, evaluation_locale()).value;
  if (v.is_number()) return v.number();
  return std::nullopt;
}

namespace {

// The error a text names ("#N/A", "#div/0!"), if it names one.
std::optional<CellError> error_named(std::string_view text) {
  static constexpr CellError kErrors[] = {CellError::Div0, CellError::Ref, CellError::Name,
                                          CellError::Value, CellError::Na, CellError::Num,
                                          CellError::Spill, CellError::Circ, CellError::Null,
                                          CellError::Calc, CellError::GettingData};
  const std::string upper = unicode::ascii_upper(text);
  for (CellError e : kErrors) {
    if (CellValue::from_error(e).as_display_string() == upper) return e;
  }
  return std::nullopt;
}

}  // namespace

CompiledCriterion::CompiledCriterion(const CellValue& criterion) {
  switch (criterion.kind()) {
    case CellValue::Kind::Empty:
      number_ = 0;
      eq_number_ = 0;
      return;
    case CellValue::Kind::Number:
      number_ = criterion.number();
      eq_number_ = number_;
      return;
    case CellValue::Kind::Bool:
      kind_ = Kind::Bool;
      boolean_ = criterion.boolean();
      return;
    case CellValue::Kind::Error:
      kind_ = Kind::Error;
      error_ = criterion.error();
      return;
    case CellValue::Kind::Text:
      break;
  }
  // The operator leads the text; the operand is as written after it: spaces around a number or
  // truth value do not count, but they are part of a text ("apple " does not find apple).
  std::string_view written = criterion.text();
  static constexpr std::pair<std::string_view, Op> kOps[] = {
      {">=", Op::Ge}, {"<=", Op::Le}, {"<>", Op::Ne}, {">", Op::Gt}, {"<", Op::Lt}, {"=", Op::Eq}};
  bool prefixed = false;
  for (const auto& [text, op] : kOps) {
    if (written.substr(0, text.size()) != text) continue;
    op_ = op;
    written.remove_prefix(text.size());
    prefixed = true;
    break;
  }
  const std::string_view t = unicode::trim_white_space(written);
  if (written.empty()) {
    if (!prefixed) {
      kind_ = Kind::BlankOrEmptyText;
    } else {
      kind_ = op_ == Op::Eq || op_ == Op::Ne ? Kind::Blank : Kind::Never;
    }
    return;
  }
  if (auto e = error_named(t)) {
    kind_ = Kind::Error;
    error_ = *e;
    return;
  }
  const CellValue typed = engine::read_typed_literal(t, evaluation_locale()).value;
  // A date or time as people write it ("March 1, 2024", "1-Mar-2024") is that number too.
  const std::optional<double> number =
      typed.is_number() ? typed.number() : typed.is_bool() ? std::nullopt : text_to_number(t);
  if (number) {
    number_ = *number;
    // A cell may hold the same words as text, which typing would not read as this number.
    lowered_ = detail::lower_text(t);
    if (op_ == Op::Eq) {
      eq_number_ = number_;
      eq_text_ = lowered_;
    }
    return;
  }
  if (typed.is_bool()) {
    kind_ = Kind::Bool;
    boolean_ = typed.boolean();
    return;
  }
  kind_ = Kind::Text;
  lowered_ = detail::lower_text(written);
  if ((op_ == Op::Eq || op_ == Op::Ne) && has_wild(written)) {
    wild_ = true;
    tokens_ = compile_pattern(lowered_);
  } else if (op_ == Op::Eq) {
    eq_text_ = lowered_;
  }
}

// The "=" test; "<>" is its negation.
bool CompiledCriterion::equal(const CellValue& v) const {
  switch (kind_) {
    case Kind::Number:
      if (v.is_number()) return numbers_equal(v.number(), number_);
      if (v.is_text()) {
        const auto n = typed_number(v.text());
        if (n && numbers_equal(*n, number_)) return true;
        return !lowered_.empty() && detail::lower_text(v.text()) == lowered_;
      }
      return false;
    case Kind::Bool:
      return v.is_bool() && v.boolean() == boolean_;
    case Kind::Error:
      return v.is_error() && v.error() == error_;
    case Kind::Text: {
      if (!v.is_text()) return false;
      const std::string lowered = detail::lower_text(v.text());
      if (!wild_) return lowered == lowered_;
      const std::vector<char32_t> s = code_points(lowered);
      return match_tokens(tokens_, s.data(), s.size());
    }
    case Kind::BlankOrEmptyText:
      return v.is_empty() || (v.is_text() && v.text().empty());
    case Kind::Blank:
      return v.is_empty();
    case Kind::Never:
      return false;
  }
  return false;
}

bool CompiledCriterion::matches(const CellValue& v) const {
  if (op_ == Op::Eq) return equal(v);
  // "<>x" keeps exactly what "=x" leaves out: a text reading as the number goes with it.
  if (op_ == Op::Ne) return !equal(v);
  int cmp;  // v against the operand; only like kinds are ordered
  if (kind_ == Kind::Number && v.is_number()) {
    cmp = numbers_equal(v.number(), number_) ? 0 : (v.number() < number_ ? -1 : 1);
  } else if (kind_ == Kind::Bool && v.is_bool()) {
    cmp = static_cast<int>(v.boolean()) - static_cast<int>(boolean_);
  } else if (kind_ == Kind::Text && v.is_text()) {
    cmp = detail::compare_lowered_text(detail::lower_text(v.text()), lowered_);
  } else {
    return false;
  }
  switch (op_) {
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Ge: return cmp >= 0;
    default: return cmp <= 0;
  }
}

bool matches_criteria(const CellValue& v, const CellValue& c) {
  return CompiledCriterion(c).matches(v);
}

}  // namespace velmora_formula::functions
