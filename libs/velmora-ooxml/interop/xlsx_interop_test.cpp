// The xlsx reader against independent programs: every value of a plain cell that
// python3-openpyxl reads from the corpus, from workbooks openpyxl writes and from workbooks
// LibreOffice converts equals ours after the recalculation; the features the corpus lacks
// (merges, comments, charts, rules, lists, styles) are written by openpyxl and read back; a
// vertical alignment written again reads back in openpyxl as it was, also where none was set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"
#include "velmora/zipxml/safe_zip.h"
#include "xlsx/xlsx_read_package.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;
using velmora_model::calc::CellValue;

// An absolute path, so the shell that runs the command does not search PATH for another python3;
// soffice below is found by its bare name.
const char* kPython = "/usr/bin/python3";

using interop::quote;
using interop::read_file;
using interop::run;
using interop::write_file;

// `script` run by the Python the tests need, on `file`: its output, its exit status in `status`.
std::string python(const fs::path& script, const fs::path& file, int* status) {
  return run(std::string(kPython) + " " + quote(script) + " " + quote(file), status);
}

// Gives a test its own directory in the build tree and empties it first, so a workbook left by an
// earlier run cannot satisfy a later fs::exists or be read in place of a new one. Names must
// differ between tests, or one test would delete the other's files.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "xlsx-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Cuts a dump into lines and each line at its tabs. Empty fields are kept: "a", tab, tab, "b"
// gives three fields, and an empty line gives one empty field, so row[0] exists in each row. A
// line without tabs stays whole in row[0]. Tabs and line ends inside a value have to arrive
// escaped, to be restored by unescape.
std::vector<std::vector<std::string>> split_lines(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    // The last field has no tab after it, so the loop never adds it; a line that ends in a tab
    // gets an empty last field here.
    fields.push_back(line.substr(start));
    rows.push_back(std::move(fields));
  }
  return rows;
}

// Undoes the dump's escapes in one pass from left to right. The order matters: a doubled backslash
// followed by n gives one backslash and the letter n, where replacing one escape after another
// over the whole string could make a line feed of it. A backslash before a character other than n,
// r or t gives that character.
std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    const char n = s[++i];
    out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n);
  }
  return out;
}

