// Paragraphs and a heading that run from right to left, by their own say or their named style's, in
// a document python-docx writes (and LibreOffice's odt of it), keep their direction through our untouched docx and odt saves: each
// stands where LibreOffice places it in the original, aligned from the right; our PDF export puts
// them at the same side, and draws Hebrew words (in a right-to-left paragraph, with a number and a
// Latin name among them, and between the words of a left-to-right one) in LibreOffice's order. Needs soffice, pdftotext and /usr/bin/python3 with python3-docx (label
// interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/pdf/export/exports.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_ooxml::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";

// The left and right edge of each word of a PDF, in points.
std::map<std::string, std::pair<double, double>> edges(const fs::path& pdf) {
  std::map<std::string, std::pair<double, double>> out;
  const std::string html = run("pdftotext -bbox " + quote(pdf) + " -");
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]+)</word>");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    out.emplace((*it)[3].str(), std::pair{std::stod((*it)[1].str()), std::stod((*it)[2].str())});
  }
  return out;
}

// Each word of the fixture and the side it is aligned to on the page.
enum class Side { left, right, middle };
struct Placed {
  const char* word;
  Side side;
};
const std::vector<Placed> kWords = {{"rtlheading", Side::right}, {"rtlplain", Side::right}, {"ltrplain", Side::left},
                                    {"rtlstart", Side::right},   {"rtlend", Side::left},     {"rtlcentre", Side::middle},
                                    {"rtlstyled", Side::right}};

double edge(const std::pair<double, double>& box, Side side) {
  return side == Side::left ? box.first : side == Side::right ? box.second : (box.first + box.second) / 2;
}

class DocxDirectionInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
    dir_ = fs::temp_directory_path() / ("velmora-docx-direction-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_direction_make.py") + " " + quote(dir_ / "direction.docx"));
    ASSERT_TRUE(fs::exists(dir_ / "direction.docx")) << "python-docx did not write the fixture";
  }
  void TearDown() override {
    if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir_);
  }
  std::string soffice(const std::string& args) {
    return run("cd " + quote(dir_) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir_ / "profile").string() +
               " " + args);
  }
  fs::path dir_;
};

TEST_F(DocxDirectionInterop, RightToLeftParagraphsKeepTheirSideThroughDocxAndOdtSaves) {
  soffice("--convert-to odt --outdir lo direction.docx");
  ASSERT_TRUE(fs::exists(dir_ / "lo/direction.odt"));
  std::string files = " direction.docx";
  for (const char* original : {"direction.docx", "lo/direction.odt"}) {
    const bool odt_in = fs::path(original).extension() == ".odt";
    std::optional<velmora_model::writer::WriterDocument> doc;
    if (odt_in) {
      if (auto read = velmora_odf::odt::read_odt(read_file(dir_ / original)); read.ok()) doc = std::move(read.value());
    } else {
      if (auto read = velmora_ooxml::docx::read_docx(read_file(dir_ / original)); read.ok()) doc = std::move(read.value());
    }
    ASSERT_TRUE(doc) << original;
    const std::string stem = odt_in ? "from-odt" : "from-docx";
    auto docx = velmora_ooxml::docx::write_docx(*doc);
    auto odt = velmora_odf::odt::write_odt(*doc);
    ASSERT_TRUE(docx.ok() && odt.ok()) << original;
    write_file(dir_ / (stem + "-docx.docx"), docx.value());
    write_file(dir_ / (stem + "-odt.odt"), odt.value());
    files += " " + stem + "-docx.docx " + stem + "-odt.odt";
  }
  soffice("--convert-to pdf --outdir out" + files);
  const auto original = edges(dir_ / "out/direction.pdf");
  // The fixture shows what is compared: the right-to-left paragraph starts at the right margin.
  for (const auto& w : kWords) ASSERT_TRUE(original.contains(w.word)) << w.word;
  ASSERT_GT(original.at("rtlplain").first, original.at("ltrplain").second + 200);
  for (const char* saved : {"from-docx-docx", "from-docx-odt", "from-odt-docx", "from-odt-odt"}) {
    SCOPED_TRACE(saved);
    const auto got = edges(dir_ / "out" / (std::string(saved) + ".pdf"));
    for (const auto& w : kWords) {
      ASSERT_TRUE(got.contains(w.word)) << w.word;
      EXPECT_NEAR(edge(got.at(w.word), w.side), edge(original.at(w.word), w.side), 2.0) << w.word;
    }
  }
  // python-docx reads the direction back from our docx.
  const std::string marked = run(std::string(velmora_test::kPython) +
                                 " -c \"import sys, docx; from docx.oxml.ns import qn; "
                                 "print(' '.join(p.text for p in docx.Document(sys.argv[1]).paragraphs "
                                 "if p._p.pPr is not None and p._p.pPr.find(qn('w:bidi')) is not None))\" " +
                                 quote(dir_ / "from-docx-docx.docx"));
  EXPECT_EQ(marked, "rtlheading rtlplain rtlstart rtlend rtlcentre rtlstyled \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD 2024 Velmora "
                    "\u05D6\u05D4 \u05D8\u05E7\u05E1\u05D8\n");
}

