// SEQUENCE.
#include <cmath>

#include "families.h"
#include "kernel_util.h"

namespace velmora_formula::functions {

namespace {

constexpr double kMaxCells = 250000;

FnResult sequence(std::string_view, std::span<const ArgValue> args) {
  auto rows = arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&rows)) return *e;
  auto cols = opt_number(args, 1, 1);
  if (const CellError* e = std::get_if<CellError>(&cols)) return *e;
  auto start = opt_number(args, 2, 1);
  if (const CellError* e = std::get_if<CellError>(&start)) return *e;
  auto step = opt_number(args, 3, 1);
  if (const CellError* e = std::get_if<CellError>(&step)) return *e;
  const std::int64_t r = saturate_i64(std::trunc(std::get<double>(rows)));
  const std::int64_t c = saturate_i64(std::trunc(std::get<double>(cols)));
  if (r < 1 || c < 1) return CellError::Num;
  if (static_cast<double>(r) * static_cast<double>(c) > kMaxCells) return CellError::Num;
  std::vector<CellValue> values;
  values.reserve(static_cast<std::size_t>(r * c));
  const double s = std::get<double>(start), d = std::get<double>(step);
  for (std::int64_t k = 0; k < r * c; ++k) {
    values.push_back(velmora_model::calc::stored_number(s + d * static_cast<double>(k)));
  }
  return ArgValue::matrix(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c),
                          std::move(values));
}

constexpr FunctionRow kRows[] = {
    {"SEQUENCE", Level::Excel365, 1, Shape::Array, false, sequence},
};

}  // namespace

std::span<const FunctionRow> generated_array_functions() { return kRows; }

}  // namespace velmora_formula::functions
