// Lookups through whole-workbook recalculation: 100,000 data rows (column A a
// number key in shuffled order, column B a text key, column C a value) and
// 10,000 lookup formulas, each looking up a different key:
//   VlookupExact   VLOOKUP(key, $A$1:$C$100000, 3, FALSE)       (number keys)
//   XlookupExact   XLOOKUP(key, $B$1:$B$100000, $C$1:$C$100000) (text keys)
//   XlookupNearest XLOOKUP(key + 1, $A..., $C..., , -1)         (next smaller number key)
//   VlookupApprox  VLOOKUP(key + 1, $A$1:$C$100000, 3)          (binary search, unsorted keys)
//   MatchApprox    MATCH(key + 1, $A$1:$A$100000, 1)
//   Baseline       =key, the same workbook without lookups
// All of them search through the range's lookup index, built once per range
// and recalculation (the nearest match because column A holds numbers only;
// the approximate ones bisect the index's list of keys that take part).
// The time is the recalculation alone, in wall-clock time: recalculation runs
// on a helper thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "velmora/core/process_memory.h"
#include "velmora/formula/engine.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/workbook.h"

namespace calc = velmora_model::calc;

namespace {

// The allocator settings of the application, so the figures are those a command sees.
const bool kAllocatorTuned = (velmora_core::keep_freed_memory_for_reuse(), true);

constexpr std::uint32_t kRows = 100000;

enum class Kind { Vlookup, Xlookup, Nearest, VlookupApprox, MatchApprox, Baseline };

void put(calc::Sheet& sheet, std::uint32_t row, std::uint32_t col, std::string raw) {
  calc::CellEntry e;
  e.row = row;
  e.col = col;
  e.raw = std::move(raw);
  sheet.cells.push_back(std::move(e));
}

calc::Workbook make_book(Kind kind, std::uint32_t formulas) {
  std::mt19937 rng(7);
  std::vector<std::uint32_t> keys(kRows);
  for (std::uint32_t i = 0; i < kRows; ++i) keys[i] = i * 3 + 1;
  std::shuffle(keys.begin(), keys.end(), rng);
  calc::Sheet sheet = calc::Sheet::blank("sheet-1", "Sheet1");
  for (std::uint32_t r = 0; r < kRows; ++r) {
    put(sheet, r, 0, std::to_string(keys[r]));
    put(sheet, r, 1, "key" + std::to_string(keys[r]));
    put(sheet, r, 2, std::to_string(r));
  }
  const std::string last = std::to_string(kRows);
  std::uniform_int_distribution<std::uint32_t> pick(0, kRows - 1);
  for (std::uint32_t f = 0; f < formulas; ++f) {
    // Key + 1 is never a key: the nearest and approximate lookups find the one below it.
    const bool between = kind == Kind::Nearest || kind == Kind::VlookupApprox ||
                         kind == Kind::MatchApprox;
    const std::uint32_t key = keys[pick(rng)] + (between ? 1 : 0);
    put(sheet, f, 3, kind == Kind::Xlookup ? "key" + std::to_string(key) : std::to_string(key));
    const std::string d = calc::format_cell_ref(f, 3);
    std::string formula;
    switch (kind) {
      case Kind::Vlookup:
        formula = "=VLOOKUP(" + d + ",$A$1:$C$" + last + ",3,FALSE)";
        break;
      case Kind::Xlookup:
        formula = "=XLOOKUP(" + d + ",$B$1:$B$" + last + ",$C$1:$C$" + last + ")";
        break;
      case Kind::Nearest:
        formula = "=XLOOKUP(" + d + ",$A$1:$A$" + last + ",$C$1:$C$" + last + ",,-1)";
        break;
      case Kind::VlookupApprox:
        formula = "=VLOOKUP(" + d + ",$A$1:$C$" + last + ",3)";
        break;
      case Kind::MatchApprox:
        formula = "=MATCH(" + d + ",$A$1:$A$" + last + ",1)";
        break;
      case Kind::Baseline:
        formula = "=" + d;
        break;
    }
    put(sheet, f, 4, formula);
  }
  calc::Workbook wb;
  wb.sheets.push_back(std::move(sheet));
  return wb;
}

void run(benchmark::State& state, Kind kind) {
  const std::uint32_t formulas = static_cast<std::uint32_t>(state.range(0));
  const calc::Workbook source = make_book(kind, formulas);
  std::uint32_t evaluated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    calc::Workbook wb = source;
    state.ResumeTiming();
    auto report = velmora_formula::engine::recalculate_workbook(wb);
    evaluated = report.evaluated_cells;
    benchmark::DoNotOptimize(wb.sheets.data());
    state.PauseTiming();
    wb = calc::Workbook();
    state.ResumeTiming();
  }
  state.counters["formulas"] = evaluated;
}

void BM_VlookupExact(benchmark::State& s) { run(s, Kind::Vlookup); }
void BM_XlookupExact(benchmark::State& s) { run(s, Kind::Xlookup); }
void BM_XlookupNearest(benchmark::State& s) { run(s, Kind::Nearest); }
void BM_VlookupApprox(benchmark::State& s) { run(s, Kind::VlookupApprox); }
void BM_MatchApprox(benchmark::State& s) { run(s, Kind::MatchApprox); }
void BM_Baseline(benchmark::State& s) { run(s, Kind::Baseline); }

}  // namespace

BENCHMARK(BM_Baseline)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VlookupExact)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlookupExact)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlookupNearest)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VlookupApprox)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchApprox)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