// The words of each line that holds one of `firsts`, from left to right as a PDF draws them (a
// Hebrew word's letters as they stand from the left).
std::vector<std::vector<std::string>> lines_holding(const fs::path& pdf, const std::vector<std::string>& firsts) {
  // Words whose tops stand within a few points of each other (faces differ in height) share a line.
  std::map<double, std::map<double, std::string>> by_top;
  const std::string html = run("pdftotext -bbox " + quote(pdf) + " -");
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]+)</word>");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    by_top[std::stod((*it)[2].str())].emplace(std::stod((*it)[1].str()), (*it)[3].str());
  }
  std::vector<std::map<double, std::string>> rows;
  double row_top = -100;
  for (const auto& [top, words] : by_top) {
    if (top - row_top > 6) {
      rows.emplace_back();
      row_top = top;
    }
    rows.back().insert(words.begin(), words.end());
  }
  std::vector<std::vector<std::string>> out;
  for (const auto& row : rows) {
    std::vector<std::string> words;
    for (const auto& [x, w] : row) words.push_back(w);
    if (std::any_of(firsts.begin(), firsts.end(), [&](const std::string& f) { return std::find(words.begin(), words.end(), f) != words.end(); })) {
      out.push_back(words);
    }
  }
  return out;
}

// Our PDF export aligns the same paragraphs to the side LibreOffice prints them at.
TEST_F(DocxDirectionInterop, RightToLeftParagraphsStandAtTheirSideInThePdfExport) {
  soffice("--convert-to pdf --outdir out direction.docx");
  auto doc = velmora_ooxml::docx::read_docx(read_file(dir_ / "direction.docx"));
  ASSERT_TRUE(doc.ok());
  write_file(dir_ / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(doc.value()));
  const auto theirs = edges(dir_ / "out/direction.pdf");
  const auto ours = edges(dir_ / "ours.pdf");
  for (const auto& w : kWords) {
    ASSERT_TRUE(theirs.contains(w.word) && ours.contains(w.word)) << w.word;
    // The words' own widths differ with the face: the middle of a centred line moves by a few points.
    EXPECT_NEAR(edge(ours.at(w.word), w.side), edge(theirs.at(w.word), w.side), w.side == Side::middle ? 6.0 : 2.0) << w.word;
  }
  const std::vector<std::string> firsts = {"Velmora", "Opening"};
  const auto want = lines_holding(dir_ / "out/direction.pdf", firsts);
  // The fixture shows what is compared: the first Hebrew word stands at the right of its paragraph.
  ASSERT_EQ(want.size(), 2u);
  ASSERT_EQ(want[0].back(), "\u05DD\u05D5\u05DC\u05E9");
  EXPECT_EQ(lines_holding(dir_ / "ours.pdf", firsts), want);
  EXPECT_NEAR(ours.at("Velmora").first - ours.at("2024").first, theirs.at("Velmora").first - theirs.at("2024").first, 25.0);
}

}  // namespace
