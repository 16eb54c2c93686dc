// Reads any text as the content.xml and the styles.xml of a presentation, writes the deck and
// reads the package back; the same text also as a whole package's content, styles and chart
// object, so that master pages, style chains and charts are read too.
#include "fuzz_target.h"
#include "velmora/odf/odp.h"
#include "velmora/zipxml/zip_builder.h"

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

  velmora_zipxml::ZipBuilder package;
  if (!package.set_stored_first("mimetype", std::string(kOdpMediaType)).ok()) return 0;
  for (const char* name : {"content.xml", "styles.xml", "Object 1/content.xml"}) {
    if (!package.add_bytes(name, std::string(text)).ok()) return 0;
  }
  auto whole = std::move(package).finish();
  if (!whole.ok()) return 0;
  auto read = read_odp(whole.value());
  if (read.ok()) (void)write_odp(read.value());
  return 0;
}
