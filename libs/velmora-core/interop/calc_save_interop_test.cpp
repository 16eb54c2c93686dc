// A workbook's CSV and PDF saves against LibreOffice's, for workbooks made by python3-openpyxl: the
// CSV text is the same, numbers under a format written as they are shown (General numbers are
// written plainly: LibreOffice writes 15 significant digits, the other spreadsheet what the
// column's width shows, so the fixture's General numbers are short); the PDF leaves hidden rows and
// columns out, as LibreOffice's does, and stands a tall row's texts at its top, middle and bottom
// as LibreOffice's does.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_needs.h"
#include "velmora/core/document_service.h"
#include "velmora/core/xlsx_streamed_save.h"
#include "velmora/json/json.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/workbook/cell_list_visitor.h"

namespace velmora_core::service {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  *status = pclose(pipe);
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kMakeWorkbook = R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
rows = [
    ("Invoice", "Date", "Amount", "Share", "Due", "Ratio"),
    ("A-1", datetime.date(2024, 1, 10), 1234.5, 0.25, datetime.date(2024, 2, 9), 0.5),
    ("B-2", datetime.date(2023, 12, 31), -87.125, 0.075, datetime.date(2024, 1, 30), 12),
]
for row in rows:
    ws.append(row)
for r in (2, 3):
    ws.cell(r, 2).number_format = "yyyy-mm-dd"
    ws.cell(r, 3).number_format = "#,##0.00"
    ws.cell(r, 4).number_format = "0.0%"
    ws.cell(r, 5).number_format = "mm/dd/yyyy"
ws["G2"] = "=C2*2"
ws["G2"].number_format = "#,##0.00"
wb.save(sys.argv[1])
)";

// A fresh folder holding the workbook `script` makes with openpyxl, as book.xlsx.
fs::path made_book(const std::string& name, const char* script) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "calc-save-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir / "lo");
  std::ofstream(dir / "make.py") << script;
  int status = -1;
  const std::string log =
      run(std::string(velmora_test::kPython) + " '" + (dir / "make.py").string() + "' '" + (dir / "book.xlsx").string() + "'",
          &status);
  EXPECT_EQ(status, 0) << log;
  return dir;
}

// LibreOffice's conversion of book.xlsx into dir/lo, in a fresh profile that recalculates the
// file's formulas on load as we do.
void libreoffice_converts(const fs::path& dir, const std::string& filter, const std::string& source = "book.xlsx") {
  fs::create_directories(dir / "profile" / "user");
  std::ofstream(dir / "profile" / "user" / "registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
         "oor:op=\"fuse\"><value>0</value></prop></item></oor:items>";
  int status = -1;
  const std::string log = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                  " --headless --convert-to " + filter + " --outdir '" + (dir / "lo").string() + "' '" +
                                  (dir / source).string() + "'",
                              &status);
  EXPECT_EQ(status, 0) << log;
}

// Our save of book.xlsx (or `source`), opened as the app opens it.
std::string ours(const fs::path& dir, velmora_model::common::FileFormat format, const std::string& source = "book.xlsx") {
  auto opened = open_document((dir / source).string());
  EXPECT_TRUE(opened.ok()) << opened.error().message();
  if (!opened.ok()) return {};
  auto saved = serialize_document(format, opened.value().document);
  EXPECT_TRUE(saved.ok());
  return saved.ok() ? saved.value() : std::string();
}

// Our PDF of book.xlsx and LibreOffice's, written beside it as ours.pdf and lo/book.pdf.
struct Pdfs {
  fs::path mine, theirs;
};
Pdfs both_pdfs(const fs::path& dir) {
  libreoffice_converts(dir, "pdf");
  std::ofstream(dir / "ours.pdf", std::ios::binary) << ours(dir, velmora_model::common::FileFormat::pdf);
  return {dir / "ours.pdf", dir / "lo" / "book.pdf"};
}

// The text pdftotext finds in `pdf`.
std::string pdf_text(const fs::path& pdf) {
  int status = -1;
  const std::string text = run("pdftotext '" + pdf.string() + "' -", &status);
  EXPECT_EQ(status, 0) << text;
  return text;
}

TEST(CalcSaveInterop, FormattedNumbersAreSavedToCsvAsLibreOfficeSavesThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = made_book("csv", kMakeWorkbook);
  libreoffice_converts(dir, "csv:'Text - txt - csv (StarCalc)':44,34,76");
  const std::string theirs = read_file(dir / "lo" / "book.csv");
  ASSERT_FALSE(theirs.empty()) << log;
  EXPECT_EQ(ours(dir, velmora_model::common::FileFormat::csv), theirs);
}

