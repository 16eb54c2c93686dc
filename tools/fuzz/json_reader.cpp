// The JSON reader on any text: as a value tree (the command side) and as a document envelope
// read straight from text (recovery snapshots). A document that reads is written again: that
// text must read back and write the same text, and a workbook's cell lists written in slices
// on several threads must be the text one thread writes.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "velmora/json/tree.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/workbook/workbook_codecs.h"

namespace {

std::string cells_text(const std::vector<velmora_model::calc::CellEntry>& cells, std::size_t threads) {
  std::string out;
  velmora_json::Writer w(out);
  velmora_json::Codec<std::vector<velmora_model::calc::CellEntry>>::write_in_slices(w, cells, threads);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velmora_model::common::OfficeDocument;
  const std::string_view text = velmora_fuzz::as_text(data, size);
  if (auto v = velmora_json::parse_value(text); !v.ok()) (void)v.error().message();
  auto doc = velmora_json::parse_json<OfficeDocument>(text);
  if (!doc.ok()) {
    (void)doc.error().message();
    return 0;
  }
  const std::string written = velmora_json::to_json(doc.value());
  auto again = velmora_json::parse_json<OfficeDocument>(written);
  if (!again.ok() || velmora_json::to_json(again.value()) != written) std::abort();
  if (const auto* book = std::get_if<velmora_model::calc::Workbook>(&doc.value().payload)) {
    for (const auto& sheet : book->sheets) {
      if (sheet.cells.size() < 2) continue;
      if (cells_text(sheet.cells, 3) != cells_text(sheet.cells, 1)) std::abort();
    }
  }
  return 0;
}
