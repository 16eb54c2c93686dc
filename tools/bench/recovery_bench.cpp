// Listing recovery snapshots: list_recovery_cmd runs on the main thread at every start, so
// twenty large snapshots must still list well under a second. Two document shapes: one
// carried by a few large images (long strings), one by many small cells (many tokens).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "velmora/core/recovery.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSnapshots = 20;
constexpr size_t kSnapshotBytes = 50u << 20;

std::string entry_json(int i) {
  return "{\"id\":\"tab-" + std::to_string(i) + "\",\"title\":\"Belge " + std::to_string(i) +
         "\",\"originalPath\":null,\"kind\":\"writer\",\"format\":\"docx\",\"savedAt\":\"2026-01-0" +
         std::to_string(1 + i % 9) + "T10:00:00+00:00\"}";
}

// A text document whose bulk is base64 images inside data URLs.
std::string image_document() {
  std::string doc = "{\"kind\":\"writer\",\"payload\":{\"blocks\":[";
  const std::string chunk(4u << 20, 'Q');
  bool first = true;
  while (doc.size() < kSnapshotBytes) {
    if (!first) doc += ',';
    first = false;
    doc += "{\"type\":\"image\",\"src\":\"data:image/png;base64,iVBORw0KGgo" + chunk + "==\",\"alt\":\"Şekil\"}";
  }
  doc += "]}}";
  return doc;
}

// A workbook-like document: many small objects and numbers.
std::string cell_document() {
  std::string doc = "{\"kind\":\"calc\",\"payload\":{\"sheets\":[{\"name\":\"Sayfa1\",\"cells\":[";
  bool first = true;
  for (long row = 0; doc.size() < kSnapshotBytes; ++row) {
    if (!first) doc += ',';
    first = false;
    doc += "{\"row\":" + std::to_string(row) + ",\"col\":3,\"value\":{\"type\":\"number\",\"value\":" +
           std::to_string(row * 1.25) + "},\"formula\":\"=C" + std::to_string(row) + "*2\",\"styleId\":null}";
  }
  doc += "]}]}}";
  return doc;
}

class RecoveryFolder {
 public:
  explicit RecoveryFolder(const std::string& document) {
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    base_ = ::mkdtemp(pattern.data());
    fs::create_directories(base_ / "recovery");
    for (int i = 0; i < kSnapshots; ++i) {
      std::ofstream out(base_ / "recovery" / ("tab-" + std::to_string(i) + ".json"), std::ios::binary);
      out << "{\"entry\":" << entry_json(i) << ",\"document\":" << document << "}";
    }
  }
  ~RecoveryFolder() { fs::remove_all(base_); }
  const fs::path& base() const { return base_; }

 private:
  fs::path base_;
};

void run_list(benchmark::State& state, const std::string& document) {
  RecoveryFolder folder(document);
  for (auto _ : state) {
    auto entries = velmora_core::recovery::list_recovery_snapshots(folder.base());
    if (entries.size() != kSnapshots) state.SkipWithError("a snapshot was not listed");
    benchmark::DoNotOptimize(entries);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSnapshots *
                          static_cast<int64_t>(document.size()));
}

void BM_ListImageSnapshots(benchmark::State& state) { run_list(state, image_document()); }
void BM_ListCellSnapshots(benchmark::State& state) { run_list(state, cell_document()); }

BENCHMARK(BM_ListImageSnapshots)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ListCellSnapshots)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