// Compares what openpyxl reads of the files with our recalculated workbooks; returns the
// number of cells compared.
std::size_t compare_with_openpyxl(const std::vector<fs::path>& files) {
  // One Python process dumps all the files, so each line has to name its workbook; the paths
  // passed here must come back unchanged, as they are the keys of books.
  std::string args;
  for (const fs::path& f : files) args += " " + quote(f);
  int status = -1;
  const std::string dump =
      run(std::string(kPython) + " " + quote(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop/xlsx_dump.py") + args,
          &status);
  // EXPECT and not ASSERT, because a fatal assertion needs a function that returns nothing. The
  // message is cut to 2000 characters, since the dump can cover a whole corpus.
  EXPECT_EQ(status, 0) << dump.substr(0, 2000);
  std::map<std::string, Workbook> books;
  for (const fs::path& f : files) {
    auto read = read_xlsx(read_file(f));
    // A workbook we cannot read is reported once, here; its lines in the dump then find no entry
    // in books and are passed over.
    if (!read.ok()) {
      ADD_FAILURE() << f << ": " << read.error().message();
      continue;
    }
    books.emplace(f.string(), std::move(read).value());
  }
  std::size_t compared = 0;
  for (const auto& row : split_lines(dump)) {
    // The first four fields are the line's kind, the file, the sheet and the reference; a shorter
    // line names no place to compare. A cell line adds the kind of value and the value, six fields
    // in all.
    if (row.size() < 4) continue;
    const auto book = books.find(row[1]);
    if (book == books.end()) continue;
    const Sheet* sheet = nullptr;
    for (const Sheet& s : book->second.sheets) {
      if (s.name == row[2]) sheet = &s;
    }
    if (!sheet) {
      ADD_FAILURE() << "no sheet " << row[1] << " " << row[2];
      continue;
    }
    const std::string where = row[1] + "!" + row[2] + "!" + row[3];
    if (row[0] == "merge") {
      // "E1:F2" becomes rows 0 to 1 and columns 4 to 5. Without a colon, find gives npos, and npos
      // + 1 wraps round to 0, so both halves are the whole reference and the range is that one
      // cell.
      const std::size_t colon = row[3].find(':');
      const auto a = velmora_model::calc::parse_cell_ref(row[3].substr(0, colon));
      const auto b = velmora_model::calc::parse_cell_ref(row[3].substr(colon + 1));
      if (!a || !b) continue;
      const MergedRange want{a->row, a->col, b->row, b->col};
      EXPECT_NE(std::find(sheet->merges.begin(), sheet->merges.end(), want), sheet->merges.end()) << where;
    } else if (row[0] == "cell" && row.size() == 6) {
      const auto at = velmora_model::calc::parse_cell_ref(row[3]);
      if (!at) continue;
      const CellValue* ours = nullptr;
      for (const auto& c : sheet->cells) {
        if (c.row == at->row && c.col == at->col) ours = &c.value;
      }
      // Counted before the check for a missing cell, so the result is the number of cells openpyxl
      // read and we looked up. The callers demand a minimum of it; otherwise an empty dump would
      // pass with nothing compared. Merges are checked but not counted.
      ++compared;
      if (!ours) {
        ADD_FAILURE() << where << " missing, openpyxl reads " << row[5];
        continue;
      }
      const std::string& kind = row[4];
      if (kind == "number") {
        // The tolerance is relative for large values and absolute below 1: 1e-12 for 0.5, but 1e-6
        // for a million. Recalculated results may differ in their last bits, for example where a
        // sum is added up in another order.
        const double want = std::stod(row[5]);
        EXPECT_TRUE(ours->is_number() && std::fabs(ours->number() - want) <= 1e-12 * std::max(1.0, std::fabs(want)))
            << where << " ours " << ours->as_display_string() << " openpyxl " << row[5];
      } else if (kind == "text") {
        EXPECT_TRUE(ours->is_text() && ours->text() == unescape(row[5])) << where << " ours " << ours->as_display_string();
      } else if (kind == "error") {
        // An error constant is that error; codes newer than the model's errors (#BLOCKED!)
        // keep their text, so both show what openpyxl reads.
        static const std::set<std::string> kOurs = {"#DIV/0!", "#REF!",   "#NAME?", "#VALUE!", "#N/A",
                                                    "#NUM!",   "#SPILL!", "#NULL!", "#CALC!",  "#GETTING_DATA"};
        EXPECT_EQ(ours->as_display_string(), row[5]) << where;
        // Holds in both directions: "#REF!" is in the set, so ours must be an error, while
        // "#BLOCKED!" is not, so ours must not be one although it shows the same text.
        EXPECT_EQ(ours->is_error(), kOurs.count(row[5]) == 1) << where;
      } else if (kind == "error-kind") {
        // openpyxl reads the #VALUE! the file stores; its value metadata names the error.
        EXPECT_TRUE(ours->is_error()) << where << " ours " << ours->as_display_string();
      } else {
        // The kinds not named above are compared by what the cell displays.
        EXPECT_EQ(ours->as_display_string(), row[5]) << where;
      }
    }
  }
  return compared;
}

TEST(XlsxInterop, CorpusPlainCellsEqualOpenpyxl) {
  VELMORA_SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(velmora_test::installed({}, {"openpyxl"}));
  // The minimum of 1000 cells makes the test fail when the corpus directory yields no workbooks or
  // the dump comes out nearly empty.
  EXPECT_GT(compare_with_openpyxl(velmora_test::corpus_xlsx_files(velmora_test::corpus_dir())), 1000u);
}

// openpyxl stores formulas without results, so the formula values expected here have to come from
// our own recalculation during read_xlsx. The script sets each feature once, the checks look for
// it in our model, whose rows and columns count from 0, and at the end the same file goes through
// the general comparison.
TEST(XlsxInterop, FeaturesWrittenByOpenpyxl) {
  ASSERT_TRUE(velmora_test::installed({}, {"openpyxl"}));
  const fs::path dir = scratch("openpyxl");
  const fs::path path = dir / "features.xlsx";
  // The raw string needs the delimiter PY, because the script itself contains a closing
  // parenthesis followed by a quote, as in "=SUM(B2:B5)", which would end a plain raw string.
  // Escapes such as \r\n reach Python untouched and are interpreted there.
  write_file(dir / "make.py", R"PY(
import sys, datetime
from openpyxl import Workbook
from openpyxl.styles import Font, PatternFill, Alignment, Border, Side
from openpyxl.comments import Comment
from openpyxl.chart import BarChart, Reference
from openpyxl.formatting.rule import CellIsRule
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.workbook.defined_name import DefinedName
wb = Workbook()
ws = wb.active
ws.title = "Data"
ws.append(["Month", "Sales"])
for i, v in enumerate([10, 20.5, 30, 40]):
    ws.append(["M%d" % (i + 1), v])
ws["C1"] = "=SUM(B2:B5)"
ws["C2"] = "=_xlfn.XLOOKUP(\"M2\",A2:A5,B2:B5)"
ws["D1"] = "00123"
ws["D2"] = "line\r\nbreak"
ws["D3"] = datetime.date(2024, 2, 29)
ws["D4"] = True
ws["D5"] = 0.1234567891234
ws["A1"].font = Font(bold=True, italic=True, underline="single", color="FF9C0006", name="Arial", size=14)
ws["B1"].fill = PatternFill("solid", fgColor="FFFFFF00")
ws["B1"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True)
ws["B2"].number_format = "0.00%"
ws["B3"].border = Border(left=Side(style="thin"))
ws.merge_cells("E1:F2")
ws["E1"] = "merged"
ws["A2"].comment = Comment("check this", "me")
ws.column_dimensions["B"].width = 20
ws.column_dimensions["G"].hidden = True
ws.row_dimensions[3].height = 30
ws.row_dimensions[4].hidden = True
ws.freeze_panes = "B2"
ws.sheet_properties.tabColor = "FF00B050"
ws.protection.sheet = True
ws.conditional_formatting.add("B2:B5", CellIsRule(operator="greaterThan", formula=["25"], fill=PatternFill("solid", bgColor="FFFFC7CE"), font=Font(color="FF9C0006")))
ws.conditional_formatting.add("B2:B5", CellIsRule(operator="between", formula=["1", "15"], fill=PatternFill("solid", bgColor="FFC6EFCE")))
dv = DataValidation(type="list", formula1='"Yes,No,Maybe"')
ws.add_data_validation(dv)
dv.add("H2:H9")
chart = BarChart()
chart.title = "Sales"
chart.y_axis.title = "Amount"
chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=5), titles_from_data=True)
chart.set_categories(Reference(ws, min_col=1, min_row=2, max_row=5))
ws.add_chart(chart, "J2")
other = wb.create_sheet("Other Sheet")
other["A1"] = "=Data!B2*2"
wb.defined_names.append(DefinedName("Rate", attr_text="Data!$B$2"))
wb.save(sys.argv[1])
)PY");
  int status = -1;
  const std::string out = python(dir / "make.py", path, &status);
  ASSERT_EQ(status, 0) << out;
  auto read = read_xlsx(read_file(path));
  ASSERT_TRUE(read.ok()) << read.error().message();
  const Workbook& wb = *read;
  ASSERT_EQ(wb.sheets.size(), 2u);
  const Sheet& s = wb.sheets[0];
  // Looks a cell up by its A1 reference. The reference must be valid, since the parsed result is
  // used without a check; a null pointer means the sheet holds no entry for that cell.
  auto cell = [&](const Sheet& sh, const char* ref) -> const velmora_model::calc::CellEntry* {
    const auto at = velmora_model::calc::parse_cell_ref(ref);
    for (const auto& c : sh.cells) {
      if (c.row == at->row && c.col == at->col) return &c;
    }
    return nullptr;
  };
  ASSERT_TRUE(cell(s, "C1") && cell(s, "C2") && cell(s, "D1") && cell(s, "D2") && cell(s, "D5"));
  // 10 + 20.5 + 30 + 40, the four sales in B2:B5.
  EXPECT_EQ(cell(s, "C1")->value, CellValue::from_number(100.5));
  // "M2" stands in A3, the second cell of the lookup range, so the result is the second cell of
  // B2:B5, 20.5.
  EXPECT_EQ(cell(s, "C2")->value, CellValue::from_number(20.5));
  // Text that looks like a number stays text, with its leading zeros.
  EXPECT_EQ(cell(s, "D1")->value, CellValue::from_text("00123"));
  // An XML parser turns a bare CR LF into LF alone, so the carriage return must come through
  // separately for both characters to arrive.
  EXPECT_EQ(cell(s, "D2")->value, CellValue::from_text("line\r\nbreak"));
  EXPECT_EQ(cell(s, "D5")->value, CellValue::from_number(0.1234567891234));
  // B2 on the other sheet is 10, doubled. Its percent format changes only the display, not the
  // value used in the formula.
  EXPECT_EQ(cell(wb.sheets[1], "A1")->value, CellValue::from_number(20));
  EXPECT_EQ(wb.defined_names.at("Rate"), "Data!$B$2");

  const auto& a1 = cell(s, "A1")->style;
  ASSERT_TRUE(a1.has_value());
  EXPECT_TRUE(a1->bold && a1->italic && a1->underline);
  // The file stores alpha, red, green and blue, FF9C0006; our model drops the leading alpha pair
  // and puts # in front.
  EXPECT_EQ(a1->text_color, "#9C0006");
  EXPECT_EQ(a1->font_family, "Arial");
  EXPECT_EQ(a1->font_size_pt, 14);
  const auto& b1 = cell(s, "B1")->style;
  ASSERT_TRUE(b1.has_value());
  EXPECT_EQ(b1->fill_color, "#FFFF00");
  EXPECT_EQ(b1->h_align, velmora_model::calc::CellHAlign::Center);
  EXPECT_EQ(b1->v_align, velmora_model::calc::CellVAlign::Top);
  EXPECT_TRUE(b1->wrap_text);
  EXPECT_EQ(cell(s, "B2")->style->format_code, "0.00%");
  // The script gives B3 only a thin left side; one side is enough to set border_all.
  EXPECT_TRUE(cell(s, "B3")->style->border_all);

  EXPECT_EQ(s.merges, (std::vector<MergedRange>{{0, 4, 1, 5}}));
  // Comments are keyed "row:column", counted from 0, so A2 is "1:0".
  EXPECT_EQ(s.comments.count("1:0"), 1u);
  EXPECT_NE(s.comments.at("1:0").find("check this"), std::string::npos);
  // Width 20 of openpyxl's 11-pt Calibri: 19.29 digits of the grid's 8 px, plus its padding.
  EXPECT_DOUBLE_EQ(s.col_widths.at(1), (20 - 5.0 / 7) * 8 + 10);
  // Indexes from 0 again: column G is 6 here, hidden row 4 is 3 below, and the height set on row 3
  // is found under key 2.
  EXPECT_EQ(s.hidden_cols, std::vector<std::uint32_t>{6});
  // A row of 30 points is 40 pixels high, as the other programs draw it.
  EXPECT_DOUBLE_EQ(s.row_heights.at(2), 40);
  EXPECT_EQ(s.hidden_rows, std::vector<std::uint32_t>{3});
  // The freeze position B2 names the first cell that still scrolls, which leaves one row above it
  // and one column to its left frozen.
  EXPECT_EQ(s.freeze_rows, 1u);
  EXPECT_EQ(s.freeze_cols, 1u);
  EXPECT_EQ(s.tab_color, "#00B050");
  EXPECT_TRUE(s.is_protected);
  ASSERT_EQ(s.conditional_rules.size(), 2u);
  EXPECT_EQ(s.conditional_rules[0].op, ConditionalOp::Gt);
  EXPECT_EQ(s.conditional_rules[0].threshold, "25");
  // A conditional format keeps the colour of a solid fill in bgColor, whereas a cell's own fill,
  // such as B1's, keeps it in fgColor. The reader has to take the right one in each case.
  EXPECT_EQ(s.conditional_rules[0].fill_color, "#FFC7CE");
  EXPECT_EQ(s.conditional_rules[0].text_color, "#9C0006");
  EXPECT_EQ(s.conditional_rules[1].op, ConditionalOp::Between);
  // "between" has two bounds: 1 is the first and 15 the second, which goes to threshold2. Bounds
  // are kept as text, as "25" is above.
  EXPECT_EQ(s.conditional_rules[1].threshold2, "15");
  ASSERT_EQ(s.data_validations.size(), 1u);
  // The file holds the list as one quoted string, "Yes,No,Maybe"; the quotes are removed and the
  // rest is split at the commas.
  EXPECT_EQ(s.data_validations[0].options, (std::vector<std::string>{"Yes", "No", "Maybe"}));
  ASSERT_EQ(s.charts.size(), 1u);
  EXPECT_EQ(s.charts[0].title, "Sales");
  EXPECT_EQ(s.charts[0].data_range, "A1:B5");  // the header row names the series
  // The table A1:B5 alone has ten cells, so the bound is passed only if cells outside it, such as
  // the formulas, are compared too.
  EXPECT_GT(compare_with_openpyxl({path}), 10u);
}

