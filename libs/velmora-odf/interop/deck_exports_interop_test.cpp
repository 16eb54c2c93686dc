// What a deck LibreOffice makes shows in our PDF and handout exports, read from its pptx and odp:
// words of a size, colour, weight, slant or face (typewriter, serif) of their own drawn so
// (poppler finds the same looks word by word as in LibreOffice's own PDF of the deck), underlined
// words over as many lines as LibreOffice draws, links over their words, and a cropped picture
// showing only what is left of it. Needs soffice, pdftohtml and pdftoppm (label interop).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "deck_saves.h"
#include "slides/ppm.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

// How poppler sees one word on the first page: its size, weight, slant, face, colour and link.
struct Look {
  double size = 0;
  bool bold = false, italic = false, mono = false, serif = false;
  std::string colour, link;
};

std::string text_of(const Look& l, double plain_size) {
  char size[32];
  std::snprintf(size, sizeof size, "%.1f", l.size / plain_size);
  return std::string("x") + size + (l.bold ? " bold" : "") + (l.italic ? " italic" : "") + (l.mono ? " mono" : "") + (l.serif ? " serif" : "") + " " +
         l.colour + (l.link.empty() ? "" : " -> " + l.link);
}

// Each word of the first page by its look, as pdftohtml's XML gives it (a word met twice keeps
// its last look: a handout's heading repeats the slide's words above its picture of them).
std::map<std::string, Look> looks(const fs::path& pdf) {
  const std::string xml = run("pdftohtml -xml -i -zoom 4 -f 1 -l 1 -stdout '" + pdf.string() + "'");
  std::map<std::string, Look> fonts;
  const std::regex spec(R"re(<fontspec id="(\d+)" size="([\d.]+)" family="([^"]*)" color="(#[0-9a-fA-F]{6})"/>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), spec); it != std::sregex_iterator(); ++it) {
    const std::string family = (*it)[3];
    Look l;
    l.size = std::stod((*it)[2]);
    l.bold = family.find("Bold") != std::string::npos;
    l.italic = family.find("Italic") != std::string::npos || family.find("Oblique") != std::string::npos;
    l.mono = family.find("Mono") != std::string::npos || family.find("Courier") != std::string::npos;
    // Where Liberation Serif is missing LibreOffice draws Nimbus Roman, poppler's Times.
    l.serif = family.find("Serif") != std::string::npos || family.find("Times") != std::string::npos ||
              family.find("Roman") != std::string::npos;
    l.colour = (*it)[4];
    fonts[(*it)[1]] = l;
  }
  std::map<std::string, Look> out;
  const std::regex text(R"re(<text [^>]*font="(\d+)">(.*?)</text>)re");
  const std::regex piece(R"re(<a href="([^"]*)">|</a>|<b>|</b>|<i>|</i>|[^<\s]+)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), text); it != std::sregex_iterator(); ++it) {
    const Look base = fonts[(*it)[1]];
    const std::string body = (*it)[2];
    Look l = base;
    for (auto p = std::sregex_iterator(body.begin(), body.end(), piece); p != std::sregex_iterator(); ++p) {
      const std::string t = p->str();
      // A link to a page of the same file as "#" and its number, whatever the file is called.
      if (t.starts_with("<a ")) l.link = std::string((*p)[1]).substr(std::string((*p)[1]).find(".html#") == std::string::npos ? 0 : std::string((*p)[1]).find(".html#") + 5);
      else if (t == "</a>") l.link.clear();
      else if (t == "<b>") l.bold = true;
      else if (t == "</b>") l.bold = base.bold;
      else if (t == "<i>") l.italic = true;
      else if (t == "</i>") l.italic = base.italic;
      else out.insert_or_assign(t, l);
    }
  }
  return out;
}

struct Export {
  std::string name;
  std::string (*make)(const sl::Presentation&);
};
const Export kExports[] = {{"pdf", velmora_pdf::exports::export_slides_to_pdf},
                           {"handout", velmora_pdf::exports::export_slides_handout_to_pdf}};

// LibreOffice's pptx and odp of `fodp` read, each as (format, deck); empty with a failure recorded
// where a reading fails.
std::vector<std::pair<std::string, sl::Presentation>> readings(const fs::path& dir) {
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  if (!from_pptx.ok() || !from_odp.ok()) {
    ADD_FAILURE() << "a reading failed";
    return {};
  }
  return {{"pptx", std::move(*from_pptx)}, {"odp", std::move(*from_odp)}};
}

