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

// A criterion compiled once per call. Its operand (after an operator prefix
// ">=", "<=", "<>", ">", "<", "=") reads as a typed value: "3" is the number 3
// and also matches texts that read as 3, "true" is TRUE, "#N/A" the error. A
// number compares with numbers, a text with texts ("=" and "<>" with the
// wildcards "*", "?", "~"), TRUE and FALSE with booleans, an error with that
// error; a blank criterion is the number 0; "" matches blanks and empty
// texts, "=" blanks only, "<>" everything else. No blank and no boolean ever
// matches through a conversion. A number written as a text ("12:30", "(5)")
// also matches a text equal to how it is written. "<>" holds wherever "=" does
// not, except that "<>" of a number leaves out only that number (a text "3" is
// not "<>3"-free).
class CompiledCriterion {
 public:
  explicit CompiledCriterion(const CellValue& criterion);
  bool matches(const CellValue& v) const;

  // For the lookup index: the criterion is plain equality with a number
  // (matching numbers and texts that read as that number, and texts equal to
  // `equal_text` when it is set) or with a non-empty text (lower-cased,
  // matching that text only).
  const std::optional<double>& equal_number() const { return eq_number_; }
  const std::optional<std::string>& equal_text() const { return eq_text_; }

 private:
  enum class Kind : std::uint8_t { Number, Bool, Error, Text, BlankOrEmptyText, Blank, Never };
  enum class Op : std::uint8_t { Lt, Gt, Ge, Le, Eq, Ne };
  bool equal(const CellValue& v) const;
  Kind kind_ = Kind::Number;
  Op op_ = Op::Eq;
  double number_ = 0;
  bool boolean_ = false;
  CellError error_ = CellError::Na;
  std::string lowered_;           // Text, and Number read from a text: the operand, lower-cased
  bool wild_ = false;             // Text with "=" or "<>": wildcard tokens below
  std::vector<char32_t> tokens_;
  std::optional<double> eq_number_;
  std::optional<std::string> eq_text_;
};

// A text as the user means it when typing it: a number (in the locale of the
// running recalculation), else none.
std::optional<double> typed_number(std::string_view text);

// Whether value v satisfies criterion c.
bool matches_criteria(const CellValue& v, const CellValue& c);

}  // namespace velmora_formula::functions