// LibreOffice converts a CSV table and a flat OpenDocument sheet to xlsx in one run, which gives
// workbooks written by a program other than openpyxl. Both are compared cell by cell with
// openpyxl's reading; the second is then also checked for its merge, bold title and formula
// result, which its source fixes.
TEST(XlsxInterop, WorkbooksLibreOfficeConverts) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("libreoffice");
  // No types are written down as expected for entries like 00123, 1e3 or TRUE: whatever
  // LibreOffice makes of them on import, openpyxl's reading of the converted file is what ours
  // must equal.
  write_file(dir / "table.csv", "name,amount,when\nAda,12.5,2024-03-01\n\"Quote \"\"x\"\"\",-3,text\n00123,1e3,TRUE\n");
  write_file(dir / "flat.fods", R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles><style:style style:name="bold" style:family="table-cell"><style:text-properties fo:font-weight="bold"/></style:style></office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Plan">
<table:table-row><table:table-cell table:style-name="bold" office:value-type="string" table:number-columns-spanned="2"><text:p>Title</text:p></table:table-cell><table:covered-table-cell/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="4"><text:p>4</text:p></table:table-cell><table:table-cell table:formula="of:=[.A2]*2.5" office:value-type="float" office:value="10"><text:p>10</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>çığ öş</text:p></table:table-cell><table:table-cell table:formula="of:=SUM([.A2:.B2])" office:value-type="float" office:value="14"><text:p>14</text:p></table:table-cell></table:table-row>
</table:table>
<table:table table:name="Second"><table:table-row><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document>
)FODS");
  // A profile of its own keeps the user's settings out of the conversion and prevents soffice from
  // handing the job to an instance that is already running on the default profile.
  const fs::path profile = dir / "profile";
  int status = -1;
  // The inputs are given by bare name, hence the cd first. LibreOffice keeps the name and changes
  // the extension, so table.csv becomes table.xlsx.
  const std::string out = run("cd " + quote(dir) + " && soffice -env:UserInstallation=file://" + profile.string() +
                                  " --headless --convert-to xlsx --outdir " + quote(dir) + " table.csv flat.fods",
                              &status);
  ASSERT_EQ(status, 0) << out;
  // soffice can end with status 0 without having converted a file, so the results themselves are
  // checked before they are read.
  ASSERT_TRUE(fs::exists(dir / "table.xlsx") && fs::exists(dir / "flat.xlsx")) << out;
  // The CSV holds twelve cells and the flat document six with content.
  EXPECT_GT(compare_with_openpyxl({dir / "table.xlsx", dir / "flat.xlsx"}), 10u);

  auto flat = read_xlsx(read_file(dir / "flat.xlsx"));
  ASSERT_TRUE(flat.ok()) << flat.error().message();
  ASSERT_EQ(flat->sheets.size(), 2u);
  const Sheet& plan = flat->sheets[0];
  EXPECT_EQ(plan.name, "Plan");
  // The title in A1 spans two columns, so the range runs from row 0, column 0 to row 0, column 1.
  EXPECT_EQ(plan.merges, (std::vector<MergedRange>{{0, 0, 0, 1}}));
  // The starting values are ones the checks reject, so a missing A1 or B3 fails as well. B3 sums
  // A2:B2, 4 + 10 = 14.
  bool title_bold = false;
  double b3 = 0;
  for (const auto& c : plan.cells) {
    if (c.row == 0 && c.col == 0) title_bold = c.style.has_value() && c.style->bold;
    if (c.row == 2 && c.col == 1 && c.value.is_number()) b3 = c.value.number();
  }
  EXPECT_TRUE(title_bold);
  EXPECT_EQ(b3, 14);
}

