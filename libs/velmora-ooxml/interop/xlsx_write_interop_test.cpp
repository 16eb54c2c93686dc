// The xlsx writer against independent readers: LibreOffice opens every file we write (a
// feature workbook and each corpus file read and written again) and one headless conversion
// to CSV of every sheet gives our values; python3-openpyxl reads the styles, merges, rules,
// validations, comments and sheet settings we wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellValue;
using velmora_model::calc::CellVAlign;
using velmora_model::calc::ChartKind;
using velmora_model::calc::ConditionalRule;
using velmora_model::calc::FormulaLocale;

using interop::quote;
using interop::read_file;
using interop::run;
using interop::write_file;

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "xlsx-write-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

CellEntry entry(std::uint32_t row, std::uint32_t col, std::string raw) {
  CellEntry c;
  c.row = row;
  c.col = col;
  c.raw = std::move(raw);
  if (c.raw.starts_with("=")) c.formula = c.raw;
  return c;
}

// Every member of the model that other programs read, on two sheets; the first sheet's name
// is one the format cannot hold, and formulas are Turkish.
Workbook features() {
  Workbook wb;
  wb.formula_locale = FormulaLocale::Tr;
  Sheet s = Sheet::blank("sheet-1", "Satış/2024");
  s.cells = {entry(0, 0, "Ürün"),       entry(0, 1, "12.5"),       entry(0, 2, "DOĞRU"),
             entry(1, 0, "a \"b\" <c>"), entry(1, 1, "=B1*2"),      entry(1, 2, "=A1&\"!\""),
             entry(2, 0, "=1/0"),        entry(2, 1, "=EĞER(B1>1;\"büyük\";\"küçük\")"),
             entry(3, 0, "=TRANSPOSE(A1:B1)"), entry(3, 1, "=TOPLA(Diğer!A1:A2)"), entry(3, 2, "=IFS(B1>100;\"a\";B1>1;\"b\")"),
             entry(7, 0, "0.1234567890123"), entry(8, 0, "-1e-7"), entry(9, 0, "satır\nsonu"),
             // A formula no program reads is saved as its text.
             entry(9, 1, "=TOPLA(A8:A9"),
             entry(7, 1, "45306")};
  CellStyle full;
  full.bold = full.italic = full.underline = true;
  full.font_family = "Arial";
  full.font_size_pt = 13.5;
  full.text_color = "#9C0006";
  full.fill_color = "#FFEB9C";
  full.h_align = CellHAlign::Center;
  full.v_align = CellVAlign::Bottom;
  full.wrap_text = full.border_all = true;
  full.format_code = "0.00%";
  s.cells[1].style = full;
  CellStyle plain_date;
  plain_date.format_code = "dd.mm.yyyy";
  plain_date.h_align = CellHAlign::Right;
  plain_date.v_align = CellVAlign::Top;
  s.cells.back().style = plain_date;
  s.col_widths = {{0, 150}};
  s.row_heights = {{0, 40}};  // pixels: 30 points
  s.merges = {{10, 0, 11, 2}};
  s.freeze_rows = 1;
  s.freeze_cols = 1;
  const ConditionalOp ops[] = {ConditionalOp::Gt, ConditionalOp::Between, ConditionalOp::Contains, ConditionalOp::Eq};
  const char* thresholds[] = {"10", "1", "ür", "evet"};
  for (std::size_t k = 0; k < 4; ++k) {
    ConditionalRule r;
    r.range = {1, 1, 20, 1};
    r.op = ops[k];
    r.threshold = thresholds[k];
    if (ops[k] == ConditionalOp::Between) r.threshold2 = "5";
    r.fill_color = "#FFC7CE";
    if (k == 0) r.text_color = "#006100";
    s.conditional_rules.push_back(r);
  }
  s.data_validations = {{"dv-1", {1, 5, 9, 5}, {"Evet", "Hayır"}}};
  s.comments = {{"0:0", "Kontrol et"}};
  ChartSpec bar, scatter;
  bar.title = "Satış";
  bar.data_range = "A1:B5";
  scatter.kind = ChartKind::Scatter;
  scatter.data_range = "A1:B5";
  s.charts = {bar, scatter};
  s.tab_color = "#00B050";
  s.is_protected = true;
  s.hidden_rows = {12};
  s.hidden_cols = {4};
  Sheet other = Sheet::blank("sheet-2", "Diğer");
  other.cells = {entry(0, 0, "4"), entry(1, 0, "5")};
  wb.sheets = {s, other};
  wb.defined_names = {{"Oran", "'Satış/2024'!$B$1"}};
  return wb;
}

