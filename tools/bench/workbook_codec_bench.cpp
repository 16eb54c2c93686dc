// The workbook's command-side codec on a generated 200,000-cell workbook: the argument text
// read into a Workbook in one pass and written back as reply text, whole, beside the ordinary
// way's stages (a value tree first, which a command falls back to for text the one pass does
// not take) and nlohmann::json parsing and dumping the same text. Every benchmark counts the
// bytes of the workbook text, so the MB/s figures compare directly.
//
// The figures depend heavily on whether freed memory goes back to the system: the value
// tree of the argument is several times the text, and in a virtual machine every page
// fetched again costs a fault. The tree's containers come from a pool that keeps its pages;
// the Workbook and the reply text still use the heap. For steady-state figures of those run with
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967295:glibc.malloc.mmap_threshold=4294967295
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/workbook_json.h"

namespace calc = velmora_model::calc;
namespace vj = velmora_json;

namespace {

constexpr std::uint32_t kRows = 10000;
constexpr std::uint32_t kCols = 20;  // 200,000 cells

// A sheet as the editor sends it: numbers, texts, formulas with cached values, a few
// styles, widths and a chart.
calc::Workbook make_workbook() {
  calc::Workbook wb;
  wb.metadata.title = "Bench";
  calc::Sheet sheet = calc::Sheet::blank("sheet-1", "Veriler");
  sheet.cells.reserve(std::size_t{kRows} * kCols);
  calc::CellStyle header;
  header.bold = true;
  header.fill_color = "#0e6785";
  header.text_color = "#FFFFFF";
  for (std::uint32_t r = 0; r < kRows; ++r) {
    for (std::uint32_t c = 0; c < kCols; ++c) {
      calc::CellEntry e;
      e.row = r;
      e.col = c;
      std::uint32_t kind = (r * 7 + c) % 5;
      if (r == 0) {
        e.raw = "Sütun " + calc::col_index_to_label(c);
        e.value = calc::CellValue::from_text(e.raw);
        e.style = header;
      } else if (kind == 0) {
        e.raw = "=" + calc::format_cell_ref(r - 1, c) + "*1.08";
        e.formula = e.raw;
        e.value = calc::CellValue::from_number(r * 1.08 + c / 3.0);
      } else if (kind == 1) {
        e.raw = "Ürün " + std::to_string(r);
        e.value = calc::CellValue::from_text(e.raw);
      } else {
        double v = r * 13.25 + c;
        e.raw = std::to_string(static_cast<std::int64_t>(v));
        e.value = calc::CellValue::from_number(v);
      }
      sheet.cells.push_back(std::move(e));
    }
  }
  for (std::uint32_t c = 0; c < kCols; ++c) sheet.col_widths[c] = 96.0 + c;
  sheet.charts.push_back({"chart-1", "Satış", calc::ChartKind::Bar, "A1:B20", 0, 0, 420, 220});
  wb.sheets.push_back(std::move(sheet));
  return wb;
}

const std::string& workbook_text() {
  static const std::string text = [] {
    std::string out;
    calc::write_workbook_json(make_workbook(), out);
    return out;
  }();
  return text;
}

void set_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(workbook_text().size()));
}

// Whole command road: argument text -> Workbook (in one pass) -> reply text.
void BM_Velmora_CommandRoundTrip(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    vj::Reader r(text);
    auto wb = calc::read_workbook_json(r);
    std::string out;
    out.reserve(128);
    calc::write_workbook_json(*wb, out);
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state);
}

// The plain library doing the nearest equivalent: parse + dump, no typed model.
void BM_Nlohmann_ParseDump(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    nlohmann::json j = nlohmann::json::parse(text);
    std::string out = j.dump();
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state);
}

void BM_Velmora_ParseValueTree(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    auto tree = vj::parse_value(text);
    benchmark::DoNotOptimize(tree.ok());
  }
  set_bytes(state);
}

void BM_Velmora_ValueToWorkbook(benchmark::State& state) {
  auto tree = vj::parse_value(workbook_text());
  for (auto _ : state) {
    auto wb = calc::read_workbook_value(*tree);
    benchmark::DoNotOptimize(wb.ok());
  }
  set_bytes(state);
}

void BM_Velmora_WriteWorkbook(benchmark::State& state) {
  calc::Workbook wb = make_workbook();
  for (auto _ : state) {
    std::string out;
    calc::write_workbook_json(wb, out);
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state);
}

// Typed records straight from the text, no tree: the files' and the commands' reading.
void BM_Velmora_FileTextToWorkbook(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    vj::Reader r(text);
    auto wb = calc::read_workbook_json(r);
    benchmark::DoNotOptimize(wb.ok());
  }
  set_bytes(state);
}

}  // namespace

BENCHMARK(BM_Velmora_CommandRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nlohmann_ParseDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Velmora_ParseValueTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Velmora_ValueToWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Velmora_WriteWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Velmora_FileTextToWorkbook)->Unit(benchmark::kMillisecond);