// Shared formulas over whole columns and rows, as openpyxl writes them, give the values
// LibreOffice computes; a control character LibreOffice caches in a formula's text result
// ("_x0001_") reads as that character.
TEST(XlsxInterop, SharedWholeLinesAndEscapedCachedTexts) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("shared-lines");
  // Only the first cell of a shared group holds the formula; the others carry just the group's
  // number, and the reader must shift the relative references for them. Sheet S holds 11 to 13, 21
  // to 23 and 31 to 33. A1 sums column A, 63, and B1 shifts to column B, 66. E1 doubles row 1, 72,
  // and E2 doubles row 2, 132. In A7 the $ pins one end: 63 + 162 = 225, while B7 widens to $A:B
  // and gives 129 + 162 = 291.
  write_file(dir / "make.py", R"PY(
import sys
from openpyxl import Workbook
wb = Workbook()
ws = wb.active
ws.title = "S"
for r in range(1, 4):
    for c in range(1, 4):
        ws.cell(r, c, r * 10 + c)
out = wb.create_sheet("T")
def share(first, cells, text, si, ref):
    out[first] = text
    out.formula_attributes[first] = {"t": "shared", "ref": ref, "si": si}
    for c in cells:
        out[c].value = "="
        out[c].data_type = "f"
        out.formula_attributes[c] = {"t": "shared", "si": si}
share("A1", ["B1", "C1"], "=SUM(S!A:A)", "0", "A1:C1")
share("E1", ["E2", "E3"], "=SUM(S!1:1)*2", "1", "E1:E3")
share("A7", ["B7"], "=SUM(S!$A:A)+SUM(S!2:$3)", "2", "A7:B7")
out["G1"] = '=CHAR(1)&"x"'
wb.save(sys.argv[1])
)PY");
  // data_only makes openpyxl return the result stored beside each formula and not the formula, so
  // these lines show what LibreOffice calculated and saved.
  write_file(dir / "values.py",
             "import openpyxl, sys\n"
             "ws = openpyxl.load_workbook(sys.argv[1], data_only=True)['T']\n"
             "for ref in ('A1', 'B1', 'C1', 'E1', 'E2', 'E3', 'A7', 'B7'): print(ref, ws[ref].value)\n");
  int status = -1;
  std::string out = python(dir / "make.py", dir / "shared.xlsx", &status);
  ASSERT_EQ(status, 0) << out;
  const fs::path user = dir / "profile" / "user";
  fs::create_directories(user);
  // Sets how LibreOffice recalculates xlsx files when it loads them, because openpyxl saved no
  // results it could take over. The file has to be in the profile before soffice starts, which
  // reads its settings from there.
  write_file(user / "registrymodifications.xcu",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">"
             "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
             "oor:op=\"fuse\"><value>0</value></prop></item></oor:items>");
  // The output goes to a directory of its own, since the converted file has the same name as its
  // source and the source is still needed for our reader.
  out = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() + " --headless --convert-to xlsx --outdir " +
                quote(dir / "lo") + " " + quote(dir / "shared.xlsx"),
            &status);
  ASSERT_EQ(status, 0) << out;
  const fs::path computed = dir / "lo" / "shared.xlsx";
  ASSERT_TRUE(fs::exists(computed)) << out;
  out = python(dir / "values.py", computed, &status);
  ASSERT_EQ(status, 0) << out;
  // Ours is read from openpyxl's file and not from LibreOffice's, so that our reader has to expand
  // the shared formulas and calculate them itself.
  auto ours = read_xlsx(read_file(dir / "shared.xlsx"));
  ASSERT_TRUE(ours.ok()) << ours.error().message();
  std::size_t compared = 0;
  for (const auto& row : split_lines(out)) {
    // These lines use a space and no tabs, so split_lines leaves the whole line in its first
    // field: "A1 63" is cut at the space into reference and value.
    const std::string& line = row[0];
    const std::size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << out;
    const auto at = velmora_model::calc::parse_cell_ref(line.substr(0, space));
    ASSERT_TRUE(at.has_value()) << line;
    for (const auto& c : ours->sheets[1].cells) {
      if (c.row != at->row || c.col != at->col) continue;
      ++compared;
      // Exact equality is fine here: the sums are small whole numbers, which a double holds
      // exactly.
      EXPECT_TRUE(c.value.is_number() && c.value.number() == std::stod(line.substr(space + 1)))
          << line << " ours " << c.value.as_display_string() << " " << c.formula.value_or("");
    }
  }
  // A cell missing from ours causes no failure inside the loop, which then simply finds no match;
  // the count of the eight printed references catches it.
  EXPECT_EQ(compared, 8u) << out;

  // The text LibreOffice cached, as read before any recalculation of ours.
  const std::string bytes = read_file(computed);
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
  ASSERT_TRUE(archive.ok());
  auto cached = detail::read_xlsx_package(*archive);
  ASSERT_TRUE(cached.ok()) << cached.error().message();
  // Without this flag the check would pass silently if G1 (row 0, column 6) were missing from the
  // sheet.
  bool seen = false;
  for (const auto& c : cached->workbook.sheets[1].cells) {
    if (c.row != 0 || c.col != 6) continue;
    seen = true;
    // The hex escape ends before x, which is not a hex digit, so the string has two characters:
    // the control character 1 and the letter x.
    EXPECT_TRUE(c.value.is_text() && c.value.text() == std::string("\x01x")) << c.value.as_display_string();
  }
  EXPECT_TRUE(seen);
}

