// read_ods alone on the file named by ODS_BENCH_FILE (tools/bench/ods_read_bench.sh makes it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "velmora/odf/ods.h"

static void BM_ReadOds(benchmark::State& state) {
  const char* path = std::getenv("ODS_BENCH_FILE");
  if (!path) {
    state.SkipWithError("set ODS_BENCH_FILE to an .ods file");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::size_t cells = 0;
  for (auto _ : state) {
    auto wb = velmora_odf::ods::read_ods(bytes);
    if (!wb.ok()) {
      state.SkipWithError(wb.error().message().c_str());
      return;
    }
    cells = 0;
    for (const auto& s : wb->sheets) cells += s.cells.size();
    benchmark::DoNotOptimize(cells);
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_ReadOds)->Unit(benchmark::kMillisecond)->Iterations(3);
