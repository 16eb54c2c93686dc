// read_odt and write_odt alone on the file named by ODT_BENCH_FILE (tools/bench/odt_bench.sh
// makes it and runs this beside the commands and LibreOffice).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "velmora/odf/odt.h"

namespace {

std::string bench_file(benchmark::State& state) {
  const char* path = std::getenv("ODT_BENCH_FILE");
  if (!path) state.SkipWithError("set ODT_BENCH_FILE to an .odt file");
  if (!path) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void BM_ReadOdt(benchmark::State& state) {
  const std::string bytes = bench_file(state);
  if (bytes.empty()) return;
  for (auto _ : state) {
    auto doc = velmora_odf::odt::read_odt(bytes);
    if (!doc.ok()) {
      state.SkipWithError(doc.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(doc->blocks.size());
  }
}
BENCHMARK(BM_ReadOdt)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteOdt(benchmark::State& state) {
  const std::string bytes = bench_file(state);
  if (bytes.empty()) return;
  auto doc = velmora_odf::odt::read_odt(bytes);
  if (!doc.ok()) {
    state.SkipWithError(doc.error().message().c_str());
    return;
  }
  for (auto _ : state) {
    auto out = velmora_odf::odt::write_odt(*doc);
    benchmark::DoNotOptimize(out.ok());
  }
}
BENCHMARK(BM_WriteOdt)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
