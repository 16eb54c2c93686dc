// A deck LibreOffice makes from a flat document (a title of two lines, a subtitle of three with
// a tab and kept spaces, notes of two paragraphs, a list shrunk to fit its box, a picture on the
// master page, a tiled picture background) opens as odp with its lines, the list shrunk and the
// master's picture; saved, LibreOffice reads the same text from it as from the original, the
// notes as paragraphs, the list still shrunk to fit and the background still tiled; saves after the first are byte for byte
// the same. Needs soffice (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "slides/lines_deck.h"
#include "slides/lo_deck_text.h"
#include "velmora/odf/odp.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
using velmora_interop::lo_deck_text;

std::string save(const Presentation& deck) {
  auto bytes = write_odp(deck);
  EXPECT_TRUE(bytes.ok()) << bytes.error().message();
  return bytes.ok() ? bytes.value() : std::string();
}

TEST(OdpLinesInterop, LibreOfficeReadsTheSameLinesFromOurSave) {
  const fs::path dir = scratch("odp-lines");
  fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "tests/interop/slides/lines.fodp", dir / "deck.fodp");
  convert(dir, "odp", {"deck.fodp"});
  const std::string original = slurp(dir / "out/deck.odp");
  ASSERT_FALSE(original.empty()) << "LibreOffice (soffice) made no deck";

  auto read = read_odp(original);
  ASSERT_TRUE(read.ok()) << read.error().message();
  const Presentation& deck = read.value();
  velmora_interop::expect_lines_deck(deck);
  const auto fit_background = deck.slides.size() == 2 ? deck.slides[1].background : std::nullopt;

  const std::string saved = save(deck);
  spit(dir / "saved.odp", saved);
  spit(dir / "deck.odp", original);
  convert(dir, "fodp", {"deck.odp", "saved.odp"});
  const auto want = lo_deck_text(slurp(dir / "out/deck.fodp"));
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(lo_deck_text(slurp(dir / "out/saved.fodp")), want);
  // The tiled background goes back tiled.
  const std::string back = slurp(dir / "out/saved.fodp");
  EXPECT_NE(back.find("draw:fill=\"bitmap\""), std::string::npos);
  EXPECT_NE(back.find("style:repeat=\"repeat\""), std::string::npos);

  // The list shrunk to fit is shrunk in LibreOffice's reading of our save too: its frame's style
  // says so.
  auto list_shrinks = [](const std::string& fodp) {
    const std::size_t frame = fodp.rfind("<draw:frame ", fodp.find("Point 1 of a list"));
    if (frame == std::string::npos) return false;
    const std::string tag = fodp.substr(frame, fodp.find('>', frame) - frame);
    const std::size_t at = tag.find("style-name=\"");
    if (at == std::string::npos) return false;
    const std::string name = tag.substr(at + 12, tag.find('"', at + 12) - at - 12);
    const std::size_t style = fodp.find("<style:style style:name=\"" + name + "\"");
    return style != std::string::npos &&
           fodp.substr(style, fodp.find("</style:style>", style) - style).find("shrink-to-fit=\"true\"") != std::string::npos;
  };
  EXPECT_TRUE(list_shrinks(slurp(dir / "out/deck.fodp")));
  EXPECT_TRUE(list_shrinks(back));

  auto again = read_odp(saved);
  ASSERT_TRUE(again.ok());
  ASSERT_EQ(again.value().slides.size(), 2u);
  // The tile's size within the centimetres' two decimals.
  const auto& tiled = again.value().slides[1].background;
  ASSERT_TRUE(tiled && fit_background);
  EXPECT_EQ(tiled->substr(0, 27), fit_background->substr(0, 27));
  EXPECT_EQ(tiled->substr(tiled->find(";base64,")), fit_background->substr(fit_background->find(";base64,")));
  const std::string second = save(again.value());
  auto third = read_odp(second);
  ASSERT_TRUE(third.ok());
  EXPECT_TRUE(save(third.value()) == second) << "a third save differs from the second";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
