// Dashed outlines both ways and in both deck formats: LibreOffice's pptx and odp of a LibreOffice
// deck (dashes, close dots, long dash and dot, a dash measured in centimetres, a solid outline)
// read with their dashes, and LibreOffice names the same dashes in the pptx it makes of our pptx
// and odp saves, unedited, edited and across formats. Needs soffice (label interop).
#include <gtest/gtest.h>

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

// The dash of each outlined shape, in order; empty for a solid one.
std::vector<std::string> dashes_of(const sl::Presentation& deck) {
  std::vector<std::string> out;
  for (const auto& e : deck.slides.at(0).elements) {
    if (e.kind == sl::SlideElementKind::shape) out.push_back(e.style.stroke_dash);
  }
  return out;
}

// The dash LibreOffice's pptx gives each shape's outline, in order: the preset's name, "custom"
// for dashes of its own, empty for a solid line.
std::vector<std::string> pptx_dashes(const std::string& pptx_path) {
  const std::string slide = run("unzip -p '" + pptx_path + "' ppt/slides/slide1.xml");
  std::vector<std::string> out;
  const std::regex shape_props(R"re(<p:spPr>([\s\S]*?)</p:spPr>)re");
  for (auto it = std::sregex_iterator(slide.begin(), slide.end(), shape_props); it != std::sregex_iterator(); ++it) {
    const std::string props = (*it)[1];
    std::smatch m;
    if (std::regex_search(props, m, std::regex(R"re(<a:prstDash val="(\w+)")re"))) out.push_back(m[1] == "solid" ? "" : m[1].str());
    else out.push_back(props.find("<a:custDash") != std::string::npos ? "custom" : "");
  }
  return out;
}

TEST(DeckDashesInterop, DashesComeThroughLibreOfficeAndOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "unzip"}));
  const fs::path dir = scratch("deck-dashes");
  ASSERT_TRUE(libreoffice_deck(dir, "dashes_deck.fodp"));
  // LibreOffice names the first three dashes in its pptx and gives the measured one as its own.
  EXPECT_EQ(pptx_dashes((dir / "out/deck.pptx").string()),
            (std::vector<std::string>{"dash", "sysDot", "lgDashDot", "custom", ""}));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  // The measured dash is as long as its gap: the named dash nearest it.
  const std::vector<std::string> want = {"dash", "sysDot", "lgDashDot", "dash", ""};
  EXPECT_EQ(dashes_of(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(dashes_of(*from_odp), want) << "read from odp";

  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += 1;
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  ASSERT_TRUE(convert(dir, "pptx", names_of(saves)));
  for (const auto& [name, bytes] : saves) {
    const std::string stem = name.substr(0, name.find('.'));
    const std::vector<std::string> got = pptx_dashes((dir / "out" / (stem + ".pptx")).string());
    // The unedited pptx goes back as LibreOffice wrote it, the measured dash its own still.
    std::vector<std::string> expected = want;
    if (name == "pptx_unedited.pptx") expected[3] = "custom";
    EXPECT_EQ(got, expected) << name;
    // And our own reading of our save keeps every dash.
    if (name.ends_with(".odp")) {
      auto reread = read_odp(bytes);
      ASSERT_TRUE(reread.ok()) << name;
      EXPECT_EQ(dashes_of(*reread), want) << name;
    } else {
      auto reread = velmora_ooxml::pptx::read_pptx(bytes);
      ASSERT_TRUE(reread.ok()) << name;
      EXPECT_EQ(dashes_of(*reread), want) << name;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
