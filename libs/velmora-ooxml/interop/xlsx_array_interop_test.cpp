// Legacy array formulas, ranges where one value is wanted, a function we do not serve, texts
// that look like numbers and whole columns over a million rows, in a workbook python3-openpyxl
// writes: opened and saved by us, LibreOffice recalculating our save gives what it gives for
// the original, our own values are the ones it computes, and openpyxl reads the array formulas
// with their blocks and the texts as texts. The same cells go through an ods LibreOffice writes.
// The range operator over references functions give goes both ways too, and so do error
// values written in formulas.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "interop_util.h"
#include "velmora/formula/engine.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/odf/ods.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;

using interop::quote;
using interop::read_file;
using interop::profile;
using interop::run;
using interop::write_file;

const std::string kPython = "/usr/bin/python3";

fs::path source(const std::string& name) { return fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop" / name; }

// LibreOffice's CSV text of every sheet of `file`, by sheet name.
std::map<std::string, std::string> csv_of(const fs::path& file, const fs::path& dir, bool recalc) {
  fs::remove_all(dir);
  const fs::path out = dir / "csv";
  fs::create_directories(out);
  int status = -1;
  const std::string log = run("soffice -env:UserInstallation=file://" + profile(dir / "profile", recalc).string() +
                                  " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,"
                                  "true,false,false,-1' --outdir " + quote(out) + " " + quote(file),
                              &status);
  EXPECT_EQ(status, 0) << log.substr(0, 2000);
  std::map<std::string, std::string> csv;
  const std::string stem = file.stem().string() + "-";
  for (const auto& e : fs::directory_iterator(out)) csv[e.path().stem().string().substr(stem.size())] = read_file(e.path());
  return csv;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What openpyxl reads: array formulas with blocks, texts, and formula cells as "formula",
// the cell and its text (their cached values apart, in `cached`).
std::set<std::string> openpyxl_items(const fs::path& file, std::map<std::string, std::string>* cached = nullptr) {
  int status = -1;
  const std::string dump = run(kPython + " " + quote(source("xlsx_array_dump.py")) + " " + quote(file), &status);
  EXPECT_EQ(status, 0) << dump.substr(0, 2000);
  std::set<std::string> items;
  for (const std::string& line : lines_of(dump)) {
    if (!line.starts_with("formula\t")) {
      items.insert(line);
      continue;
    }
    const std::size_t last = line.rfind('\t');
    items.insert(line.substr(0, last));
    const std::size_t cell = line.find('\t') + 1;
    if (cached) (*cached)[line.substr(cell, line.find('\t', cell) - cell)] = line.substr(last + 1);
  }
  return items;
}

// An empty directory for one test's files, under the build's test artifacts.
fs::path fresh_dir(const std::string& name) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// dir/name made by openpyxl: a workbook whose one sheet "Cases" `body` fills (Python lines with `ws`,
// and sys.argv[2:] holding `args`); empty when the script fails.
fs::path openpyxl_made(const fs::path& dir, const std::string& name, const std::string& body,
                       const std::vector<std::string>& args = {}) {
  write_file(dir / "make.py", "import openpyxl, sys\nwb = openpyxl.Workbook()\nws = wb.active\nws.title = 'Cases'\n" +
                                  body + "wb.save(sys.argv[1])\n");
  const fs::path made = dir / name;
  std::string command = kPython + " " + quote(dir / "make.py") + " " + quote(made);
  for (const std::string& a : args) command += " " + quote(a);
  int status = -1;
  const std::string log = run(command, &status);
  EXPECT_EQ(status, 0) << log;
  return status == 0 ? made : fs::path();
}

// A cell as typed: a formula when the text starts with '='.
velmora_model::calc::CellEntry typed(std::uint32_t row, std::uint32_t col, const std::string& raw) {
  velmora_model::calc::CellEntry e;
  e.row = row;
  e.col = col;
  e.raw = raw;
  if (raw.starts_with("=")) e.formula = raw;
  return e;
}

void require_programs() {
  ASSERT_FALSE(run("command -v soffice").empty()) << "soffice (LibreOffice) is missing";
  int status = -1;
  run(kPython + " -c 'import openpyxl'", &status);
  ASSERT_EQ(status, 0) << "python3-openpyxl is missing";
}

TEST(XlsxArrayInterop, SavedAgainLibreOfficeComputesTheOriginalsValuesAndOpenpyxlReadsTheKinds) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-array-interop");
  const fs::path original = dir / "arrays.xlsx";
  int status = -1;
  const std::string made = run(kPython + " " + quote(source("xlsx_array_make.py")) + " " + quote(original), &status);
  ASSERT_EQ(status, 0) << made;

  std::vector<std::string> warnings;
  auto book = read_xlsx(read_file(original), &warnings);
  ASSERT_TRUE(book.ok()) << book.error().message();
  // EUROCONVERT is served nowhere here: its cell keeps the file's value and the open says so.
  ASSERT_EQ(warnings.size(), 1u);
  auto bytes = write_xlsx(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved" / "arrays.xlsx";
  fs::create_directories(saved.parent_path());
  write_file(saved, *bytes);

  const auto theirs = csv_of(original, dir / "lo-original", true);
  const auto ours = csv_of(saved, dir / "lo-saved", true);
  ASSERT_TRUE(theirs.count("Cases") && theirs.count("Big")) << "LibreOffice converted no sheets";
  EXPECT_EQ(ours, theirs);

  // Our own values, shown by LibreOffice as the save holds them, are the ones it computes.
  const auto held = csv_of(saved, dir / "lo-held", false);
  const std::vector<std::string> want = lines_of(theirs.at("Cases")), got = lines_of(held.at("Cases"));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t r = 0; r < want.size(); ++r) EXPECT_EQ(got[r], want[r]) << "row " << r + 1;

  std::map<std::string, std::string> cached;
  const std::set<std::string> read_back = openpyxl_items(saved, &cached);
  EXPECT_EQ(read_back, openpyxl_items(original));
  EXPECT_TRUE(read_back.count("array\tI1\tarray\tI1:I3\t=LEN(A1:A3)*2"));
  EXPECT_TRUE(read_back.count("text\tQ1\t3"));
  EXPECT_TRUE(read_back.count("text\tQ3\t=7"));
  EXPECT_EQ(cached["P1"], "5");
  EXPECT_EQ(cached["P2"], "6");
}

// The cells of a block are the formula's results: after an input changes, the block shows the
// new ones, and the save holds them under the same array formula.
TEST(XlsxArrayInterop, ABlocksCellsFollowAChangedInput) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-array-block-change");
  const fs::path made = openpyxl_made(dir, "block.xlsx",
                                      "for r in (1, 2, 3): ws.cell(r, 1, r)\n"
                                      "ws['B1'] = '=A1:A3*2'\nws.formula_attributes['B1'] = {'t': 'array', 'ref': 'B1:B3'}\n");
  ASSERT_FALSE(made.empty());
  int status = -1;
  // LibreOffice's save caches the block's values in its cells, as files from other programs do.
  const std::string converted = run("soffice -env:UserInstallation=file://" + profile(dir / "convert", true).string() +
                                        " --headless --convert-to xlsx --outdir " + quote(dir / "original") + " " + quote(made),
                                    &status);
  ASSERT_EQ(status, 0) << converted;
  const fs::path original = dir / "original" / "block.xlsx";
  ASSERT_NE(run("unzip -p " + quote(original) + " xl/worksheets/sheet1.xml").find("<c r=\"B2\""), std::string::npos);

  auto book = read_xlsx(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  auto& cells = book->sheets[0].cells;
  const auto at = [&](std::uint32_t row, std::uint32_t col) -> velmora_model::calc::CellEntry* {
    for (auto& c : cells) {
      if (c.row == row && c.col == col) return &c;
    }
    return nullptr;
  };
  ASSERT_NE(at(1, 0), nullptr);
  at(1, 0)->raw = "5";
  at(1, 0)->value = velmora_model::calc::CellValue::from_number(5);
  velmora_formula::engine::recalculate_workbook(*book);
  for (const auto [row, want] : {std::pair{0u, 2.0}, {1u, 10.0}, {2u, 6.0}}) {
    const auto* cell = at(row, 1);
    ASSERT_NE(cell, nullptr) << "row " << row + 1;
    EXPECT_EQ(cell->value, velmora_model::calc::CellValue::from_number(want)) << "row " << row + 1;
    if (row > 0) EXPECT_TRUE(cell->raw.empty() && !cell->formula) << "row " << row + 1 << " holds " << cell->raw;
  }

  auto bytes = write_xlsx(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved" / "block.xlsx";
  fs::create_directories(saved.parent_path());
  write_file(saved, *bytes);
  for (const bool recalc : {false, true}) {
    const auto csv = csv_of(saved, dir / (recalc ? "lo-recalc" : "lo-held"), recalc);
    ASSERT_TRUE(csv.count("Cases"));
    EXPECT_EQ(lines_of(csv.at("Cases")), (std::vector<std::string>{"1,2", "5,10", "3,6"})) << (recalc ? "recalculated" : "held");
  }
  EXPECT_TRUE(openpyxl_items(saved).count("array\tB1\tarray\tB1:B3\t=A1:A3*2"));
}

TEST(XlsxArrayInterop, OdsMatrixFormulasKeepTheirKindAndValues) {
  require_programs();
  const fs::path dir = fresh_dir("ods-array-interop");
  const fs::path made = dir / "arrays.xlsx";
  int status = -1;
  const std::string log = run(kPython + " " + quote(source("xlsx_array_make.py")) + " " + quote(made) + " 10", &status);
  ASSERT_EQ(status, 0) << log;
  const std::string converted =
      run("soffice -env:UserInstallation=file://" + profile(dir / "convert", true).string() +
              " --headless --convert-to ods --outdir " + quote(dir / "original") + " " + quote(made),
          &status);
  ASSERT_EQ(status, 0) << converted;
  const fs::path original = dir / "original" / "arrays.ods";

  auto book = velmora_odf::ods::read_ods(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  EXPECT_EQ(book->sheets[0].array_formulas.size(), 10u);
  auto bytes = velmora_odf::ods::write_ods(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved" / "arrays.ods";
  fs::create_directories(saved.parent_path());
  write_file(saved, *bytes);
  const std::string content = run("unzip -p " + quote(saved) + " content.xml");
  EXPECT_NE(content.find("table:number-matrix-columns-spanned=\"2\" table:number-matrix-rows-spanned=\"3\""),
            std::string::npos);
  const auto theirs = csv_of(original, dir / "lo-original", true);
  const std::vector<std::string> want = lines_of(theirs.at("Cases"));
  for (const bool recalc : {true, false}) {
    const auto held = csv_of(saved, dir / (recalc ? "lo-saved" : "lo-held"), recalc);
    const std::vector<std::string> got = lines_of(held.at("Cases"));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < want.size(); ++r) EXPECT_EQ(got[r], want[r]) << "row " << r + 1;
  }
}

// The range operator with INDEX, OFFSET, INDIRECT and CHOOSE on either side, and the
// references INDEX, CHOOSE and IF give to ROW, ROWS and ISREF.
const char* kRangeOperatorFormulas[] = {
    "=SUM(A1:INDEX(A:A,5))",          "=SUM(A1:OFFSET(A1,4,0))",
    "=SUM(INDIRECT(\"A2\"):INDIRECT(\"A4\"))", "=SUM(B2:CHOOSE(2,B3,B4))",
    "=ROWS(A1:INDEX(A:A,5))",         "=ROW(INDEX(A1:A6,3))",
    "=ISREF(INDEX(A1:A6,3))",         "=COUNT(OFFSET(A1,1,0):OFFSET(A1,3,1))",
    "=AVERAGE(A2:INDEX(A1:A6,4))",    "=SUM(A1:INDEX(A1:B6,2,2))",
    "=SUM(INDEX(A1:A6,2):INDEX(A1:A6,1))", "=SUM(OFFSET(A1,1,1):B3)",
    "=COLUMNS(A1:INDEX(A1:B6,1,0))",  "=ROW(IF(0,A1,A4))",
    "=ISREF(CHOOSE(1,A1,A2))",        "=MAX(A3:INDEX(A:A,1))",
};

// Cases!A1:A6 10..60, B1:B6 1..6, the formulas down column D.
fs::path make_range_operator_book(const fs::path& dir) {
  return openpyxl_made(dir, "ranges.xlsx",
                       "for r in range(1, 7):\n    ws.cell(r, 1, r * 10)\n    ws.cell(r, 2, r)\n"
                       "for r, f in enumerate(sys.argv[2:], 1):\n    ws.cell(r, 4, f)\n",
                       std::vector<std::string>(std::begin(kRangeOperatorFormulas), std::end(kRangeOperatorFormulas)));
}

// LibreOffice's values for the cases, recalculated, from `file`; and it computes the same
// from our save, where it also shows the values we computed.
void expect_libreoffice_agrees(const fs::path& file, const fs::path& saved, const fs::path& dir) {
  const auto theirs = csv_of(file, dir / "lo-original", true);
  ASSERT_TRUE(theirs.count("Cases")) << "LibreOffice converted no sheets";
  const std::vector<std::string> want = lines_of(theirs.at("Cases"));
  ASSERT_EQ(want.size(), std::size(kRangeOperatorFormulas));
  for (const bool recalc : {true, false}) {
    const auto csv = csv_of(saved, dir / (recalc ? "lo-saved" : "lo-held"), recalc);
    ASSERT_TRUE(csv.count("Cases"));
    const std::vector<std::string> got = lines_of(csv.at("Cases"));
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t r = 0; r < want.size(); ++r) {
      EXPECT_EQ(got[r], want[r]) << kRangeOperatorFormulas[r] << (recalc ? " recalculated" : " as we computed it");
    }
  }
}

TEST(XlsxRangeOperatorInterop, OurValuesAndOurSaveMatchLibreOffice) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-range-operator");
  const fs::path original = make_range_operator_book(dir);
  auto book = read_xlsx(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  for (const auto& cell : book->sheets[0].cells) {
    if (cell.formula) {
      EXPECT_FALSE(cell.value.is_error()) << *cell.formula;
    }
  }
  auto bytes = write_xlsx(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved" / "ranges.xlsx";
  fs::create_directories(saved.parent_path());
  write_file(saved, *bytes);
  expect_libreoffice_agrees(original, saved, dir);
}

TEST(XlsxRangeOperatorInterop, TheOdsFormLibreOfficeWritesReadsAndWritesBack) {
  require_programs();
  const fs::path dir = fresh_dir("ods-range-operator");
  const fs::path made = make_range_operator_book(dir);
  int status = -1;
  const std::string converted =
      run("soffice -env:UserInstallation=file://" + profile(dir / "convert", true).string() +
              " --headless --convert-to ods --outdir " + quote(dir / "original") + " " + quote(made),
          &status);
  ASSERT_EQ(status, 0) << converted;
  const fs::path original = dir / "original" / "ranges.ods";
  ASSERT_NE(run("unzip -p " + quote(original) + " content.xml").find("of:=SUM([.A1]:INDEX([.A:.A];5))"),
            std::string::npos);

  auto book = velmora_odf::ods::read_ods(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  std::vector<std::string> formulas;
  for (const auto& cell : book->sheets[0].cells) {
    if (cell.formula) formulas.push_back(*cell.formula);
  }
  EXPECT_EQ(formulas, std::vector<std::string>(std::begin(kRangeOperatorFormulas), std::end(kRangeOperatorFormulas)));
  auto bytes = velmora_odf::ods::write_ods(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved" / "ranges.ods";
  fs::create_directories(saved.parent_path());
  write_file(saved, *bytes);
  EXPECT_NE(run("unzip -p " + quote(saved) + " content.xml").find("of:=COUNT(OFFSET([.A1];1;0):OFFSET([.A1];3;1))"),
            std::string::npos);
  expect_libreoffice_agrees(original, saved, dir);
}

// Error values written in formulas, in any case, read from a workbook openpyxl writes: our values
// are the ones LibreOffice computes, and our xlsx and ods saves reopen in LibreOffice with them,
// recalculated or as we computed them.
const char* kErrorValueFormulas[] = {
    "=AVERAGE(#N/A)",       "=#REF!",          "=IF(B1>0,#DIV/0!,1)", "=IF(B2>0,#DIV/0!,1)",
    "=IFERROR(#N/A,\"x\")", "=COUNT(#N/A,1)",  "=COUNTA(#N/A)",       "=ISNA(#n/a)",
    "=ERROR.TYPE(#Value!)", "=#NUM!+1",        "=-#NAME?",            "=ISERROR(#div/0!)",
};

TEST(XlsxErrorValueInterop, OurValuesAndOurSavesMatchLibreOffice) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-error-values");
  const std::vector<std::string> formulas(std::begin(kErrorValueFormulas), std::end(kErrorValueFormulas));
  const fs::path original = openpyxl_made(
      dir, "errors.xlsx", "ws['B1'] = 5\nfor r, f in enumerate(sys.argv[2:], 1):\n    ws.cell(r, 1, f)\n", formulas);
  ASSERT_FALSE(original.empty());
  auto book = read_xlsx(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  std::vector<std::string> read_formulas;
  for (const auto& cell : book->sheets[0].cells) {
    if (cell.formula) read_formulas.push_back(*cell.formula);
  }
  EXPECT_EQ(read_formulas, formulas);

  const auto theirs = csv_of(original, dir / "lo-original", true);
  ASSERT_TRUE(theirs.count("Cases")) << "LibreOffice converted no sheets";
  const std::vector<std::string> want = lines_of(theirs.at("Cases"));
  ASSERT_EQ(want.size(), formulas.size());
  EXPECT_EQ(want[0], "#N/A,5");
  EXPECT_EQ(want[4], "x,");

  auto xlsx = write_xlsx(*book);
  ASSERT_TRUE(xlsx.ok());
  auto ods = velmora_odf::ods::write_ods(*book);
  ASSERT_TRUE(ods.ok());
  write_file(dir / "saved.xlsx", *xlsx);
  write_file(dir / "saved.ods", *ods);
  EXPECT_NE(run("unzip -p " + quote(dir / "saved.ods") + " content.xml").find("of:=ISNA(#N/A)"), std::string::npos);
  for (const std::string name : {"saved.xlsx", "saved.ods"}) {
    for (const bool recalc : {true, false}) {
      const auto csv = csv_of(dir / name, dir / (name + (recalc ? "-recalc" : "-held")), recalc);
      ASSERT_TRUE(csv.count("Cases")) << name;
      const std::vector<std::string> got = lines_of(csv.at("Cases"));
      ASSERT_EQ(got.size(), want.size()) << name;
      for (std::size_t r = 0; r < want.size(); ++r) {
        EXPECT_EQ(got[r], want[r]) << name << ": " << formulas[r] << (recalc ? " recalculated" : " as we computed it");
      }
    }
  }
}

// A formula the file does not mark as an array, as programs without dynamic arrays write every
// formula: a range it gives meets its own row (or none: #VALUE!) and nothing spills. Our values
// are LibreOffice's, and our save reopens with them in LibreOffice and as plain formulas in openpyxl.
TEST(XlsxArrayInterop, PlainFormulasMeetTheirRowAsLibreOfficeComputesThem) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-plain-intersect");
  const fs::path original =
      openpyxl_made(dir, "plain.xlsx",
                    "for r in range(1, 6): ws.cell(r, 2, r * 10)\n"
                    "ws['C3'] = '=B1:B5'\nws['C8'] = '=B1:B5'\nws['D2'] = '=B1:B5*2'\nws['E4'] = '=OFFSET(B1,0,0,5,1)'\n");
  ASSERT_FALSE(original.empty());

  auto book = read_xlsx(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  const auto shown = [&](std::uint32_t row, std::uint32_t col) {
    for (const auto& c : book->sheets[0].cells) {
      if (c.row == row && c.col == col) return c.value.as_display_string();
    }
    return std::string("<none>");
  };
  EXPECT_EQ(shown(2, 2), "30");
  EXPECT_EQ(shown(3, 2), "<none>");  // nothing spilled under it
  EXPECT_EQ(shown(7, 2), "#VALUE!");
  EXPECT_EQ(shown(1, 3), "40");
  EXPECT_EQ(shown(3, 4), "40");

  auto bytes = write_xlsx(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved" / "plain.xlsx";
  fs::create_directories(saved.parent_path());
  write_file(saved, *bytes);
  const auto theirs = csv_of(original, dir / "lo-original", true);
  ASSERT_TRUE(theirs.count("Cases")) << "LibreOffice converted no sheets";
  const std::vector<std::string> want = lines_of(theirs.at("Cases"));
  ASSERT_GE(want.size(), 8u);
  EXPECT_EQ(want[2], ",30,30,,");
  EXPECT_EQ(want[7], ",,#VALUE!,,");
  for (const bool recalc : {true, false}) {
    const auto held = csv_of(saved, dir / (recalc ? "lo-saved" : "lo-held"), recalc);
    EXPECT_EQ(lines_of(held.at("Cases")), want) << (recalc ? "recalculated" : "held");
  }
  EXPECT_EQ(openpyxl_items(saved), openpyxl_items(original));
}

// A formula typed here spills: saved to xlsx and to ods it is written as the block it covers, so
// LibreOffice shows every value of it, and reading the save again keeps the spill.
TEST(XlsxArrayInterop, SpillingFormulasKeepTheirValuesInLibreOffice) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-spill-saved");
  velmora_model::calc::Workbook wb;
  velmora_model::calc::Sheet sheet = velmora_model::calc::Sheet::blank("sheet-1", "Cases");
  const auto put = [&](std::uint32_t row, std::uint32_t col, const std::string& raw) { sheet.cells.push_back(typed(row, col, raw)); };
  for (std::uint32_t r = 0; r < 3; ++r) put(r, 2, std::to_string(r + 1));
  put(0, 0, "=C1:C3");
  put(0, 1, "=A1:A3*2");
  wb.sheets.push_back(std::move(sheet));
  const std::vector<std::string> want = {"1,2,1", "2,4,2", "3,6,3"};

  auto xlsx = write_xlsx(wb);
  ASSERT_TRUE(xlsx.ok());
  auto ods = velmora_odf::ods::write_ods(wb);
  ASSERT_TRUE(ods.ok());
  write_file(dir / "spill.xlsx", *xlsx);
  write_file(dir / "spill.ods", *ods);
  for (const std::string name : {"spill.xlsx", "spill.ods"}) {
    for (const bool recalc : {true, false}) {
      const auto csv = csv_of(dir / name, dir / (name + (recalc ? "-recalc" : "-held")), recalc);
      ASSERT_TRUE(csv.count("Cases")) << name;
      EXPECT_EQ(lines_of(csv.at("Cases")), want) << name << (recalc ? " recalculated" : " held");
    }
  }
  auto again = velmora_odf::ods::read_ods(*ods);
  ASSERT_TRUE(again.ok());
  velmora_formula::engine::recalculate_workbook(*again);
  std::map<std::string, std::string> shown;
  for (const auto& c : again->sheets[0].cells) shown[std::to_string(c.row) + ":" + std::to_string(c.col)] = c.value.as_display_string();
  EXPECT_EQ(shown["2:0"], "3");
  EXPECT_EQ(shown["2:1"], "6");
}

// Formulas typed here that give arrays carry the dynamic-array mark in the save, spilled or
// blocked; scalar ones and a file's legacy formulas do not. openpyxl reads the marks and the
// blocks, LibreOffice opens the save with the values it holds and the ones it computes, and one
// saved while blocked spills here once the way is free.
TEST(XlsxArrayInterop, TypedArrayFormulasAreSavedAsDynamicArrays) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-dynamic-mark");
  const fs::path original = openpyxl_made(dir, "legacy.xlsx",
                                          "for r in (1, 2, 3): ws.cell(r, 1, r)\n"
                                          "ws['B2'] = '=A1:A3*2'\n"
                                          "ws['C1'] = '=A1:A3*10'\nws.formula_attributes['C1'] = {'t': 'array', 'ref': 'C1:C3'}\n");
  ASSERT_FALSE(original.empty());
  auto book = read_xlsx(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  const auto put = [&](std::uint32_t row, std::uint32_t col, const std::string& raw) {
    book->sheets[0].cells.push_back(typed(row, col, raw));
  };
  put(0, 4, "=A1:A3*100");  // spills over E1:E3
  put(0, 6, "=A1:A3*100");  // blocked by G2
  put(1, 6, "7");
  put(0, 8, "=SUM(A1:A3)");
  // One value from ranges read whole: others take the cell in row 5 of each without the mark.
  put(4, 8, "=SUM(A1:A3*C1:C3)");
  auto bytes = write_xlsx(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved.xlsx";
  write_file(saved, *bytes);

  write_file(dir / "dump.py",
             "import re, sys, zipfile, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1])['Cases']\n"
             "z = zipfile.ZipFile(sys.argv[1])\n"
             "sheet = z.read('xl/worksheets/sheet1.xml').decode()\n"
             "marks = dict(re.findall(r'<c r=\"([A-Z]+[0-9]+)\"[^>]*? cm=\"([0-9]+)\"', sheet))\n"
             "for row in ws.iter_rows():\n"
             "    for c in row:\n"
             "        if c.data_type != 'f': continue\n"
             "        a = ws.formula_attributes.get(c.coordinate, {})\n"
             "        print(c.coordinate, marks.get(c.coordinate, '-'), a.get('t', '-'), a.get('ref', '-'), c.value)\n"
             "names = z.namelist()\n"
             "print('metadata', 'xl/metadata.xml' in names and 'XLDAPR' in z.read('xl/metadata.xml').decode())\n"
             "print('related', 'sheetMetadata' in z.read('xl/_rels/workbook.xml.rels').decode())\n");
  int status = -1;
  const std::string dump = run(kPython + " " + quote(dir / "dump.py") + " " + quote(saved), &status);
  ASSERT_EQ(status, 0) << dump;
  EXPECT_EQ(lines_of(dump), (std::vector<std::string>{
                                "C1 - array C1:C3 =A1:A3*10",
                                "E1 1 array E1:E3 =A1:A3*100",
                                "G1 1 array G1 =A1:A3*100",
                                "I1 - - - =SUM(A1:A3)",
                                "B2 - - - =A1:A3*2",
                                "I5 1 array I5 =SUM(A1:A3*C1:C3)",
                                "metadata True",
                                "related True",
                            }));

  // LibreOffice (without dynamic arrays) reads each mark as an array formula: the spilled one
  // over its block, the blocked one in its cell with the array's first value.
  for (const bool recalc : {true, false}) {
    const auto shown = csv_of(saved, dir / (recalc ? "lo-recalc" : "lo-held"), recalc);
    ASSERT_TRUE(shown.count("Cases")) << "LibreOffice converted no sheets";
    EXPECT_EQ(lines_of(shown.at("Cases")),
              (std::vector<std::string>{"1,,10,,100,,100,,6", "2,4,20,,200,,7,,", "3,,30,,300,,,,", ",,,,,,,,", ",,,,,,,,140"}))
        << (recalc ? "recalculated" : "held");
  }
  // Saved as ods, it is an array formula of its one cell there.
  auto ods = velmora_odf::ods::write_ods(*book);
  ASSERT_TRUE(ods.ok());
  write_file(dir / "saved.ods", *ods);
  const auto from_ods = csv_of(dir / "saved.ods", dir / "lo-ods", true);
  ASSERT_TRUE(from_ods.count("Cases")) << "LibreOffice converted no sheets";
  EXPECT_EQ(lines_of(from_ods.at("Cases")).back(), ",,,,,,,,140");

  // Here: the legacy formulas stay legacy, the blocked one spills once G2 is cleared.
  auto again = read_xlsx(*bytes);
  ASSERT_TRUE(again.ok());
  auto& cells = again->sheets[0].cells;
  std::erase_if(cells, [](const velmora_model::calc::CellEntry& c) { return c.row == 1 && c.col == 6; });
  velmora_formula::engine::recalculate_workbook(*again);
  std::map<std::string, std::string> shown;
  for (const auto& c : cells) shown[velmora_model::calc::format_cell_ref(c.row, c.col)] = c.value.as_display_string();
  EXPECT_EQ(shown["G2"], "200");
  EXPECT_EQ(shown["G3"], "300");
  EXPECT_EQ(shown["B2"], "4");
  EXPECT_EQ(again->sheets[0].array_formulas, (std::vector<velmora_model::calc::MergedRange>{{0, 2, 2, 2}}));
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
