#include "xlsx/xlsx_read_rules.h"

#include <algorithm>

#include "velmora/model/workbook/cell_ref.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::parse_cell_ref;

std::optional<ConditionalOp> parse_cf_operator(std::string_view type, std::string_view op) {
  if (type == "containsText") return ConditionalOp::Contains;
  if (type == "expression") return ConditionalOp::Expression;
  if (op == "greaterThan") return ConditionalOp::Gt;
  if (op == "greaterThanOrEqual") return ConditionalOp::Gte;
  if (op == "lessThan") return ConditionalOp::Lt;
  if (op == "lessThanOrEqual") return ConditionalOp::Lte;
  if (op == "equal") return ConditionalOp::Eq;
  if (op == "containsText") return ConditionalOp::Contains;
  if (op == "between") return ConditionalOp::Between;
  return std::nullopt;
}

namespace {

// The length of the run at the start of `text`, up to the first white space (ASCII is what
// separates the ranges of a list).
std::size_t run_length(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::string_view rest = text.substr(end);
    if (velmora_json::trim_unicode_whitespace_start(rest).size() != rest.size()) break;
    ++end;
  }
  return end;
}

std::optional<MergedRange> one_range(std::string_view run) {
  if (run.empty()) return std::nullopt;
  const std::size_t colon = run.find(':');
  if (colon == std::string_view::npos) {
    const auto cell = parse_cell_ref(run);
    if (!cell) return std::nullopt;
    return MergedRange{cell->row, cell->col, cell->row, cell->col};
  }
  const auto a = parse_cell_ref(run.substr(0, colon));
  const auto b = parse_cell_ref(run.substr(colon + 1));
  if (!a || !b) return std::nullopt;
  return MergedRange{std::min(a->row, b->row), std::min(a->col, b->col), std::max(a->row, b->row),
                     std::max(a->col, b->col)};
}

}  // namespace

std::optional<MergedRange> parse_sqref_range(std::string_view text) {
  text = detail::trim_unicode_whitespace(text);
  return one_range(text.substr(0, run_length(text)));
}

std::vector<MergedRange> parse_sqref_ranges(std::string_view text, std::size_t limit) {
  std::vector<MergedRange> out;
  for (text = detail::trim_unicode_whitespace(text); !text.empty() && out.size() < limit;) {
    const std::size_t n = run_length(text);
    if (auto range = one_range(text.substr(0, n))) out.push_back(*range);
    text = velmora_json::trim_unicode_whitespace_start(text.substr(n));
  }
  return out;
}

namespace detail {

namespace {

std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

// A formula that is one text literal ("a""b") gives its text (a"b); any other keeps the
// lenient reading that drops quotes at both ends.
std::string threshold_text(std::string_view formula) {
  const std::string_view t = trim_unicode_whitespace(formula);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
    std::string out;
    bool literal = true;
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
      if (t[i] == '"') {
        if (i + 2 < t.size() && t[i + 1] == '"') {
          ++i;
        } else {
          literal = false;
          break;
        }
      }
      out.push_back(t[i]);
    }
    if (literal) return out;
  }
  return std::string(strip_quotes(formula));
}

// A rule that ranks the range's values rather than comparing each with thresholds: its kind and
// the threshold the model gives it ("10", "10%", "=" for the mean included, or none).
std::optional<std::pair<ConditionalOp, std::string>> ranked_rule(const velmora_zipxml::Tag& tag) {
  const std::string type = get_attr(tag, "type").value_or("");
  const auto flag = [&](std::string_view name, bool fallback) {
    const auto v = get_attr(tag, name);
    return v ? *v == "1" || *v == "true" : fallback;
  };
  if (type == "duplicateValues") return std::pair{ConditionalOp::Duplicate, std::string()};
  if (type == "uniqueValues") return std::pair{ConditionalOp::Unique, std::string()};
  if (type == "top10") {
    const auto rank = get_attr(tag, "rank");
    const auto n = rank ? parse_u32(*rank) : std::nullopt;
    if (!n || *n == 0) return std::nullopt;
    return std::pair{flag("bottom", false) ? ConditionalOp::Bottom : ConditionalOp::Top,
                     std::to_string(*n) + (flag("percent", false) ? "%" : "")};
  }
  // A mean shifted by standard deviations has no rule here.
  if (type == "aboveAverage" && !get_attr(tag, "stdDev")) {
    return std::pair{flag("aboveAverage", true) ? ConditionalOp::AboveAverage : ConditionalOp::BelowAverage,
                     std::string(flag("equalAverage", false) ? "=" : "")};
  }
  return std::nullopt;
}