// RFC 4180 rows of a CSV text.
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field.push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      field.push_back(c);
    }
  }
  if (!field.empty() || !rows.back().empty()) rows.back().push_back(std::move(field));
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// LibreOffice writes a number with a date or percent format as shown even when asked for raw
// values: "2024-01-15", "03/01/2008", "03/01/2008 10:30:00", "6.5%" back to numbers.
std::optional<double> shown_number(const std::string& t) {
  if (t.size() > 1 && t.back() == '%') {
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size() - 1, v);
    if (ec == std::errc() && end == t.data() + t.size() - 1) return v / 100;
  }
  int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  char rest = 0;
  int n = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &m, &d, &hh, &mm, &ss, &rest);
  if (n != 3 && n != 6) {
    n = std::sscanf(t.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &m, &d, &y, &hh, &mm, &ss, &rest);
    if (n != 3 && n != 6) return std::nullopt;
  }
  // Days from 1899-12-30 by the civil calendar.
  const int a = (14 - m) / 12, yy = y + 4800 - a, mo = m + 12 * a - 3;
  const long jdn = d + (153 * mo + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  return static_cast<double>(jdn - 2415019) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

bool same_value(const CellEntry& cell, const std::string& theirs) {
  const CellValue& ours = cell.value;
  switch (ours.kind()) {
    case CellValue::Kind::Empty: return theirs.empty();
    case CellValue::Kind::Number: {
      double v = 0;
      const auto [end, ec] = std::from_chars(theirs.data(), theirs.data() + theirs.size(), v);
      if (ec != std::errc() || end != theirs.data() + theirs.size()) {
        const auto shown = shown_number(theirs);
        if (!shown) return false;
        v = *shown;
      }
      return std::fabs(v - ours.number()) <= 1e-9 * std::max(1.0, std::fabs(ours.number()));
    }
    case CellValue::Kind::Bool: {
      // LibreOffice shows a truth value through the cell's number format (a "#,##0" cell of
      // TRUE shows 1), as it does for the file the value came from.
      const bool formatted = cell.style && cell.style->format_code && *cell.style->format_code != "General";
      if (formatted && theirs == (ours.boolean() ? "1" : "0")) return true;
      return ours.as_display_string() == theirs;
    }
    case CellValue::Kind::Error:
      // Kinds stored as #VALUE! with the kind beside it, which LibreOffice does not read.
      if (ours.error() == velmora_model::calc::CellError::Calc || ours.error() == velmora_model::calc::CellError::Spill) {
        return theirs == "#VALUE!";
      }
      return ours.as_display_string() == theirs;
    default: return ours.as_display_string() == theirs;
  }
}

// Every cell of every sheet we wrote against LibreOffice's CSV of that sheet; returns the
// number of cells compared. LibreOffice recalculates files that another program saved, so the
// formula cells of the corpus (and the cells their arrays spill into) show its engine, not our
// file: they are left out there.
std::size_t compare_with_libreoffice(const fs::path& dir, const std::map<std::string, Workbook>& written) {
  std::string args;
  for (const auto& [stem, wb] : written) args += " " + quote(dir / (stem + ".xlsx"));
  const fs::path out = dir / "csv";
  fs::create_directories(out);
  int status = -1;
  const std::string log =
      run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,"
              "false,-1' --outdir " + quote(out) + args,
          &status);
  EXPECT_EQ(status, 0) << log.substr(0, 2000);
  std::size_t compared = 0;
  for (const auto& [stem, wb] : written) {
    for (const Sheet& sheet : wb.sheets) {
      const fs::path csv = out / (stem + "-" + sheet.name + ".csv");
      // A workbook of one sheet is converted under its own name.
      const fs::path single = out / (stem + ".csv");
      const fs::path file = fs::exists(csv) ? csv : single;
      if (!fs::exists(file)) {
        ADD_FAILURE() << "LibreOffice wrote no CSV for " << stem << " / " << sheet.name << "\n" << log.substr(0, 2000);
        continue;
      }
      const auto rows = parse_csv(read_file(file));
      for (const CellEntry& c : sheet.cells) {
        // Cells an array formula spilled into (nothing typed) or fills as its block are formula
        // results too.
        const auto in_block = [&] {
          for (const auto& b : sheet.array_formulas) {
            if (c.row >= b.start_row && c.row <= b.end_row && c.col >= b.start_col && c.col <= b.end_col) return true;
          }
          return false;
        };
        if (stem.starts_with("corpus-") && (c.formula || c.raw.empty() || in_block())) continue;
        const std::string theirs =
            c.row < rows.size() && c.col < rows[c.row].size() ? rows[c.row][c.col] : std::string();
        ++compared;
        EXPECT_TRUE(same_value(c, theirs))
            << stem << " / " << sheet.name << " " << velmora_model::calc::format_cell_ref(c.row, c.col) << ": ours ["
            << c.value.as_display_string() << "] LibreOffice [" << theirs << "]";
      }
    }
  }
  return compared;
}

