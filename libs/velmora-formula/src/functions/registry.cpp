#include "velmora/formula/function_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "families.h"

namespace velmora_formula::functions {

namespace {

struct Registry {
  std::vector<FunctionRow> rows;
  std::unordered_map<std::string_view, std::uint32_t> by_name;
};

const Registry& registry() {
  static const Registry reg = [] {
    Registry r;
    const std::span<const FunctionRow> families[] = {
        aggregate_functions(),
        conditional_functions(),
        logic_functions(),
        generated_array_functions(),
        date_functions(),
        text_functions(),
        text_search_functions(),
        text_format_functions(),
        radix_functions(),
        regex_functions(),
        elementary_functions(),
        rounding_functions(),
        order_statistic_functions(),
        dispersion_functions(),
        regression_functions(),
        lookup_functions(),
        financial_functions(),
        array_select_functions(),
        array_reshape_functions(),
        error_bessel_functions(),
        normal_distribution_functions(),
        gamma_distribution_functions(),
        discrete_distribution_functions(),
        coupon_period_functions(),
        reciprocal_trig_functions(),
        combinatorics_bit_functions(),
        base_functions(),
        information_functions(),
        formatted_number_functions(),
        text_link_functions(),
        sum_rank_functions(),
        convert_functions(),
        array_to_text_functions(),
        complex_text_functions(),
        complex_functions(),
        coupon_bond_functions(),
        discount_security_functions(),
        odd_bond_functions(),
        depreciation_functions(),
        forecast_ets_functions(),
        database_functions(),
        matrix_functions(),
        date_text_functions(),
        working_day_functions(),
        mixed_statistic_functions(),
        aggregate_option_functions(),
        inverse_distribution_functions(),
        distribution_test_functions(),
        significance_radix_functions(),
        dated_flow_functions(),
    };
    for (auto family : families) r.rows.insert(r.rows.end(), family.begin(), family.end());
    for (std::uint32_t i = 0; i < r.rows.size(); ++i) {
      auto [it, inserted] = r.by_name.emplace(r.rows[i].name, i);
      if (!inserted && r.rows[i].level < r.rows[it->second].level) it->second = i;
    }
    return r;
  }();
  return reg;
}

}  // namespace

std::uint32_t find_function(std::string_view name) {
  const Registry& r = registry();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? kNoFunction : it->second;
}

const FunctionRow& function_row(std::uint32_t index) { return registry().rows[index]; }

namespace {

// The kind of argument i.
char param_kind(std::string_view params, std::size_t i) {
  const std::size_t plus = params.find('+');
  if (plus == std::string_view::npos) return params[std::min(i, params.size() - 1)];
  if (i < plus) return params[i];
  const std::size_t cycle = params.size() - plus - 1;
  return params[plus + 1 + (i - plus) % cycle];
}

bool lifted_at(std::string_view params, std::span<const ArgValue> args, std::size_t i,
               std::uint64_t as_written) {
  if (i < 64 && (as_written >> i & 1)) return false;
  return param_kind(params, i) == 'v' && args[i].is_matrix() && args[i].size() != 1;
}

FnResult run_once(const FunctionRow& row, std::span<const ArgValue> args) {
  FnResult result = row.kernel(row.name, args);
  if (row.unchecked) return result;
  if (const ArgValue* v = std::get_if<ArgValue>(&result); v && v->is_scalar()) {
    if (v->scalar().is_number() && !std::isfinite(v->scalar().number())) {
      return ArgValue(CellValue::from_error(CellError::Num));
    }
  }
  return result;
}

FnResult run_lifted(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  std::vector<std::size_t> lifted;
  std::uint32_t rows = 1, cols = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!lifted_at(row.params, args, i, as_written)) continue;
    lifted.push_back(i);
    rows = std::max(rows, args[i].rows());
    cols = std::max(cols, args[i].cols());
  }
  if (std::uint64_t{rows} * cols > kMaxArrayCells) return CellError::Num;
  std::vector<ArgValue> call(args.begin(), args.end());
  // A 1 x 1 array where a value is wanted is that value.
  for (std::size_t i = 0; i < call.size(); ++i) {
    if (param_kind(row.params, i) == 'v' && call[i].is_matrix() && call[i].size() == 1) {
      call[i] = ArgValue(call[i].at(0, 0));
    }
  }
  std::vector<CellValue> out;
  out.reserve(std::size_t{rows} * cols);
  for (std::uint32_t i = 0; i < rows; ++i) {
    for (std::uint32_t j = 0; j < cols; ++j) {
      for (std::size_t k : lifted) call[k] = ArgValue(args[k].broadcast_at(i, j));
      FnResult r = run_once(row, call);
      if (const CellError* e = std::get_if<CellError>(&r)) {
        out.push_back(CellValue::from_error(*e));
      } else {
        out.push_back(std::get<ArgValue>(r).as_scalar());
      }
    }
  }
  return ArgValue::matrix(rows, cols, std::move(out));
}

}  // namespace

bool lifts(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  if (row.params.empty()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (lifted_at(row.params, args, i, as_written)) return true;
  }
  return false;
}

FnResult run_function(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  if (args.size() < row.min_args) return CellError::Value;
  if (lifts(row, args, as_written)) return run_lifted(row, args, as_written);
  return run_once(row, args);
}

std::variant<CellValue, CellError> call_function_inner(std::string_view name,
                                                       std::span<const ArgValue> args) {
  const std::uint32_t index = find_function(name);
  if (index == kNoFunction) return CellError::Name;
  FnResult result = run_function(function_row(index), args);
  if (const CellError* e = std::get_if<CellError>(&result)) return *e;
  return std::get<ArgValue>(result).as_scalar();
}

}  // namespace velmora_formula::functions
