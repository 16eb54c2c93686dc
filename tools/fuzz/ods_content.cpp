// Reads any text as the content.xml and the settings.xml of a spreadsheet, writes the workbook
// and reads the package back.
#include "fuzz_target.h"
#include "velmora/odf/ods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_odf::ods;
  auto text = velmora_fuzz::as_text(data, size);
  auto content = parse_ods_content(text);
  if (!content.ok()) {
    (void)content.error().message();
    return 0;
  }
  parse_ods_settings(text, content.value().sheets);
  Workbook wb;
  wb.sheets = std::move(content.value().sheets);
  wb.defined_names = std::move(content.value().defined_names);
  auto bytes = write_ods(wb);
  if (bytes.ok()) (void)read_ods(bytes.value());
  return 0;
}
