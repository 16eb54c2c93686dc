// A deck LibreOffice makes from a flat document (a title of two lines, a subtitle of three with
// a tab and kept spaces, notes of two paragraphs, a list shrunk to fit its box, a picture on the
// master page, a tiled picture background) opens with its lines, its shrink and the master's
// picture; saved unedited and saved with every element moved, LibreOffice reads the same text
// from it as from the original; saves after the first are byte for byte the same. Needs soffice
// (label interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "interop_util.h"
#include "slides/lines_deck.h"
#include "slides/lo_deck_text.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_ooxml::pptx;
using velmora_interop::lo_deck_text;
using velmora_ooxml::interop::read_file;
using velmora_ooxml::interop::run;
using velmora_ooxml::interop::write_file;

std::string save(const Presentation& deck) {
  auto bytes = write_pptx(deck);
  EXPECT_TRUE(bytes.ok()) << bytes.error().message();
  return bytes.ok() ? bytes.value() : std::string();
}

TEST(PptxLinesInterop, LibreOfficeReadsTheSameLinesFromOurSave) {
  const fs::path dir = fs::temp_directory_path() / ("velmora-pptx-lines-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string soffice = "cd '" + dir.string() + "' && soffice -env:UserInstallation=file://" +
                              (dir / "profile").string() + " --headless ";
  fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "tests/interop/slides/lines.fodp", dir / "deck.fodp");
  run(soffice + "--convert-to pptx deck.fodp");
  const std::string original = read_file(dir / "deck.pptx");
  ASSERT_FALSE(original.empty()) << "LibreOffice (soffice) made no deck";

  auto read = read_pptx(original);
  ASSERT_TRUE(read.ok()) << read.error().message();
  const Presentation& deck = read.value();
  velmora_interop::expect_lines_deck(deck);

  const std::string saved = save(deck);
  Presentation moved = deck;
  for (auto& s : moved.slides) {
    for (auto& e : s.elements) e.x_pt += 1;
  }
  write_file(dir / "saved.pptx", saved);
  write_file(dir / "moved.pptx", save(moved));
  run(soffice + "--convert-to fodp --outdir back deck.pptx saved.pptx moved.pptx");
  const auto want = lo_deck_text(read_file(dir / "back/deck.fodp"));
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(want[0].notes, "First note line\nSecond note line");
  EXPECT_EQ(lo_deck_text(read_file(dir / "back/saved.fodp")), want) << "saved unedited";
  EXPECT_EQ(lo_deck_text(read_file(dir / "back/moved.fodp")), want) << "saved with every slide written anew";
  // The master's picture stays on the master: LibreOffice finds as many pictures as in its own deck.
  auto pictures = [](const std::string& fodp) {
    std::size_t n = 0;
    for (auto at = fodp.find("<draw:image"); at != std::string::npos; at = fodp.find("<draw:image", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(pictures(read_file(dir / "back/moved.fodp")), pictures(read_file(dir / "back/deck.fodp")));
  // The list shrunk to fit is shrunk in LibreOffice's reading of our slides too, at the size its
  // own deck gives it.
  auto shrinks = [](const std::string& fodp) {
    std::size_t n = 0;
    for (auto at = fodp.find("shrink-to-fit=\"true\""); at != std::string::npos; at = fodp.find("shrink-to-fit=\"true\"", at + 1)) ++n;
    return n;
  };
  EXPECT_GT(shrinks(read_file(dir / "back/deck.fodp")), 0u);
  EXPECT_EQ(shrinks(read_file(dir / "back/moved.fodp")), shrinks(read_file(dir / "back/deck.fodp")));
  // Read back, the rewritten slides keep the file's shrink and the size shown.
  auto reread = read_pptx(save(moved));
  ASSERT_TRUE(reread.ok());
  std::size_t fitted = 0;
  for (std::size_t k = 0; k < moved.slides.size(); ++k) {
    for (std::size_t i = 0; i < moved.slides[k].elements.size(); ++i) {
      const auto& was = moved.slides[k].elements[i].style;
      const auto& now = reread.value().slides.at(k).elements.at(i).style;
      EXPECT_EQ(now.text_fit, was.text_fit);
      EXPECT_NEAR(now.font_size_pt, was.font_size_pt, 0.01);
      if (was.text_fit && was.text_fit->font_scale == 0.43) ++fitted;
    }
  }
  EXPECT_EQ(fitted, 1u) << "LibreOffice's deck shrinks its list to 43%";

  auto again = read_pptx(saved);
  ASSERT_TRUE(again.ok());
  const std::string second = save(again.value());
  auto third = read_pptx(second);
  ASSERT_TRUE(third.ok());
  EXPECT_TRUE(save(third.value()) == second) << "a third save differs from the second";
  fs::remove_all(dir);
}

}  // namespace
