// The package container on 100 MB of content (worksheet-like XML parts and incompressible
// media): opening beside a bare zlib inflate loop, unzip -p and Python's zipfile; writing beside
// a bare zlib deflate loop at level 6, zip -6 and Python's zipfile; and the XML tokenizer beside
// expat on a 50 MB worksheet part. The summary at the end gives the ratios.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using velmora_zipxml::SafeZipArchive;
using velmora_zipxml::ZipBuilder;

// Generates about 100 MB of repeatable content once, then times opening, writing and XML
// tokenizing against bare library loops and outside programs. The fixture holds the same parts in
// memory, as a finished package, as raw Deflate streams and as files on disk, so each contender
// works on equal input. main builds it before any benchmark runs. Collect then records one time
// per benchmark function, and main looks those up by name to print the ratios and removes the
// folder.
std::string worksheet(std::size_t bytes, unsigned seed) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  unsigned x = seed;
  // The size is checked before each row, so a part ends slightly above the requested bytes, by at
  // most one row and the closing tags.
  for (std::size_t row = 1; s.size() < bytes; ++row) {
    s += "<row r=\"" + std::to_string(row) + "\" spans=\"1:8\">";
    for (char col = 'A'; col <= 'H'; ++col) {
      // A linear congruential step that relies on unsigned wrap-around, so a seed gives the same
      // sheet each run. Seed 0 makes x 12345 for A1, which gets style 4 (12345 % 7) and the value
      // 12345.26 (12345 % 97 is 26).
      x = x * 1103515245u + 12345u;
      const std::string ref = std::string(1, col) + std::to_string(row);
      if (col == 'B') {
        // One cell in eight carries text with a non-ASCII letter and an entity, so a tokenizer
        // meets more than plain digits.
        s += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>Satır " + std::to_string(x % 9973) + " &amp; metin</t></is></c>";
      } else {
        s += "<c r=\"" + ref + "\" s=\"" + std::to_string(x % 7) + "\"><v>" + std::to_string(x % 1000003) + "." +
             std::to_string(x % 97) + "</v></c>";
      }
    }
    s += "</row>";
  }
  return s + "</sheetData></worksheet>";
}

// Fills the buffer from a xorshift generator, whose output Deflate can hardly shrink. Zero would
// stay zero through every shift, hence the seed | 1.
std::string media(std::size_t bytes, std::uint64_t seed) {
  std::string s(bytes, '\0');
  std::uint64_t x = seed | 1;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Takes bits 24 to 31 of the state. From seed 1 the three shifts give 0x40822041, so the first
    // byte is 0x40.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Seven sheets of 10 MB and six images of 5 MB make up the 100 MB. The order of the constructor's
// steps matters, as the package, the streams and the files are all derived from parts.
struct Fixture {
  std::vector<std::pair<std::string, std::string>> parts;  // 100 MB of content
  std::string archive;                                     // ZipBuilder's package of them
  std::vector<std::string> deflated;                       // each part's raw Deflate stream
  std::string sheet50;                                     // one 50 MB worksheet part
  fs::path dir;                                            // files for the outside programs

  Fixture() {
    for (int i = 0; i < 7; ++i) parts.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", worksheet(10'000'000, i)});
    for (int i = 0; i < 6; ++i) parts.push_back({"xl/media/image" + std::to_string(i + 1) + ".png", media(5'000'000, i + 1)});
    ZipBuilder b;
    for (const auto& [name, bytes] : parts) (void)b.add_bytes(name, bytes);
    archive = std::move(b).finish().value();
    // Keeps the order of parts: bare_inflate pairs deflated[i] with the size of parts[i].
    for (const auto& [name, bytes] : parts) deflated.push_back(deflate6(bytes));
    sheet50 = worksheet(50'000'000, 99);
    dir = fs::temp_directory_path() / "velmora-zip-bench";
    // Clears what an earlier run left behind, since zip and Python pack whatever they find under
    // content.
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    write(dir / "package.zip", archive);
    for (const auto& [name, bytes] : parts) {
      fs::create_directories((dir / "content" / name).parent_path());
      write(dir / "content" / name, bytes);
    }
  }
  static void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Compresses in one call. Negative window bits select raw Deflate without the zlib header and
  // trailer, the form ZIP entries use, and deflateBound, asked after the init, gives a buffer
  // large enough for Z_FINISH to complete at once.
  static std::string deflate6(const std::string& in) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // avail_out is what remained unused, so the difference is the length of the stream.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}


// Counts uncompressed bytes for opening and writing alike, so the throughput columns compare
// directly whatever size a package comes out at.
void set_bytes(benchmark::State& state) {
  std::int64_t total = 0;
  for (const auto& [name, bytes] : fixture().parts) total += static_cast<std::int64_t>(bytes.size());
  state.SetBytesProcessed(state.iterations() * total);
}

// The time includes starting a shell and the program, which the in-process benchmarks don't pay.
void run_or_fail(benchmark::State& state, const std::string& command) {
  if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

// --- opening ---

void BM_Open_SafeZipArchive(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto a = SafeZipArchive::from_bytes_with_limits(f.archive, {});
    if (!a.ok()) state.SkipWithError(a.error().message().c_str());
    benchmark::DoNotOptimize(a);
  }
  set_bytes(state);
}

void bare_inflate(benchmark::State& state, bool crc) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // An open hands back every part at once, so the outputs live until the loop is done, as the
    // archive's entries do (freeing each at once would let the allocator hand the same warm
    // pages back to the next part, which no real open gets).
    std::vector<std::string> outputs;
    outputs.reserve(f.parts.size());
    for (std::size_t i = 0; i < f.parts.size(); ++i) {
      // The buffer has exactly the original size, which lets a single Z_FINISH call reach
      // Z_STREAM_END. Its zero fill is part of the measured time.
      std::string& out = outputs.emplace_back(f.parts[i].second.size(), '\0');
      z_stream z{};
      inflateInit2(&z, -MAX_WBITS);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.deflated[i].data()));
      z.avail_in = static_cast<uInt>(f.deflated[i].size());
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate");
      inflateEnd(&z);
      if (crc) benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())));
      benchmark::DoNotOptimize(out);
    }
  }
  set_bytes(state);
}
void BM_Open_BareInflate(benchmark::State& state) { bare_inflate(state, false); }
void BM_Open_BareInflateWithCrc(benchmark::State& state) { bare_inflate(state, true); }

