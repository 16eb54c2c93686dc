// Bulleted, nested and numbered lines and text that must not wrap, both ways: LibreOffice's pptx
// of a deck reads with each line's level and bullet, and LibreOffice shows our pptx save with
// the bullets and numbers, the levels as nested lists and the unwrapped line whole. Needs
// soffice and pdftotext (label interop).
#include <gtest/gtest.h>

#include <regex>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

namespace velmora_ooxml::pptx {
namespace {

namespace fs = std::filesystem;
using velmora_model::slides::Presentation;
using velmora_model::slides::Slide;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideParagraph;
using interop::quote;
using interop::read_file;
using interop::run;

fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("velmora-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string soffice(const fs::path& dir, const std::string& target, const std::string& file) {
  return run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" +
             (dir / "profile").string() + " --convert-to " + target + " --outdir out " + quote(file));
}

TEST(PptxListsInterop, LibreOfficeDeckReadsWithLevelsAndBullets) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("pptx-lists-read");
  fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop/look_deck.fodp", dir / "deck.fodp");
  soffice(dir, "pptx", "deck.fodp");
  auto deck = read_pptx(read_file(dir / "out/deck.pptx"));
  ASSERT_TRUE(deck.ok());
  ASSERT_GE(deck->slides.size(), 2u);
  auto listed = [](const Slide& s) -> const SlideElement* {
    for (const auto& e : s.elements) {
      if (e.paragraphs) return &e;
    }
    return nullptr;
  };
  const SlideElement* bullets = listed(deck->slides[0]);
  ASSERT_TRUE(bullets);
  EXPECT_EQ(*bullets->text, "Alpha point\nBeta detail\nGamma point");
  ASSERT_EQ(bullets->paragraphs->size(), 3u);
  const auto& p = *bullets->paragraphs;
  EXPECT_EQ(p[0].level, 0);
  EXPECT_EQ(p[1].level, 1);
  EXPECT_EQ(p[2].level, 0);
  EXPECT_EQ(p[0].bullet, "\xE2\x97\x8F");
  EXPECT_EQ(p[1].bullet, "\xE2\x80\x93");
  const SlideElement* numbers = listed(deck->slides[1]);
  ASSERT_TRUE(numbers);
  EXPECT_EQ(numbers->paragraphs->at(0).numbering, "arabicPeriod");
  EXPECT_EQ(numbers->paragraphs->at(1).numbering, "arabicPeriod");
  fs::remove_all(dir);
}

SlideElement box(double y, std::string text) {
  SlideElement e;
  e.id = "e" + std::to_string(static_cast<int>(y));
  e.kind = SlideElementKind::textBox;
  e.x_pt = 40;
  e.y_pt = y;
  e.width_pt = 500;
  e.height_pt = 150;
  e.text = std::move(text);
  e.style.text_color = "#000000";
  return e;
}

TEST(PptxListsInterop, LibreOfficeShowsOurListsAndUnwrappedText) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("pptx-lists-write");
  Presentation deck;
  deck.theme.background = "#ffffff";
  Slide s;
  s.id = "s1";
  s.title = "Lists";
  s.layout = "blank";
  SlideElement list = box(20, "Alpha point\nBeta detail\nGamma point\nFirst step\nSecond step\nClosing words");
  list.paragraphs = std::vector<SlideParagraph>{{0, "\xE2\x80\xA2", std::nullopt},
                                                {1, "\xE2\x80\x93", std::nullopt},
                                                {0, "\xE2\x80\xA2", std::nullopt},
                                                {0, std::nullopt, "arabicPeriod"},
                                                {0, std::nullopt, "arabicPeriod"}};
  SlideElement narrow = box(400, "Thank you \xE2\x80\x93 questions?");
  narrow.width_pt = 60;
  narrow.height_pt = 30;
  narrow.style.no_wrap = true;
  narrow.style.auto_grow = true;
  s.elements = {list, narrow};
  deck.slides = {s};
  auto bytes = write_pptx(deck);
  ASSERT_TRUE(bytes.ok());
  interop::write_file(dir / "ours.pptx", *bytes);
  soffice(dir, "pdf", "ours.pptx");
  soffice(dir, "fodp", "ours.pptx");

  const std::string text = run("pdftotext -layout " + quote(dir / "out/ours.pdf") + " -");
  for (const char* want : {"\xE2\x80\xA2", "\xE2\x80\x93", "1.", "2.", "Thank you \xE2\x80\x93 questions?"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  // The closing line is plain: no third number before it.
  EXPECT_EQ(text.find("3."), std::string::npos) << text;
  const std::string flat = read_file(dir / "out/ours.fodp");
  EXPECT_TRUE(std::regex_search(flat, std::regex(R"(<text:list>\s*<text:list-item>\s*<text:p[^>]*>(<text:span[^>]*>)?Beta detail)"))) << flat;
  EXPECT_NE(flat.find("fo:wrap-option=\"no-wrap\""), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_ooxml::pptx
