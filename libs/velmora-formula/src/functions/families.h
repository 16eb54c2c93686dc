// The function families. Adding a family: one file with its table of rows and
// kernels, and one line in registry.cpp.
#pragma once

#include <optional>
#include <span>

#include "velmora/formula/function_table.h"

namespace velmora_formula::functions {

std::span<const FunctionRow> aggregate_functions();
std::span<const FunctionRow> conditional_functions();
std::span<const FunctionRow> logic_functions();
std::span<const FunctionRow> generated_array_functions();
std::span<const FunctionRow> date_functions();
std::span<const FunctionRow> text_functions();
std::span<const FunctionRow> text_search_functions();
std::span<const FunctionRow> text_format_functions();
std::span<const FunctionRow> radix_functions();
std::span<const FunctionRow> regex_functions();
std::span<const FunctionRow> elementary_functions();
std::span<const FunctionRow> rounding_functions();
std::span<const FunctionRow> order_statistic_functions();
std::span<const FunctionRow> dispersion_functions();
std::span<const FunctionRow> regression_functions();
std::span<const FunctionRow> lookup_functions();
// INDEX with index 0 beside a row of column numbers (or a column of row numbers): those whole
// columns (rows) side by side. None for any other call, which lifts element by element.
std::optional<FnResult> index_lines(std::span<const ArgValue> args);
std::span<const FunctionRow> financial_functions();
std::span<const FunctionRow> array_select_functions();
std::span<const FunctionRow> array_reshape_functions();
std::span<const FunctionRow> error_bessel_functions();
std::span<const FunctionRow> normal_distribution_functions();
std::span<const FunctionRow> gamma_distribution_functions();
std::span<const FunctionRow> discrete_distribution_functions();
std::span<const FunctionRow> coupon_period_functions();
std::span<const FunctionRow> reciprocal_trig_functions();
std::span<const FunctionRow> combinatorics_bit_functions();
std::span<const FunctionRow> base_functions();
std::span<const FunctionRow> information_functions();
std::span<const FunctionRow> formatted_number_functions();
std::span<const FunctionRow> text_link_functions();
std::span<const FunctionRow> byte_text_functions();
std::span<const FunctionRow> sum_rank_functions();
std::span<const FunctionRow> convert_functions();
std::span<const FunctionRow> array_to_text_functions();
std::span<const FunctionRow> complex_text_functions();
std::span<const FunctionRow> complex_functions();
std::span<const FunctionRow> coupon_bond_functions();
std::span<const FunctionRow> discount_security_functions();
std::span<const FunctionRow> odd_bond_functions();
std::span<const FunctionRow> depreciation_functions();
std::span<const FunctionRow> forecast_ets_functions();
std::span<const FunctionRow> database_functions();
std::span<const FunctionRow> matrix_functions();
std::span<const FunctionRow> date_text_functions();
std::span<const FunctionRow> working_day_functions();
std::span<const FunctionRow> mixed_statistic_functions();
std::span<const FunctionRow> aggregate_option_functions();
std::span<const FunctionRow> inverse_distribution_functions();
std::span<const FunctionRow> distribution_test_functions();
std::span<const FunctionRow> significance_radix_functions();
std::span<const FunctionRow> dated_flow_functions();

}  // namespace velmora_formula::functions
