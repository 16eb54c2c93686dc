// Preset shapes beyond the few kinds keep their outline in both deck formats: a LibreOffice deck
// of right triangles, polygons, arrows, a star, a rounded rectangle, a smiley and a callout, and a
// pptx written by hand with presets LibreOffice draws only from their pptx name (chevron, heart,
// a triangle with its apex moved); LibreOffice reads each of our saves with the same outlines.
// Needs soffice and python (label interop).
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "deck_saves.h"
#include "interop_util.h"
#include "test_needs.h"
#include "velmora/model/slides/shape_presets.h"
#include "velmora/odf/odp.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

// Each shape's outline as a pptx preset name: the file's own, else its kind's.
std::vector<std::string> outlines(const sl::Presentation& deck) {
  std::vector<std::string> out;
  for (const auto& e : deck.slides.at(0).elements) {
    const auto* g = sl::geometry_of(e);
    if (g && !g->preset.empty()) out.push_back(g->preset);
    else if (g) out.push_back("odp " + g->odp_type);
    else out.push_back(std::string(sl::kind_preset(e.shape.value_or(sl::ShapeKind::rect))));
  }
  return out;
}

// The custom shapes' types and modifiers in LibreOffice's flat file, LibreOffice's own names
// given as the pptx presets they stand for.
std::vector<std::string> outlines(const std::string& flat, bool with_modifiers = false) {
  static const std::map<std::string, std::string> kNames = {
      {"right-triangle", "rtTriangle"}, {"isosceles-triangle", "triangle"}, {"cross", "plus"},
      {"up-arrow", "upArrow"}, {"left-right-arrow", "leftRightArrow"}, {"round-rectangle", "roundRect"},
      {"smiley", "smileyFace"}, {"rectangular-callout", "wedgeRectCallout"}, {"rectangle", "rect"},
      {"pentagon-right", "homePlate"}};
  std::vector<std::string> out;
  std::string page = flat.substr(flat.find("<draw:page "));
  page = page.substr(0, page.find("</draw:page>"));
  const std::regex geometry(R"re(<draw:enhanced-geometry ([^>]*?)/?>)re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), geometry); it != std::sregex_iterator(); ++it) {
    const std::string attrs = (*it)[1];
    std::smatch m;
    std::string type = std::regex_search(attrs, m, std::regex(R"re(draw:type="([^"]*)")re")) ? std::string(m[1]) : "";
    if (type.starts_with("ooxml-")) type = type.substr(6);
    if (auto name = kNames.find(type); name != kNames.end()) type = name->second;
    if (with_modifiers && std::regex_search(attrs, m, std::regex(R"re(draw:modifiers="([^"]*)")re"))) type += " " + std::string(m[1]);
    out.push_back(type);
  }
  return out;
}

TEST(DeckShapesInterop, PresetsComeThroughLibreOfficeAndOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-shapes");
  ASSERT_TRUE(libreoffice_deck(dir, "shapes_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {"rtTriangle", "triangle",       "diamond", "pentagon",  "hexagon",
                                         "octagon",    "parallelogram",  "plus",    "upArrow",   "leftRightArrow",
                                         "star5",      "roundRect",      "smileyFace", "wedgeRectCallout"};
  EXPECT_EQ(outlines(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(outlines(*from_odp), want) << "read from odp";

  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += 10;
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_EQ(outlines(flat), want) << name;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// Presets LibreOffice keeps only under their pptx names: our pptx save reads back in LibreOffice
// with the same outlines and adjust values as the original; our odp saves give each its odp
// counterpart, and one with none (the flowchart decision) the box it comes nearest to.
TEST(DeckShapesInterop, HandWrittenPresetsKeepTheirOutlines) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-presets");
  ASSERT_TRUE(hand_written_deck(dir, "presets_pptx_make.py"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {"chevron", "homePlate", "heart", "star4", "triangle", "flowChartDecision"};
  EXPECT_EQ(outlines(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(outlines(*from_odp), want) << "read from odp";
  const std::vector<std::string> theirs = outlines(slurp(dir / "out/deck.fodp"), true);
  ASSERT_EQ(theirs, (std::vector<std::string>{"chevron 50000", "homePlate 50000", "heart", "star4 12500", "triangle 0", "flowChartDecision"}));

  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += 10;
  fs::remove(dir / "out/deck.fodp");
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  ASSERT_TRUE(convert(dir, "fodp", names_of(saves)));
  const std::vector<std::string> as_odp = {"chevron", "homePlate", "heart", "star4", "triangle", "rect"};
  for (const auto& [name, bytes] : saves) {
    const std::string flat = slurp(dir / "out" / (name.substr(0, name.find('.')) + ".fodp"));
    ASSERT_FALSE(flat.empty()) << name;
    if (name.ends_with(".odp")) EXPECT_EQ(outlines(flat), as_odp) << name;
    else if (name.starts_with("pptx_")) EXPECT_EQ(outlines(flat, true), theirs) << name;
    else EXPECT_EQ(outlines(flat), want) << name;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