// The text a text rule looks for. An empty `text` on a rule of another kind (LibreOffice writes one
// on every rule) is none: the rule compares with its formulas.
std::optional<std::string> rule_text(const velmora_zipxml::Tag& tag) {
  auto text = get_attr(tag, "text");
  const std::string type = get_attr(tag, "type").value_or("");
  const bool text_rule = type == "containsText" || type == "notContainsText" || type == "beginsWith" || type == "endsWith";
  if (text && text->empty() && !text_rule) return std::nullopt;
  return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

std::optional<std::uint64_t> dxf_attr(const velmora_zipxml::Tag& tag) {
  const auto v = get_attr(tag, "dxfId");
  return v ? parse_u64(*v) : std::nullopt;
}

}  // namespace

void RulesReader::shorten_to_budget(std::vector<MergedRange>& areas, std::size_t bytes) {
  // A copy for each range: a long list over many ranges would grow past what the file holds.
  constexpr std::size_t kBudget = std::size_t{16} << 20;
  const std::size_t most = std::max<std::size_t>(1, kBudget / std::max<std::size_t>(bytes, 1));
  if (areas.size() > most) areas.resize(most);
}

std::vector<std::string> RulesReader::moved_to(const MergedRange& area, const std::vector<MergedRange>& areas,
                                               std::vector<std::string> formulas) {
  // A formula counts from the first cell of the first range; each further range gets its own.
  const std::int64_t rows = std::int64_t{area.start_row} - areas.front().start_row;
  const std::int64_t cols = std::int64_t{area.start_col} - areas.front().start_col;
  if (rows == 0 && cols == 0) return formulas;
  for (auto& f : formulas) f = shift_formula_refs(f, rows, cols);
  return formulas;
}

void RulesReader::add_rule(ConditionalOp op, const std::optional<std::string>& text, const std::vector<std::string>& formulas,
                           std::optional<std::uint64_t> dxf) {
  for (const MergedRange& area : format_ranges_) {
    const auto moved = moved_to(area, format_ranges_, formulas);
    // The text of a contains rule is plain text, not a formula.
    // An expression keeps its formula whole, quotes and all.
    std::string threshold = text                            ? *text
                            : moved.empty()                 ? std::string()
                            : op == ConditionalOp::Expression ? std::string(trim_unicode_whitespace(moved[0]))
                                                            : threshold_text(moved[0]);
    if (threshold.empty() && !velmora_model::calc::conditional_op_needs_no_threshold(op)) return;
    ConditionalRule rule;
    rule.id = "cf-" + std::to_string(rules.size() + 1);
    rule.range = area;
    rule.op = op;
    rule.threshold = std::move(threshold);
    if (moved.size() >= 2) rule.threshold2 = threshold_text(moved[1]);
    // A rule's format sets only what its file gives: without a fill there, the cell keeps its own.
    if (dxf && *dxf < dxfs_.size()) {
      const DxfFormat& d = dxfs_[*dxf];
      if (d.fill) rule.fill_color = *d.fill;
      rule.text_color = d.text;
      rule.bold = d.bold;
      rule.italic = d.italic;
      rule.underline = d.underline;
      rule.strike = d.strike;
      rule.format_code = d.format_code;
      rule.borders = d.borders;
      rule.font_size_pt = d.size;
      rule.theme_colors = d.theme_colors;
    }
    rules.push_back(std::move(rule));
  }
}

