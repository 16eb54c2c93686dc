// The pptx reader and writer on a generated deck of 300 slides with 60 MB of pictures, 100 tables
// and 100 charts: opening beside inflating the package's parts and base64-encoding its media
// alone; saving beside decoding the pictures and deflating the same parts at level 6 alone; and
// LibreOffice's conversion of the deck to PDF. The summary at the end gives the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "velmora/json/base64.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_model::slides;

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

SlideElement element(SlideElementKind kind, double x, double y, double w, double h) {
  SlideElement e;
  e.id = "e";
  e.kind = kind;
  e.x_pt = x;
  e.y_pt = y;
  e.width_pt = w;
  e.height_pt = h;
  return e;
}

Presentation generated() {
  Presentation deck;
  unsigned x = 7;
  auto words = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      x = x * 1103515245u + 12345u;
      s += (i ? " " : "") + std::string("söz") + std::to_string(x % 9973);
    }
    return s;
  };
  for (int i = 0; i < 300; ++i) {
    Slide s;
    s.id = "slide-" + std::to_string(i + 1);
    s.title = "Başlık " + std::to_string(i + 1);
    s.layout = "blank";
    SlideElement title = element(SlideElementKind::textBox, 40, 30, 880, 70);
    title.text = s.title;
    title.style.font_size_pt = 36;
    title.style.bold = true;
    s.elements.push_back(title);
    SlideElement body = element(SlideElementKind::textBox, 40, 120, 420, 300);
    body.text = words(8) + "\n" + words(10) + "\n" + words(6);
    s.elements.push_back(body);
    // 300 pictures of 200 KB each: 60 MB of incompressible picture bytes.
    SlideElement picture = element(SlideElementKind::image, 500, 120, 400, 300);
    picture.image_data_url = "data:image/png;base64," + velmora_json::base64_encode(noise(200'000, 2 * i + 101));
    s.elements.push_back(picture);
    if (i % 3 == 0) {
      SlideElement table = element(SlideElementKind::table, 40, 380, 420, 140);
      std::vector<std::vector<std::string>> rows;
      for (int r = 0; r < 6; ++r) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < 5; ++c) row.push_back(words(1));
      }
      table.table = std::move(rows);
      s.elements.push_back(table);
    } else if (i % 3 == 1) {
      SlideElement chart = element(SlideElementKind::chart, 40, 380, 420, 140);
      SlideChartData data;
      data.kind = static_cast<velmora_model::calc::ChartKind>(i % 5);
      data.title = "Grafik " + std::to_string(i);
      for (int k = 0; k < 8; ++k) {
        data.labels.push_back(std::to_string(k + 1));
        data.values.push_back((i * 7 + k * 3) % 50 + 0.5);
      }
      chart.chart = std::move(data);
      s.elements.push_back(chart);
    }
    s.notes = words(20);
    s.background = i % 2 ? std::optional<std::string>("linear-gradient(135deg, #0b192c 0%, #38bdf8 100%)") : std::nullopt;
    deck.slides.push_back(std::move(s));
  }
  return deck;
}

struct Fixture {
  fs::path dir;
  Presentation deck;
  std::string bytes;
  std::vector<std::string> parts;     // every entry of the written package
  std::vector<std::string> deflated;  // the same, deflated at level 6
  std::vector<bool> is_media;
  std::size_t tables = 0, charts = 0, picture_bytes = 0;
  Fixture() {
    dir = fs::temp_directory_path() / ("velmora_pptx_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    deck = generated();
    bytes = velmora_ooxml::pptx::write_pptx(deck).value();
    std::ofstream(dir / "bench.pptx", std::ios::binary) << bytes;
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
    for (const auto& [name, data] : archive.value().entries()) {
      parts.push_back(data);
      deflated.push_back(deflate6(data));
      is_media.push_back(name.starts_with("ppt/media/"));
      if (is_media.back()) picture_bytes += data.size();
    }
    for (const auto& s : deck.slides) {
      for (const auto& e : s.elements) {
        tables += e.table.has_value();
        charts += e.chart.has_value();
      }
    }
  }
  static std::string deflate6(const std::string& part) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, part.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
    z.avail_in = static_cast<uInt>(part.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void run_or_fail(benchmark::State& state, const std::string& command) {
  if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

// Each measured step runs once before its timed runs, so that every one of them meets a heap
// that has served it before (which one runs first would otherwise pay the fresh pages).
void BM_Open_ReadPptx(benchmark::State& state) {
  auto once = [] { return velmora_ooxml::pptx::read_pptx(fixture().bytes); };
  benchmark::DoNotOptimize(once());
  for (auto _ : state) {
    auto deck = once();
    if (!deck.ok()) state.SkipWithError(deck.error().message().c_str());
    benchmark::DoNotOptimize(deck);
  }
}

// What an open cannot avoid: every part inflated (with its checksum) and the media base64-encoded
// into data URLs.
void BM_Open_InflateAndEncode(benchmark::State& state) {
  const Fixture& f = fixture();
  auto once = [&] {
    std::vector<std::string> outputs;
    std::vector<std::string> urls;
    outputs.reserve(f.parts.size());
    urls.reserve(f.parts.size());
    for (std::size_t i = 0; i < f.parts.size(); ++i) {
      std::string& out = outputs.emplace_back(f.parts[i].size(), '\0');
      z_stream z{};
      inflateInit2(&z, -MAX_WBITS);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.deflated[i].data()));
      z.avail_in = static_cast<uInt>(f.deflated[i].size());
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate");
      inflateEnd(&z);
      benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())));
      if (f.is_media[i]) {
        std::string& url = urls.emplace_back("data:image/png;base64,");
        velmora_json::base64_encode_append(out, url);
      }
    }
    benchmark::DoNotOptimize(urls);
  };
  once();
  for (auto _ : state) once();
}

