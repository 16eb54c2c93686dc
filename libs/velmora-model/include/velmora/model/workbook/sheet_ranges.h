#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/workbook/cell_style.h"

namespace velmora_model::calc {

// A block of cells, zero-based and inclusive at both ends. The model does not
// require start <= end; such a range is kept as read.
struct MergedRange {
  std::uint32_t start_row = 0;
  std::uint32_t start_col = 0;
  std::uint32_t end_row = 0;
  std::uint32_t end_col = 0;

  friend bool operator==(const MergedRange&, const MergedRange&) = default;
};

// Expression: the threshold is a formula (A1 form without "=", relative to the range's first
// cell) that holds for the cells shown in the rule's colours. Top and Bottom: the threshold is
// how many of the range's highest or lowest values ("10") or what share of them ("10%").
// Duplicate and Unique: values found more than once in the range, or once; no threshold.
// AboveAverage and BelowAverage: values beside the range's mean, the mean itself too where the
// threshold is "=".
enum class ConditionalOp : std::uint8_t {
  Gt, Gte, Lt, Lte, Eq, Contains, Between, Expression, Top, Bottom, Duplicate, Unique, AboveAverage, BelowAverage
};

inline constexpr std::array<std::string_view, 14> kConditionalOpNames = {
    "gt",  "gte",    "lt",        "lte",    "eq",           "contains",    "between",
    "expression", "top", "bottom", "duplicate", "unique", "aboveAverage", "belowAverage"};

// Whether a rule of this kind compares against no threshold of its own (an empty one is whole).
inline bool conditional_op_needs_no_threshold(ConditionalOp op) {
  return op == ConditionalOp::Duplicate || op == ConditionalOp::Unique || op == ConditionalOp::AboveAverage ||
         op == ConditionalOp::BelowAverage;
}

std::string_view conditional_op_name(ConditionalOp op);  // "gt", "gte", ...

// A conditional format; thresholds stay the texts they were given. An empty `fill_color` sets no
// fill: the cell keeps its own.
struct ConditionalRule {
  std::string id;
  MergedRange range;
  ConditionalOp op = ConditionalOp::Gt;  // JSON key "operator"
  std::string threshold;
  std::optional<std::string> threshold2;
  std::string fill_color;
  std::optional<std::string> text_color;
  // The rest of the rule's format; each left off keeps the cell's own, and a flag set to false
  // switches the cell's own off (a rule that turns bold text plain).
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> strike;
  std::optional<std::string> format_code;
  std::optional<CellBorders> borders;
  // The rule's own font size (JSON "fontSizePt"), and the colours above a file gave as its
  // theme's (JSON "themeColors": "text", "fill"), saved as the theme's while still the same.
  std::optional<double> font_size_pt;
  std::map<std::string, ThemeColor> theme_colors;

  friend bool operator==(const ConditionalRule&, const ConditionalRule&) = default;
};

// One stop of a colour scale, data bar or icon set: where it stands ("min", "max", "num",
// "percent", "percentile", "formula"), its value, and for a colour scale its colour.
struct ScaleStop {
  std::string type;
  std::optional<std::string> value;
  std::optional<std::string> color;

  friend bool operator==(const ScaleStop&, const ScaleStop&) = default;
};

// A conditional format that shades by value (JSON "scaleRules"): kind "colorScale" (two or three
// stops with colours), "dataBar" (two stops, a bar colour) or "iconSet" (a stop per icon, the
// set's name as the file gave it, "3TrafficLights1", ...).
struct ScaleRule {
  MergedRange range;
  std::string kind;
  std::vector<ScaleStop> stops;
  std::optional<std::string> color;
  std::optional<std::string> icon_set;
  bool reverse = false;
  bool show_value = true;

  friend bool operator==(const ScaleRule&, const ScaleRule&) = default;
};

// What a validation allows beyond a plain list, as the file gave it: the kind of value, how it
// is compared, the messages shown and whether an empty cell passes. Plain data: nothing is checked.
struct ValidationCheck {
  // "list", "whole", "decimal", "date", "time", "textLength" or "custom" (a formula that must
  // hold); a list keeps its options in the rule.
  std::string kind = "list";
  // "between", "notBetween", "equal", "notEqual", "greaterThan", "lessThan",
  // "greaterThanOrEqual" or "lessThanOrEqual".
  std::string op = "between";
  // Bounds or the custom formula in A1 form without "=", relative to the range's first cell.
  std::string formula1;
  std::string formula2;
  bool allow_blank = true;
  bool show_input = true;
  bool show_error = true;
  std::string error_style = "stop";  // "stop", "warning" or "information"
  std::string input_title;
  std::string input_message;
  std::string error_title;
  std::string error_message;

  friend bool operator==(const ValidationCheck&, const ValidationCheck&) = default;
};

// A validation: the cells of the range take one of the options, or pass the check when it is
// some other kind (JSON "check", none for a plain list).
struct DataValidationRule {
  std::string id;
  MergedRange range;
  std::vector<std::string> options;
  std::optional<ValidationCheck> check;

  friend bool operator==(const DataValidationRule&, const DataValidationRule&) = default;
};

}  // namespace velmora_model::calc
