// Reads any bytes as a .pptx, writes what it read and reads that again; bytes that are no ZIP
// archive go straight to the part readers and the background writer.
#include "fuzz_target.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_ooxml::pptx;
  const std::string_view text = velmora_fuzz::as_text(data, size);
  if (text.starts_with("PK")) {
    auto deck = read_pptx(text);
    if (!deck.ok()) {
      (void)deck.error().message();
      return 0;
    }
    auto bytes = write_pptx(deck.value());
    if (!bytes.ok()) {
      (void)bytes.error().message();
      return 0;
    }
    auto again = read_pptx(bytes.value());
    if (!again.ok()) (void)again.error().message();
    return 0;
  }
  const Slide slide = parse_slide_xml(text, 0, "", {}, nullptr);
  (void)parse_notes_xml(text);
  if (auto chart = parse_chart_xml(text)) (void)build_chart_xml(*chart);
  (void)build_slide_bg_xml(text.substr(0, 4096));
  for (const auto& el : slide.elements) {
    if (el.chart) (void)build_chart_xml(*el.chart);
  }
  return 0;
}
