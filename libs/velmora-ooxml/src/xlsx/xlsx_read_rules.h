// Conditional formats and validations, read inside the worksheet pass.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::ConditionalRule;
using velmora_model::calc::DataValidationRule;
using velmora_model::calc::ScaleRule;
using velmora_model::calc::ValidationCheck;

class RulesReader {
 public:
  explicit RulesReader(const std::vector<DxfFormat>& dxfs) : dxfs_(dxfs) {}

  // Each returns true when the tag or text was the rules' own.
  bool start(const velmora_zipxml::Tag& tag);
  bool empty(const velmora_zipxml::Tag& tag);
  bool end(const velmora_zipxml::Tag& tag);
  bool text(const velmora_zipxml::Event& e);
  // Whether text now belongs to a rule or a validation.
  bool takes_text() const { return in_formula_ || validation_text_; }

  std::vector<ConditionalRule> rules;
  std::vector<DataValidationRule> validations;
  std::vector<ScaleRule> scales;

 private:
  // A tag inside a colour scale, data bar or icon set rule.
  void scale_tag(const velmora_zipxml::Tag& tag);
  void start_validation(const velmora_zipxml::Tag& tag);

  // One rule for each range of the format: `text` for a contains rule, else its formulas.
  void add_rule(ConditionalOp op, const std::optional<std::string>& text, const std::vector<std::string>& formulas,
                std::optional<std::uint64_t> dxf);
  // Drops the ranges past those whose copies of `bytes` each fit the reader's budget.
  static void shorten_to_budget(std::vector<MergedRange>& areas, std::size_t bytes);
  // Formulas written for the first of `areas`, moved to count from `area`.
  static std::vector<std::string> moved_to(const MergedRange& area, const std::vector<MergedRange>& areas,
                                           std::vector<std::string> formulas);

  // The most ranges one format or validation is read over; past them a list is cut short.
  static constexpr std::size_t kMaxAreas = 1024;

  const std::vector<DxfFormat>& dxfs_;
  std::vector<MergedRange> format_ranges_;
  std::optional<ConditionalOp> op_;
  std::optional<std::uint64_t> dxf_;
  std::optional<std::string> rule_text_;
  std::vector<std::string> formulas_;
  bool in_formula_ = false;
  std::string formula_;
  std::optional<ScaleRule> scale_;
  std::size_t scale_colours_ = 0;
  std::vector<MergedRange> validation_ranges_;
  // formula1 of the validation read, and where the text of its formula1 or formula2 goes.
  std::string validation_;
  std::string* validation_text_ = nullptr;
  ValidationCheck check_;
};

}  // namespace velmora_ooxml::xlsx::detail