// LibreOffice's CSV of the workbook opens with its dates, grouped amounts and percentages as the
// numbers openpyxl wrote (they stayed texts, and turned into bare numbers on the first edit), the
// dates shown as dates. An untouched save writes what the grid shows: the amounts without their
// grouping as LibreOffice writes them when it saves that CSV again, the dates as they came.
TEST(CalcSaveInterop, ACsvLibreOfficeSavedOpensWithItsNumbersAndSavesBackUnchanged) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = made_book("csv-open", kMakeWorkbook);
  libreoffice_converts(dir, "csv:'Text - txt - csv (StarCalc)':44,34,76");
  const std::string theirs = read_file(dir / "lo" / "book.csv");
  ASSERT_FALSE(theirs.empty());
  auto opened = open_document((dir / "lo" / "book.csv").string());
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  const auto& workbook = std::get<velmora_model::calc::Workbook>(opened.value().document.payload);
  std::map<std::string, std::pair<double, std::string>> numbers;  // A1 name -> value, format
  for (const auto& cell : workbook.sheets.at(0).cells) {
    if (!cell.value.is_number()) continue;
    const std::string name = std::string(1, static_cast<char>('A' + cell.col)) + std::to_string(cell.row + 1);
    numbers[name] = {cell.value.number(), cell.style && cell.style->format_code ? *cell.style->format_code : ""};
  }
  const std::map<std::string, std::pair<double, std::string>> expected = {
      {"B2", {45301, "yyyy-mm-dd"}}, {"C2", {1234.5, ""}}, {"D2", {0.25, "0.00%"}}, {"E2", {45331, "m/d/yyyy"}},
      {"F2", {0.5, ""}},           {"G2", {2469, ""}},   {"B3", {45291, "yyyy-mm-dd"}}, {"C3", {-87.13, ""}},
      {"D3", {0.075, "0.00%"}},     {"E3", {45321, "m/d/yyyy"}}, {"F3", {12, ""}},
  };
  EXPECT_EQ(numbers, expected) << theirs;
  auto saved = serialize_document(velmora_model::common::FileFormat::csv, opened.value().document);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.value(),
            "Invoice,Date,Amount,Share,Due,Ratio,\nA-1,2024-01-10,1234.5,25.0%,2/9/2024,0.5,2469\n"
            "B-2,2023-12-31,-87.13,7.5%,1/30/2024,12,\n");
}

constexpr const char* kMakeWords = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for row in (("Ad", "Adet", "Not"), ("Kira", 1200, "x,y"), ("Fatura", -3, "a b")):
    ws.append(row)
wb.save(sys.argv[1])
)";

// A semicolon or tab CSV LibreOffice wrote, saved by us under another name (Save As), keeps its
// separator: LibreOffice reading it with that separator finds the cells it finds in its own file.
TEST(CalcSaveInterop, ACsvSavedUnderAnotherNameKeepsItsSeparator) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  for (const auto& [code, separator] : {std::pair{"59", ';'}, std::pair{"9", '\t'}}) {
    const fs::path dir = made_book(std::string("csv-separator-") + code, kMakeWords);
    libreoffice_converts(dir, std::string("csv:'Text - txt - csv (StarCalc)':") + code + ",34,76");
    fs::rename(dir / "lo" / "book.csv", dir / "theirs.csv");
    auto opened = open_document((dir / "theirs.csv").string());
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    ASSERT_TRUE(save_document((dir / "ours.csv").string(), velmora_model::common::FileFormat::csv,
                              opened.value().document)
                    .ok());
    const std::string mine = read_file(dir / "ours.csv");
    EXPECT_EQ(mine.substr(0, mine.find('\n')), std::string("Ad") + separator + "Adet" + separator + "Not");
    // Each read back by LibreOffice with the separator and written with commas.
    const std::string as_commas = "csv:'Text - txt - csv (StarCalc)':44,34,76 --infilter=CSV:" + std::string(code) + ",34,76";
    libreoffice_converts(dir, as_commas, "theirs.csv");
    libreoffice_converts(dir, as_commas, "ours.csv");
    const std::string theirs = read_file(dir / "lo" / "theirs.csv");
    EXPECT_NE(theirs.find("Kira,1200,\"x,y\""), std::string::npos) << theirs;
    EXPECT_EQ(read_file(dir / "lo" / "ours.csv"), theirs) << mine;
  }
}