TEST(DeckExportsInterop, WordsKeepTheirLooksAndLinksAsLibreOfficePrintsThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftohtml"}));
  const fs::path dir = scratch("deck-exports-runs");
  ASSERT_TRUE(libreoffice_deck(dir, "run_looks_deck.fodp"));
  ASSERT_TRUE(convert(dir, "pdf", {"deck.fodp"}));
  auto theirs = looks(dir / "out/deck.pdf");
  ASSERT_TRUE(theirs.contains("Plain"));
  // Their own reading of the deck, which the table states once more.
  const std::map<std::string, std::string> want = {
      {"Plain", "x1.0 #000000"},         {"Large", "x1.8 #000000"},
      {"Crimson", "x1.0 #c00000"},       {"Heavy", "x1.0 bold #000000"},
      {"Leaning", "x1.0 italic #000000"}, {"Both", "x1.0 bold italic #000000"},
      {"Typed", "x1.0 mono #000000"},    {"Linked", "x1.0 #000000 -> https://example.org/velmora"},
      {"Bookish", "x1.0 serif #000000"}, {"Stately", "x1.0 bold italic serif #000000"},
  };
  for (const auto& [word, look] : want) EXPECT_EQ(text_of(theirs[word], theirs["Plain"].size), look) << "LibreOffice " << word;
  EXPECT_EQ(theirs["Jump"].link, "#2");
  for (const auto& [format, deck] : readings(dir)) {
    for (const auto& exp : kExports) {
      const fs::path pdf = dir / (format + "-" + exp.name + ".pdf");
      spit(pdf, exp.make(deck));
      auto ours = looks(pdf);
      ASSERT_TRUE(ours.contains("Plain")) << format << " " << exp.name;
      for (const auto& [word, look] : want) {
        EXPECT_EQ(text_of(ours[word], ours["Plain"].size), look) << format << " " << exp.name << " " << word;
      }
      // The jump to the second slide lands on its page: the next one, or this one in the handout.
      EXPECT_EQ(ours["Jump"].link, exp.name == "pdf" ? "#2" : "#1") << format << " " << exp.name;
    }
  }
  fs::remove_all(dir);
}

// A link to another slide stays one through our saves, untouched, moved and across formats:
// LibreOffice's PDF of each save jumps from its words to the second page, the link out of the
// deck beside it kept.
TEST(DeckExportsInterop, SlideJumpsSurviveOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftohtml"}));
  const fs::path dir = scratch("deck-exports-jumps");
  ASSERT_TRUE(libreoffice_deck(dir, "run_looks_deck.fodp"));
  const auto saves = saves_of_libreoffice_deck(dir, 0, 1);
  ASSERT_FALSE(saves.empty());
  ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
  for (const auto& [name, bytes] : saves) {
    auto printed = looks(dir / "out" / (name.substr(0, name.find('.')) + ".pdf"));
    ASSERT_TRUE(printed.contains("Jump")) << name;
    EXPECT_EQ(printed["Jump"].link, "#2") << name;
    EXPECT_EQ(printed["Linked"].link, "https://example.org/velmora") << name;
  }
  fs::remove_all(dir);
}

// How many lines run under the word's whole width on the first page (the last place it is shown),
// as pdftoppm draws the page: rows below the middle of the word's box dark across it, each run of
// such rows one line; -1 where the word is not found.
int lines_under(const fs::path& pdf, const std::string& word) {
  // The page drawn as large as pdftohtml measures it, so that its words' boxes are in pixels.
  const std::string xml = run("pdftohtml -xml -i -zoom 4 -f 1 -l 1 -stdout '" + pdf.string() + "'");
  std::smatch page;
  if (!std::regex_search(xml, page, std::regex(R"re(<page [^>]*height="(\d+)" width="(\d+)")re"))) return -1;
  const std::regex text(R"re(<text top="(\d+)" left="(\d+)" width="(\d+)" height="(\d+)"[^>]*>(?:<[^>]*>)*)re" + word + "<");
  int top = 0, left = 0, width = 0, height = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), text); it != std::sregex_iterator(); ++it) {
    top = std::stoi((*it)[1]), left = std::stoi((*it)[2]), width = std::stoi((*it)[3]), height = std::stoi((*it)[4]);
  }
  if (width == 0) return -1;
  const fs::path stem = pdf.parent_path() / (pdf.stem().string() + "-lines");
  run("pdftoppm -scale-to-x " + page[2].str() + " -scale-to-y " + page[1].str() + " -f 1 -l 1 -gray -x " + std::to_string(left) + " -y " + std::to_string(top + height / 2) + " -W " +
      std::to_string(width) + " -H " + std::to_string(height) + " '" + pdf.string() + "' '" + stem.string() + "'");
  const fs::path pgm = stem.string() + "-1.pgm";
  std::ifstream in(pgm, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), {}};
  fs::remove(pgm);
  std::istringstream head(data);
  std::string magic;
  int w = 0, h = 0, max = 0;
  head >> magic >> w >> h >> max;
  if (magic != "P5" || w < 8 || h < 2) return -1;
  const std::size_t start = static_cast<std::size_t>(head.tellg()) + 1;
  if (data.size() < start + static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return -1;
  int lines = 0;
  bool in_line = false;
  for (int y = 0; y < h; ++y) {
    // The middle of the word's width: its ends may stand a little off the first and last letters.
    int dark = 0;
    for (int x = w / 10; x < w - w / 10; ++x) dark += static_cast<unsigned char>(data[start + static_cast<std::size_t>(y * w + x)]) < 128;
    const bool across = dark >= (w - 2 * (w / 10)) * 9 / 10;
    if (across && !in_line) ++lines;
    in_line = across;
  }
  return lines;
}

