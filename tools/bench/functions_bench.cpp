// Distribution and bond functions through whole-workbook recalculation:
// 10,000 formulas of one function over per-row inputs (columns A to E), beside
// a twin of 10,000 PMT formulas on the same cells, so the figures read as a
// ratio to a plain closed-form function with the same recalculation overhead.
//   NormDist        NORM.DIST(A, 0.5, 0.2, TRUE)
//   TDist           T.DIST(A, B, TRUE)
//   BinomCumulative BINOM.DIST(D, 100, A, TRUE)            (n = 100)
//   PoissonCumulative POISSON(D, B, TRUE)
//   Yield           YIELD(45000, 48650, E, C, 100, 2)      (10 years, semiannual)
//   OddFirstYield   ODDFYIELD(45000, 48650, 44900, 45100, E, C, 100, 2)
//   PmtTwin         PMT(E, B, C)
//   TInv, BetaInv, GammaInv  T.INV(A, B), BETA.INV(A, 2, B), GAMMA.INV(A, B, 2)
//   BinomInv        BINOM.INV(2B, A, 0.5)                  (n <= 200)
//   NetworkdaysIntl NETWORKDAYS.INTL over B years (1 to 100), weekend 11, 20 holidays
//   WorkdayIntl     WORKDAY.INTL over 250·B working days, 20 holidays
//   NetworkdaysTwin NETWORKDAYS over the same spans
//   Xirr, NpvTwin   1,000 rows of 20 dated flows: XIRR(flows, dates) and NPV(0.1, flows)
//   LiftedSum, SumproductTwin, OperatorTwin  one formula over a million generated cells:
//                   SUM(MOD(SEQUENCE(1e6),7)) (MOD runs per element), SUMPRODUCT(SEQUENCE(1e6))
//                   (no second array) and SUM(SEQUENCE(1e6)+7) (a second array, no function)
// The time is the recalculation alone, in wall-clock time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "velmora/core/process_memory.h"
#include "velmora/formula/engine.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/workbook.h"

namespace calc = velmora_model::calc;

namespace {

const bool kAllocatorTuned = (velmora_core::keep_freed_memory_for_reuse(), true);

void put(calc::Sheet& sheet, std::uint32_t row, std::uint32_t col, std::string raw) {
  calc::CellEntry e;
  e.row = row;
  e.col = col;
  e.raw = std::move(raw);
  sheet.cells.push_back(std::move(e));
}

std::string number(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", x);
  return buf;
}

// `pattern` with each '#' replaced by the row number (1-based).
std::string formula_for(const std::string& pattern, std::uint32_t row) {
  std::string out;
  for (char c : pattern) out += c == '#' ? std::to_string(row + 1) : std::string(1, c);
  return out;
}

calc::Workbook make_book(const std::string& pattern, std::uint32_t formulas) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0.01, 0.99), price(80, 120), coupon(0.01, 0.1);
  std::uniform_int_distribution<int> whole(1, 100), k(0, 100);
  calc::Sheet sheet = calc::Sheet::blank("sheet-1", "Sheet1");
  for (std::uint32_t r = 0; r < formulas; ++r) {
    put(sheet, r, 0, number(unit(rng)));
    put(sheet, r, 1, std::to_string(whole(rng)));
    put(sheet, r, 2, number(price(rng)));
    put(sheet, r, 3, std::to_string(k(rng)));
    put(sheet, r, 4, number(coupon(rng)));
    put(sheet, r, 5, formula_for(pattern, r));
  }
  // Holidays for the working-day functions, in G1:G20.
  for (std::uint32_t h = 0; h < 20; ++h) put(sheet, h, 6, std::to_string(45010 + 37 * h));
  calc::Workbook wb;
  wb.sheets.push_back(std::move(sheet));
  return wb;
}