constexpr const char* kMakeTurkishWords = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for row in (("Ad", "Tutar", "Not"), ("\u015eeker", 12.5, "\u0131\u011f\u00fc\u00e7, \u0130\u015f"), ("Fatura", -3, "\u20ac 5")):
    ws.append(row)
wb.save(sys.argv[1])
)";

// A CSV LibreOffice wrote as UTF-16, Windows-1254 or UTF-8, opened and saved over untouched,
// keeps its bytes: LibreOffice and its other readers read it back in the encoding they wrote.
TEST(CalcSaveInterop, ACsvSavedOverKeepsTheEncodingLibreOfficeWroteItIn) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  for (const char* charset : {"65535", "36", "76"}) {
    SCOPED_TRACE(charset);
    const fs::path dir = made_book(std::string("csv-encoding-") + charset, kMakeTurkishWords);
    libreoffice_converts(dir, std::string("csv:'Text - txt - csv (StarCalc)':44,34,") + charset);
    const fs::path file = dir / "lo" / "book.csv";
    const std::string theirs = read_file(file);
    ASSERT_FALSE(theirs.empty());
    auto opened = open_document(file.string());
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    const auto& cells = std::get<velmora_model::calc::Workbook>(opened.value().document.payload).sheets.at(0).cells;
    ASSERT_GE(cells.size(), 6u);
    EXPECT_EQ(cells[3].raw, "\xC5\x9E" "eker");
    EXPECT_EQ(cells[5].raw, "\xC4\xB1\xC4\x9F\xC3\xBC\xC3\xA7, \xC4\xB0\xC5\x9F");
    ASSERT_TRUE(save_document(file.string(), velmora_model::common::FileFormat::csv, opened.value().document).ok());
    EXPECT_EQ(read_file(file), theirs);
  }
}

constexpr const char* kMakeWesternWords = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for row in (("Name", "Price", "Note"), ("caf\u00e9", 12.5, "na\u00efve \u00fc\u00df"), ("\u017di\u017eek", -3, "\u20ac 5 \u2013 ok")):
    ws.append(row)
wb.save(sys.argv[1])
)";

// A CSV LibreOffice wrote in Windows-1252 (western words, the euro sign, Ž) reads as that code
// page, without the Turkish warning, and saved over untouched keeps its bytes.
TEST(CalcSaveInterop, AWesternCsvReadsAsWindows1252) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = made_book("csv-encoding-1252", kMakeWesternWords);
  libreoffice_converts(dir, "csv:'Text - txt - csv (StarCalc)':44,34,1");
  const fs::path file = dir / "lo" / "book.csv";
  const std::string theirs = read_file(file);
  ASSERT_NE(theirs.find("caf\xE9"), std::string::npos) << "LibreOffice wrote no Windows-1252";
  auto opened = open_document(file.string());
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  EXPECT_TRUE(opened.value().warnings.empty());
  const auto& cells = std::get<velmora_model::calc::Workbook>(opened.value().document.payload).sheets.at(0).cells;
  ASSERT_GE(cells.size(), 9u);
  const std::pair<std::size_t, const char*> expected[] = {
      {3, "caf\xC3\xA9"}, {5, "na\xC3\xAFve \xC3\xBC\xC3\x9F"}, {6, "\xC5\xBDi\xC5\xBE" "ek"}, {8, "\xE2\x82\xAC 5 \xE2\x80\x93 ok"}};
  for (const auto& [index, text] : expected) EXPECT_EQ(cells[index].raw, text) << index;
  ASSERT_TRUE(save_document(file.string(), velmora_model::common::FileFormat::csv, opened.value().document).ok());
  EXPECT_EQ(read_file(file), theirs);
}

// Python's csv module ends records with CRLF, as Windows programs do; the file it writes in
// Windows-1254, saved over untouched, keeps its bytes, a line break inside a quoted field included.
TEST(CalcSaveInterop, ACsvSavedOverKeepsItsWindowsLineEnds) {
  ASSERT_TRUE(velmora_test::installed({}, {"csv"}));
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "calc-save-interop" / "csv-crlf";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "make.py") << R"(
import csv, sys
with open(sys.argv[1], "w", newline="", encoding="cp1254") as f:
    w = csv.writer(f, delimiter=";")
    w.writerows([["Ad", "Tutar", "Not"], ["\u015eeker", "12,5", "iki\nsat\u0131r"], ["Fatura", "-3", ""]])
)";
  int status = -1;
  const fs::path file = dir / "python.csv";
  const std::string log = run(std::string(velmora_test::kPython) + " '" + (dir / "make.py").string() + "' '" + file.string() + "'", &status);
  ASSERT_EQ(status, 0) << log;
  const std::string theirs = read_file(file);
  ASSERT_NE(theirs.find("\r\n"), std::string::npos);
  auto opened = open_document(file.string());
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  ASSERT_TRUE(save_document(file.string(), velmora_model::common::FileFormat::csv, opened.value().document).ok());
  EXPECT_EQ(read_file(file), theirs);
}