// Underlined words are drawn with as many lines under them as LibreOffice prints, read from its
// pptx and odp into our PDF and handout, and LibreOffice prints them so from our saves: lines of
// the words' own, and lines a whole box takes from its styles (an odp's presentation style, a
// pptx's list style, layout placeholder and master text style), which a run may take away.
TEST(DeckExportsInterop, UnderlinedWordsShowTheirLines) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftohtml", "pdftoppm"}));
  struct Case {
    std::string source;  // a flat deck, or the script that writes a pptx by hand
    std::vector<std::pair<std::string, int>> want;
  };
  const Case cases[] = {
      {"underlined_deck.fodp", {{"HHHH", 0}, {"UUUU", 1}, {"DDDD", 2}}},
      {"styled_underline_deck.fodp", {{"UUUU", 1}, {"HHHH", 0}}},
      {"underlined_pptx_make.py", {{"TTTT", 1}, {"DDDD", 2}, {"UUUU", 1}, {"HHHH", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const fs::path dir = scratch("deck-exports-underlines");
    if (c.source.ends_with(".py")) {
      ASSERT_TRUE(hand_written_deck(dir, c.source));
      fs::copy_file(dir / "deck.pptx", dir / "out/deck.pptx");
      ASSERT_TRUE(convert(dir, "pdf", {"deck.pptx"}));
    } else {
      ASSERT_TRUE(libreoffice_deck(dir, c.source));
      ASSERT_TRUE(convert(dir, "pdf", {"deck.fodp"}));
    }
    for (const auto& [word, lines] : c.want) EXPECT_EQ(lines_under(dir / "out/deck.pdf", word), lines) << "LibreOffice " << word;
    for (const auto& [format, deck] : readings(dir)) {
      for (const auto& exp : kExports) {
        const fs::path pdf = dir / (format + "-" + exp.name + ".pdf");
        spit(pdf, exp.make(deck));
        for (const auto& [word, lines] : c.want) EXPECT_EQ(lines_under(pdf, word), lines) << format << " " << exp.name << " " << word;
      }
    }
    const auto saves = saves_of_libreoffice_deck(dir, 0, 1);
    ASSERT_FALSE(saves.empty());
    ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
    for (const auto& [name, bytes] : saves) {
      const fs::path pdf = dir / "out" / (name.substr(0, name.find('.')) + ".pdf");
      for (const auto& [word, lines] : c.want) EXPECT_EQ(lines_under(pdf, word), lines) << name << " " << word;
    }
    fs::remove_all(dir);
  }
}

TEST(DeckExportsInterop, CroppedPicturesShowWhatIsLeftOfThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm"}));
  const fs::path dir = scratch("deck-exports-crops");
  ASSERT_TRUE(libreoffice_deck(dir, "cropped_deck.fodp"));
  ASSERT_TRUE(convert(dir, "pdf", {"deck.fodp"}));
  // Across the frame (2 to 10 cm of the 28 by 15.75 cm page, 2 to 10 cm down) only the picture's
  // red left half shows; the handout draws the slide 272 points wide from (36, 96) of its A4 page.
  const double k = 272.0 / 28;
  struct Where {
    std::string name;
    double page_w, page_h, left, top;
  };
  const Where pdf{"pdf", 28, 15.75, 0, 0}, handout{"handout", 595.28 / k, 841.89 / k, 36 / k, 96 / k};
  auto across = [](const Where& w) {
    std::vector<std::pair<double, double>> at;
    for (int i = 0; i < 8; ++i) at.emplace_back((w.left + 2.5 + i) / w.page_w, (w.top + 6.0) / w.page_h);
    return at;
  };
  auto red = [&](const fs::path& pdf, const Where& w, const std::string& what) {
    const std::string stem = pdf.stem().string();
    run("cd '" + dir.string() + "' && pdftoppm -r 40 -f 1 -l 1 '" + pdf.string() + "' '" + stem + "'");
    const auto pixels = velmora_interop::ppm_pixels(dir / (stem + "-1.ppm"), across(w), true);
    ASSERT_EQ(pixels.size(), 8u) << what;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_TRUE(pixels[i].r > 200 && pixels[i].b < 60)
          << what << " at " << i << ": " << pixels[i].r << " " << pixels[i].g << " " << pixels[i].b;
    }
  };
  red(dir / "out/deck.pdf", pdf, "LibreOffice");
  for (const auto& [format, deck] : readings(dir)) {
    for (const auto& exp : kExports) {
      const fs::path out = dir / (format + "-" + exp.name + ".pdf");
      spit(out, exp.make(deck));
      red(out, exp.name == "pdf" ? pdf : handout, format + " " + exp.name);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