// Rows of 20 cash flows (A:T) and their dates (U:AN), the formula in AO.
calc::Workbook make_flow_book(const std::string& pattern, std::uint32_t rows) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> amount(50, 150);
  std::uniform_int_distribution<int> gap(10, 60);
  calc::Sheet sheet = calc::Sheet::blank("sheet-1", "Sheet1");
  for (std::uint32_t r = 0; r < rows; ++r) {
    int date = 45000;
    for (std::uint32_t i = 0; i < 20; ++i) {
      put(sheet, r, i, i == 0 ? "-1000" : number(amount(rng)));
      put(sheet, r, 20 + i, std::to_string(date));
      date += gap(rng);
    }
    put(sheet, r, 40, formula_for(pattern, r));
  }
  calc::Workbook wb;
  wb.sheets.push_back(std::move(sheet));
  return wb;
}

void run_book(benchmark::State& state, const calc::Workbook& source) {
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

void run(benchmark::State& state, const std::string& pattern) {
  run_book(state, make_book(pattern, static_cast<std::uint32_t>(state.range(0))));
}

void BM_PmtTwin(benchmark::State& s) { run(s, "=PMT(E#,B#,C#)"); }
void BM_NormDist(benchmark::State& s) { run(s, "=NORM.DIST(A#,0.5,0.2,TRUE)"); }
void BM_TDist(benchmark::State& s) { run(s, "=T.DIST(A#,B#,TRUE)"); }
void BM_BinomCumulative(benchmark::State& s) { run(s, "=BINOM.DIST(D#,100,A#,TRUE)"); }
void BM_PoissonCumulative(benchmark::State& s) { run(s, "=POISSON(D#,B#,TRUE)"); }
void BM_Yield(benchmark::State& s) { run(s, "=YIELD(45000,48650,E#,C#,100,2)"); }
void BM_OddFirstYield(benchmark::State& s) {
  run(s, "=ODDFYIELD(45000,48650,44900,45100,E#,C#,100,2)");
}
void BM_TInv(benchmark::State& s) { run(s, "=T.INV(A#,B#)"); }
void BM_BetaInv(benchmark::State& s) { run(s, "=BETA.INV(A#,2,B#)"); }
void BM_GammaInv(benchmark::State& s) { run(s, "=GAMMA.INV(A#,B#,2)"); }
void BM_BinomInv(benchmark::State& s) { run(s, "=BINOM.INV(2*B#,A#,0.5)"); }
void BM_NetworkdaysIntl(benchmark::State& s) {
  run(s, "=NETWORKDAYS.INTL(45000,45000+365*B#,11,$G$1:$G$20)");
}
void BM_WorkdayIntl(benchmark::State& s) { run(s, "=WORKDAY.INTL(45000,250*B#,1,$G$1:$G$20)"); }
void BM_NetworkdaysTwin(benchmark::State& s) { run(s, "=NETWORKDAYS(45000,45000+365*B#)"); }
void BM_Xirr(benchmark::State& s) {
  run_book(s, make_flow_book("=XIRR(A#:T#,U#:AN#)", static_cast<std::uint32_t>(s.range(0))));
}
void BM_NpvTwin(benchmark::State& s) {
  run_book(s, make_flow_book("=NPV(0.1,A#:T#)", static_cast<std::uint32_t>(s.range(0))));
}
void BM_LiftedSum(benchmark::State& s) { run(s, "=SUM(MOD(SEQUENCE(1000000),7))"); }
void BM_SumproductTwin(benchmark::State& s) { run(s, "=SUMPRODUCT(SEQUENCE(1000000))"); }
void BM_OperatorTwin(benchmark::State& s) { run(s, "=SUM(SEQUENCE(1000000)+7)"); }

}  // namespace

BENCHMARK(BM_PmtTwin)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormDist)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TDist)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinomCumulative)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoissonCumulative)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yield)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OddFirstYield)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TInv)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BetaInv)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GammaInv)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinomInv)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkdaysTwin)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkdaysIntl)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkdayIntl)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpvTwin)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xirr)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumproductTwin)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OperatorTwin)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiftedSum)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
