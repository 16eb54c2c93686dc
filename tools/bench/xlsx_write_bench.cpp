// Saving a workbook of 1,000,000 cells (20 columns, numbers and texts, two styles besides the
// default) as .xlsx: write_xlsx (recalculated copy, package, Deflate) with the file write,
// beside a small C peer over libxlsxwriter writing the same cells to a file, and beside
// save_document_cmd receiving the workbook as its JSON argument text (parse, write_xlsx, atomic
// write), in one run. Target: write_xlsx within 1.5x of libxlsxwriter's time.
//
//   build/tools/bench/xlsx_write_bench [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "velmora/commands/dispatcher.h"
#include "velmora/json/writer.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/workbook/workbook.h"
#include "velmora/ooxml/xlsx_writer.h"

// Times three ways of saving the same grid of cells: write_xlsx plus a file write, the C peer over
// libxlsxwriter, and save_document_cmd fed JSON text. The workbook is built once on first use and
// shared, and the argument text is built before its loop, so neither is timed. The outputs go to
// one folder per process. The peer receives only the grid's size and computes the cells itself, so
// its arithmetic has to stay in step with workbook() for the times to be comparable.
extern "C" int xlsx_write_peer(const char* path, int rows, int cols);

namespace {

namespace fs = std::filesystem;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellStyle;
using velmora_model::calc::CellValue;
using velmora_model::calc::Sheet;
using velmora_model::calc::Workbook;

constexpr int kRows = 50'000;
constexpr int kCols = 20;
// xlsx_write_peer.c holds its own copy of this table; a word changed in one place only would make
// the two files differ.
const char* const kWords[8] = {"Ankara", "İzmir", "çalışma", "report", "Ödeme", "value", "şube", "total"};

const fs::path& work_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("velmora-xlsx-write-bench-" + std::to_string(::getpid()));
    fs::create_directories(d / "data");
    // The command keeps its recent list and log in a throw-away application-data folder.
    ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
    return d;
  }();
  return dir;
}

const Workbook& workbook() {
  static const Workbook wb = [] {
    Workbook w;
    Sheet s = Sheet::blank("sheet-1", "Data");
    CellStyle bold;
    bold.bold = true;
    CellStyle fixed;
    fixed.format_code = "0.00";
    s.cells.reserve(static_cast<std::size_t>(kRows) * kCols);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        // k numbers the cells row by row and decides both content and style. As 20 is a multiple
        // of 4, the texts fill columns 1, 5, 9, 13 and 17 of each row, while the styles shift from
        // row to row.
        const long k = static_cast<long>(r) * kCols + c;
        CellEntry e;
        e.row = static_cast<std::uint32_t>(r);
        e.col = static_cast<std::uint32_t>(c);
        if (k % 4 == 1) {
          e.raw = kWords[(r * 7 + c) % 8];
          e.value = CellValue::from_text(e.raw);
        } else {
          // Gives two-decimal values from 0 to 9999.99: cell k = 2 holds 74 / 100 = 0.74 and, as 2
          // % 3 is 2, gets the "0.00" style.
          const double v = static_cast<double>((k * 37) % 1000000) / 100.0;
          char buf[32];
          // to_chars writes the shortest text that reads back as the same double and adds no
          // terminator, so its end pointer marks where raw stops.
          e.raw.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
          e.value = CellValue::from_number(v);
        }
        if (k % 3 == 1) e.style = bold;
        if (k % 3 == 2) e.style = fixed;
        s.cells.push_back(std::move(e));
      }
    }
    w.sheets.push_back(std::move(s));
    return w;
  }();
  return wb;
}

void BM_WriteXlsx(benchmark::State& state) {
  const Workbook& wb = workbook();
  const fs::path path = work_dir() / "ours.xlsx";
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = velmora_ooxml::xlsx::write_xlsx(wb);
    if (!bytes.ok()) {
      state.SkipWithError(bytes.error().message().c_str());
      return;
    }
    // The temporary stream closes at the end of this statement, so flushing to the file falls
    // inside the timed iteration.
    std::ofstream(path, std::ios::binary).write(bytes.value().data(), static_cast<std::streamsize>(bytes.value().size()));
    size = bytes.value().size();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibxlsxwriterPeer(benchmark::State& state) {
  const fs::path path = work_dir() / "peer.xlsx";
  for (auto _ : state) {
    if (xlsx_write_peer(path.c_str(), kRows, kCols) != 0) {
      state.SkipWithError("libxlsxwriter failed");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_LibxlsxwriterPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveDocumentCmd(benchmark::State& state) {
  const fs::path path = work_dir() / "command.xlsx";
  std::string document;
  velmora_model::common::write_document_json(velmora_model::common::OfficeDocument{workbook()}, document);
  // The document goes in as a nested JSON object, not as a quoted string; only the path needs
  // quoting and escaping.
  std::string args = "{\"path\":";
  velmora_json::Writer(args).string(path.string());
  args += ",\"format\":\"xlsx\",\"document\":" + document + "}";
  document.clear();
  for (auto _ : state) {
    // A promise can be fulfilled once, so each iteration needs a new one. The callback holds it by
    // reference, and the wait on the future below keeps it alive until the reply is set.
    std::promise<velmora_lib::commands::CommandReply> done;
    velmora_lib::commands::invoke_command("save_document_cmd", args,
                                          [&](velmora_lib::commands::CommandReply r) { done.set_value(std::move(r)); });
    const auto reply = done.get_future().get();
    if (!reply.ok) {
      state.SkipWithError(reply.text.c_str());
      return;
    }
  }
  state.counters["argument_bytes"] = static_cast<double>(args.size());
}
BENCHMARK(BM_SaveDocumentCmd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
