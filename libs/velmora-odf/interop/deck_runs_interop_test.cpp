// Words of one text box in looks of their own (a larger size, a colour, bold, a slanted serif face,
// single, double and wavy underlines) and a link among them, in a deck LibreOffice makes: read from its pptx and odp, and LibreOffice
// reads them back from our saves, untouched, moved and across formats (its flat file gives each
// stretch its look and the link its address; its PDF prints the larger word larger). Needs soffice
// and pdftotext (label interop).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <regex>

#include "deck_saves.h"
#include "velmora/ooxml/pptx_reader.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

constexpr const char* kText = "Plain big red bold and a link here\nSecond slanted serif line under twice wavy";
constexpr const char* kLink = "https://example.org/velmora?a=1&b=2";

const sl::SlideElement* text_box(const sl::Presentation& deck) {
  for (const auto& e : deck.slides.at(0).elements) {
    if (e.text && e.text->starts_with("Plain")) return &e;
  }
  return nullptr;
}

// The marked words and what each mark says, as "words: size colour bold italic serif underline link".
std::vector<std::string> marked(const sl::SlideElement& e) {
  std::vector<std::string> out;
  for (const auto& m : e.text_marks.value_or(std::vector<sl::SlideTextMark>{})) {
    std::string words;
    std::int32_t point = 0;
    for (std::size_t i = 0; i < e.text->size(); ++i) {
      if ((static_cast<unsigned char>((*e.text)[i]) & 0xC0) == 0x80) continue;
      if (point >= m.start && point < m.end) {
        std::size_t j = i + 1;
        while (j < e.text->size() && (static_cast<unsigned char>((*e.text)[j]) & 0xC0) == 0x80) ++j;
        words += e.text->substr(i, j - i);
      }
      ++point;
    }
    std::string says = words + ":";
    if (m.font_size_pt) says += " " + std::to_string(static_cast<int>(std::lround(*m.font_size_pt))) + "pt";
    if (m.color) {
      std::string c = *m.color;
      for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      says += " " + c;
    }
    if (m.bold) says += *m.bold ? " bold" : " plain";
    if (m.italic) says += *m.italic ? " italic" : " upright";
    if (m.font_family) says += m.font_family->find("Serif") != std::string::npos || m.font_family->find("Times") != std::string::npos ? " serif" : " sans";
    if (m.underline) says += " " + *m.underline + " underline";
    if (m.link) says += " " + *m.link;
    out.push_back(says);
  }
  return out;
}

const std::vector<std::string> kMarked = {"big: 40pt", "red: #c00000", "bold: bold", "a link: " + std::string(kLink),
                                          "slanted serif: italic serif", "under: single underline", "twice: double underline",
                                          "wavy: single underline"};

TEST(DeckRunsInterop, LibreOfficeDecksReadWithEachStretchsLookAndLink) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-runs-read");
  ASSERT_TRUE(libreoffice_deck(dir, "runs_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  for (const auto& [format, deck] : {std::pair<std::string, const sl::Presentation*>{"pptx", &*from_pptx}, {"odp", &*from_odp}}) {
    const sl::SlideElement* e = text_box(*deck);
    ASSERT_TRUE(e) << format;
    EXPECT_EQ(*e->text, kText) << format;
    EXPECT_EQ(e->style.font_size_pt, 24) << format;
    EXPECT_FALSE(e->style.bold) << format;
    EXPECT_EQ(marked(*e), kMarked) << format;
  }
  fs::remove_all(dir);
}

// The look LibreOffice gives the span holding exactly `words` (its text style's properties), and
// the address of the link around them; empty where none.
std::string span_look(const std::string& flat, const std::string& words) {
  std::smatch m;
  if (!std::regex_search(flat, m, std::regex("<text:span text:style-name=\"([^\"]+)\">" + words + "</text:span>"))) return {};
  const std::size_t at = flat.find("<style:style style:name=\"" + m[1].str() + "\"");
  if (at == std::string::npos) return {};
  const std::string style = flat.substr(at, flat.find("</style:style>", at) - at);
  std::string out;
  std::smatch p;
  if (std::regex_search(style, p, std::regex(R"re(fo:font-size="([\d.]+)pt")re"))) out += " " + p[1].str() + "pt";
  if (std::regex_search(style, p, std::regex(R"re(fo:color="(#\w+)")re"))) out += " " + p[1].str();
  if (style.find("fo:font-weight=\"bold\"") != std::string::npos) out += " bold";
  if (style.find("fo:font-style=\"italic\"") != std::string::npos) out += " italic";
  if (std::regex_search(style, p, std::regex(R"re(style:text-underline-style="(\w+)")re")) && p[1] != "none") {
    out += style.find("style:text-underline-type=\"double\"") != std::string::npos ? " double underline" : " underline";
  }
  return out;
}

bool linked(const std::string& flat, const std::string& words) {
  return std::regex_search(flat, std::regex("<text:a [^>]*xlink:href=\"https://example.org/velmora\\?a=1&amp;b=2\"[^>]*>(<text:span[^>]*>)?" + words));
}

TEST(DeckRunsInterop, LibreOfficeReadsEachStretchsLookAndLinkFromOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("deck-runs-saves");
  ASSERT_TRUE(libreoffice_deck(dir, "runs_deck.fodp"));
  const auto saves = saves_of_libreoffice_deck(dir, 10, 0);
  ASSERT_FALSE(saves.empty());
  ASSERT_TRUE(convert(dir, "pdf", {"deck.fodp"}));
  const auto original = words(dir / "out/deck.pdf");
  ASSERT_TRUE(original.contains("big") && original.contains("Plain"));
  ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    // Each stretch's own look among what LibreOffice spells out (the face's name is each format's own).
    for (const auto& [stretch, look] :
         {std::pair<std::string, std::string>{"big", " 40pt"}, {"red", " #c00000"}, {"bold", " bold"}, {"slanted serif", " italic"},
          {"under", " underline"}, {"twice", " double underline"}, {"wavy", " underline"}}) {
      const std::string seen = span_look(flat, stretch);
      // What the stretch shares with the rest of the text is left out.
      const std::string own = std::regex_replace(std::regex_replace(seen, std::regex(" 24pt"), ""), std::regex(" #000000"), "");
      EXPECT_EQ(own, look) << name << " " << stretch << ":" << seen;
    }
    EXPECT_TRUE(linked(flat, "a link")) << name;
    const auto printed = words(dir / "out" / (name.substr(0, name.find('.')) + ".pdf"));
    ASSERT_TRUE(printed.contains("big") && printed.contains("Plain")) << name;
    // The larger word prints as much larger than the plain one as in the original.
    EXPECT_NEAR(printed.at("big").height / printed.at("Plain").height, original.at("big").height / original.at("Plain").height, 0.05)
        << name;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
