// The JSON reader on any text: as a value tree (the command side) and as a document envelope
// read straight from text (recovery snapshots).
#include "fuzz_target.h"
#include "velmora/json/tree.h"
#include "velmora/model/common/document_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = velmora_fuzz::as_text(data, size);
  if (auto v = velmora_json::parse_value(text); !v.ok()) (void)v.error().message();
  auto doc = velmora_json::parse_json<velmora_model::common::OfficeDocument>(text);
  if (!doc.ok()) (void)doc.error().message();
  return 0;
}
