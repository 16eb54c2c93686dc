#include "velmora/formula/function_table.h"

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

FnResult run_function(const FunctionRow& row, std::span<const ArgValue> args) {
  if (args.size() < row.min_args) return CellError::Value;
  FnResult result = row.kernel(row.name, args);
  if (row.unchecked) return result;
  if (const ArgValue* v = std::get_if<ArgValue>(&result); v && v->is_scalar()) {
    if (v->scalar().is_number() && !std::isfinite(v->scalar().number())) {
      return ArgValue(CellValue::from_error(CellError::Num));
    }
  }
  return result;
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
