// Text boxes with a fill and an outline, both ways and in both deck formats: LibreOffice's pptx
// (text boxes marked txBox) and odp of a LibreOffice deck read them as text boxes keeping their
// fill and outline, beside a filled shape with words that stays a shape; our pptx saves, unedited,
// moved and from the odp, mark both text boxes and LibreOffice reads them with their looks, and
// it reads our odp saves with the same text frames and shape, filled as before; title and outline
// placeholders whose styles give no padding keep their text at their edges through our saves.
// Needs soffice and unzip (label interop).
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

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Each element's kind, words, fill and outline colours.
std::vector<std::string> looks(const sl::Presentation& deck) {
  std::vector<std::string> out;
  for (const auto& e : deck.slides.at(0).elements) {
    out.push_back(std::string(e.kind == sl::SlideElementKind::textBox ? "text box" : "shape") + " " + e.text.value_or("") +
                  " " + lower(e.style.fill.value_or("none")) + " " + lower(e.style.stroke.value_or("none")));
  }
  return out;
}

// The same from LibreOffice's flat file: a frame holding a text box, or a shape; its words, and
// its style's fill and outline colours.
std::vector<std::string> looks(const std::string& flat) {
  std::vector<std::string> out;
  const std::string page = flat.substr(flat.find("<draw:page "));
  const std::regex element(R"re(<draw:(frame|custom-shape) [^>]*?draw:style-name="([^"]+)"[\s\S]*?<text:p[^>]*>(?:<text:span[^>]*>)?([^<]*))re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), element); it != std::sregex_iterator(); ++it) {
    const std::size_t at = flat.find("<style:style style:name=\"" + (*it)[2].str() + "\"");
    const std::string style = at == std::string::npos ? "" : flat.substr(at, flat.find("</style:style>", at) - at);
    std::smatch m;
    const bool filled = style.find("draw:fill=\"solid\"") != std::string::npos;
    const bool stroked = style.find("draw:stroke=\"solid\"") != std::string::npos;
    const std::string fill = filled && std::regex_search(style, m, std::regex(R"re(draw:fill-color="(#\w+)")re")) ? lower(m[1]) : "none";
    const std::string stroke = stroked && std::regex_search(style, m, std::regex(R"re(svg:stroke-color="(#\w+)")re")) ? lower(m[1]) : "none";
    out.push_back(std::string((*it)[1] == "frame" ? "text box" : "shape") + " " + (*it)[3].str() + " " + fill + " " + stroke);
  }
  return out;
}

TEST(DeckFramesInterop, TextBoxesKeepTheirFillAndOutlineThroughLibreOfficeAndOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "unzip"}));
  const fs::path dir = scratch("deck-frames");
  ASSERT_TRUE(libreoffice_deck(dir, "framed_text_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {"text box Framed words #ffe080 #c00000", "text box Filled words #a0d0ff none",
                                         "shape Shape words #c0f0c0 none"};
  EXPECT_EQ(looks(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(looks(*from_odp), want) << "read from odp";

  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += 10;
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  ASSERT_TRUE(convert(dir, "fodp", names_of(saves)));
  // LibreOffice makes every shape of a pptx a shape, text boxes too (its own pptx as well): there
  // the box's role is the file's txBox mark, its look LibreOffice's reading.
  std::vector<std::string> as_shapes = want;
  for (auto& w : as_shapes)
    if (w.starts_with("text box ")) w = "shape " + w.substr(9);
  for (const auto& [name, bytes] : saves) {
    const std::string flat = slurp(dir / "out" / (name.substr(0, name.find('.')) + ".fodp"));
    ASSERT_FALSE(flat.empty()) << name;
    const bool pptx = name.ends_with(".pptx");
    EXPECT_EQ(looks(flat), pptx ? as_shapes : want) << name;
    if (!pptx) continue;
    const std::string slide = run("unzip -p '" + (dir / name).string() + "' ppt/slides/slide1.xml");
    std::size_t marked = 0;
    for (auto at = slide.find("txBox=\"1\""); at != std::string::npos; at = slide.find("txBox=\"1\"", at + 1)) ++marked;
    EXPECT_EQ(marked, 2u) << name;
  }
  fs::remove_all(dir);
}

// The room left of the text of the frame holding `words` in LibreOffice's flat file, in cm: its
// style's, else its parents', else LibreOffice's own (none for a placeholder, 0.25 cm for a frame).
double left_padding(const std::string& flat, const std::string& words) {
  const std::size_t at = flat.rfind("<draw:frame ", flat.find(words));
  if (at == std::string::npos || flat.find(words) == std::string::npos) return -1;
  const std::string frame = flat.substr(at, flat.find('>', at) - at);
  std::smatch m;
  if (!std::regex_search(frame, m, std::regex(R"re((draw|presentation):style-name="([^"]+)")re"))) return -1;
  const bool placeholder = m[1] == "presentation";
  std::string name = m[2];
  for (int depth = 0; depth < 8 && !name.empty(); ++depth) {
    const std::size_t style = flat.find("style:name=\"" + name + "\"");
    if (style == std::string::npos) break;
    const std::string body = flat.substr(style, flat.find("</style:style>", style) - style);
    std::smatch pad;
    if (std::regex_search(body, pad, std::regex(R"re(fo:padding-left="(-?[0-9.]+)(cm|pt|in)")re")))
      return std::stod(pad[1]) * (pad[2] == "cm" ? 1 : pad[2] == "pt" ? 2.54 / 72 : 2.54);
    std::smatch parent;
    const std::string open = body.substr(0, body.find('>'));
    name = std::regex_search(open, parent, std::regex(R"re(style:parent-style-name="([^"]+)")re")) ? std::string(parent[1]) : "";
  }
  return placeholder ? 0 : 0.25;
}

TEST(DeckFramesInterop, PlaceholdersWithoutPaddingKeepTheirTextAtTheirEdges) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-placeholders");
  ASSERT_TRUE(libreoffice_deck(dir, "placeholders_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const auto saves = our_saves(dir, *from_pptx, *from_pptx, *from_odp);
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_NEAR(left_padding(flat, "Title words"), 0, 0.01) << name;
    EXPECT_NEAR(left_padding(flat, "Outline words"), 0, 0.01) << name;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