// The cells below the first row of `csv` as LibreOffice reads it with `options`: numbers (dates
// and times as serial numbers) against ours, texts against our texts. Returns our opened workbook.
velmora_model::calc::Workbook read_like_libreoffice(const std::string& name, const std::string& csv,
                                                  const std::string& options) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "calc-save-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir / "lo");
  std::ofstream(dir / "book.csv", std::ios::binary) << csv;
  libreoffice_converts(dir, "xlsx --infilter=CSV:" + options, "book.csv");
  std::ofstream(dir / "cells.py") << R"(
import sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows(min_row=2):
    for c in row:
        v = c.value
        if isinstance(v, datetime.datetime):
            v = (v - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
        elif isinstance(v, datetime.time):
            v = (v.hour * 3600 + v.minute * 60 + v.second) / 86400
        if v is not None:
            print(c.coordinate, "number" if isinstance(v, (int, float)) else "text", v)
)";
  int status = -1;
  const std::string theirs = run(std::string(velmora_test::kPython) + " '" + (dir / "cells.py").string() + "' '" +
                                     (dir / "lo" / "book.xlsx").string() + "'",
                                 &status);
  EXPECT_EQ(status, 0) << theirs;
  auto opened = open_document((dir / "book.csv").string());
  EXPECT_TRUE(opened.ok());
  if (!opened.ok()) return {};
  auto workbook = std::get<velmora_model::calc::Workbook>(opened.value().document.payload);
  std::map<std::string, velmora_model::calc::CellValue> mine;
  for (const auto& cell : workbook.sheets.at(0).cells) {
    if (cell.row > 0) mine[std::string(1, static_cast<char>('A' + cell.col)) + std::to_string(cell.row + 1)] = cell.value;
  }
  std::istringstream lines(theirs);
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string cell, kind, value;
    fields >> cell >> kind;
    std::getline(fields >> std::ws, value);
    seen.insert(cell);
    EXPECT_EQ(mine.count(cell), 1u) << cell;
    if (kind == "number") {
      EXPECT_TRUE(mine[cell].is_number()) << cell << " " << value;
      if (mine[cell].is_number()) {
        EXPECT_NEAR(mine[cell].number(), std::stod(value), 1e-9) << cell;
      }
    } else {
      EXPECT_EQ(mine[cell], velmora_model::calc::CellValue::from_text(value)) << cell;
    }
  }
  EXPECT_EQ(seen.size(), mine.size()) << theirs;
  return workbook;
}

std::string saved_csv(const velmora_model::calc::Workbook& workbook) {
  auto saved = serialize_document(velmora_model::common::FileFormat::csv, OfficeDocument{workbook});
  // csv_separator of the workbook picks the file's separator, as a save over it does.
  EXPECT_TRUE(saved.ok());
  return saved.ok() ? saved.value() : std::string();
}

// Timestamps of exports open as the date-times LibreOffice reads in them, and an untouched save
// writes them as they came.
TEST(CalcSaveInterop, ACsvsTimestampsOpenAsLibreOfficeReadsThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const auto workbook = read_like_libreoffice(
      "csv-timestamps", "When,Time\n2024-03-05 13:45:00,13:45\n2024-03-05T06:30,9:05:07\n12/31/2024 23:59,0:00\n",
      "44,34,76,1");
  EXPECT_EQ(saved_csv(workbook), "When,Time\n2024-03-05 13:45:00,13:45\n2024-03-05 06:30,9:05:07\n12/31/2024 23:59,0:00\n");
}

// Losses in parentheses or with a trailing minus open as the negative numbers LibreOffice reads,
// in comma and in semicolon files; another sign with them leaves the text.
TEST(CalcSaveInterop, ACsvsNegativeAmountsOpenAsLibreOfficeReadsThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  read_like_libreoffice("csv-parentheses", "a,b,c\n(123),\"(1,234.50)\",($5)\n-(3),( 4 ),(-5)\n123-,\"1,234.56-\",-5-\n",
                        "44,34,76,1");
  read_like_libreoffice("csv-parentheses-semicolon", "a;b;c\n(12,50);(1.234,5);1.234,5-\n", "59,34,76,1,,1055");
}

