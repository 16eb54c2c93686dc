// Whole recalculation as the command runs it: workbook JSON text -> value tree
// -> Workbook -> recalculate_workbook -> reply JSON text, on generated workbooks
// of 10,000 and 100,000 formula cells:
//   ForwardChain  A1=1, An=A(n-1)+1        (every reference already evaluated)
//   ReverseChain  An=A(n+1)+1, last one 1  (every reference nests one level deeper)
//   SlidingSum    Bn=SUM(An:A(n+99))       (overlapping 100-cell ranges)
//   Sumifs        n/10 SUMIFS over n rows of 1,000 keys (10,000 over 100,000 rows)
//   ColumnWalk    1,000,000 rows of numbers in A:C and, beside them, =SUM(A:A) or =SUM(A:C)
//                 (3,000,000 stored cells, past the array budget: the walk reads them in
//                 place); the A:C recalculation should stay within 2x of the A:A one (the
//                 walks alone: each less the same workbook without the formula)
//   CountifColumn 1,000,000 rows in A (numbers, every seventh the text "x") and, beside them,
//                 =COUNTIF(A1:A1000000,"x") (1) or =COUNTIF(A:A,"<>x") (2); the whole-column
//                 count, whose empty cells past the data are counted without a walk, should
//                 stay within 2x of the written range's
// Linear scaling means the 100k figure stays within 12x the 10k one.
// BM_Engine* time recalculate_workbook alone on a workbook already read (a fresh
// copy each time), the figure recalc_peer_bench.mjs sets beside HyperFormula.
#include <chrono>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "velmora/core/process_memory.h"
#include "velmora/formula/engine.h"
#include "velmora/json/tree.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/workbook_json.h"

namespace calc = velmora_model::calc;
namespace vj = velmora_json;

namespace {

// The allocator settings of the application, so the figures are those a command sees.
const bool kAllocatorTuned = (velmora_core::keep_freed_memory_for_reuse(), true);

enum class Shape { Forward, Reverse, Sliding, Sumifs, ColumnWalk, CountifColumn };

void put(calc::Sheet& sheet, std::uint32_t row, std::uint32_t col, std::string raw) {
  calc::CellEntry e;
  e.row = row;
  e.col = col;
  e.raw = std::move(raw);
  sheet.cells.push_back(std::move(e));
}

std::string a1(std::uint32_t row, std::uint32_t col) { return calc::format_cell_ref(row, col); }

std::string workbook_text(Shape shape, std::uint32_t n) {
  calc::Workbook wb;
  calc::Sheet sheet = calc::Sheet::blank("sheet-1", "Sheet1");
  switch (shape) {
    case Shape::Forward:
      put(sheet, 0, 0, "1");
      for (std::uint32_t r = 1; r <= n; ++r) put(sheet, r, 0, "=" + a1(r - 1, 0) + "+1");
      break;
    case Shape::Reverse:
      for (std::uint32_t r = 0; r < n; ++r) put(sheet, r, 0, "=" + a1(r + 1, 0) + "+1");
      put(sheet, n, 0, "1");
      break;
    case Shape::Sliding:
      for (std::uint32_t r = 0; r < n; ++r) put(sheet, r, 0, std::to_string(r % 97));
      for (std::uint32_t r = 0; r < n; ++r) {
        put(sheet, r, 1, "=SUM(" + a1(r, 0) + ":" + a1(r + 99, 0) + ")");
      }
      break;
    case Shape::Sumifs: {
      const std::string last = std::to_string(n);
      for (std::uint32_t r = 0; r < n; ++r) {
        put(sheet, r, 0, std::to_string(r % 1000));
        put(sheet, r, 1, std::to_string(r % 7));
      }
      for (std::uint32_t r = 0; r < n / 10; ++r) {
        put(sheet, r, 2, std::to_string(r % 1000));
        put(sheet, r, 3, "=SUMIFS($B$1:$B$" + last + ",$A$1:$A$" + last + "," + a1(r, 2) + ")");
      }
      break;
    }
    case Shape::ColumnWalk:
      // n: 0 no formula, 1 =SUM(A:A), 3 =SUM(A:C).
      for (std::uint32_t r = 0; r < 1000000; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) put(sheet, r, c, std::to_string((r + c) % 1000));
      }
      if (n == 1) put(sheet, 0, 3, "=SUM(A:A)");
      if (n == 3) put(sheet, 0, 3, "=SUM(A:C)");
      break;
    case Shape::CountifColumn:
      // n: 0 no formula, 1 =COUNTIF(A1:A1000000,"x"), 2 =COUNTIF(A:A,"<>x").
      for (std::uint32_t r = 0; r < 1000000; ++r) put(sheet, r, 0, r % 7 == 0 ? "x" : std::to_string(r % 1000));
      if (n == 1) put(sheet, 0, 1, "=COUNTIF(A1:A1000000,\"x\")");
      if (n == 2) put(sheet, 0, 1, "=COUNTIF(A:A,\"<>x\")");
      break;
  }
  wb.sheets.push_back(std::move(sheet));
  std::string out;
  calc::write_workbook_json(wb, out);
  return out;
}

void run(benchmark::State& state, Shape shape) {
  const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
  const std::string text = workbook_text(shape, n);
  std::uint32_t evaluated = 0;
  for (auto _ : state) {
    auto tree = vj::parse_value(text);
    auto wb = calc::read_workbook_value(*tree);
    auto report = velmora_formula::engine::recalculate_workbook(*wb);
    std::string out;
    calc::write_workbook_json(*wb, out);
    evaluated = report.evaluated_cells;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["formulas"] = evaluated;
}

void run_engine(benchmark::State& state, Shape shape) {
  const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
  const calc::Workbook read = *calc::read_workbook_value(*vj::parse_value(workbook_text(shape, n)));
  std::uint32_t evaluated = 0;
  for (auto _ : state) {
    calc::Workbook wb = read;
    const auto start = std::chrono::steady_clock::now();
    evaluated = velmora_formula::engine::recalculate_workbook(wb).evaluated_cells;
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["formulas"] = evaluated;
}

void BM_ForwardChain(benchmark::State& s) { run(s, Shape::Forward); }
void BM_ReverseChain(benchmark::State& s) { run(s, Shape::Reverse); }
void BM_SlidingSum(benchmark::State& s) { run(s, Shape::Sliding); }
void BM_Sumifs(benchmark::State& s) { run(s, Shape::Sumifs); }
void BM_EngineForwardChain(benchmark::State& s) { run_engine(s, Shape::Forward); }
void BM_EngineReverseChain(benchmark::State& s) { run_engine(s, Shape::Reverse); }
void BM_EngineSlidingSum(benchmark::State& s) { run_engine(s, Shape::Sliding); }
void BM_EngineColumnWalk(benchmark::State& s) { run_engine(s, Shape::ColumnWalk); }
void BM_EngineCountifColumn(benchmark::State& s) { run_engine(s, Shape::CountifColumn); }

}  // namespace

BENCHMARK(BM_ForwardChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReverseChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlidingSum)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sumifs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineForwardChain)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineReverseChain)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSlidingSum)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineColumnWalk)->Arg(0)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCountifColumn)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