// A value in one of the lines xlsx_values_dump.py prints, as ours: numbers to the second (LibreOffice
// drops a date's fractions of a second), truth values also as the 1 and 0 LibreOffice gives.
bool same_value(const CellValue& ours, const std::string& kind, const std::string& value) {
  // Has to come before the general number case, which accepts only a number of ours and would
  // reject a truth value that LibreOffice gives as 1 or 0.
  if (kind == "number" && ours.is_bool()) return std::stod(value) == (ours.boolean() ? 1.0 : 0.0);
  if (kind == "number") {
    const double theirs = std::stod(value);
    // Dates are counted in days, so 1e-5 is 0.864 seconds; the relative part matters only for very
    // large numbers.
    return ours.is_number() && std::fabs(ours.number() - theirs) <= 1e-5 + 1e-12 * std::fabs(theirs);
  }
  if (kind == "bool") return ours.is_bool() && (ours.boolean() ? "TRUE" : "FALSE") == value;
  if (kind == "error") return ours.is_error() && ours.as_display_string() == value;
  // Any other kind is taken as text and must match exactly once its escapes are undone.
  return ours.is_text() && ours.text() == unescape(value);
}

// Each value LibreOffice or openpyxl read (`dump`) is ours, but for the cells of `apart`; every
// value of ours is read. The lines' classes by cell.
std::map<std::string, std::string> expect_same_values(const Sheet& sheet, const std::string& dump,
                                                     const std::set<std::string>& apart, const std::string& what) {
  // Our values that the dump has not yet accounted for, by A1 reference. Empty cells, which may
  // exist only for their style, are left out, or they would be reported at the end as values only
  // we have.
  std::map<std::string, CellValue> ours;
  for (const auto& c : sheet.cells) {
    if (!c.value.is_empty()) ours[velmora_model::calc::format_cell_ref(c.row, c.col)] = c.value;
  }
  std::map<std::string, std::string> classes;
  for (const auto& line : split_lines(dump)) {
    // A line is reference, kind, value and class. Any other shape means the dump is not what it
    // should be, such as a Python error message, so it is shown whole and the comparison stops.
    if (line.size() != 4) {
      ADD_FAILURE() << what << ": " << dump;
      break;
    }
    // Recorded before the exceptions are looked at, so the returned map also has the classes of
    // the cells in apart.
    classes[line[0]] = line[3];
    const auto it = ours.find(line[0]);
    // An excepted cell is not compared and may be absent from ours; if present, it is removed so
    // that it does not count as only ours.
    if (apart.contains(line[0])) {
      if (it != ours.end()) ours.erase(it);
      continue;
    }
    if (it == ours.end()) {
      ADD_FAILURE() << what << " " << line[0] << ": not ours";
      continue;
    }
    EXPECT_TRUE(same_value(it->second, line[1], line[2]))
        << what << " " << line[0] << " " << line[1] << " " << line[2] << " ours " << it->second.as_display_string();
    // Each matched value is taken out, which leaves for the last loop just those the other program
    // did not report.
    ours.erase(it);
  }
  for (const auto& [ref, value] : ours) {
    ADD_FAILURE() << what << " " << ref << ": only ours, " << value.as_display_string();
  }
  return classes;
}

