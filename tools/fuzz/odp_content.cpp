// Reads any text as the content.xml and the styles.xml of a presentation, writes the deck and
// reads the package back.
#include "fuzz_target.h"
#include "velmora/odf/odp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora_odf::odp;
  auto text = velmora_fuzz::as_text(data, size);
  auto page = parse_odp_page_size(text);
  OdpContent content = page ? parse_odp_content(text, nullptr, 960 / page->width_pt, 540 / page->height_pt)
                            : parse_odp_content(text, nullptr);
  Presentation deck;
  deck.slides = std::move(content.slides);
  deck.show_slide_numbers = content.show_slide_numbers;
  deck.footer_text = std::move(content.footer_text);
  auto bytes = write_odp(deck);
  if (bytes.ok()) (void)read_odp(bytes.value());
  return 0;
}