// Our save of `wb` as dir/stem.xlsx, and what it holds as we read it back (names and values).
void write_for_comparison(const fs::path& dir, const std::string& stem, const Workbook& wb,
                          std::map<std::string, Workbook>& written) {
  auto bytes = write_xlsx(wb);
  ASSERT_TRUE(bytes.ok()) << stem << ": " << bytes.error().message();
  write_file(dir / (stem + ".xlsx"), bytes.value());
  auto back = read_xlsx(bytes.value());
  ASSERT_TRUE(back.ok()) << stem;
  written.emplace(stem, std::move(back).value());
}

TEST(XlsxWriteInterop, LibreOfficeReadsTheValuesOfAWorkbookWeWrite) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("libreoffice");
  std::map<std::string, Workbook> written;
  write_for_comparison(dir, "features", features(), written);
  EXPECT_GT(compare_with_libreoffice(dir, written), 15u);
}

TEST(XlsxWriteInterop, LibreOfficeReadsTheValuesOfEveryFileWeWrite) {
  VELMORA_SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("libreoffice-corpus");
  std::map<std::string, Workbook> written;
  for (const fs::path& file : velmora_test::corpus_xlsx_files(velmora_test::corpus_dir())) {
    auto read = read_xlsx(read_file(file));
    ASSERT_TRUE(read.ok()) << file;
    write_for_comparison(dir, "corpus-" + file.parent_path().filename().string() + "-" + file.stem().string(),
                         read.value(), written);
  }
  EXPECT_GT(compare_with_libreoffice(dir, written), 0u);
}

// Error kinds beyond the classic seven (a blocked spill, an array left with no cells) go out as
// #VALUE!, which both readers take; #CALC! and #SPILL! come back by the kind written beside, any
// other kind of a value as #VALUE!, and a formula's kind when we compute it on opening.
TEST(XlsxWriteInterop, NewerErrorKindsAreReadAsValueErrors) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  using velmora_model::calc::CellError;
  const fs::path dir = scratch("newer-errors");
  struct Case {
    CellEntry cell;
    std::string theirs;  // LibreOffice and openpyxl
    CellValue ours;      // read back
  };
  const auto with = [](CellEntry c, CellError e) {
    c.value = CellValue::from_error(e);
    return c;
  };
  const Case cases[] = {
      {with(entry(0, 0, ""), CellError::Calc), "#VALUE!", CellValue::from_error(CellError::Calc)},
      {with(entry(1, 0, ""), CellError::Spill), "#VALUE!", CellValue::from_error(CellError::Spill)},
      {with(entry(2, 0, ""), CellError::GettingData), "#VALUE!", CellValue::from_error(CellError::Value)},
      {with(entry(3, 0, ""), CellError::Na), "#N/A", CellValue::from_error(CellError::Na)},
      {with(entry(4, 0, ""), CellError::Null), "#NULL!", CellValue::from_error(CellError::Null)},
      {with(entry(0, 1, "=FILTER(C1:C2,C1:C2>9)"), CellError::Calc), "#VALUE!", CellValue::from_error(CellError::Calc)},
      {with(entry(3, 1, "=SEQUENCE(2)"), CellError::Spill), "#VALUE!", CellValue::from_error(CellError::Spill)},
  };
  Workbook wb;
  Sheet s = Sheet::blank("sheet-1", "E");
  for (const Case& c : cases) s.cells.push_back(c.cell);
  CellEntry one = entry(0, 2, "1"), blocker = entry(4, 1, "5");
  one.value = CellValue::from_number(1);
  blocker.value = CellValue::from_number(5);
  s.cells.push_back(one);
  s.cells.push_back(blocker);
  std::sort(s.cells.begin(), s.cells.end(),
            [](const CellEntry& a, const CellEntry& b) { return std::pair(a.row, a.col) < std::pair(b.row, b.col); });
  wb.sheets.push_back(std::move(s));
  auto bytes = write_xlsx(wb);
  ASSERT_TRUE(bytes.ok());
  const fs::path file = dir / "errors.xlsx";
  write_file(file, bytes.value());

  auto back = read_xlsx(bytes.value());
  ASSERT_TRUE(back.ok());
  std::map<std::pair<std::uint32_t, std::uint32_t>, CellValue> read;
  for (const CellEntry& c : back->sheets[0].cells) read[{c.row, c.col}] = c.value;

  int status = -1;
  write_file(dir / "cached.py",
             "import sys, openpyxl\n"
             "for row in openpyxl.load_workbook(sys.argv[1], data_only=True).active.iter_rows():\n"
             "    for c in row:\n"
             "        print(c.coordinate, c.value)\n");
  const std::string cached = run("/usr/bin/python3 " + quote(dir / "cached.py") + " " + quote(file), &status);
  ASSERT_EQ(status, 0) << cached;

  // LibreOffice computes formulas again on opening (and knows neither function): values only.
  const std::string log = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                  " --headless --convert-to csv --outdir " + quote(dir) + " " + quote(file),
                              &status);
  ASSERT_EQ(status, 0) << log;
  const auto rows = parse_csv(read_file(dir / "errors.csv"));

  for (const Case& c : cases) {
    const std::string at = velmora_model::calc::format_cell_ref(c.cell.row, c.cell.col);
    EXPECT_EQ(read[std::pair(c.cell.row, c.cell.col)], c.ours) << at;
    EXPECT_NE(cached.find(at + " " + c.theirs + "\n"), std::string::npos) << at << "\n" << cached;
    if (c.cell.formula) continue;
    ASSERT_LT(c.cell.row, rows.size()) << at;
    ASSERT_LT(c.cell.col, rows[c.cell.row].size()) << at;
    EXPECT_EQ(rows[c.cell.row][c.cell.col], c.theirs) << at;
  }
}

