// A table cell with margins of its own, lists in table cells, and a table whose grid gives no widths, in a document python-docx
// writes (and LibreOffice's odt of it), keep their words where LibreOffice places them through
// our untouched docx and odt saves; our PDF export shows each item of those lists with its label. Needs soffice, pdftotext and /usr/bin/python3 with
// python3-docx (label interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <regex>
#include <sstream>
#include <algorithm>
#include <cmath>
#include <cstdio>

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

// Where LibreOffice prints each word of a PDF: its left and top edge in points.
std::map<std::string, std::pair<double, double>> places(const fs::path& pdf) {
  std::map<std::string, std::pair<double, double>> out;
  const std::string html = run("pdftotext -bbox " + quote(pdf) + " -");
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]+)</word>");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    out.emplace((*it)[3].str(), std::pair{std::stod((*it)[1].str()), std::stod((*it)[2].str())});
  }
  return out;
}

TEST(DocxCellsInterop, ACellsOwnMarginsKeepItsWordsInPlace) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const fs::path dir = fs::temp_directory_path() / ("velmora-docx-cells-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_cells_make.py") + " " + quote(dir / "original.docx"));
  auto doc = velmora_ooxml::docx::read_docx(read_file(dir / "original.docx"));
  ASSERT_TRUE(doc.ok());
  auto docx = velmora_ooxml::docx::write_docx(doc.value());
  auto odt = velmora_odf::odt::write_odt(doc.value());
  ASSERT_TRUE(docx.ok() && odt.ok());
  // Named apart: LibreOffice names each PDF after its file's stem.
  write_file(dir / "saved-docx.docx", docx.value());
  write_file(dir / "saved-odt.odt", odt.value());
  run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
      " --convert-to pdf --outdir out original.docx saved-docx.docx saved-odt.odt");
  const auto original = places(dir / "out/original.pdf");
  // The fixture shows what is compared: the first cell's words stand an inch in from its border.
  ASSERT_TRUE(original.contains("genişkenar") && original.contains("darkenar"));
  ASSERT_GT(original.at("genişkenar").first - 72, 36.0);
  for (const char* saved : {"saved-docx.docx", "saved-odt.odt"}) {
    SCOPED_TRACE(saved);
    const auto got = places(dir / "out" / fs::path(saved).replace_extension(".pdf"));
    // The cell's own words; LibreOffice also moves the row's other cells down by the cell's top
    // margin, which the saves do not (yet) do.
    const char* word = "genişkenar";
    ASSERT_TRUE(got.contains(word));
    EXPECT_NEAR(got.at(word).first, original.at(word).first, 1.0);
    EXPECT_NEAR(got.at(word).second, original.at(word).second, 1.0);
    // The next cell's words stand as far across: the table keeps its columns' widths.
    ASSERT_TRUE(got.contains("darkenar"));
    EXPECT_NEAR(got.at("darkenar").first, original.at("darkenar").first, 1.0);
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

// A table whose first cell sets its own margins, and one whose cells take the table's, made by
// python-docx: our PDF export prints each cell's words as far in from its borders as LibreOffice
// prints them.
TEST(DocxCellsInterop, CellMarginsInsetTheirWordsInThePdfExport) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  struct Case {
    const char* kind;
    double first_in;  // how far LibreOffice prints the first cell's words in from the page's text, in points
  };
  // Word's tables stand out into the margin by their cells' left room: one whose cells all leave
  // half an inch keeps its words in line with the text.
  for (const Case& c : {Case{"cell", 72 - 5.4}, Case{"table", 0}}) {
    SCOPED_TRACE(c.kind);
    const fs::path dir = fs::temp_directory_path() / ("velmora-docx-cell-margins-" + std::string(c.kind) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_cells_make.py") + " " + quote(dir / "original.docx") + " " +
        c.kind);
    run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
        " --convert-to pdf --outdir out original.docx");
    auto doc = velmora_ooxml::docx::read_docx(read_file(dir / "original.docx"));
    ASSERT_TRUE(doc.ok());
    write_file(dir / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(doc.value()));
    const auto theirs = places(dir / "out/original.pdf");
    const auto ours = places(dir / "ours.pdf");
    // The fixture shows what is compared.
    ASSERT_TRUE(theirs.contains("genişkenar") && theirs.contains("darkenar") && theirs.contains("sonra"));
    ASSERT_NEAR(theirs.at("genişkenar").first - theirs.at("sonra").first, c.first_in, 2.0);
    for (const char* word : {"genişkenar", "darkenar", "sonra"}) {
      ASSERT_TRUE(ours.contains(word)) << word;
      EXPECT_NEAR(ours.at(word).first, theirs.at(word).first, 2.0) << word;
    }
    // Down the page, below the cell's top room (both pages' text starts an inch down).
    EXPECT_NEAR(ours.at("genişkenar").second, theirs.at("genişkenar").second, 3.0);
    if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
  }
}