// Every form a cell's value takes in a worksheet (ISO dates, numbers' spellings, truth values,
// errors, shared and inline texts with runs, readings and escapes), written by hand and by
// openpyxl, reads as LibreOffice reads it, and our untouched save reads back in LibreOffice and
// openpyxl with each value and type.
TEST(XlsxInterop, EveryFormOfACellValue) {
  // Two rounds. First LibreOffice converts the originals to flat documents, whose values must
  // equal what we read. Then each workbook is saved again without edits, and LibreOffice and
  // openpyxl read that save; their values are held against the model from the first reading, so a
  // loss in the writer shows up as a difference.
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("values");
  const fs::path source = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";
  int status = -1;
  std::string out = run(std::string(kPython) + " " + quote(source / "xlsx_values_make.py") + " " + quote(dir), &status);
  ASSERT_EQ(status, 0) << out;
  // Runs the dump script in one of two modes: "lo" for LibreOffice's flat documents and "py" for a
  // workbook openpyxl opens itself.
  const auto dump = [&](const std::string& how, const fs::path& file) {
    int code = -1;
    const std::string text =
        run(std::string(kPython) + " " + quote(source / "xlsx_values_dump.py") + " " + how + " " + quote(file), &code);
    EXPECT_EQ(code, 0) << text;
    return text;
  };
  // Converts several workbooks in one start of soffice and puts each .fods beside its source. It
  // returns nothing, as ASSERT_EQ requires.
  const auto libreoffice = [&](const std::vector<std::string>& names) {
    std::string files;
    for (const auto& name : names) files += " " + quote(dir / (name + ".xlsx"));
    int code = -1;
    const std::string text = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                     " --headless --convert-to fods --outdir " + quote(dir) + files,
                                 &code);
    ASSERT_EQ(code, 0) << text;
  };
  libreoffice({"forms", "iso"});
  // A time of day alone LibreOffice keeps as text; openpyxl reads it as the time it is.
  const std::map<std::string, std::set<std::string>> apart = {{"forms", {}}, {"iso", {"A4"}}};
  std::map<std::string, Workbook> read;
  for (const auto& [name, cells] : apart) {
    auto ours = read_xlsx(read_file(dir / (name + ".xlsx")));
    ASSERT_TRUE(ours.ok()) << name << ": " << ours.error().message();
    expect_same_values(ours->sheets[0], dump("lo", dir / (name + ".fods")), cells, name);
    auto bytes = write_xlsx(*ours);
    ASSERT_TRUE(bytes.ok()) << name;
    write_file(dir / ("ours-" + name + ".xlsx"), *bytes);
    // The model is kept for the second round, which compares both programs' readings of our save
    // with it.
    read.emplace(name, std::move(*ours));
  }
  // Must follow the loop, which writes both of these files.
  libreoffice({"ours-forms", "ours-iso"});
  // What openpyxl makes of the original ISO workbook, above all the class of each cell, for
  // comparison with our save below. A4 is compared here, since openpyxl does read it as a time.
  const auto theirs = expect_same_values(read["iso"].sheets[0], dump("py", dir / "iso.xlsx"), {"A1"}, "iso");
  for (const auto& [name, cells] : apart) {
    // The model as read from the original, not from our save. For LibreOffice only A1 is excepted
    // now: A4, which it kept as text in the original, must match when read from our save.
    const Sheet& sheet = read[name].sheets[0];
    // The day before March 1900 (A1) is stored as the other widely used program counts it, with
    // its 29 February 1900: LibreOffice reads such a serial a day early, openpyxl counts it one
    // fewer than we do, and reads the same day from ours as from the original.
    expect_same_values(sheet, dump("lo", dir / ("ours-" + name + ".fods")), {"A1"}, "ours-" + name + " by LibreOffice");
    // openpyxl also leaves the escape of a carriage return (_x000D_) in a text as it is written.
    const std::set<std::string> apart_py = name == "iso" ? std::set<std::string>{"A1"} : std::set<std::string>{"A1", "A23", "A25"};
    const std::string py = dump("py", dir / ("ours-" + name + ".xlsx"));
    const auto classes = expect_same_values(sheet, py, apart_py, "ours-" + name + " by openpyxl");
    // Gives the kind and value of A1 in a dump, for example "number 15.0". A1 is excepted from the
    // comparisons above, so this is where its value is checked; "none" stands for a dump without
    // it.
    const auto day = [](const std::string& lines) {
      for (const auto& line : split_lines(lines)) {
        if (!line.empty() && line[0] == "A1" && line.size() > 2) return line[1] + " " + line[2];
      }
      return std::string("none");
    };
    // openpyxl reads the hand-written original of "forms" not at all: its A1 is 1900-01-15.
    EXPECT_EQ(day(py), name == "iso" ? day(dump("py", dir / "iso.xlsx")) : "number 15.0") << name;
    if (name != "iso") continue;
    // A date stays a date, a time a time (openpyxl gives a day alone only for an ISO date).
    auto want = theirs;
    for (auto& [ref, type] : want) {
      if (type == "date") type = "datetime";
    }
    // Compares the whole maps, so a cell that openpyxl reports for only one of the two files fails
    // as well as a changed type.
    EXPECT_EQ(classes, want);
  }
}

