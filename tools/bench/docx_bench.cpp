// The docx reader and writer on a generated document of 20,000 paragraphs, 300 tables and 40
// pictures: opening beside python-docx loading it and reading every paragraph and cell text;
// saving beside decoding its pictures and deflating the same parts at level 6 alone; and
// LibreOffice's conversion of the file to text. The summary at the end gives the ratios.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "velmora/json/base64.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/zipxml/safe_zip.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_model::writer;

std::string noise(std::size_t bytes, std::uint64_t seed) {
  std::string s(bytes, '\0');
  std::uint64_t x = seed | 1;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

InlineNode run(std::string text, bool bold = false) {
  TextMarks m;
  m.bold = bold;
  return InlineNode{InlineNode::Text{std::move(text), m}};
}

WriterDocument generated() {
  WriterDocument doc;
  unsigned x = 7;
  auto words = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      x = x * 1103515245u + 12345u;
      s += (i ? " " : "") + std::string("söz") + std::to_string(x % 9973);
    }
    return s;
  };
  int tables = 0, images = 0;
  for (int i = 0; i < 20000; ++i) {
    if (i % 500 == 0) {
      doc.blocks.push_back(WriterBlock{WriterBlock::Heading{2, TextAlign::left, {run("Bölüm " + std::to_string(i / 500))}}});
    }
    doc.blocks.push_back(WriterBlock{WriterBlock::Paragraph{TextAlign::left, {run(words(12)), run(words(3), true), run(words(6))}}});
    if (i % 66 == 65 && tables < 300) {
      WriterBlock::Table table;
      for (int r = 0; r < 5; ++r) {
        TableRowData row;
        row.is_header = r == 0;
        for (int c = 0; c < 4; ++c) {
          TableCellData cell;
          cell.blocks.push_back(WriterBlock{WriterBlock::Paragraph{TextAlign::left, {run(words(2))}}});
          row.cells.push_back(std::move(cell));
        }
        table.rows.push_back(std::move(row));
      }
      doc.blocks.push_back(WriterBlock{std::move(table)});
      ++tables;
    }
    if (i % 500 == 250 && images < 40) {
      WriterBlock::Image image;
      image.data_url = "data:image/png;base64," + velmora_json::base64_encode(noise(150'000, 100 + images));
      image.width_pt = 200;
      image.height_pt = 120;
      doc.blocks.push_back(WriterBlock{std::move(image)});
      ++images;
    }
  }
  return doc;
}

struct Fixture {
  fs::path dir;
  WriterDocument doc;
  std::string bytes;
  std::vector<std::string> parts;  // every entry of the written package
  Fixture() {
    dir = fs::temp_directory_path() / ("velmora_docx_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    doc = generated();
    bytes = velmora_ooxml::docx::write_docx(doc).value();
    std::ofstream(dir / "bench.docx", std::ios::binary) << bytes;
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
    for (const auto& [name, data] : archive.value().entries()) parts.push_back(data);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void run_or_fail(benchmark::State& state, const std::string& command) {
  if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void BM_Open_ReadDocx(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = velmora_ooxml::docx::read_docx(fixture().bytes);
    if (!doc.ok()) state.SkipWithError(doc.error().message().c_str());
    benchmark::DoNotOptimize(doc);
  }
}

void BM_Open_PythonDocx(benchmark::State& state) {
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys, docx\nd = docx.Document(sys.argv[1])\nn = sum(len(p.text) for p in "
      "d.paragraphs)\nfor t in d.tables:\n  for r in t.rows:\n    for c in r.cells: n += len(c.text)\nprint(n)\" " +
      (fixture().dir / "bench.docx").string() + " >/dev/null";
  for (auto _ : state) run_or_fail(state, cmd);
}

void BM_Save_WriteDocx(benchmark::State& state) {
  for (auto _ : state) {
    auto bytes = velmora_ooxml::docx::write_docx(fixture().doc);
    if (!bytes.ok()) state.SkipWithError(bytes.error().message().c_str());
    benchmark::DoNotOptimize(bytes);
  }
}

// What a save cannot avoid: the pictures' base64 decoded and every part deflated at level 6.
void BM_Save_DecodeAndDeflate(benchmark::State& state) {
  std::vector<std::string_view> payloads;
  for (const auto& block : fixture().doc.blocks) {
    if (const auto* image = std::get_if<WriterBlock::Image>(&block.value)) {
      payloads.push_back(std::string_view(image->data_url).substr(image->data_url.find(',') + 1));
    }
  }
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::string_view p : payloads) total += velmora_json::base64_decode(p).value().size();
    for (const std::string& part : fixture().parts) {
      z_stream z{};
      deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
      std::string out(deflateBound(&z, part.size()), '\0');
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
      z.avail_in = static_cast<uInt>(part.size());
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Z_FINISH);
      total += z.total_out + crc32(0, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size()));
      deflateEnd(&z);
    }
    benchmark::DoNotOptimize(total);
  }
}

void BM_LibreOffice_ToText(benchmark::State& state) {
  const fs::path d = fixture().dir;
  const std::string cmd = "cd " + d.string() + " && soffice -env:UserInstallation=file://" + d.string() +
                          "/profile --headless --convert-to txt:Text --outdir " + d.string() + "/txt bench.docx >/dev/null 2>&1";
  for (auto _ : state) run_or_fail(state, cmd);
}

#define DOCX_BENCH(fn, n) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(n)
DOCX_BENCH(BM_Open_ReadDocx, 5);
DOCX_BENCH(BM_Open_PythonDocx, 2);
DOCX_BENCH(BM_Save_WriteDocx, 5);
DOCX_BENCH(BM_Save_DecodeAndDeflate, 5);
DOCX_BENCH(BM_LibreOffice_ToText, 1);

class Collect : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Fixture& f = fixture();
  std::printf("document: %zu blocks, package %.1f MB\n", f.doc.blocks.size(), static_cast<double>(f.bytes.size()) / 1e6);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    const auto it = reporter.ms.find(name);
    return it == reporter.ms.end() ? 0.0 : it->second;
  };
  auto ratio = [&](const char* what, const char* a, const char* b, double target, bool at_least) {
    const double ta = t(a), tb = t(b);
    if (ta <= 0 || tb <= 0) return;
    const double r = ta / tb;
    const bool ok = at_least ? r >= target : r <= target;
    std::printf("%-62s %7.2fx %s\n", what, r, target > 0 ? (ok ? "(within target)" : "(over target)") : "");
  };
  std::printf("\nRatios:\n");
  ratio("open: python-docx / read_docx [at least 10]", "BM_Open_PythonDocx", "BM_Open_ReadDocx", 10, true);
  ratio("save: write_docx / decode pictures + deflate level 6 [1.3]", "BM_Save_WriteDocx", "BM_Save_DecodeAndDeflate", 1.3, false);
  ratio("LibreOffice to text / read_docx", "BM_LibreOffice_ToText", "BM_Open_ReadDocx", 0, true);
  std::error_code ec;
  fs::remove_all(f.dir, ec);
  return 0;
}
