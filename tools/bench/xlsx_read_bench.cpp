// The stages of opening an .xlsx, alone, on the file named by XLSX_BENCH_FILE
// (tools/bench/xlsx_open_bench.sh makes one with KEEP_WORK=1 and times the whole command):
// inflating the package, read_xlsx (package, cells, recalculation), the first worksheet's pass
// alone (as the load decides, then in 1, 2, 4 and 8 slices whatever the load), the recalculation
// again on its own, and the reply's JSON text of the document.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "velmora/formula/engine.h"
#include "velmora/model/common/document_json.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "../../libs/velmora-ooxml/src/xlsx/xlsx_read_package.h"

namespace {

const std::string& bench_file() {
  static const std::string bytes = [] {
    const char* path = std::getenv("XLSX_BENCH_FILE");
    if (!path) return std::string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

bool have_file(benchmark::State& state) {
  if (!bench_file().empty()) return true;
  state.SkipWithError("set XLSX_BENCH_FILE to an .xlsx file");
  return false;
}

void BM_OpenArchive(benchmark::State& state) {
  if (!have_file(state)) return;
  for (auto _ : state) {
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bench_file(), velmora_zipxml::ZipLimits{});
    benchmark::DoNotOptimize(archive.ok());
  }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadXlsx(benchmark::State& state) {
  if (!have_file(state)) return;
  for (auto _ : state) {
    auto wb = velmora_ooxml::xlsx::read_xlsx(bench_file());
    if (!wb.ok()) {
      state.SkipWithError(wb.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(wb->sheets.size());
  }
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond)->Iterations(5);

// The worksheet pass alone (the bench file's first sheet, no shared strings or styles beyond
// what the package names): 0 as the load decides, else in that many slices.
void BM_Worksheet(benchmark::State& state) {
  if (!have_file(state)) return;
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bench_file(), velmora_zipxml::ZipLimits{});
  if (!archive.ok()) return;
  const auto xml = archive->get_utf8_view("xl/worksheets/sheet1.xml");
  const auto strings_xml = archive->get_utf8_view("xl/sharedStrings.xml");
  const auto styles_xml = archive->get_utf8_view("xl/styles.xml");
  if (!xml.ok() || !*xml) {
    state.SkipWithError("no xl/worksheets/sheet1.xml");
    return;
  }
  const auto strings = strings_xml.ok() && *strings_xml ? velmora_ooxml::xlsx::parse_shared_strings(**strings_xml)
                                                        : std::vector<std::string>();
  const auto styles = styles_xml.ok() && *styles_xml ? velmora_ooxml::xlsx::parse_styles(**styles_xml)
                                                     : velmora_ooxml::xlsx::ParsedStyles();
  for (auto _ : state) {
    if (state.range(0) == 0) {
      auto sheet = velmora_ooxml::xlsx::parse_worksheet(**xml, "sheet-1", "Sheet1", strings, styles);
      benchmark::DoNotOptimize(sheet.cells.size());
    } else {
      velmora_ooxml::xlsx::TextBudget budget;
      auto sheet = velmora_ooxml::xlsx::detail::parse_worksheet_in_slices(**xml, strings, styles, budget,
                                                                          static_cast<std::size_t>(state.range(0)));
      benchmark::DoNotOptimize(sheet.cells.size());
    }
  }
}
BENCHMARK(BM_Worksheet)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

void BM_Recalculate(benchmark::State& state) {
  if (!have_file(state)) return;
  auto wb = velmora_ooxml::xlsx::read_xlsx(bench_file());
  if (!wb.ok()) return;
  for (auto _ : state) benchmark::DoNotOptimize(velmora_formula::engine::recalculate_workbook(*wb).evaluated_cells);
}
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DocumentJson(benchmark::State& state) {
  if (!have_file(state)) return;
  auto wb = velmora_ooxml::xlsx::read_xlsx(bench_file());
  if (!wb.ok()) return;
  const velmora_model::common::OfficeDocument doc{std::move(*wb)};
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out;
    velmora_model::common::write_document_json(doc, out);
    size = out.size();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_DocumentJson)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
