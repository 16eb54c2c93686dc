// The dispatch table of the worksheet functions. Every family of functions
// contributes one table of rows (name, dispatch level, minimum argument count,
// result shape, finiteness check, kernel); one shared runner checks the
// argument count, calls the kernel and checks the result, so a kernel holds
// only its computation. Call targets are resolved once per parsed call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

// A kernel's answer: a value (scalar or matrix) or an error.
using FnResult = std::variant<ArgValue, CellError>;
// `name` is the upper-case English name, so that names computing alike share a kernel.
using Kernel = FnResult (*)(std::string_view name, std::span<const ArgValue> args);
// A kernel's answer when every argument is one number.
using NumberAnswer = std::variant<double, CellError>;

// The arguments of a lifted call as numbers: `numbers` holds every argument's number, and
// before each element the lifted ones (argument slots[m]) are taken from their runs of
// cells, element k of lifted argument m being runs[m][k].
struct NumberRuns {
  std::span<double> numbers;
  std::span<const CellValue* const> runs;
  std::span<const std::size_t> slots;
  bool unchecked;  // the row's: a non-finite answer is kept rather than made #NUM!
};

// A row's computation over numbers alone, run by a lifted call over elements from..to
// without wrapping each number as an argument: every answer is appended to `out` (checked
// as the row's kernel is) while all the lifted arguments hold numbers. Returns `to`, or the
// first element it left unanswered (its arguments are not all numbers, or the kernel does
// not take that many arguments): the row's kernel answers that element instead.
using NumberKernel = std::size_t (*)(const NumberRuns& in, std::size_t from, std::size_t to,
                                     std::vector<CellValue>& out);

// The levels of the chain, earliest first. A name listed at two levels is
// served by the earlier one.
enum class Level : std::uint8_t {
  First,         // call_function_inner
  Extra,         // call_extra_function
  StatsFinance,  // eval_stats_finance_function
  Excel365,      // try_eval_excel365_array
  Regex,
  ArrayFunction,  // try_eval_array_function
  OddBond,
  Engineering,
};

enum class Shape : std::uint8_t {
  Scalar,  // result is one value
  Array,   // result may be a matrix: kept whole for an array-routed call, else cut to its top-left
};

struct FunctionRow {
  std::string_view name;
  Level level;
  std::uint8_t min_args;  // fewer arguments: #VALUE! before any is read
  Shape shape;
  bool unchecked;  // a non-finite number result is returned as it is
  Kernel kernel;
  // The kind of each argument: 'v' one value, 'r' a range or array taken whole, 'c' one value
  // looked at only when the 'v' arguments choose it (the kernel then gives it whole).
  // After a '+' the kinds repeat for every further argument ("+r": all whole,
  // "r+rv": a range, then range and value pairs); past the end without one, the
  // last kind holds. An array given where one value is wanted lifts the call:
  // it runs once per element and the results form an array (see lifts); an array in a 'c'
  // place lifts it only along with the 'v' ones, else it is the result once chosen. Empty: every
  // argument is taken as given and nothing lifts.
  std::string_view params = {};
  // The same computation over numbers alone (see NumberKernel), or null.
  NumberKernel numbers = nullptr;
  // More arguments: #VALUE! before any is read. The registry sets it for the functions that
  // take a bounded number of arguments.
  std::uint8_t max_args = 255;
  // A truth value given as one value (written, or read from a cell) is #VALUE!, not 1 or 0: the
  // functions the other widely used spreadsheet took over from its analysis add-in. The
  // registry sets it.
  bool refuses_truth_values = false;
};

inline constexpr std::uint32_t kNoFunction = 0xFFFFFFFFu;

// Index of the row serving an upper-case name, or kNoFunction (#NAME?).
std::uint32_t find_function(std::string_view name);
const FunctionRow& function_row(std::uint32_t index);

// Whether argument i of `row` is one value (a 'v' or 'c' position).
bool wants_one_value(const FunctionRow& row, std::size_t i);

// Whether an array stands where `row` wants one value, so that a call lifts, or an array is the
// argument a call chooses (so its result is that array).
// Arguments whose bit is set in `as_written` (the first 64) never lift: the
// engine sets it for a range reference written as the argument, which reads
// its top-left cell as files from other programs were computed (one cell of
// the range, never a spill).
bool lifts(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written = 0);

// Runs one row on evaluated arguments: the count check, the kernel, and the
// result check (a NaN or infinite number becomes #NUM! unless unchecked). A
// lifted call gives the array of its element-wise results (each cut to one
// value); one larger than kMaxArrayCells is #NUM!. `spread`, when given, is set when the result
// is such an array or a chosen array (what lifts answers, without running the kernel twice).
FnResult run_function(const FunctionRow& row, std::span<const ArgValue> args,
                      std::uint64_t as_written = 0, bool* spread = nullptr);

// The scalar chain by name: the answer of the first level serving `name`, cut
// to one value; an unknown name gives #NAME?.
std::variant<CellValue, CellError> call_function_inner(std::string_view name,
                                                       std::span<const ArgValue> args);

}  // namespace velmora_formula::functions