void BM_Open_UnzipP(benchmark::State& state) {
  const std::string cmd = "unzip -p " + (fixture().dir / "package.zip").string() + " > /dev/null";
  for (auto _ : state) run_or_fail(state, cmd);
  set_bytes(state);
}

void BM_Open_PythonZipfile(benchmark::State& state) {
  // The line breaks are needed: Python doesn't accept a for statement after a semicolon.
  const std::string cmd = "/usr/bin/python3 -c \"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                          "for n in z.namelist(): z.read(n)\" " + (fixture().dir / "package.zip").string();
  for (auto _ : state) run_or_fail(state, cmd);
  set_bytes(state);
}

// --- writing ---

void BM_Write_ZipBuilder(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // add_bytes is handed each part by move, so every iteration needs fresh copies; making them is
    // kept off the clock.
    state.PauseTiming();
    std::vector<std::string> copies;
    for (const auto& [name, bytes] : f.parts) copies.push_back(bytes);
    state.ResumeTiming();
    ZipBuilder b;
    for (std::size_t i = 0; i < copies.size(); ++i) (void)b.add_bytes(f.parts[i].first, std::move(copies[i]));
    auto zip = std::move(b).finish();
    benchmark::DoNotOptimize(zip);
  }
  set_bytes(state);
}

void BM_Write_BareDeflate(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    for (const auto& [name, bytes] : f.parts) benchmark::DoNotOptimize(Fixture::deflate6(bytes));
  }
  set_bytes(state);
}

void BM_Write_Zip6(benchmark::State& state) {
  const fs::path d = fixture().dir;
  // zip would update an existing archive instead of starting anew, hence the rm. The output lies
  // one level up so that it isn't packed into itself.
  const std::string cmd = "cd " + (d / "content").string() + " && rm -f ../zip6.zip && zip -q -6 -r ../zip6.zip .";
  for (auto _ : state) run_or_fail(state, cmd);
  set_bytes(state);
}

void BM_Write_PythonZipfile(benchmark::State& state) {
  const fs::path d = fixture().dir;
  const std::string cmd =
      "cd " + (d / "content").string() + " && /usr/bin/python3 -c \"import os, zipfile\n"
      "with zipfile.ZipFile('../py.zip', 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as z:\n"
      "    for root, _, files in os.walk('.'):\n"
      "        for n in files: z.write(os.path.join(root, n))\"";
  for (auto _ : state) run_or_fail(state, cmd);
  set_bytes(state);
}

// --- XML tokenizer on one 50 MB worksheet part ---

void BM_Xml_XmlReader(benchmark::State& state) {
  const std::string& doc = fixture().sheet50;
  for (auto _ : state) {
    velmora_zipxml::XmlReader r(doc);
    std::size_t events = 0;
    // Pulls events until Eof, which isn't counted itself; the count only gives the loop a result
    // to keep.
    for (auto e = r.next(); e.kind != velmora_zipxml::EventKind::Eof; e = r.next()) ++events;
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(doc.size()));
}