void RulesReader::scale_tag(const velmora_zipxml::Tag& tag) {
  const std::string_view name = tag.local_name();
  const auto flag = [&](std::string_view attr, bool fallback) {
    const auto v = get_attr(tag, attr);
    return v ? *v == "1" || *v == "true" : fallback;
  };
  if (name == "cfvo") {
    scale_->stops.push_back({get_attr(tag, "type").value_or("min"), get_attr(tag, "val"), std::nullopt});
  } else if (name == "color") {
    auto colour = rgb_colour(tag);
    if (scale_->kind != "colorScale") scale_->color = std::move(colour);
    else if (scale_colours_ < scale_->stops.size()) scale_->stops[scale_colours_++].color = std::move(colour);
  } else if (name == "iconSet") {
    scale_->icon_set = get_attr(tag, "iconSet").value_or("3TrafficLights1");
    scale_->reverse = flag("reverse", false);
    scale_->show_value = flag("showValue", true);
  } else if (name == "dataBar") {
    scale_->show_value = flag("showValue", true);
  }
}

bool RulesReader::start(const velmora_zipxml::Tag& tag) {
  const std::string_view name = tag.local_name();
  if (scale_) {
    scale_tag(tag);
    return true;
  }
  if (name == "conditionalFormatting") {
    const auto sqref = get_attr(tag, "sqref");
    format_ranges_ = sqref ? parse_sqref_ranges(*sqref, kMaxAreas) : std::vector<MergedRange>{};
  } else if (name == "cfRule") {
    const std::string type = get_attr(tag, "type").value_or("");
    if (!format_ranges_.empty() && (type == "colorScale" || type == "dataBar" || type == "iconSet")) {
      scale_.emplace();
      scale_->range = format_ranges_.front();
      scale_->kind = type;
      scale_colours_ = 0;
    } else if (!format_ranges_.empty()) {
      op_ = parse_cf_operator(get_attr(tag, "type").value_or(""), get_attr(tag, "operator").value_or(""));
      dxf_ = dxf_attr(tag);
      rule_text_ = rule_text(tag);
      if (auto ranked = ranked_rule(tag)) {
        op_ = ranked->first;
        rule_text_ = std::move(ranked->second);
      }
      formulas_.clear();
    }
  } else if (name == "formula") {
    if (op_) {
      formula_.clear();
      in_formula_ = true;
    }
  } else if (name == "dataValidation") {
    start_validation(tag);
  } else if (name == "formula1" || name == "formula2") {
    if (!validation_ranges_.empty()) {
      validation_text_ = name == "formula1" ? &validation_ : &check_.formula2;
      validation_text_->clear();
    }
  } else {
    return false;
  }
  return true;
}

void RulesReader::start_validation(const velmora_zipxml::Tag& tag) {
  static constexpr std::string_view kKinds[] = {"list", "whole", "decimal", "date", "time", "textLength", "custom"};
  const std::string kind(get_attr(tag, "type").value_or("none"));
  validation_ranges_.clear();
  validation_.clear();
  check_ = ValidationCheck{};
  // A rule of no kind ("any value") only shows its messages; it is not kept.
  if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) return;
  const auto sqref = get_attr(tag, "sqref");
  if (sqref) validation_ranges_ = parse_sqref_ranges(*sqref, kMaxAreas);
  const auto flag = [&](std::string_view key) {
    const auto v = get_attr(tag, key);
    return v && (*v == "1" || *v == "true");
  };
  check_.kind = kind;
  if (kind != "list" && kind != "custom") check_.op = get_attr(tag, "operator").value_or("between");
  if (kind == "custom") check_.op = "between";
  // Each flag is off where the file leaves it out.
  check_.allow_blank = flag("allowBlank");
  check_.show_input = flag("showInputMessage");
  check_.show_error = flag("showErrorMessage");
  check_.error_style = get_attr(tag, "errorStyle").value_or("stop");
  check_.input_title = get_attr(tag, "promptTitle").value_or("");
  check_.input_message = get_attr(tag, "prompt").value_or("");
  check_.error_title = get_attr(tag, "errorTitle").value_or("");
  check_.error_message = get_attr(tag, "error").value_or("");
}

bool RulesReader::empty(const velmora_zipxml::Tag& tag) {
  if (scale_) {
    scale_tag(tag);
    return true;
  }
  if (tag.local_name() != "cfRule") return false;
  if (format_ranges_.empty()) return true;
  const auto op = parse_cf_operator(get_attr(tag, "type").value_or(""), get_attr(tag, "operator").value_or(""));
  const auto text = rule_text(tag);
  if (auto ranked = ranked_rule(tag)) add_rule(ranked->first, ranked->second, {}, dxf_attr(tag));
  else if (op && text) add_rule(*op, std::string(*text), {}, dxf_attr(tag));
  return true;
}