// Items of lists in cells each keep their own line and label: bullets under a cell's first
// words, numbers beside them, and bullets that start a cell ended by plain words; Word's list
// items in "List Paragraph" keep standing without space between them.
TEST(DocxCellsInterop, ListsInCellsKeepTheirItemsApartAndLabelled) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const fs::path dir = fs::temp_directory_path() / ("velmora-docx-cell-lists-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_cell_lists_make.py") + " " + quote(dir / "lists.docx"));
  ASSERT_TRUE(fs::exists(dir / "lists.docx")) << "python-docx did not write the fixture";
  const std::string profile = " -env:UserInstallation=file://" + (dir / "profile").string();
  // LibreOffice's own odt and docx of it are originals too.
  run("cd " + quote(dir) + " && timeout 300 soffice --headless" + profile + " --convert-to odt --outdir lo lists.docx");
  ASSERT_TRUE(fs::exists(dir / "lo/lists.odt"));
  run("cd " + quote(dir) + "/lo && timeout 300 soffice --headless" + profile + " --convert-to docx:\"MS Word 2007 XML\" --outdir again lists.odt");
  ASSERT_TRUE(fs::exists(dir / "lo/again/lists.docx"));
  std::vector<std::string> names;
  for (const char* original : {"lists.docx", "lo/lists.odt", "lo/again/lists.docx"}) {
    const bool odt_in = fs::path(original).extension() == ".odt";
    auto doc = odt_in ? velmora_odf::odt::read_odt(read_file(dir / original)).value()
                      : velmora_ooxml::docx::read_docx(read_file(dir / original)).value();
    const std::string stem = odt_in ? "from-odt" : original == std::string("lists.docx") ? "from-docx" : "from-lo-docx";
    write_file(dir / (stem + "-docx.docx"), velmora_ooxml::docx::write_docx(doc).value());
    write_file(dir / (stem + "-odt.odt"), velmora_odf::odt::write_odt(doc).value());
    names.push_back(stem + "-docx.docx");
    names.push_back(stem + "-odt.odt");
  }
  std::string files = " lists.docx lo/lists.odt";
  for (const auto& n : names) files += " " + n;
  run("cd " + quote(dir) + " && timeout 300 soffice --headless" + profile + " --convert-to pdf --outdir out" + files);
  const auto original = places(dir / "out/lists.pdf");
  const char* items[] = {"apple", "pear", "plum", "wash", "cut", "serve", "alpha", "beta", "closing", "After",
                         "wordone", "wordinner", "wordtwo", "Last"};
  // The fixture shows what is compared: each item on a line of its own, after its label.
  for (const char* w : items) ASSERT_TRUE(original.contains(w)) << w;
  ASSERT_LT(original.at("apple").second, original.at("pear").second);
  // Word's list items stand without space between them, the paragraph after them below a space.
  ASSERT_LT(original.at("wordtwo").second - original.at("wordinner").second, 16);
  ASSERT_GT(original.at("Last").second - original.at("wordtwo").second, 20);
  ASSERT_GT(original.at("apple").first, original.at("Fruit").first + 5);
  for (const auto& saved : names) {
    SCOPED_TRACE(saved);
    const auto got = places(dir / "out" / fs::path(saved).replace_extension(".pdf"));
    for (const char* w : items) {
      ASSERT_TRUE(got.contains(w)) << w;
      EXPECT_NEAR(got.at(w).first, original.at(w).first, 1.5) << w;
      EXPECT_NEAR(got.at(w).second, original.at(w).second, 1.5) << w;
    }
    for (const char* label : {"1.", "2.", "3."}) EXPECT_TRUE(got.contains(label)) << label;
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

// Our PDF export of the same cells shows each paragraph and list item on a line of its own, with
// its bullet or number, as the document's original reads.
TEST(DocxCellsInterop, ListsInCellsShowTheirItemsInThePdfExport) {
  ASSERT_TRUE(velmora_test::installed({"pdftotext"}, {"docx"}));
  const fs::path dir = fs::temp_directory_path() / ("velmora-docx-cell-lists-pdf-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_cell_lists_make.py") + " " + quote(dir / "lists.docx"));
  ASSERT_TRUE(fs::exists(dir / "lists.docx")) << "python-docx did not write the fixture";
  auto doc = velmora_ooxml::docx::read_docx(read_file(dir / "lists.docx"));
  ASSERT_TRUE(doc.ok());
  write_file(dir / "lists.pdf", velmora_pdf::exports::export_writer_to_pdf(doc.value()));
  std::vector<std::string> lines;
  std::istringstream text(run("pdftotext -layout " + quote(dir / "lists.pdf") + " -"));
  for (std::string line; std::getline(text, line);) {
    // Cells side by side: each cell's part of the line, its runs of spaces closed up.
    static const std::regex gap(" {3,}");
    for (std::sregex_token_iterator it(line.begin(), line.end(), gap, -1), end; it != end; ++it) {
      std::string part = std::regex_replace(it->str(), std::regex("^ +| +$"), "");
      if (!part.empty()) lines.push_back(std::regex_replace(part, std::regex(" +"), " "));
    }
  }
  auto index = [&](const std::string& want) {
    return static_cast<int>(std::find(lines.begin(), lines.end(), want) - lines.begin());
  };
  const int n = static_cast<int>(lines.size());
  // Each item on its own line after its label, in order under its cell's first words.
  const std::vector<std::vector<std::string>> cells = {{"Fruit", "\u2022 apple", "\u2022 pear", "\u2022 plum"},
                                                       {"Steps", "1. wash", "2. cut", "3. serve"},
                                                       {"\u2022 alpha", "\u2022 beta", "closing words"}};
  for (const auto& cell : cells) {
    int last = -1;
    for (const auto& want : cell) {
      const int at = index(want);
      ASSERT_LT(at, n) << want << " in: " << ::testing::PrintToString(lines);
      EXPECT_GT(at, last) << want;
      last = at;
    }
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

// Each word of a PDF in reading order of pdftotext: its box in points.
struct Word {
  std::string text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::vector<Word> words(const fs::path& pdf) {
  std::vector<Word> out;
  const std::string html = run("pdftotext -bbox " + quote(pdf) + " -");
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]+)</word>");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    out.push_back({(*it)[5].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str()),
                   std::stod((*it)[4].str())});
  }
  return out;
}

