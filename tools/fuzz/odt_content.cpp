// Reads any text as the content.xml and the styles.xml of a text document, writes the document
// and reads the package back.
#include "fuzz_target.h"
#include "velmora/odf/odt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_odf::odt;
  auto text = velmora_fuzz::as_text(data, size);
  const OdtListStyles list_styles = parse_odt_list_styles(text);
  OdtContent content = parse_odt_content(text, nullptr, &list_styles);
  WriterDocument doc;
  doc.blocks = std::move(content.blocks);
  doc.comments = std::move(content.comments);
  parse_odt_styles_xml(text, doc.page_setup, doc.header, doc.footer);
  auto bytes = write_odt(doc);
  if (bytes.ok()) (void)read_odt(bytes.value());
  return 0;
}
