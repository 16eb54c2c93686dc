// Listing recovery snapshots: list_recovery_cmd runs at every start, so twenty large
// snapshots must still list in about a second. Two document shapes: one
// carried by a few large images (long strings), one by many small cells (many tokens).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "velmora/core/recovery.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/common/office_document.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSnapshots = 20;
constexpr size_t kSnapshotBytes = 50u << 20;

std::string entry_json(int i) {
  return "{\"id\":\"tab-" + std::to_string(i) + "\",\"title\":\"Belge " + std::to_string(i) +
         "\",\"originalPath\":null,\"kind\":\"writer\",\"format\":\"docx\",\"savedAt\":\"2026-01-0" +
         std::to_string(1 + i % 9) + "T10:00:00+00:00\"}";
}

// Both documents are written by the model's own writer: listing reads each snapshot whole, so
// they must be documents that load.

// A text document whose bulk is base64 images inside data URLs.
std::string image_document() {
  using velmora_model::writer::ImageBlock;
  using velmora_model::writer::WriterBlock;
  auto doc = velmora_model::writer::WriterDocument::blank("Belge");
  const std::string chunk(4u << 20, 'Q');
  for (size_t bytes = 0; bytes < kSnapshotBytes; bytes += chunk.size()) {
    doc.blocks.push_back(WriterBlock{ImageBlock{"data:image/png;base64,iVBORw0KGgo" + chunk + "==", "Şekil"}});
  }
  std::string out;
  velmora_model::common::write_document_json(velmora_model::common::OfficeDocument{std::move(doc)}, out);
  return out;
}

// A workbook: many small objects and numbers.
std::string cell_document() {
  using velmora_model::calc::CellEntry;
  using velmora_model::calc::CellValue;
  velmora_model::calc::Workbook book;
  book.sheets.push_back(velmora_model::calc::Sheet::blank("s1", "Sayfa1"));
  auto& cells = book.sheets.back().cells;
  // About 75 bytes a cell in the written form.
  for (std::uint32_t row = 0; row < kSnapshotBytes / 75; ++row) {
    CellEntry cell;
    cell.row = row;
    cell.col = 3;
    cell.formula = "=C" + std::to_string(row + 1) + "*2";
    cell.raw = *cell.formula;
    cell.value = CellValue::from_number(row * 1.25);
    cells.push_back(std::move(cell));
  }
  std::string out;
  velmora_model::common::write_document_json(velmora_model::common::OfficeDocument{std::move(book)}, out);
  return out;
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