// Checks the vertical alignment on the way in and again after our writer. Unset must remain
// distinct from bottom: cells without a setting are drawn at the bottom, so a writer that filled
// in the default would change the file without any visible sign. E2 and F2 cover the harder case,
// a cell with a style that says nothing about the vertical alignment.
TEST(XlsxInterop, VerticalAlignmentKeptAndUnsetStaysUnset) {
  ASSERT_TRUE(velmora_test::installed({}, {"openpyxl"}));
  const fs::path dir = scratch("vertical");
  write_file(dir / "make.py", R"PY(
import sys
from openpyxl import Workbook
from openpyxl.styles import Alignment, Font
wb = Workbook()
ws = wb.active
for ref, vertical in (("A2", "top"), ("B2", "center"), ("C2", "bottom"), ("D2", None)):
    ws[ref] = "x"
    if vertical: ws[ref].alignment = Alignment(vertical=vertical)
ws["E2"] = "x"
ws["E2"].alignment = Alignment(horizontal="left")
ws["F2"] = "x"
ws["F2"].font = Font(bold=True)
ws.row_dimensions[2].height = 60
wb.save(sys.argv[1])
)PY");
  write_file(dir / "show.py",
             "import openpyxl, sys\n"
             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
             "print(' '.join(str(ws[r].alignment.vertical) for r in ('A2', 'B2', 'C2', 'D2', 'E2', 'F2')))\n");
  int status = -1;
  std::string out = python(dir / "make.py", dir / "theirs.xlsx", &status);
  ASSERT_EQ(status, 0) << out;
  auto read = read_xlsx(read_file(dir / "theirs.xlsx"));
  ASSERT_TRUE(read.ok()) << read.error().message();
  using velmora_model::calc::CellVAlign;
  // Columns A to F of row 2. The file's "center" is Middle in our model, and the last three cells
  // must have no value.
  const struct {
    std::uint32_t col;
    std::optional<CellVAlign> want;
  } cases[] = {{0, CellVAlign::Top}, {1, CellVAlign::Middle}, {2, CellVAlign::Bottom}, {3, std::nullopt}, {4, std::nullopt}, {5, std::nullopt}};
  for (const auto& c : cases) {
    const auto& cells = read->sheets[0].cells;
    const auto found = std::find_if(cells.begin(), cells.end(), [&](const auto& e) { return e.row == 1 && e.col == c.col; });
    ASSERT_NE(found, cells.end()) << c.col;
    // A cell with no style at all and a styled cell without a vertical alignment both count as
    // unset.
    EXPECT_EQ(found->style ? found->style->v_align : std::nullopt, c.want) << c.col;
  }
  auto bytes = write_xlsx(*read);
  ASSERT_TRUE(bytes.ok());
  write_file(dir / "ours.xlsx", *bytes);
  out = python(dir / "show.py", dir / "ours.xlsx", &status);
  ASSERT_EQ(status, 0) << out;
  // Python prints None for an attribute that is absent, so the last three words show that our
  // writer added no alignment of its own.
  EXPECT_EQ(out, "top center bottom None None None\n");
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