// The package reader alone, for telling the archive's share of an open from the reader's.
void BM_Open_ArchiveOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(fixture().bytes, {});
    benchmark::DoNotOptimize(archive);
  }
}

void BM_Save_WritePptx(benchmark::State& state) {
  benchmark::DoNotOptimize(velmora_ooxml::pptx::write_pptx(fixture().deck));
  for (auto _ : state) {
    auto bytes = velmora_ooxml::pptx::write_pptx(fixture().deck);
    if (!bytes.ok()) state.SkipWithError(bytes.error().message().c_str());
    benchmark::DoNotOptimize(bytes);
  }
}

// What a save cannot avoid: the pictures' base64 decoded and every part deflated at level 6.
void BM_Save_DecodeAndDeflate(benchmark::State& state) {
  std::vector<std::string_view> payloads;
  for (const auto& s : fixture().deck.slides) {
    for (const auto& e : s.elements) {
      if (e.image_data_url) payloads.push_back(std::string_view(*e.image_data_url).substr(e.image_data_url->find(',') + 1));
    }
  }
  auto once = [&] {
    std::size_t total = 0;
    for (std::string_view p : payloads) total += velmora_json::base64_decode(p).value().size();
    for (const std::string& part : fixture().parts) {
      total += Fixture::deflate6(part).size() + crc32(0, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size()));
    }
    benchmark::DoNotOptimize(total);
  };
  once();
  for (auto _ : state) once();
}

// The package writer alone on the finished parts, for telling its share of a save from the
// slide writer's.
void BM_Save_ZipBuilderOnly(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    velmora_zipxml::ZipBuilder zip;
    for (std::size_t i = 0; i < f.parts.size(); ++i) (void)zip.add_bytes("p" + std::to_string(i), f.parts[i]);
    auto bytes = std::move(zip).finish();
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_LibreOffice_ToPdf(benchmark::State& state) {
  const fs::path d = fixture().dir;
  const std::string cmd = "cd " + d.string() + " && soffice -env:UserInstallation=file://" + d.string() +
                          "/profile --headless --convert-to pdf --outdir " + d.string() + "/pdf bench.pptx >/dev/null 2>&1";
  for (auto _ : state) run_or_fail(state, cmd);
}

// The CPU column counts every thread of the process: the package writer compresses on several.
#define PPTX_BENCH(fn, n) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(n)
PPTX_BENCH(BM_Open_ReadPptx, 5);
PPTX_BENCH(BM_Open_InflateAndEncode, 5);
PPTX_BENCH(BM_Open_ArchiveOnly, 5);
PPTX_BENCH(BM_Save_WritePptx, 5);
PPTX_BENCH(BM_Save_DecodeAndDeflate, 5);
PPTX_BENCH(BM_Save_ZipBuilderOnly, 5);
PPTX_BENCH(BM_LibreOffice_ToPdf, 1);

class Collect : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  std::map<std::string, double> cpu_ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      ms[r.run_name.function_name] = r.GetAdjustedRealTime();
      cpu_ms[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const Fixture& f = fixture();
  std::printf("deck: %zu slides, %zu tables, %zu charts, %.1f MB of pictures, package %.1f MB\n", f.deck.slides.size(),
              f.tables, f.charts, static_cast<double>(f.picture_bytes) / 1e6, static_cast<double>(f.bytes.size()) / 1e6);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    const auto it = reporter.ms.find(name);
    return it == reporter.ms.end() ? 0.0 : it->second;
  };
  auto ratio = [&](const char* what, const char* a, const char* b, double target) {
    const double ta = t(a), tb = t(b);
    if (ta <= 0 || tb <= 0) return;
    const double r = ta / tb;
    std::printf("%-66s %7.2fx %s\n", what, r, target > 0 ? (r <= target ? "(within target)" : "(over target)") : "");
  };
  std::printf("\nRatios:\n");
  ratio("open: read_pptx / inflate parts + base64-encode media [1.3]", "BM_Open_ReadPptx", "BM_Open_InflateAndEncode", 1.3);
  ratio("save: write_pptx / decode pictures + deflate level 6 [1.3]", "BM_Save_WritePptx", "BM_Save_DecodeAndDeflate", 1.3);
  const double save_cpu = reporter.cpu_ms["BM_Save_WritePptx"], twin_cpu = reporter.cpu_ms["BM_Save_DecodeAndDeflate"];
  if (save_cpu > 0 && twin_cpu > 0)
    std::printf("%-66s %7.2fx\n", "save, processor time of all threads: write_pptx / the same", save_cpu / twin_cpu);
  ratio("LibreOffice to PDF / read_pptx", "BM_LibreOffice_ToPdf", "BM_Open_ReadPptx", 0);
  std::error_code ec;
  fs::remove_all(f.dir, ec);
  return 0;
}