// A Turkish semicolon file saved untouched reads in LibreOffice, in that locale, as it reads in
// ours: percentages and stamps keep their decimal commas.
TEST(CalcSaveInterop, ASemicolonCsvSavedReadsAlikeInLibreOffice) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  auto opened = read_like_libreoffice("csv-semicolon-source", "Ad;Oran;Tutar\nA;12,5%;1.234,5\nB;7%;(3,25)\n",
                                      "59,34,76,1,,1055");
  read_like_libreoffice("csv-semicolon-saved", saved_csv(opened), "59,34,76,1,,1055");
}

constexpr const char* kMakeDigitsAndMoney = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["=1/3", "=-0.000006211", 0.1234567890123, "=2/3*1000000"])
ws.append([62364.16, 4.25, -1234.5])
ws["A2"].number_format = "#,##0.00 [$€-407]"
ws["B2"].number_format = "[$₺-41F]#,##0.00"
ws["C2"].number_format = "#,##0.00 [$€-407];-#,##0.00 [$€-407]"
wb.save(sys.argv[1])
)";

// The lines of a CSV text.
std::vector<std::string> lines_of(const std::string& csv) {
  std::vector<std::string> lines;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Formula results keep every digit, as typed numbers do: each reads back to the double computed.
TEST(CalcSaveInterop, NumbersKeepEveryDigitInCsv) {
  ASSERT_TRUE(velmora_test::installed({}, {"openpyxl"}));
  const fs::path dir = made_book("digits", kMakeDigitsAndMoney);
  const auto lines = lines_of(ours(dir, velmora_model::common::FileFormat::csv));
  ASSERT_FALSE(lines.empty());
  std::vector<double> read;
  std::istringstream fields(lines[0]);
  for (std::string f; std::getline(fields, f, ',');) read.push_back(std::strtod(f.c_str(), nullptr));
  EXPECT_EQ(read, (std::vector<double>{1.0 / 3, -0.000006211, 0.1234567890123, 2.0 / 3 * 1000000})) << lines[0];
}

// A [$sym-lcid] tag picks the symbol and its place; the separators stay the reader's.
TEST(CalcSaveInterop, TaggedMoneyIsSavedToCsvAsLibreOfficeShowsIt) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = made_book("money", kMakeDigitsAndMoney);
  libreoffice_converts(dir, "csv:'Text - txt - csv (StarCalc)':44,34,76");
  const auto theirs = lines_of(read_file(dir / "lo" / "book.csv"));
  const auto mine = lines_of(ours(dir, velmora_model::common::FileFormat::csv));
  ASSERT_GE(theirs.size(), 2u);
  ASSERT_GE(mine.size(), 2u);
  EXPECT_EQ(mine[1], theirs[1]);
}

