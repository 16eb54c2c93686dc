// Criteria ("5", ">=10", "<>", "a*e") and the wildcard patterns "*", "?", "~".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

// Whether the whole subject matches the whole pattern, without regard to case.
bool excel_wildcard_matches(std::string_view pattern, std::string_view subject);
// 0-based character position of the first place where the pattern matches a
// beginning of the rest of the subject; nothing when none does.
std::optional<std::size_t> excel_wildcard_find(std::string_view pattern, std::string_view subject);

// A criterion compiled once per call: operator, operand number, lower-cased
// operand text and wildcard tokens are worked out before the cells are walked.
class CompiledCriterion {
 public:
  explicit CompiledCriterion(const CellValue& criterion);
  bool matches(const CellValue& v) const;

  // For the lookup index: the criterion is plain equality with a number or a
  // non-empty text (lower-cased), and matches nothing else.
  const std::optional<double>& equal_number() const { return eq_number_; }
  const std::optional<std::string>& equal_text() const { return eq_text_; }

 private:
  enum class Mode : std::uint8_t { Equal, Wildcard, Blank, NotBlank, Never, Compare };
  enum class Op : std::uint8_t { Lt, Gt, Ge, Le, Eq, Ne };
  Mode mode_ = Mode::Equal;
  Op op_ = Op::Eq;
  CellValue value_;                  // Equal: values_equal against this
  std::optional<double> number_;     // Compare: the operand as a number
  std::string lowered_;              // Compare (text) / Wildcard pattern, lower-cased
  bool operand_wild_ = false;
  std::vector<char32_t> tokens_;     // compiled wildcard pattern
  std::optional<double> eq_number_;
  std::optional<std::string> eq_text_;
};

// Whether value v satisfies criterion c.
bool matches_criteria(const CellValue& v, const CellValue& c);

}  // namespace velmora_formula::functions
