// A deck LibreOffice makes whose master page shows a footer and the slide number on every slide:
// LibreOffice prints both on each page of our saves of its odp and pptx, untouched, moved and each
// saved as the other format (its PDF text holds the footer and the page's number). Needs soffice
// and pdftotext (label interop).
#include <gtest/gtest.h>

#include <regex>

#include "deck_saves.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;

// The footer and number lines of each page of a PDF, in order.
std::vector<std::string> footer_lines(const std::string& text) {
  std::vector<std::string> out;
  const std::regex line(R"re(Quarterly review footer\s+(\d+))re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
    out.push_back("footer " + (*it)[1].str());
  }
  return out;
}

TEST(DeckFootersInterop, LibreOfficePrintsTheFooterAndNumberOfEachSlideOfOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("deck-footers");
  ASSERT_TRUE(libreoffice_deck(dir, "footer_deck.fodp"));
  const auto saves = saves_of_libreoffice_deck(dir, 0, 1);
  ASSERT_FALSE(saves.empty());
  ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
  for (const std::string& name : names_of(saves)) {
    const std::string stem = name.substr(0, name.find('.'));
    const std::string text = run("pdftotext -layout '" + (dir / "out" / (stem + ".pdf")).string() + "' -");
    EXPECT_EQ(footer_lines(text), (std::vector<std::string>{"footer 1", "footer 2"})) << name << ":\n" << text;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