// Made by hand, opened by LibreOffice (which saves it as the ods the tests open): a cell of two
// paragraphs, spaces and a tab, number styles that bracket negatives (text after the number in
// one element or two, in two and three sections), a merge over a cell with text, dates before
// and after the first of March 1900, and a serial of January 1900 under the date style beside
// formulas over the 1900-01-15 date (its day, and its distance from DATE(1900,1,1)).
constexpr const char* kFlatSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:number-style style:name="N1P0"><number:number number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N1"><number:text>(</number:text><number:number number:min-integer-digits="1"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="N1P0"/></number:number-style>
 <number:date-style style:name="D1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:number-style style:name="N2P0"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text></number:number-style>
 <number:number-style style:name="N2"><number:text>(</number:text><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="N2P0"/></number:number-style>
 <number:currency-style style:name="N3P0"><number:currency-symbol>$</number:currency-symbol><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
 <number:currency-style style:name="N3"><number:text>(</number:text><number:currency-symbol>$</number:currency-symbol><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="N3P0"/></number:currency-style>
 <number:number-style style:name="N4"><number:number number:min-integer-digits="1"/><number:text> pcs)</number:text></number:number-style>
 <number:number-style style:name="N5P0"><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:number-style style:name="N5"><number:text>(</number:text><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="1" number:grouping="true"/><number:text>)</number:text><style:map style:condition="value()&gt;=0" style:apply-style-name="N5P0"/></number:number-style>
 <number:number-style style:name="N6P0"><number:text> </number:text><number:fill-character> </number:fill-character><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text></number:number-style>
 <number:number-style style:name="N6P1"><number:text> </number:text><number:fill-character> </number:fill-character><number:text>(</number:text><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="1" number:grouping="true"/><number:text>)</number:text></number:number-style>
 <number:number-style style:name="N6"><number:text> </number:text><number:fill-character> </number:fill-character><number:text>- </number:text><style:map style:condition="value()&gt;0" style:apply-style-name="N6P0"/><style:map style:condition="value()&lt;0" style:apply-style-name="N6P1"/></number:number-style>
 <number:number-style style:name="N7P0"><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text> Cr</number:text></number:number-style>
 <number:number-style style:name="N7P1"><number:text>(</number:text><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text>)</number:text><number:text> Dr</number:text></number:number-style>
 <number:number-style style:name="N7"><number:text>nil</number:text><style:map style:condition="value()&gt;0" style:apply-style-name="N7P0"/><style:map style:condition="value()&lt;0" style:apply-style-name="N7P1"/></number:number-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce6" style:family="table-cell" style:data-style-name="N5"/>
 <style:style style:name="ce7" style:family="table-cell" style:data-style-name="N6"/>
 <style:style style:name="ce8" style:family="table-cell" style:data-style-name="N7"/>
 <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="ce4" style:family="table-cell" style:data-style-name="N3"/>
 <style:style style:name="ce5" style:family="table-cell" style:data-style-name="N4"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="D1"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Sheet1">
<table:table-column table:number-columns-repeated="3"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>First line</text:p><text:p>Second line</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>a<text:s text:c="3"/>b</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p><text:s text:c="2"/>lead</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="float" office:value="-1"><text:p>(1)</text:p></table:table-cell><table:table-cell table:style-name="ce1" office:value-type="float" office:value="25"><text:p>25</text:p></table:table-cell><table:table-cell table:style-name="ce1" office:value-type="float" office:value="-2.5"><text:p>(2.5)</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce3" office:value-type="float" office:value="-1234.5"><text:p>x</text:p></table:table-cell><table:table-cell table:style-name="ce4" office:value-type="currency" office:currency="USD" office:value="-1234.5"><text:p>x</text:p></table:table-cell><table:table-cell table:style-name="ce5" office:value-type="float" office:value="-3"><text:p>x</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="1" office:value-type="string"><text:p>Merged</text:p></table:table-cell><table:covered-table-cell office:value-type="string"><text:p>Under the merge</text:p></table:covered-table-cell><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce2" office:value-type="date" office:date-value="1900-01-15"><text:p>1900-01-15</text:p></table:table-cell><table:table-cell table:style-name="ce2" office:value-type="date" office:date-value="1900-02-28T12:00:00"><text:p>1900-02-28</text:p></table:table-cell><table:table-cell table:style-name="ce2" office:value-type="date" office:date-value="1900-03-01"><text:p>1900-03-01</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:style-name="ce6" office:value-type="float" office:value="-1234"/><table:table-cell table:style-name="ce6" office:value-type="float" office:value="-1"/><table:table-cell table:style-name="ce6" office:value-type="float" office:value="5"/></table:table-row>
<table:table-row><table:table-cell table:style-name="ce7" office:value-type="float" office:value="-1234"/><table:table-cell table:style-name="ce7" office:value-type="float" office:value="5"/><table:table-cell table:style-name="ce7" office:value-type="float" office:value="0"/></table:table-row>
<table:table-row><table:table-cell table:style-name="ce8" office:value-type="float" office:value="-1"/><table:table-cell table:style-name="ce8" office:value-type="float" office:value="2.5"/><table:table-cell table:style-name="ce8" office:value-type="float" office:value="0"/></table:table-row>
<table:table-row><table:table-cell table:style-name="ce2" office:value-type="float" office:value="16"><text:p>x</text:p></table:table-cell><table:table-cell table:formula='of:=DAY([.A5])' office:value-type="float" office:value="0"><text:p>0</text:p></table:table-cell><table:table-cell table:formula='of:=[.A5]-DATE(1900;1;1)' office:value-type="float" office:value="0"><text:p>0</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// LibreOffice's ods of kFlatSheet, as book.ods in a fresh folder.
fs::path made_ods(const std::string& name) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "calc-save-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir / "lo");
  std::ofstream(dir / "book.fods") << kFlatSheet;
  libreoffice_converts(dir, "ods", "book.fods");
  fs::rename(dir / "lo" / "book.ods", dir / "book.ods");
  return dir;
}

constexpr const char* kCsvFilter = "csv:'Text - txt - csv (StarCalc)':44,34,76";

// What the ods holds is shown as LibreOffice shows it: our CSV of it equals LibreOffice's.
TEST(CalcSaveInterop, AnOdsOpensAsLibreOfficeShowsIt) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = made_ods("ods-open");
  libreoffice_converts(dir, kCsvFilter, "book.ods");
  const std::string theirs = read_file(dir / "lo" / "book.csv");
  ASSERT_NE(theirs.find("Under the merge"), std::string::npos) << theirs;
  EXPECT_EQ(ours(dir, velmora_model::common::FileFormat::csv, "book.ods"), theirs);
}

