// The database functions: one selection over a table with a header row and a
// criteria table (conditions in a row AND, condition rows OR), then one
// aggregation of the field column by name.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "../text_case.h"
#include "../unicode.h"
#include "families.h"
#include "exclusive_stats.h"
#include "kernel_util.h"
#include "velmora/formula/criteria.h"

namespace velmora_formula::functions {

namespace {

std::string normalised(const CellValue& v) {
  const std::string shown = v.as_display_string();
  return detail::lower_text(unicode::trim_white_space(shown));
}

bool is_active(const CellValue& c) {
  if (c.is_empty()) return false;
  return !c.is_text() || !unicode::trim_white_space(c.text()).empty();
}

// A criteria cell holding "=" or "<>" alone asks for a blank field or a filled one; in a
// database a formula's "" is blank.
enum class BlankTest : std::uint8_t { None, Blank, Filled };

BlankTest blank_test(const CellValue& c) {
  if (!c.is_text()) return BlankTest::None;
  const std::string_view t = unicode::trim_white_space(c.text());
  return t == "=" ? BlankTest::Blank : t == "<>" ? BlankTest::Filled : BlankTest::None;
}

struct Condition {
  std::uint32_t column;  // database column
  CompiledCriterion criterion;
  BlankTest blank;

  bool matches(const CellValue& v) const {
    if (blank == BlankTest::None) return criterion.matches(v);
    const bool is_blank = v.is_empty() || (v.is_text() && v.text().empty());
    return is_blank == (blank == BlankTest::Blank);
  }
};

// A criteria row as a key of its exact cells, so that repeated condition rows
// are compiled and tested once.
std::string row_key(const ArgValue& crit, std::uint32_t r) {
  std::string key;
  for (std::uint32_t c = 0; c < crit.cols(); ++c) {
    const CellValue& v = crit.at(r, c);
    if (v.is_number()) {
      const double x = v.number();
      key += 'n';
      key.append(reinterpret_cast<const char*>(&x), sizeof x);
    } else if (v.is_text()) {
      key += 't';
      key += std::to_string(v.text().size());
      key += ':';
      key += v.text();
    } else if (v.is_bool()) {
      key += v.boolean() ? 'T' : 'F';
    } else if (v.is_error()) {
      key += 'e';
      key += static_cast<char>(v.error());
    } else {
      key += '_';
    }
  }
  return key;
}

FnResult database(std::string_view name, std::span<const ArgValue> args) {
  if (args.size() < 3) return CellError::Value;
  const ArgValue& db = args[0];
  const ArgValue& crit = args[2];
  if (auto e = error_for_range(db)) return *e;
  if (db.is_scalar()) return CellError::Value;
  if (auto e = error_for_range(args[1])) return *e;
  if (auto e = error_for_range(crit)) return *e;
  if (crit.is_scalar()) return CellError::Value;
  if (db.rows() < 2 || db.cols() < 1 || crit.rows() < 2 || crit.cols() < 1) {
    return CellError::Value;
  }
  std::vector<std::string> headers(db.cols());
  for (std::uint32_t c = 0; c < db.cols(); ++c) headers[c] = normalised(db.at(0, c));

  // The field is one cell, one column name or one column number: a block of cells
  // names no column.
  if (args[1].size() != 1) return CellError::Value;
  std::uint32_t field = 0;
  const CellValue f = args[1].as_scalar();
  // DCOUNT and DCOUNTA without a field count the matching records.
  const bool records = f.is_empty() && !args[1].is_referenced() && (name == "DCOUNT" || name == "DCOUNTA");
  if (f.is_error()) return f.error();
  if (records) {
    // no column is read
  } else if (f.is_number()) {
    const double k = std::trunc(f.number());
    if (!(k >= 1) || k > db.cols()) return CellError::Value;
    field = static_cast<std::uint32_t>(k) - 1;
  } else if (f.is_text()) {
    const std::string want = detail::lower_text(unicode::trim_white_space(f.text()));
    auto it = std::find(headers.begin(), headers.end(), want);
    if (it == headers.end()) return CellError::Value;
    field = static_cast<std::uint32_t>(it - headers.begin());
  } else {
    return CellError::Value;
  }

  std::vector<std::optional<std::uint32_t>> column_of(crit.cols());
  for (std::uint32_t c = 0; c < crit.cols(); ++c) {
    auto it = std::find(headers.begin(), headers.end(), normalised(crit.at(0, c)));
    if (it != headers.end()) column_of[c] = static_cast<std::uint32_t>(it - headers.begin());
  }

  // Each condition row compiled once: its active cells, or never when one
  // names no database column. A row without active cells accepts everything.
  struct Row {
    bool never = false;
    std::vector<Condition> conditions;
  };
  std::vector<Row> rows;
  std::unordered_set<std::string> seen;
  bool accept_all = false;
  for (std::uint32_t r = 1; r < crit.rows() && !accept_all; ++r) {
    if (!seen.insert(row_key(crit, r)).second) continue;
    Row row;
    for (std::uint32_t c = 0; c < crit.cols() && !row.never; ++c) {
      const CellValue& cell = crit.at(r, c);
      if (!is_active(cell)) continue;
      if (!column_of[c]) {
        row.never = true;
      } else {
        row.conditions.push_back({*column_of[c], CompiledCriterion(cell), blank_test(cell)});
      }
    }
    if (row.never) continue;
    if (row.conditions.empty()) accept_all = true;
    rows.push_back(std::move(row));
  }

  std::vector<const CellValue*> selected;
  for (std::uint32_t i = 1; i < db.rows(); ++i) {
    const bool take = accept_all || std::any_of(rows.begin(), rows.end(), [&](const Row& row) {
                        return std::all_of(row.conditions.begin(), row.conditions.end(),
                                           [&](const Condition& cond) {
                                             return cond.matches(db.at(i, cond.column));
                                           });
                      });
    if (take) selected.push_back(&db.at(i, field));
  }
  if (records) return number_result(static_cast<double>(selected.size()));

  if (name == "DGET") {
    if (selected.empty()) return CellError::Value;
    if (selected.size() > 1) return CellError::Num;
    return value_result(*selected[0]);
  }
  if (name == "DCOUNTA") {
    const auto n = std::count_if(selected.begin(), selected.end(), [](const CellValue* v) {
      return !v->is_empty() && !(v->is_text() && v->text().empty());
    });
    return number_result(static_cast<double>(n));
  }
  std::vector<double> xs;
  for (const CellValue* v : selected) {
    if (v->is_number()) xs.push_back(v->number());
  }
  const double n = static_cast<double>(xs.size());
  double sum = 0;
  for (double x : xs) sum += x;
  if (name == "DCOUNT") return number_result(n);
  if (name == "DSUM") return number_result(sum);
  if (name == "DMAX" || name == "DMIN") {
    if (xs.empty()) return number_result(0);
    return number_result(name == "DMAX" ? *std::max_element(xs.begin(), xs.end())
                                        : *std::min_element(xs.begin(), xs.end()));
  }
  if (name == "DPRODUCT") {
    if (xs.empty()) return number_result(0);
    double p = 1;
    for (double x : xs) p *= x;
    return number_result(p);
  }
  if (name == "DAVERAGE") {
    if (xs.empty()) return CellError::Div0;
    return number_result(sum / n);
  }
  const bool sample = name == "DVAR" || name == "DSTDEV";
  if (xs.size() < (sample ? 2u : 1u)) return CellError::Div0;
  const Centre mean = centre_of(xs);
  double sq = 0;
  for (double x : xs) sq += mean.deviation(x) * mean.deviation(x);
  const double var = sq / (sample ? n - 1 : n);
  return number_result(name == "DVAR" || name == "DVARP" ? var : std::sqrt(var));
}

constexpr FunctionRow kRows[] = {
    {"DAVERAGE", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DCOUNT", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DCOUNTA", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DGET", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DMAX", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DMIN", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DPRODUCT", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DSTDEV", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DSTDEVP", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DSUM", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DVAR", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
    {"DVARP", Level::StatsFinance, 0, Shape::Scalar, false, database, "rrr"},
};

}  // namespace

std::span<const FunctionRow> database_functions() { return kRows; }

}  // namespace velmora_formula::functions