bool RulesReader::end(const velmora_zipxml::Tag& tag) {
  const std::string_view name = tag.local_name();
  if (name == "conditionalFormatting") {
    format_ranges_.clear();
  } else if (name == "cfRule" && scale_) {
    // A scale without its stops (or an icon set without its name) shows nothing anywhere.
    if (scale_->stops.size() >= 2) {
      for (const MergedRange& area : format_ranges_) {
        scale_->range = area;
        scales.push_back(*scale_);
      }
    }
    scale_.reset();
  } else if (scale_) {
    // The end of a tag inside the rule.
  } else if (name == "cfRule") {
    if (!format_ranges_.empty() && op_) {
      add_rule(*op_, rule_text_, formulas_, dxf_);
      dxf_.reset();
      rule_text_.reset();
    }
    formulas_.clear();
    op_.reset();
  } else if (name == "formula") {
    if (in_formula_) {
      formulas_.push_back(std::move(formula_));
      formula_.clear();
      in_formula_ = false;
    }
  } else if (name == "formula1" || name == "formula2") {
    validation_text_ = nullptr;
  } else if (name == "dataValidation") {
    if (!validation_ranges_.empty() && check_.kind != "list") {
      check_.formula1 = trim_unicode_whitespace(validation_);
      // A second formula counts only as the other bound of a range.
      const bool range = check_.kind != "custom" && (check_.op == "between" || check_.op == "notBetween");
      check_.formula2 = range ? std::string(trim_unicode_whitespace(check_.formula2)) : std::string();
      shorten_to_budget(validation_ranges_, check_.formula1.size() + check_.formula2.size() + check_.input_message.size() +
                                                check_.error_message.size());
      for (const MergedRange& area : validation_ranges_) {
        ValidationCheck check = check_;
        auto moved = moved_to(area, validation_ranges_, {check.formula1, check.formula2});
        check.formula1 = std::move(moved[0]);
        check.formula2 = std::move(moved[1]);
        validations.push_back({"dv-" + std::to_string(validations.size() + 1), area, {}, std::move(check)});
      }
    } else if (!validation_ranges_.empty()) {
      const std::string_view trimmed = trim_unicode_whitespace(validation_);
      // Inside a list literal a doubled quote stands for one.
      const bool literal = trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"';
      const std::string_view list = literal ? trimmed.substr(1, trimmed.size() - 2) : strip_quotes(trimmed);
      std::vector<std::string> options;
      std::size_t start = 0;
      for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == ',' || list[i] == ';') {
          const std::string_view piece = trim_unicode_whitespace(list.substr(start, i - start));
          if (!piece.empty()) {
            std::string option(piece);
            if (literal) {
              for (std::size_t q = option.find("\"\""); q != std::string::npos; q = option.find("\"\"", q + 1)) {
                option.erase(q, 1);
              }
            }
            options.push_back(std::move(option));
          }
          start = i + 1;
        }
      }
      if (!options.empty()) {
        std::optional<ValidationCheck> check;
        if (check_ != ValidationCheck{}) check = std::move(check_);
        std::size_t bytes = 0;
        for (const auto& o : options) bytes += o.size() + sizeof(o);
        shorten_to_budget(validation_ranges_, bytes);
        for (const MergedRange& area : validation_ranges_)
          validations.push_back({"dv-" + std::to_string(validations.size() + 1), area, options, check});
      }
    }
    validation_ranges_.clear();
    validation_.clear();
    validation_text_ = nullptr;
  } else {
    return false;
  }
  return true;
}

bool RulesReader::text(const velmora_zipxml::Event& e) {
  if (validation_text_) {
    append_event_text(e, *validation_text_);
    return true;
  }
  if (in_formula_) {
    append_event_text(e, formula_);
    return true;
  }
  return false;
}

}  // namespace detail
}  // namespace velmora_ooxml::xlsx
