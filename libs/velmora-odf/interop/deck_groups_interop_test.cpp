// Shapes a deck LibreOffice makes holds in groups, one inside another: read with their groups from
// its pptx and odp, and LibreOffice finds the same groups, holding the same shapes in the same
// places, in our saves, untouched, moved and across formats. Needs soffice and pdftotext (label
// interop).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "deck_saves.h"
#include "velmora/ooxml/pptx_reader.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

// Each element of the slide's own by the groups it stands in ("-" for none).
std::vector<std::string> groups(const sl::Presentation& deck) {
  std::vector<std::string> out;
  for (const auto& e : deck.slides.at(0).elements) {
    if (!sl::from_design(e)) out.push_back(e.group.value_or("-"));
  }
  return out;
}

// The groups of a flat file's first page (its notes left out): "(" where one opens, ")" where it
// closes, "e" for a shape or frame.
std::string nesting(const std::string& flat) {
  const std::size_t body = flat.find("<office:body>");
  if (body == std::string::npos) return {};
  const std::string page = flat.substr(body, flat.find("<presentation:notes", body) - body);
  std::string out;
  const std::regex token(R"re(<draw:g[ >]|</draw:g>|<draw:custom-shape[ >]|<draw:frame[ >]|<draw:rect[ >]|<draw:ellipse[ >])re");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), token); it != std::sregex_iterator(); ++it) {
    const std::string t = it->str();
    out += t == "</draw:g>" ? ")" : t.starts_with("<draw:g") ? "(" : "e";
  }
  return out;
}

TEST(DeckGroupsInterop, LibreOfficeDecksReadWithTheirGroups) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-groups-read");
  ASSERT_TRUE(libreoffice_deck(dir, "grouped_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {"g1", "g1/g2", "g1/g2", "-"};
  EXPECT_EQ(groups(*from_pptx), want) << "pptx";
  EXPECT_EQ(groups(*from_odp), want) << "odp";
  fs::remove_all(dir);
}

TEST(DeckGroupsInterop, LibreOfficeFindsTheGroupsInOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("deck-groups-saves");
  ASSERT_TRUE(libreoffice_deck(dir, "grouped_deck.fodp"));
  const auto saves = saves_of_libreoffice_deck(dir, 0, 1);
  ASSERT_FALSE(saves.empty());
  ASSERT_TRUE(convert(dir, "pdf", {"deck.fodp"}));
  const auto original = words(dir / "out/deck.pdf");
  ASSERT_TRUE(original.contains("Inner") && original.contains("Loose"));
  ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_EQ(nesting(flat), "(e(ee))e") << name;
    // Grouped, the words stay where they were (a point lower in the moved deck), give or take
    // the little our text boxes differ by across formats.
    const auto printed = words(dir / "out" / (name.substr(0, name.find('.')) + ".pdf"));
    for (const std::string word : {"Inner", "Loose"}) {
      ASSERT_TRUE(printed.contains(word)) << name << " " << word;
      EXPECT_NEAR(printed.at(word).x, original.at(word).x, 3) << name << " " << word;
      EXPECT_NEAR(printed.at(word).y, original.at(word).y + (name == "pptx_moved.pptx" ? 1 : 0), 3) << name << " " << word;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
