// HTML bytes decoded and imported as a text document, then written back as HTML.
#include "fuzz_target.h"
#include "velmora/core/text_decode.h"
#include "velmora/core/html_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_core;
  const auto decoded = csv_io::decode_smart_text(velmora_fuzz::as_text(data, size));
  const auto document = html_io::html_to_writer(decoded.text, "fuzz");
  (void)markdown::writer_to_html(document);
  return 0;
}