// Our ods save of it reads in LibreOffice as the original does.
TEST(CalcSaveInterop, AnOdsSavedUntouchedReadsInLibreOfficeAsTheOriginal) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = made_ods("ods-save");
  libreoffice_converts(dir, kCsvFilter, "book.ods");
  const std::string theirs = read_file(dir / "lo" / "book.csv");
  fs::create_directories(dir / "saved" / "lo");
  std::ofstream(dir / "saved" / "book.ods", std::ios::binary) << ours(dir, velmora_model::common::FileFormat::ods, "book.ods");
  libreoffice_converts(dir / "saved", kCsvFilter, "book.ods");
  EXPECT_EQ(read_file(dir / "saved" / "lo" / "book.csv"), theirs);
}

constexpr const char* kMakeHiddenLines = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Region", "Internal code", "Total"])
ws.append(["North", "N-7731", 120])
ws.append(["Draft row", "D-0000", 999])
ws.append(["South", "S-4410", 80])
ws.row_dimensions[3].hidden = True
ws.column_dimensions["B"].hidden = True
wb.save(sys.argv[1])
)";

TEST(CalcSaveInterop, HiddenRowsAndColumnsAreLeftOutOfThePdfAsLibreOfficeLeavesThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"openpyxl"}));
  const Pdfs pdfs = both_pdfs(made_book("pdf", kMakeHiddenLines));
  const std::string mine = pdf_text(pdfs.mine);
  const std::string theirs = pdf_text(pdfs.theirs);
  for (const char* shown : {"North", "South", "120", "80"}) {
    EXPECT_NE(theirs.find(shown), std::string::npos) << shown;
    EXPECT_NE(mine.find(shown), std::string::npos) << shown;
  }
  for (const char* hidden : {"Draft row", "999", "Internal code", "N-7731"}) {
    EXPECT_EQ(theirs.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(mine.find(hidden), std::string::npos) << hidden;
  }
}

constexpr const char* kMakeTwoSeriesChart = R"(
import sys, openpyxl
from openpyxl.chart import BarChart, Reference
wb = openpyxl.Workbook()
ws = wb.active
for row in (("Month", "Northwind", "Southgate"), ("Jan", 4, 8), ("Feb", 6, 2), ("Mar", 5, 7)):
    ws.append(row)
chart = BarChart()
chart.title = "Regions"
chart.add_data(Reference(ws, min_col=2, min_row=1, max_col=3, max_row=4), titles_from_data=True)
chart.set_categories(Reference(ws, min_col=1, min_row=2, max_row=4))
ws.add_chart(chart, "E2")
wb.save(sys.argv[1])
)";

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each series' name shows twice in both PDFs: as the header cell and in the chart's legend.
TEST(CalcSaveInterop, AChartOfTwoSeriesDrawsBothInThePdfAsLibreOfficeDraws) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"openpyxl"}));
  const Pdfs pdfs = both_pdfs(made_book("chart-pdf", kMakeTwoSeriesChart));
  const std::string mine = pdf_text(pdfs.mine);
  const std::string theirs = pdf_text(pdfs.theirs);
  for (const char* name : {"Northwind", "Southgate"}) {
    EXPECT_GE(count_of(theirs, name), 2u) << name << "\n" << theirs;
    EXPECT_GE(count_of(mine, name), 2u) << name << "\n" << mine;
  }
}

constexpr const char* kMakeTallRow = R"(
import sys, openpyxl
from openpyxl.styles import Alignment
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Head"])
for col, (word, vertical) in enumerate([("Highword", "top"), ("Midword", "center"), ("Lowword", None), ("Baseword", "bottom")], start=1):
    ws.cell(2, col, word)
    if vertical: ws.cell(2, col).alignment = Alignment(vertical=vertical)
ws.row_dimensions[2].height = 60
ws.append(["Next"])
wb.save(sys.argv[1])
)";

