// Reads any bytes as a .docx, writes what it read and reads that again.
#include "fuzz_target.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_ooxml::docx;
  auto doc = read_docx(velmora_fuzz::as_text(data, size));
  if (!doc.ok()) {
    (void)doc.error().message();
    return 0;
  }
  auto bytes = write_docx(doc.value());
  if (!bytes.ok()) {
    (void)bytes.error().message();
    return 0;
  }
  (void)read_docx(bytes.value());
  return 0;
}
