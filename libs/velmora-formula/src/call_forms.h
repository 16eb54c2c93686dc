// Which call names the evaluator serves itself.
#pragma once

#include <string_view>

#include "velmora/formula/expr.h"

namespace velmora_formula::parser {

// The special form of an upper-cased call name with `arg_count` arguments
// (IF without arguments is an ordinary call).
SpecialForm special_form_of(std::string_view name, std::size_t arg_count);

// True for names whose result must stay an array after ordinary evaluation.
bool is_array_routed(std::string_view name);

// True for names whose arguments are evaluated as arrays (the array-routed ones among them).
bool takes_array_arguments(std::string_view name);

}  // namespace velmora_formula::parser
