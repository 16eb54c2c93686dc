// A deck LibreOffice makes from a flat document (a title of two lines, a subtitle of three with
// a tab and kept spaces, notes of two paragraphs, a list shrunk to fit its box, a picture on the
// master page, a tiled picture background) opens as odp with its lines, the list shrunk and the
// master's picture; saved, LibreOffice reads the same text from it as from the original, the
// notes as paragraphs; saves after the first are byte for byte the same. Needs soffice (label
// interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "slides/lo_deck_text.h"
#include "velmora/odf/odp.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
using velmora_interop::lo_deck_text;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;

const SlideElement* with_text(const Slide& s, std::string_view text) {
  for (const auto& e : s.elements) {
    if (e.text == text) return &e;
  }
  return nullptr;
}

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
  ASSERT_EQ(deck.slides.size(), 2u);
  const Slide& lines = deck.slides[0];
  EXPECT_TRUE(with_text(lines, "Web\nHTML5"));
  EXPECT_TRUE(with_text(lines, "One\nTwo\ttabbed\nThree   spaced"));
  EXPECT_EQ(lines.notes, "First note line\nSecond note line");
  // Ten lines at 28 points need far more than the box's 5 cm.
  const Slide& fit = deck.slides[1];
  const SlideElement* list = nullptr;
  for (const auto& e : fit.elements) {
    if (e.text && e.text->starts_with("Point 1 ")) list = &e;
  }
  ASSERT_TRUE(list);
  EXPECT_LT(list->style.font_size_pt, 14);
  EXPECT_GE(list->style.font_size_pt, 6);
  ASSERT_TRUE(fit.background);
  EXPECT_TRUE(fit.background->starts_with("url(data:image/png;tile=")) << "a repeating picture, at its size";
  for (const Slide& s : deck.slides) {
    const SlideElement* logo = nullptr;
    for (const auto& e : s.elements) {
      if (velmora_model::slides::from_design(e)) logo = &e;
    }
    ASSERT_TRUE(logo) << s.title;
    EXPECT_EQ(logo->kind, SlideElementKind::image);
    EXPECT_NEAR(logo->x_pt, 24.0 / 28.0 * deck.width_pt, 1);
  }

  const std::string saved = save(deck);
  spit(dir / "saved.odp", saved);
  spit(dir / "deck.odp", original);
  convert(dir, "fodp", {"deck.odp", "saved.odp"});
  const auto want = lo_deck_text(slurp(dir / "out/deck.fodp"));
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(lo_deck_text(slurp(dir / "out/saved.fodp")), want);

  auto again = read_odp(saved);
  ASSERT_TRUE(again.ok());
  const std::string second = save(again.value());
  auto third = read_odp(second);
  ASSERT_TRUE(third.ok());
  EXPECT_TRUE(save(third.value()) == second) << "a third save differs from the second";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