void BM_Xml_Expat(benchmark::State& state) {
  const std::string& doc = fixture().sheet50;
  for (auto _ : state) {
    std::size_t events = 0;
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &events);
    // Expat takes plain function pointers, so the lambdas capture nothing and reach the counter
    // through the user data. It may split one text into several calls, so its count need not equal
    // XmlReader's.
    XML_SetElementHandler(
        p, [](void* d, const XML_Char*, const XML_Char**) { ++*static_cast<std::size_t*>(d); },
        [](void* d, const XML_Char*) { ++*static_cast<std::size_t*>(d); });
    XML_SetCharacterDataHandler(p, [](void* d, const XML_Char*, int) { ++*static_cast<std::size_t*>(d); });
    if (XML_Parse(p, doc.data(), static_cast<int>(doc.size()), XML_TRUE) != XML_STATUS_OK) state.SkipWithError("expat");
    XML_ParserFree(p);
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(doc.size()));
}

// Wall-clock time is needed because the work of unzip, zip and Python happens in child processes,
// outside this process's CPU time. One shared unit keeps the ratios valid.
#define ZIP_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)
ZIP_BENCH(BM_Open_SafeZipArchive);
ZIP_BENCH(BM_Open_BareInflate);
ZIP_BENCH(BM_Open_BareInflateWithCrc);
ZIP_BENCH(BM_Open_UnzipP);
ZIP_BENCH(BM_Open_PythonZipfile);
ZIP_BENCH(BM_Write_ZipBuilder);
ZIP_BENCH(BM_Write_BareDeflate);
ZIP_BENCH(BM_Write_Zip6);
ZIP_BENCH(BM_Write_PythonZipfile);
ZIP_BENCH(BM_Xml_XmlReader);
ZIP_BENCH(BM_Xml_Expat);

// Keeps each run's real time so that the ratios can be printed after the table.
class Collect : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      // function_name lacks the suffixes for iterations and real time, so it matches the names
      // main asks for. Later runs overwrite earlier ones, and the median, reported after the
      // repetitions, is what remains.
      ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  (void)fixture();
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark left out, for example by --benchmark_filter, yields 0, and ratio then prints no
  // line for it.
  auto t = [&](const char* name) {
    const auto it = reporter.ms.find(name);
    return it == reporter.ms.end() ? 0.0 : it->second;
  };
  // A target of 0 means no verdict. With a target of 1.15, 220 ms against 200 ms prints 1.100x
  // (within target) and 240 ms prints 1.200x (over target).
  auto ratio = [&](const char* what, const char* a, const char* b, double target) {
    const double ta = t(a), tb = t(b);
    if (ta > 0 && tb > 0) {
      std::printf("%-58s %6.3fx %s\n", what, ta / tb, target > 0 ? (ta / tb <= target ? "(within target)" : "(over target)") : "");
    }
  };
  std::printf("\nRatios (time / time of the reference; target in brackets):\n");
  // The bracketed target is only label text; the last argument is what gets compared, so change
  // both together.
  ratio("open: SafeZipArchive / bare inflate loop [1.15]", "BM_Open_SafeZipArchive", "BM_Open_BareInflate", 1.15);
  ratio("open: SafeZipArchive / bare inflate loop with CRC-32", "BM_Open_SafeZipArchive", "BM_Open_BareInflateWithCrc", 0);
  ratio("open: SafeZipArchive / unzip -p", "BM_Open_SafeZipArchive", "BM_Open_UnzipP", 0);
  ratio("open: SafeZipArchive / Python zipfile", "BM_Open_SafeZipArchive", "BM_Open_PythonZipfile", 0);
  ratio("write: ZipBuilder / bare deflate loop level 6 [1.15]", "BM_Write_ZipBuilder", "BM_Write_BareDeflate", 1.15);
  ratio("write: ZipBuilder / zip -6", "BM_Write_ZipBuilder", "BM_Write_Zip6", 0);
  ratio("write: ZipBuilder / Python zipfile", "BM_Write_ZipBuilder", "BM_Write_PythonZipfile", 0);
  ratio("xml: XmlReader / expat on a 50 MB worksheet part [1.0]", "BM_Xml_XmlReader", "BM_Xml_Expat", 1.0);
  std::error_code ec;
  // With an error code, a failed removal doesn't throw. The exit status stays 0 even when a ratio
  // is over its target.
  fs::remove_all(fixture().dir, ec);
  return 0;
}