TEST(XlsxWriteInterop, OpenpyxlReadsStylesRulesListsAndComments) {
  ASSERT_TRUE(velmora_test::installed({}, {"openpyxl"}));
  int status = -1;
  const fs::path dir = scratch("openpyxl");
  auto bytes = write_xlsx(features());
  ASSERT_TRUE(bytes.ok());
  write_file(dir / "features.xlsx", bytes.value());
  const std::string dump =
      run("/usr/bin/python3 " + quote(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop/xlsx_write_dump.py") +
              " " + quote(dir / "features.xlsx"),
          &status);
  ASSERT_EQ(status, 0) << dump.substr(0, 3000);
  const char* expected[] = {
      "name\tOran\t'Satış_2024'!$B$1",
      "sheet\tSatış_2024",
      "sheet\tDiğer",
      "style\tSatış_2024\tB1\t1\t1\tsingle\tArial\t13.5\tFF9C0006\tFFFFEB9C\tcenter\tbottom\t1\tthin\t0.00%",
      "style\tSatış_2024\tB8\t0\t0\t-\tCalibri\t11.0\t-\t-\tright\ttop\t0\t-\tdd.mm.yyyy",
      "merge\tSatış_2024\tA11:C12",
      "rule\tSatış_2024\tB2:B21\tcellIs\tgreaterThan\t10\t-\tFFFFC7CE\tFF006100",
      "rule\tSatış_2024\tB2:B21\tcellIs\tbetween\t1|5\t-\tFFFFC7CE\t-",
      "rule\tSatış_2024\tB2:B21\tcontainsText\tcontainsText\tNOT(ISERROR(SEARCH(\"ür\",B2)))\tür\tFFFFC7CE\t-",
      "rule\tSatış_2024\tB2:B21\tcellIs\tequal\t\"evet\"\t-\tFFFFC7CE\t-",
      "list\tSatış_2024\tF2:F10\tlist\t\"Evet,Hayır\"",
      "comment\tSatış_2024\tA1\tKontrol et",
      "freeze\tSatış_2024\tB2",
      "hidden-row\tSatış_2024\t13",
      "height\tSatış_2024\t1\t30.0",
      "hidden-col\tSatış_2024\tE",
      "width\tSatış_2024\tA\t18.21",
      "tab\tSatış_2024\tFF00B050",
      "protected\tSatış_2024\t1",
      "protected\tDiğer\t0",
      "chart\tSatış_2024\tBarChart",
      "chart\tSatış_2024\tScatterChart",
  };
  for (const char* line : expected) {
    EXPECT_NE(dump.find(std::string(line) + "\n"), std::string::npos) << line << "\n--- openpyxl read:\n" << dump;
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
