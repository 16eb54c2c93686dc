// Paragraph spacing in our PDF export against LibreOffice's print of the same file: the height of
// lines at single, 1.15 and double spacing, at an exact and a least height; the space before and
// after paragraphs (in a docx the larger of the two between paragraphs, in an odt both); none
// before a paragraph the text flowed onto a new page with, kept on the first page and after a page
// break; headings and paragraphs spaced by their styles, none between two paragraphs of a style
// that leaves it out; the left edge of each line, paragraphs and headings at their indents, first
// lines further in or hanging out, a list's items not indented by their style as well, their
// numbers beside their first lines. Fixtures: a docx python-docx writes, an odt LibreOffice makes of lo_spacing.fodt.
// Needs soffice, pdftotext and /usr/bin/python3 with python3-docx (label interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/pdf/export/exports.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_ooxml::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";

// Where a word of a PDF stands: the page it is on (from 1), the top and left of its letters in points.
struct Place {
  int page = 0;
  double top = 0, left = 0;
};

std::map<std::string, Place> tops(const fs::path& pdf) {
  std::map<std::string, Place> out;
  const std::string html = run("pdftotext -bbox " + quote(pdf) + " -");
  const std::regex item("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]+)</word>");
  int page = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), item), end; it != end; ++it) {
    if (!(*it)[3].matched) {
      ++page;
      continue;
    }
    out.emplace((*it)[3].str(), Place{page, std::stod((*it)[2].str()), std::stod((*it)[1].str())});
  }
  return out;
}

struct Case {
  std::string name;
  std::string file;  // in the scratch folder
};

TEST(DocxSpacingExport, LinesAndParagraphsStandWhereLibreOfficePrintsThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const fs::path dir = fs::temp_directory_path() / ("velmora-docx-spacing-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* kind : {"pitch", "tops", "headings", "styles", "indents"}) {
    run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_spacing_make.py") + " " + quote(dir / (std::string(kind) + ".docx")) +
        " " + kind);
  }
  fs::copy_file(kHere / "lo_spacing.fodt", dir / "native.fodt");
  const std::string convert = "cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" +
                              (dir / "profile").string() + " --convert-to ";
  run(convert + "odt --outdir made native.fodt");
  run(convert + "pdf --outdir printed pitch.docx tops.docx headings.docx styles.docx indents.docx made/native.odt");
  const Case cases[] = {
      {"pitch", "pitch.docx"}, {"tops", "tops.docx"}, {"headings", "headings.docx"}, {"styles", "styles.docx"}, {"indents", "indents.docx"}, {"native", "made/native.odt"}};
  // Each print's words by case, LibreOffice's and ours.
  std::map<std::string, std::map<std::string, Place>> want, got;
  for (const Case& c : cases) {
    const std::string bytes = read_file(dir / c.file);
    std::string pdf;
    if (c.file.ends_with(".odt")) {
      auto doc = velmora_odf::odt::read_odt(bytes);
      ASSERT_TRUE(doc.ok()) << c.name;
      pdf = velmora_pdf::exports::export_writer_to_pdf(doc.value());
    } else {
      auto doc = velmora_ooxml::docx::read_docx(bytes);
      ASSERT_TRUE(doc.ok()) << c.name;
      pdf = velmora_pdf::exports::export_writer_to_pdf(doc.value());
    }
    write_file(dir / (c.name + "-ours.pdf"), pdf);
    want[c.name] = tops(dir / "printed" / (c.name + ".pdf"));
    got[c.name] = tops(dir / (c.name + "-ours.pdf"));
  }
  // The two prints set the tops of their letters apart by a share of the size (their fonts'
  // boxes differ): that share comes from the first line, at the top margin in both, of 11 points.
  ASSERT_TRUE(want["pitch"].contains("Single0") && got["pitch"].contains("Single0"));
  const double want_share = (want["pitch"].at("Single0").top - 72) / 11;
  const double got_share = (got["pitch"].at("Single0").top - 72) / 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixtures show what is compared: their words on LibreOffice's pages.
    ASSERT_GT(want[c.name].size(), 5u);
    for (const auto& [word, place] : want[c.name]) {
      if (word.starts_with("Fill") && word != "Fill0" && word != "Fill49") continue;
      if (!std::isalpha(static_cast<unsigned char>(word[0]))) continue;  // a list's bullets
      ASSERT_TRUE(got[c.name].contains(word)) << word;
      // The headings' sizes are the template's heading styles'.
      const double size = word.starts_with("Large") ? 20 : word == "Chapter" || word == "Another" ? 14 : word == "Section" ? 13 : 11;
      const Place& ours = got[c.name].at(word);
      // A list's items stand at our own list's indent, a few points from LibreOffice's, and never
      // add their style's (36 points) to it.
      if (word.starts_with("Item")) {
        EXPECT_LT(ours.left, place.left + 12) << word << " indented twice";
        continue;
      }
      EXPECT_EQ(ours.page, place.page) << word << " on another page";
      EXPECT_NEAR(ours.top - got_share * size, place.top - want_share * size, 1.5) << word;
      EXPECT_NEAR(ours.left, place.left, 1.5) << word << " across";
    }
  }
  // A numbered item's number stands beside its text's first line, below the item's space before.
  for (const auto& [label, word] : {std::pair{"1.", "Itemthree"}, std::pair{"2.", "Itemfour"}}) {
    for (auto* print : {&want["indents"], &got["indents"]}) {
      ASSERT_TRUE(print->contains(label) && print->contains(word)) << label << (print == &got["indents"] ? " ours" : "");
      EXPECT_NEAR(print->at(label).top, print->at(word).top, 1) << label << (print == &got["indents"] ? " ours" : "");
    }
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

}  // namespace
