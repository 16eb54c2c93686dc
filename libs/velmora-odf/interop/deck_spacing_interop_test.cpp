// Room before and after paragraphs given as a share of the font's size, in a pptx written by hand
// as another program writes it: read from it, and from LibreOffice's odp of it, as the points
// LibreOffice makes of it (a share of the font's size, whatever the line spacing), beside room
// given in points; LibreOffice finds the same room in our pptx and odp saves, unedited, moved and
// across formats. Needs soffice and python (label interop).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "deck_saves.h"
#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odp.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

std::string room(double before, double after) {
  char s[64];
  std::snprintf(s, sizeof s, "%.1f before %.1f after", before, after);
  return s;
}

// Each text element's room before and after its paragraphs, in points.
std::vector<std::string> spaced(const sl::Presentation& deck) {
  std::vector<std::string> out;
  for (const auto& e : deck.slides.at(0).elements) {
    if (e.text) out.push_back(room(e.style.space_before_pt.value_or(0), e.style.space_after_pt.value_or(0)));
  }
  return out;
}

// The same from LibreOffice's flat file: the margins of each text element's first paragraph style.
std::vector<std::string> spaced(const std::string& flat) {
  std::vector<std::string> out;
  std::string page = flat.substr(flat.find("<draw:page "));
  page = page.substr(0, page.find("<presentation:notes"));
  const std::regex first(R"re(<draw:(?:frame|custom-shape)[^>]*>\s*(?:<draw:text-box[^>]*>\s*)?<text:p text:style-name="([^"]+)")re");
  auto cm = [](const std::string& style, const std::string& name) {
    std::smatch m;
    return std::regex_search(style, m, std::regex(name + R"re(="(-?[0-9.]+)cm")re")) ? std::stod(m[1]) * 72 / 2.54 : 0.0;
  };
  for (auto it = std::sregex_iterator(page.begin(), page.end(), first); it != std::sregex_iterator(); ++it) {
    const std::size_t at = flat.find("style:name=\"" + (*it)[1].str() + "\"");
    const std::string style = at == std::string::npos ? "" : flat.substr(at, flat.find("</style:style>", at) - at);
    out.push_back(room(std::round(cm(style, "fo:margin-top") * 2) / 2, std::round(cm(style, "fo:margin-bottom") * 2) / 2));
  }
  return out;
}

TEST(DeckSpacingInterop, ShareOfTheFontComesThroughLibreOfficeAndOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-spacing");
  ASSERT_TRUE(hand_written_deck(dir, "spaced_pptx_make.py"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {room(10, 20), room(12, 0), room(6, 15)};
  EXPECT_EQ(spaced(slurp(dir / "out/deck.fodp")), want) << "LibreOffice's reading";
  EXPECT_EQ(spaced(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(spaced(*from_odp), want) << "read from odp";

  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += 20;
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_EQ(spaced(flat), want) << name;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
