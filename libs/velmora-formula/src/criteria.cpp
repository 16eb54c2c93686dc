#include "velmora/formula/criteria.h"

#include <cmath>

#include "text_case.h"
#include "unicode.h"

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

CompiledCriterion::CompiledCriterion(const CellValue& criterion) {
  if (!criterion.is_text()) {
    mode_ = Mode::Equal;
    value_ = criterion;
    if (criterion.is_number() && std::fabs(criterion.number()) >= 1e-9) {
      eq_number_ = criterion.number();
    }
    return;
  }
  const std::string_view t = unicode::trim_white_space(criterion.text());
  static constexpr std::pair<std::string_view, Op> kOps[] = {
      {">=", Op::Ge}, {"<=", Op::Le}, {"<>", Op::Ne}, {">", Op::Gt}, {"<", Op::Lt}, {"=", Op::Eq}};
  for (const auto& [text, op] : kOps) {
    if (t.substr(0, text.size()) != text) continue;
    op_ = op;
    const std::string_view operand = unicode::trim_white_space(t.substr(text.size()));
    if (operand.empty()) {
      mode_ = op == Op::Eq ? Mode::Blank : op == Op::Ne ? Mode::NotBlank : Mode::Never;
      return;
    }
    mode_ = Mode::Compare;
    number_ = parse_number_text(operand);
    lowered_ = detail::lower_text(operand);
    operand_wild_ = has_wild(operand);
    if (operand_wild_) tokens_ = compile_pattern(lowered_);
    return;
  }
  if (t.empty() || !has_wild(t)) {
    mode_ = Mode::Equal;
    value_ = criterion;
    if (!t.empty()) eq_text_ = detail::lower_text(criterion.text());
    return;
  }
  mode_ = Mode::Wildcard;
  tokens_ = compile_pattern(detail::lower_text(t));
}

bool CompiledCriterion::matches(const CellValue& v) const {
  switch (mode_) {
    case Mode::Equal:
      return values_equal(v, value_);
    case Mode::Blank:
      return v.is_empty() || (v.is_text() && v.text().empty());
    case Mode::NotBlank:
      return !(v.is_empty() || (v.is_text() && v.text().empty()));
    case Mode::Never:
      return false;
    case Mode::Wildcard: {
      const std::vector<char32_t> s = code_points(detail::lower_text(v.as_display_string()));
      return match_tokens(tokens_, s.data(), s.size());
    }
    case Mode::Compare:
      break;
  }
  if (number_) {
    auto a = to_number(v);
    if (const double* x = std::get_if<double>(&a)) {
      const double b = *number_;
      switch (op_) {
        case Op::Lt: return *x < b;
        case Op::Gt: return *x > b;
        case Op::Ge: return *x >= b;
        case Op::Le: return *x <= b;
        case Op::Eq: return std::fabs(*x - b) < 1e-9;
        case Op::Ne: return std::fabs(*x - b) >= 1e-9;
      }
    }
  }
  if (op_ != Op::Eq && op_ != Op::Ne) return false;
  const std::string shown = detail::lower_text(v.as_display_string());
  bool equal;
  if (operand_wild_) {
    const std::vector<char32_t> s = code_points(shown);
    equal = match_tokens(tokens_, s.data(), s.size());
  } else {
    equal = shown == lowered_;
  }
  return op_ == Op::Eq ? equal : !equal;
}

bool matches_criteria(const CellValue& v, const CellValue& c) {
  return CompiledCriterion(c).matches(v);
}

}  // namespace velmora_formula::functions