// The colour of the first page at a point, rendered by poppler at one pixel a point.
std::string colour_at(const fs::path& pdf, double x, double y) {
  const std::string ppm = run("pdftoppm -r 72 -f 1 -l 1 -x " + std::to_string(static_cast<int>(x)) + " -y " +
                              std::to_string(static_cast<int>(y)) + " -W 1 -H 1 " + quote(pdf));
  if (ppm.size() < 3) return "?";
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", static_cast<unsigned char>(ppm[ppm.size() - 3]),
                static_cast<unsigned char>(ppm[ppm.size() - 2]), static_cast<unsigned char>(ppm[ppm.size() - 1]));
  return hex;
}

// Words in cells keep their faces, their lines' alignment and their cell's fill in our PDF
// export as in LibreOffice's PDF of the original.
TEST(DocxCellsInterop, CellsKeepTheLooksOfTheirWordsInThePdfExport) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "pdftoppm"}, {"docx"}));
  const fs::path dir = fs::temp_directory_path() / ("velmora-docx-cell-looks-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_cell_looks_make.py") + " " + quote(dir / "looks.docx"));
  ASSERT_TRUE(fs::exists(dir / "looks.docx")) << "python-docx did not write the fixture";
  auto doc = velmora_ooxml::docx::read_docx(read_file(dir / "looks.docx"));
  ASSERT_TRUE(doc.ok());
  write_file(dir / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(doc.value()));
  run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
      " --convert-to pdf --outdir out looks.docx");
  for (const fs::path& pdf : {dir / "out/looks.pdf", dir / "ours.pdf"}) {
    SCOPED_TRACE(pdf.filename().string());
    const std::vector<Word> got = words(pdf);
    auto find = [&](const std::string& text, int nth = 0) -> const Word* {
      for (const Word& w : got) {
        if (w.text == text && nth-- == 0) return &w;
      }
      return nullptr;
    };
    const Word* bold = find("Kalınca");
    const Word* plain = find("Kalınca", 1);
    const Word* left = find("solda");
    const Word* right = find("sağda");
    const Word* filled = find("sarıda");
    const Word* centred = find("ortada");
    ASSERT_TRUE(bold && plain && left && right && filled && centred) << run("pdftotext -layout " + quote(pdf) + " -");
    struct Case {
      const char* what;
      bool holds;
    };
    // Two columns alike: the second's words start a column's width after the first's.
    const double pitch = filled->x0 - left->x0;
    const Case cases[] = {
        {"the bold word is drawn wider than the same word plain", bold->x1 - bold->x0 > 1.05 * (plain->x1 - plain->x0)},
        {"the right-aligned word ends at its column's right",
         right->x1 > left->x0 + pitch - 20 && right->x1 < left->x0 + pitch},
        {"the centred word stands in the middle of its column",
         std::abs((centred->x0 + centred->x1) / 2 - (filled->x0 + pitch / 2)) < 12},
        {"the large word is taller than its neighbours", centred->y1 - centred->y0 > 1.15 * (right->y1 - right->y0)},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds) << c.what;
    EXPECT_EQ(colour_at(pdf, filled->x0 - 3, (filled->y0 + filled->y1) / 2), "FFFF00");
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

// A table python-docx writes with cells 2, 9 and 4 cm wide and no widths in its grid, or no grid
// at all, or with those widths as percentages of a table as wide as the text: LibreOffice lays the
// gridless one out as its cells say, and our untouched docx and odt saves of all three, and our PDF
// export, keep those columns. (LibreOffice gives percentage cells equal columns where the other
// everyday program gives them their shares; the saves keep the shares as widths both read.) (LibreOffice gives the columns of a grid
// without widths equal shares of the page; the saves and the export take the cells' widths there
// too.)
TEST(DocxCellsInterop, ATableWithoutGridWidthsTakesItsCellsWidths) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const fs::path dir = fs::temp_directory_path() / ("velmora-docx-grid-widths-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string files = " none.docx";
  std::vector<std::string> saves;
  for (const char* mode : {"none", "bare", "pct"}) {
    const fs::path original = dir / (std::string(mode) + ".docx");
    run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_grid_widths_make.py") + " " + quote(original) + " " + mode);
    ASSERT_TRUE(fs::exists(original)) << "python-docx did not write the fixture";
    auto doc = velmora_ooxml::docx::read_docx(read_file(original));
    ASSERT_TRUE(doc.ok()) << mode;
    auto docx = velmora_ooxml::docx::write_docx(doc.value());
    auto odt = velmora_odf::odt::write_odt(doc.value());
    ASSERT_TRUE(docx.ok() && odt.ok()) << mode;
    for (const auto& [name, bytes] : {std::pair{std::string(mode) + "-docx.docx", docx.value()}, {std::string(mode) + "-odt.odt", odt.value()}}) {
      write_file(dir / name, bytes);
      files += " " + name;
      saves.push_back(fs::path(name).stem().string() + ".pdf");
    }
    write_file(dir / (std::string(mode) + "-ours.pdf"), velmora_pdf::exports::export_writer_to_pdf(doc.value()));
  }
  run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
      " --convert-to pdf --outdir out" + files);
  const char* cells[] = {"cell00", "cell01", "cell02", "cell10", "cell11", "cell12"};
  // How far the second and third columns start from the first, as a share of the third's start:
  // LibreOffice stretches a table without a grid over the page's width, keeping these shares.
  auto shares = [&](const std::map<std::string, std::pair<double, double>>& words) {
    for (const char* w : cells) EXPECT_TRUE(words.contains(w)) << w;
    if (!std::all_of(std::begin(cells), std::end(cells), [&](const char* w) { return words.contains(w); })) return std::pair{0.0, 0.0};
    const double span = words.at("cell02").first - words.at("cell00").first;
    EXPECT_NEAR(words.at("cell10").first, words.at("cell00").first, 1.0);
    EXPECT_NEAR(words.at("cell12").first, words.at("cell02").first, 1.0);
    return std::pair{(words.at("cell01").first - words.at("cell00").first) / span, span};
  };
  const auto original = places(dir / "out/none.pdf");
  const auto [share, span] = shares(original);
  // The fixture shows what is compared: the columns are about 2 and 9 cm wide, not alike.
  ASSERT_NEAR(share, 2.0 / 11.0, 0.01);
  ASSERT_NEAR(span, 311.8, 8.0);
  for (const auto& saved : saves) {
    SCOPED_TRACE(saved);
    const auto got = places(dir / "out" / saved);
    EXPECT_NEAR(shares(got).first, share, 0.01);
    EXPECT_NEAR(got.at("cell00").first, original.at("cell00").first, 1.0);
  }
  for (const char* mode : {"none", "bare", "pct"}) {
    SCOPED_TRACE(std::string(mode) + " in our PDF export");
    const auto [ours, ours_span] = shares(places(dir / (std::string(mode) + "-ours.pdf")));
    EXPECT_NEAR(ours, share, 0.01);
    EXPECT_NEAR(ours_span, span, 8.0);
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

}  // namespace