// The top of each word of a PDF, by word, as pdftotext -bbox gives it.
std::map<std::string, double> word_tops(const fs::path& pdf) {
  int status = -1;
  const std::string html = run("pdftotext -bbox '" + pdf.string() + "' -", &status);
  EXPECT_EQ(status, 0) << html;
  std::map<std::string, double> tops;
  const std::regex word(R"re(<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="[^"]*">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    tops.emplace((*it)[2].str(), std::stod((*it)[1].str()));
  }
  return tops;
}

TEST(CalcSaveInterop, ATallRowsTextsStandInThePdfAsLibreOfficeStandsThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"openpyxl"}));
  const Pdfs pdfs = both_pdfs(made_book("tall", kMakeTallRow));
  for (const fs::path& pdf : {pdfs.mine, pdfs.theirs}) {
    const auto tops = word_tops(pdf);
    for (const char* w : {"Head", "Highword", "Midword", "Lowword", "Baseword", "Next"}) {
      ASSERT_TRUE(tops.contains(w)) << pdf << " " << w;
    }
    const double row = tops.at("Next") - tops.at("Head");  // the tall row and one more
    EXPECT_LT(tops.at("Highword") - tops.at("Head"), row / 3) << pdf;
    EXPECT_GT(tops.at("Midword"), tops.at("Highword") + row / 8) << pdf;
    EXPECT_GT(tops.at("Lowword"), tops.at("Midword") + row / 8) << pdf;
    EXPECT_DOUBLE_EQ(tops.at("Lowword"), tops.at("Baseword")) << pdf;
  }
}

constexpr const char* kMakeLargeBook = R"(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill
wb = openpyxl.Workbook()
words = ["Ankara", "İzmir", "çalışma", "a<b & c", "Ödeme", "  boşluk", "satır\nsonu"]
ws = wb.active
ws.title = "Veri"
bold, fill = Font(bold=True), PatternFill("solid", fgColor="FFEE00")
for r in range(1, 25001):
    for c in range(1, 6):
        k = r * 5 + c
        cell = ws.cell(r, c, words[k % len(words)] + str(k % 13) if k % 4 == 1 else (k * 37 % 100003) / 8)
        if k % 3 == 1: cell.font = bold
        if k % 3 == 2: cell.number_format = "0.00"
        if k % 11 == 0: cell.fill = fill
ws["G3"] = True
ws.merge_cells("H1:J2")
ws.column_dimensions["B"].width = 30
ws.row_dimensions[40].hidden = True
other = wb.create_sheet("İkinci")
other.append(["metin", 1.5, False])
other.append([None, "Ankara", 2])
wb.save(sys.argv[1])
)";

// Every cell, merge and format openpyxl reads in a workbook, one line each (a fill by its
// colour: our files give it full opacity).
constexpr const char* kListBook = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("sheet", ws.title, sorted(str(m) for m in ws.merged_cells.ranges))
    for row in ws.iter_rows():
        for c in row:
            fill = c.fill.fgColor.rgb[-6:] if c.fill.fill_type == "solid" else None
            if c.value is not None or c.font.b or fill:
                print(c.coordinate, repr(c.value), c.number_format, c.font.b, fill)
)";

// A large workbook without formulas is saved while its argument is read (never held whole);
// openpyxl reads every cell of that file as it reads the file the workbook came from.
TEST(CalcSaveInterop, AWorkbookSavedWhileReadOpensInOpenpyxlAsTheOriginal) {
  ASSERT_TRUE(velmora_test::installed({}, {"openpyxl"}));
  const fs::path dir = made_book("streamed", kMakeLargeBook);
  auto opened = open_document((dir / "book.xlsx").string());
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  std::string text;
  velmora_model::common::write_document_json(opened.value().document, text);

  velmora_ooxml::xlsx::XlsxStreamWriter writer;
  writer.read_from(text);
  auto document = [&] {
    const velmora_model::calc::CellListVisitor::Scope watching(&writer);
    return velmora_json::parse_json<velmora_model::common::OfficeDocument>(text);
  }();
  ASSERT_TRUE(document.ok()) << document.error().message();
  auto& workbook = std::get<velmora_model::calc::Workbook>(document.value().payload);
  ASSERT_TRUE(writer.takes(workbook));
  auto saved = save_xlsx_streamed((dir / "ours.xlsx").string(), writer, std::move(workbook), nullptr);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_EQ(saved.value().bytes_written, fs::file_size(dir / "ours.xlsx"));

  std::ofstream(dir / "list.py") << kListBook;
  const auto listed = [&](const std::string& name) {
    int status = -1;
    const std::string out = run(std::string(velmora_test::kPython) + " '" + (dir / "list.py").string() + "' '" +
                                    (dir / name).string() + "'",
                                &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  };
  const std::string original = listed("book.xlsx");
  EXPECT_GT(original.size(), 2'000'000u);
  EXPECT_TRUE(listed("ours.xlsx") == original);
}

}  // namespace
}  // namespace velmora_core::service
