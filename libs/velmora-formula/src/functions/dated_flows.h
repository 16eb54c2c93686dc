// The dated cash-flow and variable-declining-balance routines, shared with
// the tests that check them against literal walks.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

// Whole serials of a date argument: numbers truncated, y-m-d texts (a day past
// the month's end runs on; a year outside the calendar is #VALUE!), number
// texts; blanks and booleans skipped; the first error value is the failure.
// A null argument gives an empty list.
std::variant<std::vector<double>, CellError> collect_date_serials(const ArgValue* arg);

// The depreciation between start and end; none when the schedule would need
// more than the walk budget.
std::optional<double> compute_vdb(bool no_switch, double cost, double salvage, double life,
                                  double start, double end, double factor);

}  // namespace velmora_formula::functions
