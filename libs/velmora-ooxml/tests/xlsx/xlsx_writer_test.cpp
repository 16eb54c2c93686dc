// write_xlsx: golden parts of small workbooks, the worksheet and style-sheet rules, the mends
// that keep other programs from refusing a file, and structural checks on every package.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "velmora/json/base64.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"
#include "xlsx/xlsx_write_formula.h"
#include "xlsx/xlsx_write_shared.h"
#include "xlsx/xlsx_write_side_parts.h"
#include "rule_looks.h"
#include "xlsx_write_check.h"

namespace velmora_ooxml::xlsx {
namespace {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellValue;
using velmora_model::calc::CellVAlign;
using velmora_model::calc::ChartKind;
using velmora_model::calc::ConditionalRule;
using velmora_model::calc::DataValidationRule;
using velmora_model::calc::FormulaLocale;
using velmora_model::calc::SheetProtection;

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const std::string kWorksheetOpen =
    kDecl +
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

CellEntry cell(std::uint32_t row, std::uint32_t col, CellValue value, std::optional<std::string> formula = {}) {
  CellEntry c;
  c.row = row;
  c.col = col;
  // The recalculation reads the entered text: a formula, or the value as typed.
  c.raw = formula ? *formula : value.is_number() ? std::string() : value.as_display_string();
  if (value.is_number()) {
    char buf[64];
    c.raw.assign(buf, std::to_chars(buf, buf + sizeof buf, value.number()).ptr);
  }
  c.value = std::move(value);
  c.formula = std::move(formula);
  return c;
}

std::string write(const Workbook& wb) {
  auto bytes = write_xlsx(wb);
  EXPECT_TRUE(bytes.ok()) << bytes.error().message();
  if (!bytes.ok()) return {};
  testing::check_package(bytes.value());
  return std::move(bytes).value();
}

std::string part(const std::string& bytes, const std::string& name) {
  auto zip = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{});
  EXPECT_TRUE(zip.ok());
  auto text = zip->get_utf8(name);
  return text.ok() && text.value() ? *text.value() : "<absent>";
}

// The sheetData (or any other span) of a worksheet, between two markers.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  const std::size_t b = text.find(to, a == std::string::npos ? 0 : a);
  if (a == std::string::npos || b == std::string::npos) return "<missing " + from + ">";
  return text.substr(a, b + to.size() - a);
}

std::string sheet_xml(const Sheet& sheet) {
  detail::WriterTables tables;
  return detail::build_worksheet_xml(sheet, tables);
}

Workbook one_sheet(Sheet sheet) {
  Workbook wb;
  wb.sheets.push_back(std::move(sheet));
  return wb;
}

TEST(XlsxWriter, WorkbookWithoutSheetsIsACompletePackage) {
  const std::string bytes = write(Workbook{});
  EXPECT_EQ(part(bytes, "xl/workbook.xml"),
            kDecl +
                "\n<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n  <sheets></sheets>\n"
                "</workbook>");
  EXPECT_EQ(part(bytes, "xl/sharedStrings.xml"),
            kDecl + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"0\" "
                    "uniqueCount=\"0\"></sst>");
  EXPECT_EQ(part(bytes, "xl/styles.xml"),
            kDecl +
                "\n<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n  \n"
                "  <fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>\n"
                "  <fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
                "patternType=\"gray125\"/></fill></fills>\n"
                "  <borders count=\"2\">\n    <border><left/><right/><top/><bottom/><diagonal/></border>\n"
                "    <border><left style=\"thin\"><color rgb=\"FF94A3B8\"/></left><right style=\"thin\"><color "
                "rgb=\"FF94A3B8\"/></right><top style=\"thin\"><color rgb=\"FF94A3B8\"/></top><bottom "
                "style=\"thin\"><color rgb=\"FF94A3B8\"/></bottom><diagonal/></border>\n  </borders>\n"
                "  <cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                "borderId=\"0\"/></cellStyleXfs>\n"
                "  <cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                "applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyNumberFormat=\"1\">"
                "</xf></cellXfs>\n"
                "  <cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>\n  \n"
                "</styleSheet>");
  EXPECT_EQ(part(bytes, "[Content_Types].xml"),
            kDecl +
                "\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
                "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
                "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
                "  <Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
                "  <Override PartName=\"/xl/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>\n"
                "  <Override PartName=\"/xl/sharedStrings.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>\n"
                "  <Override PartName=\"/docProps/core.xml\" "
                "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>\n  \n</Types>");
  EXPECT_EQ(part(bytes, "_rels/.rels"),
            kDecl +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                "Target=\"docProps/core.xml\"/></Relationships>");
}

TEST(XlsxWriter, SmallWorkbookGoldenParts) {
  Sheet s = Sheet::blank("s1", "Data");
  CellStyle bold;
  bold.bold = true;
  bold.fill_color = "#ffcc00";
  bold.format_code = "0.00%";
  s.cells = {cell(0, 0, CellValue::from_text("Name")), cell(0, 1, CellValue::from_number(2.5)),
             cell(1, 0, CellValue::from_text("Name")), cell(1, 1, CellValue(), "=B1*2")};
  s.cells[1].style = bold;
  Workbook wb = one_sheet(s);
  wb.defined_names = {{"Rate", "=Data!$B$1"}, {"Twice", "==A1"}};
  const std::string bytes = write(wb);
  EXPECT_EQ(part(bytes, "xl/worksheets/sheet1.xml"),
            kWorksheetOpen +
                "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>2.5</v></c></row>"
                "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\"><f>B1*2</f><v>5</v></c></row>"
                "</sheetData></worksheet>");
  EXPECT_EQ(part(bytes, "xl/sharedStrings.xml"),
            kDecl + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" "
                    "uniqueCount=\"1\"><si><t xml:space=\"preserve\">Name</t></si></sst>");
  EXPECT_NE(part(bytes, "xl/workbook.xml")
                .find("<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rIdSheet1\"/></sheets>\n  <definedNames>"
                      "<definedName name=\"Rate\">Data!$B$1</definedName><definedName name=\"Twice\">Data!A1</definedName>"
                      "</definedNames>\n</workbook>"),
            std::string::npos);
  const std::string styles = part(bytes, "xl/styles.xml");
  EXPECT_NE(styles.find("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>"),
            std::string::npos);
  EXPECT_NE(styles.find("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFCC00\"/><bgColor indexed=\"64\"/>"
                        "</patternFill></fill></fills>"),
            std::string::npos);
  EXPECT_NE(styles.find("<xf numFmtId=\"164\" fontId=\"1\" fillId=\"2\" borderId=\"0\""), std::string::npos);
  EXPECT_NE(styles.find("<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"), std::string::npos);
  // The same workbook gives the same bytes; the model is left as it was.
  EXPECT_EQ(write(wb), bytes);
  EXPECT_FALSE(wb.sheets[0].cells[3].value.is_number());
}

TEST(XlsxWriter, EmptySheetIsTheBareWorksheet) {
  EXPECT_EQ(sheet_xml(Sheet::blank("s", "S")), kWorksheetOpen + "<sheetData></sheetData></worksheet>");
}

TEST(XlsxWriter, CellsByValueAndFormula) {
  struct Case {
    const char* name;
    CellEntry cell;
    std::string written;
  };
  CellStyle plain;  // equal to the default: no s attribute
  CellStyle italic;
  italic.italic = true;
  CellEntry styled_empty = cell(0, 0, CellValue());
  styled_empty.style = italic;
  CellEntry default_styled = cell(0, 0, CellValue::from_number(1));
  default_styled.style = plain;
  const Case cases[] = {
      {"sum", cell(0, 0, CellValue::from_number(5), "=SUM(A2:A3)"), "<c r=\"A1\"><f>SUM(A2:A3)</f><v>5</v></c>"},
      {"error formula", cell(0, 0, CellValue::from_error(CellError::Div0), "  ==1/0 "),
       "<c r=\"A1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"},
      {"parse error", cell(0, 0, CellValue::from_error(CellError::Parse), "=X"), "<c r=\"A1\"><f>X</f></c>"},
      {"circular", cell(0, 0, CellValue::from_error(CellError::Circ), "=A1"), "<c r=\"A1\"><f>A1</f></c>"},
      // A formula no program reads is kept as the text typed.
      {"unclosed bracket", cell(0, 0, CellValue::from_error(CellError::Parse), "=SUM(A1:A3"),
       "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">=SUM(A1:A3</t></is></c>"},
      {"closing bracket first", cell(0, 0, CellValue::from_error(CellError::Parse), "=A1)+(B1"),
       "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">=A1)+(B1</t></is></c>"},
      {"open text literal", cell(0, 0, CellValue::from_error(CellError::Parse), "=\"a(b"),
       "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">=&quot;a(b</t></is></c>"},
      {"brackets inside literals", cell(0, 0, CellValue::from_text(")"), "=IF('a(b'!A1,\")\",\"{\")"),
       "<c r=\"A1\" t=\"str\"><f>IF(&apos;a(b&apos;!A1,&quot;)&quot;,&quot;{&quot;)</f><v>)</v></c>"},
      {"blocked spill", cell(0, 0, CellValue::from_error(CellError::Spill), "=SEQUENCE(2)"),
       "<c r=\"A1\" t=\"e\" vm=\"2\"><f>SEQUENCE(2)</f><v>#VALUE!</v></c>"},
      {"empty array", cell(0, 0, CellValue::from_error(CellError::Calc), "=FILTER(A2:A3,A2:A3>9)"),
       "<c r=\"A1\" t=\"e\" vm=\"1\"><f>FILTER(A2:A3,A2:A3&gt;9)</f><v>#VALUE!</v></c>"},
      {"plain circular", cell(0, 0, CellValue::from_error(CellError::Circ)), ""},
      {"empty result", cell(0, 0, CellValue(), "=A2"), "<c r=\"A1\"><f>A2</f></c>"},
      {"text result", cell(0, 0, CellValue::from_text("a<b"), "=T(\"a<b\")"),
       "<c r=\"A1\" t=\"str\"><f>T(&quot;a&lt;b&quot;)</f><v>a&lt;b</v></c>"},
      {"bool result", cell(0, 0, CellValue::from_bool(true), "=1=1"), "<c r=\"A1\" t=\"b\"><f>1=1</f><v>1</v></c>"},
      {"0.1", cell(0, 0, CellValue::from_number(0.1)), "<c r=\"A1\"><v>0.1</v></c>"},
      {"3.0", cell(0, 0, CellValue::from_number(3.0)), "<c r=\"A1\"><v>3</v></c>"},
      {"1e21", cell(0, 0, CellValue::from_number(1e21)), "<c r=\"A1\"><v>1e+21</v></c>"},
      {"1e300", cell(0, 0, CellValue::from_number(1e300)), "<c r=\"A1\"><v>1e+300</v></c>"},
      {"-1.5e-300", cell(0, 0, CellValue::from_number(-1.5e-300)), "<c r=\"A1\"><v>-1.5e-300</v></c>"},
      {"denormal", cell(0, 0, CellValue::from_number(5e-324)), "<c r=\"A1\"><v>5e-324</v></c>"},
      {"largest", cell(0, 0, CellValue::from_number(1.7976931348623157e308)),
       "<c r=\"A1\"><v>1.7976931348623157e+308</v></c>"},
      {"2^53+1", cell(0, 0, CellValue::from_number(9007199254740993.0)), "<c r=\"A1\"><v>9007199254740992</v></c>"},
      {"0.1+0.2", cell(0, 0, CellValue::from_number(0.1 + 0.2)), "<c r=\"A1\"><v>0.30000000000000004</v></c>"},
      {"huge result", cell(0, 0, CellValue::from_number(1e300), "=A2*1"), "<c r=\"A1\"><f>A2*1</f><v>1e+300</v></c>"},
      {"1e-7", cell(0, 0, CellValue::from_number(1e-7)), "<c r=\"A1\"><v>0.0000001</v></c>"},
      {"-0", cell(0, 0, CellValue::from_number(-0.0)), "<c r=\"A1\"><v>-0</v></c>"},
      {"infinite number", cell(0, 0, CellValue::from_number(std::numeric_limits<double>::infinity())),
       "<c r=\"A1\" t=\"e\"><v>#NUM!</v></c>"},
      {"false", cell(0, 0, CellValue::from_bool(false)), "<c r=\"A1\" t=\"b\"><v>0</v></c>"},
      {"error", cell(0, 0, CellValue::from_error(CellError::Na)), "<c r=\"A1\" t=\"e\"><v>#N/A</v></c>"},
      {"null error", cell(0, 0, CellValue::from_error(CellError::Null)), "<c r=\"A1\" t=\"e\"><v>#NULL!</v></c>"},
      // Codes beyond the classic seven are read as #NAME? by LibreOffice.
      {"calc error", cell(0, 0, CellValue::from_error(CellError::Calc)), "<c r=\"A1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c>"},
      {"spill error", cell(0, 0, CellValue::from_error(CellError::Spill)), "<c r=\"A1\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c>"},
      {"getting data", cell(0, 0, CellValue::from_error(CellError::GettingData)),
       "<c r=\"A1\" t=\"e\"><v>#VALUE!</v></c>"},
      {"div0 error", cell(0, 0, CellValue::from_error(CellError::Div0)), "<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>"},
      {"ref error", cell(0, 0, CellValue::from_error(CellError::Ref)), "<c r=\"A1\" t=\"e\"><v>#REF!</v></c>"},
      {"name error", cell(0, 0, CellValue::from_error(CellError::Name)), "<c r=\"A1\" t=\"e\"><v>#NAME?</v></c>"},
      {"num error", cell(0, 0, CellValue::from_error(CellError::Num)), "<c r=\"A1\" t=\"e\"><v>#NUM!</v></c>"},
      {"value error", cell(0, 0, CellValue::from_error(CellError::Value)), "<c r=\"A1\" t=\"e\"><v>#VALUE!</v></c>"},
      {"error code held as text by older documents", cell(0, 0, CellValue::from_text("#NULL!")),
       "<c r=\"A1\" t=\"e\"><v>#NULL!</v></c>"},
      {"newer error code held as text", cell(0, 0, CellValue::from_text("#CALC!")),
       "<c r=\"A1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c>"},
      {"text like an error code", cell(0, 0, CellValue::from_text("#null!")), "<c r=\"A1\" t=\"s\"><v>0</v></c>"},
      {"empty formula", cell(0, 0, CellValue::from_number(4), " = "), "<c r=\"A1\"><v>4</v></c>"},
      {"styled empty", styled_empty, "<c r=\"A1\" s=\"1\"/>"},
      {"default style", default_styled, "<c r=\"A1\"><v>1</v></c>"},
      {"empty", cell(0, 0, CellValue()), ""},
      {"far", cell(1048575, 16383, CellValue::from_number(1)), "<c r=\"XFD1048576\"><v>1</v></c>"},
  };
  for (const Case& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.cells = {c.cell};
    const std::string row = std::to_string(c.cell.row + 1);
    EXPECT_EQ(between(sheet_xml(s), "<sheetData>", "</sheetData>"),
              "<sheetData><row r=\"" + row + "\">" + c.written + "</row></sheetData>")
        << c.name;
  }
}

// Blank cells without style, which the recalculation drops from its copy, do not move the
// styles of the cells after them.
TEST(XlsxWriter, StylesStayWithTheirCellsPastBlankOnes) {
  Sheet s = Sheet::blank("s", "S");
  CellStyle bold;
  bold.bold = true;
  CellEntry blank;
  blank.value = CellValue::from_number(9);  // a stale spill: nothing typed
  s.cells = {blank, cell(0, 1, CellValue::from_number(1)), cell(0, 2, CellValue::from_number(2))};
  s.cells[2].style = bold;
  EXPECT_NE(part(write(one_sheet(s)), "xl/worksheets/sheet1.xml")
                .find("<c r=\"B1\"><v>1</v></c><c r=\"C1\" s=\"1\"><v>2</v></c>"),
            std::string::npos);
}

// An array formula declares the block its result spilled over and nothing more, also when
// another result's values stand right beside it or a result holds blanks at its edge. A typed
// formula that gives an array is marked dynamic (cm, with the metadata part) whether it spilled
// or was blocked; a file's legacy formulas, plain or over a block, are written without the mark.
TEST(XlsxWriter, ArrayRangesAreTheSpilledBlocks) {
  struct Case {
    const char* name;
    std::vector<CellEntry> cells;
    std::vector<std::string> refs;  // each formula's <c ...><f ...> opening, in cell order
    std::vector<velmora_model::calc::MergedRange> legacy_blocks = {};
  };
  CellEntry legacy_plain = cell(0, 0, CellValue(), "=ROW(B1:B3)");
  legacy_plain.intersects = true;
  // A file's dynamic array keeps its mark even where its result here is one value.
  CellEntry file_dynamic = cell(0, 0, CellValue(), "=SUM(1,2)");
  file_dynamic.dynamic_array = true;
  // A1:A3 and B1:B3 filled, then `more`.
  const auto beside_numbers = [](std::vector<CellEntry> more) {
    std::vector<CellEntry> out;
    for (std::uint32_t r = 0; r < 3; ++r) {
      out.push_back(cell(r, 0, CellValue::from_number(r + 1)));
      out.push_back(cell(r, 1, CellValue::from_number(10.0 * (r + 1))));
    }
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  CellEntry legacy_reading = cell(1, 3, CellValue(), "=SUM(A1:A3*B1:B3)");
  legacy_reading.intersects = true;
  const Case cases[] = {
      // Without the mark, other programs take the cell of each range in the formula's row.
      {"typed formulas reading ranges whole",
       beside_numbers({cell(4, 3, CellValue(), "=SUM(A1:A3*B1:B3)"), cell(5, 3, CellValue(), "=SUM(IF(A1:A3>1,B1:B3))"),
                       cell(6, 3, CellValue(), "=MAX(-A:A)")}),
       {"<c r=\"D5\" cm=\"1\"><f t=\"array\" ref=\"D5\">", "<c r=\"D6\" cm=\"1\"><f t=\"array\" ref=\"D6\">",
        "<c r=\"D7\" cm=\"1\"><f t=\"array\" ref=\"D7\">"}},
      {"typed formulas every program reads alike",
       beside_numbers({cell(4, 3, CellValue(), "=SUM(A1:A3)+A1"), cell(5, 3, CellValue(), "=SUMPRODUCT(A1:A3*B1:B3)"),
                       cell(6, 3, CellValue(), "=INDEX(A1:A3,2)*2"), cell(7, 3, CellValue(), "=A2:A2*2")}),
       {"<c r=\"D5\"><f>", "<c r=\"D6\"><f>", "<c r=\"D7\"><f>", "<c r=\"D8\"><f>"}},
      {"legacy formula of a file reading ranges", beside_numbers({legacy_reading}), {"<c r=\"D2\"><f>"}},
      {"beside another spill",
       {cell(0, 2, CellValue(), "=SEQUENCE(3)"), cell(1, 0, CellValue(), "=HSTACK(1,2)")},
       {"<c r=\"C1\" cm=\"1\"><f t=\"array\" ref=\"C1:C3\">", "<c r=\"A2\" cm=\"1\"><f t=\"array\" ref=\"A2:B2\">"}},
      {"sorted column with a typed neighbour",
       {cell(0, 0, CellValue::from_number(3)), cell(1, 0, CellValue::from_number(1)),
        cell(0, 1, CellValue(), "=SORT(A1:A2)"), cell(5, 2, CellValue::from_number(9))},
       {"<c r=\"B1\" cm=\"1\"><f t=\"array\" ref=\"B1:B2\">"}},
      {"blank at the edge", {cell(0, 0, CellValue(), "=HSTACK(1,2,A9)")},
       {"<c r=\"A1\" cm=\"1\"><f t=\"array\" ref=\"A1:C1\">"}},
      {"one value", {cell(0, 0, CellValue(), "=SORT(5)")}, {"<c r=\"A1\"><f>"}},
      {"scalar", {cell(0, 0, CellValue(), "=SUM(1,2)")}, {"<c r=\"A1\"><f>"}},
      {"blocked by a value", {cell(0, 0, CellValue(), "=SEQUENCE(3)"), cell(1, 0, CellValue::from_number(5))},
       {"<c r=\"A1\" cm=\"1\" t=\"e\" vm=\"2\"><f t=\"array\" ref=\"A1\">"}},
      {"blocked by another spill",
       {cell(0, 1, CellValue(), "=SEQUENCE(1,3)"), cell(0, 0, CellValue(), "=SEQUENCE(3,3)")},
       {"<c r=\"A1\" cm=\"1\" t=\"e\" vm=\"2\"><f t=\"array\" ref=\"A1\">", "<c r=\"B1\" cm=\"1\"><f t=\"array\" ref=\"B1:D1\">"}},
      {"legacy plain formula of a file", {legacy_plain}, {"<c r=\"A1\"><f>"}},
      {"dynamic array of a file", {file_dynamic}, {"<c r=\"A1\" cm=\"1\"><f t=\"array\" ref=\"A1\">"}},
      {"legacy block of a file", {cell(0, 0, CellValue(), "=ROW(B1:B2)")}, {"<c r=\"A1\"><f t=\"array\" ref=\"A1:A2\">"},
       {{0, 0, 1, 0}}},
  };
  for (const Case& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.cells = c.cells;
    s.array_formulas = c.legacy_blocks;
    const std::string bytes = write(one_sheet(s));
    const std::string xml = part(bytes, "xl/worksheets/sheet1.xml");
    for (const std::string& ref : c.refs) EXPECT_NE(xml.find(ref), std::string::npos) << c.name << ": " << ref << "\n" << xml;
    const auto count = [&](const std::string& text, std::string_view what) {
      std::size_t n = 0;
      for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    const auto expected = [&](std::string_view what) {
      return static_cast<std::size_t>(std::count_if(c.refs.begin(), c.refs.end(), [&](const std::string& r) {
        return r.find(what) != std::string::npos;
      }));
    };
    EXPECT_EQ(count(xml, "t=\"array\""), expected("array")) << c.name;
    EXPECT_EQ(count(xml, "cm=\"1\""), expected("cm=")) << c.name;
    // The mark names cell metadata 1, which the metadata part defines as a dynamic array.
    const bool marked = expected("cm=") > 0;
    EXPECT_EQ(part(bytes, "xl/metadata.xml").find("<rc t=\"1\" v=\"0\"/>") != std::string::npos, marked) << c.name;
    EXPECT_EQ(part(bytes, "xl/_rels/workbook.xml.rels").find("sheetMetadata\" Target=\"metadata.xml\"") != std::string::npos,
              marked)
        << c.name;
  }
}

TEST(XlsxWriter, OneCellPerPositionTheLastInListOrder) {
  Sheet s = Sheet::blank("s", "S");
  s.cells = {cell(1, 2, CellValue::from_number(1)), cell(0, 1, CellValue::from_number(2)),
             cell(1, 2, CellValue::from_number(3)), cell(1, 0, CellValue::from_number(4))};
  EXPECT_EQ(between(sheet_xml(s), "<sheetData>", "</sheetData>"),
            "<sheetData><row r=\"1\"><c r=\"B1\"><v>2</v></c></row><row r=\"2\"><c r=\"A2\"><v>4</v></c>"
            "<c r=\"C2\"><v>3</v></c></row></sheetData>");
}

TEST(XlsxWriter, ColumnsRowsPanesAndProtection) {
  Sheet s = Sheet::blank("s", "S");
  s.col_widths = {{0, 30}, {1, 75}, {2, 900}, {5, std::nan("")}};
  s.hidden_cols = {3};
  // Grid pixels are written as the points a file counts: 24 px is 18 pt.
  s.row_heights = {{0, 24}, {2, 20}, {7, std::numeric_limits<double>::infinity()}};
  s.hidden_rows = {5};
  s.freeze_rows = 1;
  s.tab_color = "#00b050";
  s.is_protected = true;
  s.cells = {cell(2, 0, CellValue::from_number(1))};
  EXPECT_EQ(sheet_xml(s),
            kWorksheetOpen +
                "<sheetPr><tabColor rgb=\"FF00B050\"/></sheetPr>"
                "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"0\" ySplit=\"1\" topLeftCell=\"A2\" "
                "state=\"frozen\"/></sheetView></sheetViews>"
                "<cols><col min=\"1\" max=\"1\" width=\"3.21\" customWidth=\"1\"/><col min=\"2\" max=\"2\" "
                "width=\"8.84\" customWidth=\"1\"/><col min=\"3\" max=\"3\" width=\"111.96\" customWidth=\"1\"/>"
                "<col min=\"4\" max=\"4\" width=\"12.00\" hidden=\"1\"/></cols>"
                // A row holding only its height is kept, so that the height survives a round trip.
                "<sheetData><row r=\"1\" ht=\"18.00\" customHeight=\"1\"></row><row r=\"3\" ht=\"15.00\" "
                "customHeight=\"1\"><c r=\"A3\"><v>1</v></c></row><row r=\"6\" hidden=\"1\"></row></sheetData>"
                "<sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\"/></worksheet>");
}

// A closed group's mark on the row or column past it comes back from a save, on a row or
// column that holds nothing else of its own too.
TEST(XlsxWriter, ClosedGroupsKeepTheirMarks) {
  Sheet s = Sheet::blank("s", "S");
  s.row_outline = {{1, 1}, {2, 1}};
  s.hidden_rows = {1, 2};
  s.row_collapsed = {3, 8};
  s.col_outline = {{1, 1}};
  s.hidden_cols = {1};
  s.col_collapsed = {2};
  s.cells = {cell(8, 0, CellValue::from_number(1))};
  const std::string xml = sheet_xml(s);
  for (const char* want : {"<col min=\"3\" max=\"3\" width=\"12.00\" collapsed=\"1\"/>", "<row r=\"4\" collapsed=\"1\"></row>",
                           "<row r=\"9\" collapsed=\"1\"><c r=\"A9\">"}) {
    EXPECT_NE(xml.find(want), std::string::npos) << want << "\n" << xml;
  }
  const auto read = read_xlsx(write(one_sheet(s)));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->sheets[0].row_collapsed, s.row_collapsed);
  EXPECT_EQ(read->sheets[0].col_collapsed, s.col_collapsed);
}

// A row height the writing program fitted to the text (no customHeight) is written back without
// the flag, so the row still grows with its text; a height set by hand keeps it.
TEST(XlsxWriter, FittedRowHeightsStayFitted) {
  ParsedStyles styles;
  styles.cell_xfs.resize(1);
  const std::vector<std::string> no_strings;
  struct Case {
    const char* rows;
    std::vector<std::uint32_t> fitted;
  };
  const Case cases[] = {
      {R"(<row r="1" ht="30"><c r="A1"><v>1</v></c></row>)", {0}},
      {R"(<row r="1" ht="30" customHeight="0"/><row r="2" ht="30" customHeight="false"/>)", {0, 1}},
      {R"(<row r="1" ht="30" customHeight="1"/><row r="2" ht="30" customHeight="true"/>)", {}},
      {R"(<row r="2" ht="30"/><row r="3" ht="45" customHeight="1"/><row r="5" ht="12.75"/>)", {1, 4}},
      // A height of nothing hides the row rather than fitting it.
      {R"(<row r="1" ht="0"/>)", {}},
  };
  for (const Case& c : cases) {
    const Sheet first =
        parse_worksheet(std::string("<worksheet><sheetData>") + c.rows + "</sheetData></worksheet>", "s", "S", no_strings, styles);
    EXPECT_EQ(first.fitted_rows, c.fitted) << c.rows;
    const std::string bytes = write(one_sheet(first));
    const std::string xml = part(bytes, "xl/worksheets/sheet1.xml");
    for (const auto& [row, px] : first.row_heights) {
      const bool fitted = std::find(c.fitted.begin(), c.fitted.end(), row) != c.fitted.end();
      const std::string head = "<row r=\"" + std::to_string(row + 1) + "\" ht=\"";
      const auto at = xml.find(head);
      ASSERT_NE(at, std::string::npos) << xml;
      EXPECT_EQ(xml.substr(at, xml.find('>', at) - at).find("customHeight=\"1\"") == std::string::npos, fitted) << xml;
    }
    const auto back = read_xlsx(bytes);
    ASSERT_TRUE(back.ok()) << xml;
    EXPECT_EQ(back->sheets[0].fitted_rows, c.fitted) << xml;
    EXPECT_EQ(back->sheets[0].row_heights, first.row_heights) << xml;
  }
}

// The width of columns without one of their own comes back from a save, beside the rows' height.
TEST(XlsxWriter, DefaultColumnWidthComesBack) {
  ParsedStyles styles;
  styles.cell_xfs.resize(1);
  const std::vector<std::string> no_strings;
  for (const char* width : {"20", "8.43", "30.5"}) {
    const Sheet first = parse_worksheet(std::string("<worksheet><sheetFormatPr defaultColWidth=\"") + width +
                                            "\" defaultRowHeight=\"15\"/><sheetData/></worksheet>",
                                        "s", "S", no_strings, styles);
    ASSERT_TRUE(first.default_col_width) << width;
    const std::string bytes = write(one_sheet(first));
    const std::string xml = part(bytes, "xl/worksheets/sheet1.xml");
    char want[64];
    std::snprintf(want, sizeof want, "defaultColWidth=\"%.2f\"", std::stod(width));
    EXPECT_NE(xml.find(want), std::string::npos) << xml;
    const auto back = read_xlsx(bytes);
    ASSERT_TRUE(back.ok()) << xml;
    ASSERT_TRUE(back->sheets[0].default_col_width) << xml;
    EXPECT_NEAR(*back->sheets[0].default_col_width, *first.default_col_width, 0.1) << xml;
  }
}

// A hidden name, the workbook's or a sheet's own, stays hidden in its scope through a save; the
// others stay shown.
TEST(XlsxWriter, HiddenNamesStayHidden) {
  Sheet sheet = Sheet::blank("s", "S");
  sheet.defined_names = {{"Mine", "S!$C$3"}, {"Tucked", "S!$D$4"}};
  sheet.hidden_names = {"Tucked"};
  Workbook wb = one_sheet(sheet);
  wb.defined_names = {{"Shown", "S!$A$1"}, {"Tucked", "S!$B$2"}};
  wb.hidden_names = {"Tucked"};
  const std::string bytes = write(wb);
  const std::string book = part(bytes, "xl/workbook.xml");
  EXPECT_NE(book.find("<definedName name=\"Tucked\" hidden=\"1\">S!$B$2</definedName>"), std::string::npos) << book;
  EXPECT_NE(book.find("<definedName name=\"Tucked\" localSheetId=\"0\" hidden=\"1\">S!$D$4</definedName>"), std::string::npos) << book;
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->defined_names, wb.defined_names);
  EXPECT_EQ(read->hidden_names, wb.hidden_names);
  EXPECT_EQ(read->sheets[0].defined_names, sheet.defined_names);
  EXPECT_EQ(read->sheets[0].hidden_names, sheet.hidden_names);
}

// A name's reference without a sheet (as an OpenDocument name may hold it) is written on a
// sheet, the first for the workbook's names and its own for a sheet's: the other programs read a
// bare reference in a name as no name.
TEST(XlsxWriter, NamesReferencesWithoutASheetAreWrittenOnOne) {
  const struct {
    const char* sheet;
    const char* definition;
    const char* written;
  } cases[] = {
      {"S", "A5*2", "S!A5*2"},
      {"S", "=SUM($A1:B$2)+XFD1", "SUM(S!$A1:B$2)+S!XFD1"},
      {"My S", "A1&\"B2\"", "'My S'!A1&\"B2\""},
      {"It's", "B2", "'It''s'!B2"},
      {"A1", "B2", "'A1'!B2"},
      // References naming a sheet, functions, other names and errors stay.
      {"S", "T!A1+'My S'!B2:C3+LOG10(4)+Rate+#REF!", "T!A1+'My S'!B2:C3+LOG10(4)+Rate+#REF!"},
      {"S", "0.5", "0.5"},
  };
  for (const auto& c : cases) {
    Sheet sheet = Sheet::blank("s", c.sheet);
    sheet.defined_names = {{"Own", c.definition}};
    Workbook wb = one_sheet(sheet);
    wb.defined_names = {{"Shared", c.definition}};
    const auto read = read_xlsx(write(wb));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->defined_names.at("Shared"), c.written) << c.definition;
    EXPECT_EQ(read->sheets[0].defined_names.at("Own"), c.written) << c.definition;
  }
}

// A protected sheet keeps what it still allows and its password's hash through a save; comments
// keep their authors, one written for a comment without one.
TEST(XlsxWriter, ProtectionAndCommentAuthorsComeBack) {
  SheetProtection legacy;
  legacy.allowed = {"formatCells", "insertRows", "sort", "selectUnlockedCells"};
  legacy.password = "DAA7";
  SheetProtection salted;
  salted.allowed = {"objects", "scenarios", "selectLockedCells", "autoFilter", "selectUnlockedCells"};
  salted.algorithm = "SHA-512";
  salted.hash = "q3W+/A==";
  salted.salt = "c2FsdA==";
  salted.spin_count = 100000;
  const struct {
    SheetProtection protection;
    const char* element;
  } cases[] = {
      {legacy, "<sheetProtection password=\"DAA7\" sheet=\"1\" objects=\"1\" scenarios=\"1\" formatCells=\"0\" insertRows=\"0\" "
              "selectLockedCells=\"1\" sort=\"0\"/>"},
      {salted, "<sheetProtection algorithmName=\"SHA-512\" hashValue=\"q3W+/A==\" saltValue=\"c2FsdA==\" spinCount=\"100000\" "
               "sheet=\"1\" autoFilter=\"0\"/>"},
  };
  for (const auto& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.is_protected = true;
    s.protection = c.protection;
    s.comments = {{"0:0", "a"}, {"1:0", "b"}, {"2:0", "c"}};
    s.comment_authors = {{"0:0", "Ayşe"}, {"2:0", "Bob & Co"}};
    EXPECT_NE(sheet_xml(s).find(c.element), std::string::npos) << sheet_xml(s);
    const std::string bytes = write(one_sheet(s));
    EXPECT_NE(part(bytes, "xl/comments1.xml").find("<authors><author>Ayşe</author><author>Velmora</author><author>Bob &amp; Co</author></authors>"),
              std::string::npos);
    const auto read = read_xlsx(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->sheets[0].protection, c.protection);
    EXPECT_EQ(read->sheets[0].comment_authors, (std::map<std::string, std::string>{{"0:0", "Ayşe"}, {"1:0", "Velmora"}, {"2:0", "Bob & Co"}}));
  }
}

// A column entry over a run keeps its reach and its own style through a save: read whole,
// written back as one entry, the columns a user changed in it standing apart.
TEST(XlsxColumns, RunsKeepTheirReachAndStyle) {
  using velmora_model::calc::ColumnRun;
  ParsedStyles styles;
  styles.cell_xfs.resize(2);
  styles.cell_xfs[1].bold = true;
  styles.cell_xfs[1].fill_color = "#DDEBF7";
  const std::vector<std::string> no_strings;
  const auto read = [&](const std::string& cols) {
    return parse_worksheet("<worksheet><cols>" + cols + "</cols><sheetData/></worksheet>", "s", "S", no_strings, styles);
  };
  const double px20 = read("<col min=\"1\" max=\"1\" width=\"20\"/>").col_widths.at(0);
  struct Case {
    const char* cols;
    std::vector<ColumnRun> want;
  };
  const Case cases[] = {
      {"<col min=\"16\" max=\"16384\" width=\"20\" customWidth=\"1\" style=\"1\"/>", {{15, 16383, styles.cell_xfs[1], px20, false}}},
      {"<col min=\"5\" max=\"20000\" hidden=\"1\"/>", {{4, 16383, std::nullopt, std::nullopt, true}}},
      {"<col min=\"2\" max=\"3\" style=\"1\"/>", {{1, 2, styles.cell_xfs[1], std::nullopt, false}}},
      // Short runs of widths alone, the default style and a style that does not exist stay per column.
      {"<col min=\"2\" max=\"3\" width=\"20\"/><col min=\"4\" max=\"5\" style=\"0\"/><col min=\"6\" max=\"7\" style=\"9\"/>", {}},
  };
  // Read back from the whole package, whose style sheet is ours.
  const auto saved = [](const Sheet& sheet, std::string* xml) {
    const std::string bytes = write(one_sheet(sheet));
    *xml = part(bytes, "xl/worksheets/sheet1.xml");
    auto wb = read_xlsx(bytes);
    EXPECT_TRUE(wb.ok());
    return wb.ok() ? wb->sheets.at(0) : Sheet{};
  };
  for (const Case& c : cases) {
    const Sheet first = read(c.cols);
    EXPECT_EQ(first.col_runs, c.want) << c.cols;
    std::string xml;
    const Sheet back = saved(first, &xml);
    ASSERT_EQ(back.col_runs.size(), c.want.size()) << xml;
    for (std::size_t k = 0; k < c.want.size(); ++k) {
      const ColumnRun& got = back.col_runs[k];
      EXPECT_EQ(std::tie(got.start_col, got.end_col, got.hidden), std::tie(c.want[k].start_col, c.want[k].end_col, c.want[k].hidden)) << xml;
      EXPECT_EQ(got.style && got.style->bold && got.style->fill_color == "#DDEBF7", c.want[k].style.has_value()) << xml;
      // A hidden column is written with the default width, which it keeps.
      if (!c.want[k].hidden) EXPECT_EQ(got.width.has_value(), c.want[k].width.has_value()) << xml;
    }
    if (c.want.empty() || !c.want[0].hidden) EXPECT_EQ(back.col_widths.size(), first.col_widths.size()) << xml;
    EXPECT_EQ(back.hidden_cols, first.hidden_cols) << xml;
  }

  // A column shown again inside a hidden run, and one made wider, stand apart; the rest stays one.
  Sheet edited = read("<col min=\"5\" max=\"20000\" hidden=\"1\" style=\"1\"/>");
  std::erase(edited.hidden_cols, 9u);
  edited.col_widths[10] = 200;
  std::string xml;
  const Sheet back = saved(edited, &xml);
  // Hidden by the columns' own flags or by the run past them, alike.
  const auto hidden = [](const Sheet& sheet, std::uint32_t c) {
    return std::find(sheet.hidden_cols.begin(), sheet.hidden_cols.end(), c) != sheet.hidden_cols.end() ||
           velmora_model::calc::column_run_look(sheet, c).hidden;
  };
  for (std::uint32_t c : {0u, 3u, 4u, 8u, 9u, 10u, 11u, 260u, 261u, 300u, 16383u}) EXPECT_EQ(hidden(back, c), hidden(edited, c)) << c << xml;
  EXPECT_FALSE(hidden(back, 9));
  EXPECT_NEAR(back.col_widths.at(10), 200, 0.1) << xml;
  EXPECT_NE(xml.find("<col min=\"12\" max=\"16384\""), std::string::npos) << xml;
}

// A row's own style (the style of its empty cells) is read where the row says it is its own, kept
// through a save beside the row's cells, height and flags, and read back alike.
TEST(XlsxRows, OwnStylesKeptThroughASave) {
  using velmora_model::calc::RowRun;
  ParsedStyles styles;
  styles.cell_xfs.resize(3);
  styles.cell_xfs[1].bold = true;
  styles.cell_xfs[1].fill_color = "#FCE4D6";
  styles.cell_xfs[2].format_code = "0.00%";
  const std::vector<std::string> no_strings;
  const auto read = [&](const std::string& rows) {
    return parse_worksheet("<worksheet><sheetData>" + rows + "</sheetData></worksheet>", "s", "S", no_strings, styles);
  };
  const CellStyle& red = styles.cell_xfs[1];
  const CellStyle& pct = styles.cell_xfs[2];
  struct Case {
    std::string rows;
    std::vector<RowRun> want;
  };
  const Case cases[] = {
      {R"(<row r="5" s="1" customFormat="1"/>)", {{4, 4, red}}},
      // Rows alike one after another make one run; a cell of the row keeps its own style.
      {R"(<row r="2" s="1" customFormat="1"/><row r="3" s="1" customFormat="true" ht="30" customHeight="1"><c r="B3" s="2"><v>1</v></c></row><row r="4" s="2" customFormat="1" hidden="1"/>)",
       {{1, 2, red}, {3, 3, pct}}},
      // Without the flag the style is no row's; nor is the default style or one that does not exist.
      {R"(<row r="2" s="1"/><row r="3" s="0" customFormat="1"/><row r="4" s="9" customFormat="1"/>)", {}},
  };
  for (const Case& c : cases) {
    const Sheet first = read(c.rows);
    EXPECT_EQ(first.row_runs, c.want) << c.rows;
    const std::string bytes = write(one_sheet(first));
    const std::string xml = part(bytes, "xl/worksheets/sheet1.xml");
    auto wb = read_xlsx(bytes);
    ASSERT_TRUE(wb.ok()) << xml;
    const Sheet& back = wb->sheets.at(0);
    // Our style sheet spells out the default font: the rest of each style comes back.
    const auto look = [](const std::vector<RowRun>& runs) {
      std::vector<std::tuple<std::uint32_t, std::uint32_t, bool, std::optional<std::string>, std::optional<std::string>>> out;
      for (const RowRun& r : runs) out.emplace_back(r.start_row, r.end_row, r.style.bold, r.style.fill_color, r.style.format_code);
      return out;
    };
    EXPECT_EQ(look(back.row_runs), look(c.want)) << xml;
    EXPECT_EQ(back.cells.size(), first.cells.size()) << xml;
    EXPECT_EQ(back.row_heights.size(), first.row_heights.size()) << xml;
    EXPECT_EQ(back.hidden_rows, first.hidden_rows) << xml;
  }
}

// Rows styled alike to the sheet's end are written as every column's style, as LibreOffice writes
// them, not as up to a million rows, the rows above spelled out plain or in their own style
// (unless a column's own style would be lost); plain rows over styled columns stay plain; the
// look of every empty cell comes back.
TEST(XlsxRows, RowsStyledToTheEndAreWrittenAsColumns) {
  using velmora_model::calc::ColumnRun;
  using velmora_model::calc::RowRun;
  CellStyle red;
  red.fill_color = "#FCE4D6";
  CellStyle pct;
  pct.format_code = "0.00%";
  struct Case {
    const char* name;
    std::vector<RowRun> rows;
    std::vector<ColumnRun> cols;
    std::size_t rows_written;
    bool as_columns;
    std::uint32_t data_rows = 0;  // rows holding a cell each from the first on
  };
  const Case cases[] = {
      {"the whole sheet", {{0, 1'048'575, red}}, {}, 2, true},
      {"over a styled column, which it hides", {{0, 1'048'575, red}}, {{2, 2, pct}}, 2, true},
      {"from the sixth row on, a styled row above", {{1, 1, pct}, {5, 1'048'575, red}}, {}, 5, true},
      {"from the sixth row on, over a column run without a style", {{5, 1'048'575, red}}, {{2, 300, ColumnRun{}.style}}, 5, true},
      {"in the last rows only", {{1'000'000, 1'048'575, red}}, {}, 2 + 48'576, false},
      {"from the sixth row on, over a styled column", {{5, 1'048'575, red}}, {{2, 2, pct}}, 2 + 1'048'571, false},
      {"plain rows over every column styled, as LibreOffice saves rows styled from the fourth on", {{0, 2, CellStyle{}}},
       {{0, 16'383, red}}, 4, true},
      // Rows of data are written anyway: the plain style they take costs no row.
      {"in the lower half, under a sheet of data", {{600'000, 1'048'575, red}}, {}, 600'000, true, 600'000},
      {"in the lower half, under a little data", {{600'000, 1'048'575, red}}, {}, 1'000 + 448'576, false, 1'000},
  };
  for (const Case& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.cells = {cell(0, 0, CellValue::from_number(1)), cell(3, 2, CellValue::from_number(2))};
    for (std::uint32_t r = 1; r < c.data_rows; ++r) {
      if (r != 3) s.cells.push_back(cell(r, 0, CellValue::from_number(r)));
    }
    s.row_runs = c.rows;
    s.col_runs = c.cols;
    const std::string bytes = write(one_sheet(s));
    const std::string xml = part(bytes, "xl/worksheets/sheet1.xml");
    std::size_t rows = 0;
    for (std::size_t at = xml.find("<row "); at != std::string::npos; at = xml.find("<row ", at + 1)) ++rows;
    EXPECT_EQ(rows, c.rows_written) << c.name;
    EXPECT_EQ(xml.find("<col min=\"1\" max=\"16384\" style=\"") != std::string::npos, c.as_columns) << c.name << "\n" << xml.substr(0, 2000);
    const auto wb = read_xlsx(bytes);
    ASSERT_TRUE(wb.ok()) << c.name;
    const Sheet& back = wb->sheets.at(0);
    const auto shown = [](const Sheet& sheet, std::uint32_t r, std::uint32_t col) -> std::optional<std::string> {
      const CellStyle* st = velmora_model::calc::row_run_style(sheet, r);
      if (!st) st = velmora_model::calc::column_run_look(sheet, col).style;
      if (!st || *st == CellStyle{}) return std::nullopt;
      return st->fill_color.value_or("") + "/" + st->format_code.value_or("");
    };
    for (const auto& [r, col] : {std::pair{0u, 1u}, {1u, 2u}, {4u, 2u}, {5u, 2u}, {1'048'575u, 16'383u}, {700'000u, 2u}, {599'999u, 5u}}) {
      EXPECT_EQ(shown(back, r, col), shown(s, r, col)) << c.name << " " << r << ":" << col;
    }
  }
}

TEST(XlsxWriter, RulesAndValidations) {
  Sheet s = Sheet::blank("s", "S");
  s.merges = {{3, 3, 0, 0}};
  auto rule = [](ConditionalOp op, std::string t, std::optional<std::string> t2 = {}) {
    ConditionalRule r;
    r.range = {2, 2, 8, 3};
    r.op = op;
    r.threshold = std::move(t);
    r.threshold2 = std::move(t2);
    r.fill_color = "#FFC7CE";
    return r;
  };
  s.conditional_rules = {rule(ConditionalOp::Gt, "10"), rule(ConditionalOp::Between, "1"),
                         rule(ConditionalOp::Contains, "a\"b"), rule(ConditionalOp::Eq, "yes"),
                         rule(ConditionalOp::Lte, "$A$1"), rule(ConditionalOp::Lt, "TODAY()")};
  s.conditional_rules[1].text_color = "#9C0006";
  s.data_validations = {{"v1", {0, 7, 9, 7}, {"Yes", "No", "say \"hi\""}}, {"v2", {0, 8, 0, 8}, {"$A$1:$A$5"}}};
  const std::string xml = sheet_xml(s);
  EXPECT_EQ(between(xml, "<mergeCells", "</dataValidations>"),
            "<mergeCells count=\"1\"><mergeCell ref=\"A1:D4\"/></mergeCells>"
            "<conditionalFormatting sqref=\"C3:D9\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" "
            "operator=\"greaterThan\"><formula>10</formula></cfRule></conditionalFormatting>"
            "<conditionalFormatting sqref=\"C3:D9\"><cfRule type=\"cellIs\" dxfId=\"1\" priority=\"2\" "
            "operator=\"between\"><formula>1</formula><formula>1</formula></cfRule></conditionalFormatting>"
            "<conditionalFormatting sqref=\"C3:D9\"><cfRule type=\"containsText\" dxfId=\"0\" priority=\"3\" "
            "operator=\"containsText\" text=\"a&quot;b\"><formula>NOT(ISERROR(SEARCH(&quot;a&quot;&quot;b&quot;,C3)))"
            "</formula></cfRule></conditionalFormatting>"
            "<conditionalFormatting sqref=\"C3:D9\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"4\" "
            "operator=\"equal\"><formula>&quot;yes&quot;</formula></cfRule></conditionalFormatting>"
            "<conditionalFormatting sqref=\"C3:D9\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"5\" "
            "operator=\"lessThanOrEqual\"><formula>$A$1</formula></cfRule></conditionalFormatting>"
            "<conditionalFormatting sqref=\"C3:D9\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"6\" "
            "operator=\"lessThan\"><formula>TODAY()</formula></cfRule></conditionalFormatting>"
            "<dataValidations count=\"2\"><dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"1\" "
            "showErrorMessage=\"1\" sqref=\"H1:H10\"><formula1>&quot;Yes,No,say &quot;&quot;hi&quot;&quot;&quot;"
            "</formula1></dataValidation><dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"1\" "
            "showErrorMessage=\"1\" sqref=\"I1:I1\"><formula1>$A$1:$A$5</formula1></dataValidation>"
            "</dataValidations>");

  // The reader gives back exactly what was written.
  const auto read = read_xlsx(write(one_sheet(s)));
  ASSERT_TRUE(read.ok());
  const Sheet& back = read->sheets[0];
  ASSERT_EQ(back.conditional_rules.size(), 6u);
  const char* thresholds[] = {"10", "1", "a\"b", "yes", "$A$1", "TODAY()"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(back.conditional_rules[i].threshold, thresholds[i]) << i;
  EXPECT_EQ(back.conditional_rules[1].text_color, "#9C0006");
  ASSERT_EQ(back.data_validations.size(), 2u);
  EXPECT_EQ(back.data_validations[0].options, s.data_validations[0].options);
  EXPECT_EQ(back.data_validations[1].options, s.data_validations[1].options);
}

// Each part of a rule's format comes back as written; rules of one format share its entry and a
// rule's number format takes no id a cell's format holds.
TEST(XlsxWriter, RulesKeepTheirWholeFormat) {
  Sheet s = Sheet::blank("sheet-1", "S");
  CellEntry c = cell(0, 0, CellValue::from_number(1));
  CellStyle own;
  own.format_code = "0.0";
  c.style = own;
  s.cells.push_back(c);
  s.conditional_rules = velmora_test::rules_with_looks();
  // A code the cell's format holds too, and a format met before.
  s.conditional_rules.push_back(s.conditional_rules[3]);
  s.conditional_rules.back().format_code = "0.0";
  s.conditional_rules.push_back(s.conditional_rules[0]);
  const std::string bytes = write(one_sheet(s));
  EXPECT_NE(part(bytes, "xl/styles.xml").find("<dxfs count=\"8\">"), std::string::npos) << part(bytes, "xl/styles.xml");
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok());
  const Sheet& back = read->sheets[0];
  velmora_test::expect_same_rules(back.conditional_rules, s.conditional_rules);
  EXPECT_EQ(back.cells.at(0).style->format_code, "0.0");
}

TEST(XlsxWriter, StylesShareEntriesAndFallBack) {
  Sheet s = Sheet::blank("s", "S");
  CellStyle a;
  a.font_size_pt = 10.5;
  a.font_family = "Arial";
  a.text_color = "#9c0006";
  a.h_align = CellHAlign::Right;
  a.v_align = CellVAlign::Top;
  a.wrap_text = true;
  a.border_all = true;
  a.format_code = "0.00%";
  CellStyle b;
  b.format_code = "0.00%";
  b.font_size_pt = std::nan("");
  b.fill_color = "not a colour";
  CellStyle general;
  general.format_code = "General";
  s.cells = {cell(0, 0, CellValue::from_number(1)), cell(0, 1, CellValue::from_number(1)),
             cell(0, 2, CellValue::from_number(1)), cell(0, 3, CellValue::from_number(1))};
  s.cells[0].style = a;
  s.cells[1].style = b;
  s.cells[2].style = a;
  s.cells[3].style = general;
  const std::string bytes = write(one_sheet(s));
  EXPECT_NE(part(bytes, "xl/worksheets/sheet1.xml").find("<c r=\"C1\" s=\"1\">"), std::string::npos);
  EXPECT_EQ(between(part(bytes, "xl/styles.xml"), "<numFmts", "</cellXfs>"),
            "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>\n"
            "  <fonts count=\"4\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><sz val=\"10.5\"/>"
            "<name val=\"Arial\"/><color rgb=\"FF9C0006\"/></font><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
            "<font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>\n"
            "  <fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
            "patternType=\"gray125\"/></fill></fills>\n"
            "  <borders count=\"2\">\n    <border><left/><right/><top/><bottom/><diagonal/></border>\n"
            "    <border><left style=\"thin\"><color rgb=\"FF94A3B8\"/></left><right style=\"thin\"><color "
            "rgb=\"FF94A3B8\"/></right><top style=\"thin\"><color rgb=\"FF94A3B8\"/></top><bottom style=\"thin\">"
            "<color rgb=\"FF94A3B8\"/></bottom><diagonal/></border>\n  </borders>\n"
            "  <cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>\n"
            "  <cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
            "applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyNumberFormat=\"1\">"
            "</xf><xf numFmtId=\"164\" fontId=\"1\" fillId=\"0\" borderId=\"1\" "
            "xfId=\"0\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" "
            "applyNumberFormat=\"1\"><alignment horizontal=\"right\" vertical=\"top\" wrapText=\"1\"/></xf>"
            "<xf numFmtId=\"164\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" "
            "applyBorder=\"1\" applyAlignment=\"1\" applyNumberFormat=\"1\"></xf>"
            "<xf numFmtId=\"0\" fontId=\"3\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" "
            "applyBorder=\"1\" applyAlignment=\"1\" applyNumberFormat=\"1\"></xf>"
            "</cellXfs>");
}

// A style keeps the index it was first given however the lookups before it went: more styles
// than the recently used ones, back and forth, and one never equal to itself (NaN size).
TEST(XlsxWriter, StyleIndicesStayWithTheirStyles) {
  std::vector<CellStyle> styles(11);
  for (std::size_t i = 0; i < 10; ++i) styles[i].format_code = "0." + std::string(i + 1, '0');
  styles[10].font_size_pt = std::nan("");
  styles[10].format_code = "@";
  detail::StyleTable table;
  std::map<std::size_t, std::uint32_t> given;
  for (const std::size_t i : {0, 1, 2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 0, 10, 10, 9, 0, 5, 2, 2, 8, 1, 10, 3}) {
    const std::uint32_t index = table.index_of(styles[i]);
    const auto [at, fresh] = given.emplace(i, index);
    EXPECT_EQ(index, at->second) << i;
    if (fresh) EXPECT_EQ(index, given.size()) << i;
  }
  EXPECT_EQ(table.index_of(CellStyle{}), 0u);
  EXPECT_EQ(table.styles().size(), 12u);
}

// A colour read as the theme's goes back as the theme's, tint and all, while it is still the
// colour it was; one changed since, or never the theme's, goes back as itself.
TEST(XlsxWriter, ThemeColoursWhileUnchanged) {
  using velmora_model::calc::ThemeColor;
  const struct {
    const char* name;
    std::optional<std::string> fill;
    std::map<std::string, ThemeColor> themes;
    const char* written;
  } cases[] = {
      {"kept", "#b4c6e7", {{"fill", {4, 0.4, "#B4C6E7"}}}, "<fgColor theme=\"4\" tint=\"0.4\"/>"},
      {"without a tint", "#4472C4", {{"fill", {4, 0, "#4472C4"}}}, "<fgColor theme=\"4\"/>"},
      {"changed since", "#FF0000", {{"fill", {4, 0.4, "#B4C6E7"}}}, "<fgColor rgb=\"FFFF0000\"/>"},
      {"another colour's", "#B4C6E7", {{"text", {4, 0.4, "#B4C6E7"}}}, "<fgColor rgb=\"FFB4C6E7\"/>"},
      {"tint out of range", "#FFFFFF", {{"fill", {0, 7, "#FFFFFF"}}}, "<fgColor theme=\"0\" tint=\"1\"/>"},
  };
  for (const auto& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.cells = {cell(0, 0, CellValue::from_number(1))};
    CellStyle style;
    style.fill_color = c.fill;
    style.theme_colors = c.themes;
    s.cells[0].style = style;
    const std::string styles = part(write(one_sheet(s)), "xl/styles.xml");
    EXPECT_NE(styles.find(c.written), std::string::npos) << c.name << "\n" << styles;
  }
  // Text and border sides alike.
  Sheet s = Sheet::blank("s", "S");
  s.cells = {cell(0, 0, CellValue::from_number(1))};
  CellStyle style;
  style.text_color = "#C65911";
  style.borders = velmora_model::calc::CellBorders{};
  style.borders->left = velmora_model::calc::BorderLine{"medium", "#70AD47"};
  style.borders->top = velmora_model::calc::BorderLine{"thin", "#000000"};
  style.border_all = true;
  style.theme_colors = {{"text", {5, -0.25, "#C65911"}}, {"left", {9, 0, "#70ad47"}}, {"top", {9, 0, "#70AD47"}}};
  s.cells[0].style = style;
  const std::string styles = part(write(one_sheet(s)), "xl/styles.xml");
  EXPECT_NE(styles.find("<color theme=\"5\" tint=\"-0.25\"/>"), std::string::npos) << styles;
  EXPECT_NE(styles.find("<left style=\"medium\"><color theme=\"9\"/></left>"), std::string::npos) << styles;
  EXPECT_NE(styles.find("<top style=\"thin\"><color rgb=\"FF000000\"/></top>"), std::string::npos) << styles;
}

TEST(XlsxWriter, TextsKeepWhatXmlCannotCarry) {
  Sheet s = Sheet::blank("s", "S");
  const std::string text = std::string("a\x01") + "b\r\nc _x0041_ _X00e9_ \xEF\xBF\xBE";
  s.cells = {cell(0, 0, CellValue::from_text(text)), cell(1, 0, CellValue::from_text(text), "=A1")};
  s.comments = {{"0:0", text}};
  const std::string bytes = write(one_sheet(s));
  EXPECT_NE(part(bytes, "xl/sharedStrings.xml")
                .find("<t xml:space=\"preserve\">a_x0001_b_x000D_\nc _x005F_x0041_ _x005F_X00e9_ _xFFFE_</t>"),
            std::string::npos);
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->sheets[0].cells[0].value, CellValue::from_text(text));
  EXPECT_EQ(read->sheets[0].comments.at("0:0"), text);
}

// The forms files give the @ and the spill reference are written back as they were read.
TEST(XlsxWriter, SingleAndAnchorArrayKeepTheirPrefixes) {
  Sheet s = Sheet::blank("s", "S");
  s.cells = {cell(0, 0, CellValue::from_number(4)), cell(1, 0, CellValue::from_number(5)),
             cell(1, 1, CellValue(), "=SINGLE(A1:A2)"), cell(0, 2, CellValue(), "=SUM(ANCHORARRAY(A1))")};
  const std::string bytes = write(one_sheet(s));
  const std::string sheet = part(bytes, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<f>_xlfn.SINGLE(A1:A2)</f><v>5</v>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<f>SUM(_xlfn.ANCHORARRAY(A1))</f>"), std::string::npos) << sheet;
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok());
  for (const auto& c : read->sheets[0].cells) {
    if (c.row == 1 && c.col == 1) EXPECT_EQ(c.formula, "=SINGLE(A1:A2)");
    if (c.row == 0 && c.col == 2) EXPECT_EQ(c.formula, "=SUM(ANCHORARRAY(A1))");
  }
}

TEST(XlsxWriter, TurkishFormulasNewerFunctionsAndLetNames) {
  Sheet s = Sheet::blank("s", "S");
  s.cells = {cell(0, 0, CellValue::from_number(1)),
             cell(0, 1, CellValue(), "=TOPLA(A1;2)"),
             cell(0, 2, CellValue(), "=XLOOKUP(1;A1:A2;A1:A2)"),
             cell(0, 3, CellValue(), "=LET(x;2;y;x*3;y+x)"),
             cell(0, 4, CellValue(), "=LAMBDA(a;a*2)(3)"),
             cell(0, 5, CellValue(), "=FILTER(A1:A2;A1:A2>0;\"STDEV.S(\")"),
             cell(0, 6, CellValue(), "=Z.TEST(A1:A2;1)+ROWS(TRIMRANGE(A1:A2))&ENCODEURL(\"a\")")};
  Workbook wb = one_sheet(s);
  wb.formula_locale = FormulaLocale::Tr;
  wb.defined_names = {{"Toplam", "=TOPLA(S!$A$1;1)"}};
  const std::string bytes = write(wb);
  EXPECT_EQ(between(part(bytes, "xl/worksheets/sheet1.xml"), "<c r=\"B1\"", "<c r=\"G1\""),
            "<c r=\"B1\"><f>SUM(A1,2)</f><v>3</v></c><c r=\"C1\"><f>_xlfn.XLOOKUP(1,A1:A2,A1:A2)</f><v>1</v></c>"
            "<c r=\"D1\"><f>_xlfn.LET(_xlpm.x,2,_xlpm.y,_xlpm.x*3,_xlpm.y+_xlpm.x)</f><v>8</v></c>"
            "<c r=\"E1\"><f>_xlfn.LAMBDA(_xlpm.a,_xlpm.a*2)(3)</f><v>6</v></c>"
            "<c r=\"F1\"><f>_xlfn._xlws.FILTER(A1:A2,A1:A2&gt;0,&quot;STDEV.S(&quot;)</f><v>1</v></c><c r=\"G1\"");
  EXPECT_NE(part(bytes, "xl/worksheets/sheet1.xml").find("<f>_xlfn.Z.TEST(A1:A2,1)+ROWS(_xlfn.TRIMRANGE(A1:A2))&amp;_xlfn.ENCODEURL(&quot;a&quot;)</f>"),
            std::string::npos);
  EXPECT_NE(part(bytes, "xl/workbook.xml").find("<definedName name=\"Toplam\">SUM(S!$A$1,1)</definedName>"),
            std::string::npos);
  // The reader drops the prefixes again and computes the same values.
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->sheets[0].cells[3].formula, "=LET(x,2,y,x*3,y+x)");
  EXPECT_EQ(read->sheets[0].cells[3].value, CellValue::from_number(8));
  EXPECT_EQ(read->sheets[0].cells[4].value, CellValue::from_number(6));
}

// An error value in a formula is written in capitals and is never taken for a sheet's name,
// even where a sheet of that name is renamed on the way out.
TEST(XlsxWriter, ErrorValuesInFormulas) {
  Workbook wb;
  wb.sheets = {Sheet::blank("1", "Ref"), Sheet::blank("2", "REF")};
  wb.sheets[0].cells = {cell(0, 0, CellValue::from_error(CellError::Na), "=IFERROR(#ref!,#n/a)+REF!A1"),
                        cell(0, 1, CellValue::from_error(CellError::Na), "=#N/A")};
  const std::string bytes = write(wb);
  EXPECT_EQ(between(part(bytes, "xl/worksheets/sheet1.xml"), "<c r=\"A1\"", "</row>"),
            "<c r=\"A1\" t=\"e\"><f>IFERROR(#REF!,#N/A)+&apos;REF (2)&apos;!A1</f><v>#N/A</v></c>"
            "<c r=\"B1\" t=\"e\"><f>#N/A</f><v>#N/A</v></c></row>");
  wb.formula_locale = FormulaLocale::Tr;
  wb.sheets[0].cells = {cell(0, 0, CellValue::from_error(CellError::Div0), "=EĞERHATA(#div/0!;#NULL!)")};
  EXPECT_NE(part(write(wb), "xl/worksheets/sheet1.xml").find("<f>IFERROR(#DIV/0!,#NULL!)</f>"), std::string::npos);
}

TEST(XlsxWriter, SheetNamesAreCleanedAndReferencesFollow) {
  const std::vector<std::string> names = {"", "a[b]:c*?/\\", "'quoted'", "Data", "DATA",
                                          "a name that is far longer than thirty-one characters", "Sheet2"};
  EXPECT_EQ(detail::clean_sheet_names(names),
            (std::vector<std::string>{"Sheet1", "a_b__c____", "quoted", "Data", "DATA (2)",
                                      "a name that is far longer than ", "Sheet2"}));
  EXPECT_EQ(detail::clean_sheet_names({"ÇAY", "çay", "x", "X", "x (2)"}),
            (std::vector<std::string>{"ÇAY", "çay (2)", "x", "X (2)", "x (2) (2)"}));

  Workbook wb;
  wb.sheets = {Sheet::blank("1", "Q1/Q2"), Sheet::blank("2", "it's"), Sheet::blank("3", "Sum")};
  wb.sheets[0].cells = {cell(0, 0, CellValue::from_number(7))};
  wb.sheets[1].cells = {cell(0, 0, CellValue::from_number(1))};
  wb.sheets[2].cells = {cell(0, 0, CellValue(), "='Q1/Q2'!A1+'it''s'!A1+SUM('Q1/Q2:it''s'!A1)")};
  ChartSpec chart;
  chart.title = "T";
  wb.sheets[1].charts = {chart};
  wb.defined_names = {{"First", "='Q1/Q2'!$A$1"}};
  const std::string bytes = write(wb);
  EXPECT_NE(part(bytes, "xl/workbook.xml").find("<sheet name=\"Q1_Q2\" sheetId=\"1\""), std::string::npos);
  EXPECT_NE(part(bytes, "xl/workbook.xml").find("<definedName name=\"First\">&apos;Q1_Q2&apos;!$A$1</definedName>"),
            std::string::npos);
  EXPECT_NE(part(bytes, "xl/worksheets/sheet3.xml")
                .find("<f>&apos;Q1_Q2&apos;!A1+&apos;it&apos;&apos;s&apos;!A1+SUM(&apos;Q1_Q2:it&apos;&apos;s&apos;!A1)"
                      "</f><v>16</v>"),
            std::string::npos);
  EXPECT_NE(part(bytes, "xl/charts/chart1.xml").find("<c:f>'it''s'!B1:B6</c:f>"),
            std::string::npos);
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->sheets[2].cells[0].value, CellValue::from_number(16));
  EXPECT_EQ(wb.sheets[0].name, "Q1/Q2");
}

TEST(XlsxWriter, CellsPastTheGridFailTheSave) {
  struct Case {
    std::uint32_t row, col;
    const char* message;
  };
  const Case cases[] = {
      {1048576, 0, "Malformed OOXML structure: cell A1048577 on sheet \"S\" lies beyond row 1,048,576 or column 16,384"},
      {0, 16384, "Malformed OOXML structure: cell XFE1 on sheet \"S\" lies beyond row 1,048,576 or column 16,384"},
  };
  for (const Case& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.cells = {cell(c.row, c.col, CellValue::from_number(1))};
    const auto written = write_xlsx(one_sheet(s));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message(), c.message);
  }
  Sheet s = Sheet::blank("s", "S");
  s.comments = {{"0:16384", "x"}};
  EXPECT_FALSE(write_xlsx(one_sheet(s)).ok());
}

TEST(XlsxWriter, CommentsAndCharts) {
  Sheet s = Sheet::blank("s", "Sales");
  s.comments = {{"2:1", "b"}, {"10:0", "a"}, {"+3:0", "plus"}, {"-1:0", "x"}, {"3", "x"}, {"3:0:1", "x"},
                {" 3:0", "x"}, {"4294967296:0", "x"}};
  ChartSpec bar, line, scatter, pie;
  bar.title = "B&W";
  bar.data_range = " $A$1:$C$5 ";
  line.kind = ChartKind::Line;
  line.data_range = "A1:A5";
  line.x_px = 300;
  line.y_px = 40;
  line.width_px = 100;
  line.height_px = 50;
  s.col_widths = {{1, 200}};
  // Text over the series columns names them; a number in the category column does not count.
  s.cells = {cell(0, 0, CellValue::from_number(1)), cell(0, 1, CellValue::from_text("North")),
             cell(0, 2, CellValue::from_text("South")), cell(1, 1, CellValue::from_number(4))};
  scatter.kind = ChartKind::Scatter;
  scatter.data_range = "A1:B3";
  pie.kind = ChartKind::Pie;
  s.charts = {bar, line};
  Sheet t = Sheet::blank("t", "Other");
  t.charts = {scatter, pie};
  Workbook wb;
  wb.sheets = {s, t};
  const std::string bytes = write(wb);
  EXPECT_EQ(part(bytes, "xl/comments1.xml"),
            kDecl +
                "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>Velmora"
                "</author></authors><commentList><comment ref=\"A4\" authorId=\"0\"><text><t xml:space=\"preserve\">"
                "plus</t></text></comment><comment ref=\"A11\" authorId=\"0\"><text><t xml:space=\"preserve\">a</t>"
                "</text></comment><comment ref=\"B3\" authorId=\"0\"><text><t xml:space=\"preserve\">b</t></text>"
                "</comment></commentList></comments>");
  EXPECT_EQ(part(bytes, "xl/worksheets/_rels/sheet1.xml.rels"),
            kDecl +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                "Id=\"rIdComments\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "comments\" Target=\"../comments1.xml\"/><Relationship Id=\"rIdVml\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
                "Target=\"../drawings/vmlDrawing1.vml\"/><Relationship Id=\"rIdDrawing\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
                "Target=\"../drawings/drawing1.xml\"/></Relationships>");
  // The legacy drawing other programs show comments from: one note per comment, in key order,
  // with shape ids in the block of its sheet.
  const std::string vml = part(bytes, "xl/drawings/vmlDrawing1.vml");
  EXPECT_NE(vml.find("<o:idmap v:ext=\"edit\" data=\"1\"/>"), std::string::npos);
  std::vector<std::string> notes;
  for (std::size_t at = vml.find("<v:shape "); at != std::string::npos; at = vml.find("<v:shape ", at + 1)) {
    const std::size_t id = vml.find("id=\"", at) + 4;
    const std::size_t row = vml.find("<x:Row>", at) + 7;
    const std::size_t col = vml.find("<x:Column>", at) + 10;
    notes.push_back(vml.substr(id, vml.find('"', id) - id) + " " + vml.substr(row, vml.find('<', row) - row) + ":" +
                    vml.substr(col, vml.find('<', col) - col));
  }
  EXPECT_EQ(notes, (std::vector<std::string>{"_x0000_s1025 3:0", "_x0000_s1026 10:0", "_x0000_s1027 2:1"}));
  EXPECT_NE(vml.find("<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>1, 15, 2, 2, 3, "
                     "15, 6, 16</x:Anchor>"),
            std::string::npos);
  const std::string sheet1 = part(bytes, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet1.find("<drawing r:id=\"rIdDrawing\"/><legacyDrawing r:id=\"rIdVml\"/></worksheet>"),
            std::string::npos);
  EXPECT_EQ(part(bytes, "xl/worksheets/sheet2.xml").find("legacyDrawing"), std::string::npos);
  EXPECT_NE(part(bytes, "[Content_Types].xml")
                .find("<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"),
            std::string::npos);
  EXPECT_EQ(part(bytes, "xl/charts/chart1.xml"),
            kDecl +
                "\n<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">\n  <c:chart>\n"
                "    <c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>B&amp;W</a:t></a:r></a:p></c:rich>"
                "</c:tx></c:title>\n    <c:plotArea>\n      <c:barChart><c:barDir val=\"col\"/><c:grouping "
                "val=\"clustered\"/>\n        <c:ser>\n          <c:idx val=\"0\"/><c:order val=\"0\"/>\n"
                "          <c:tx><c:strRef><c:f>'Sales'!B1</c:f></c:strRef></c:tx>\n"
                "          <c:spPr><a:solidFill><a:srgbClr val=\"4472C4\"/></a:solidFill></c:spPr>\n"
                "          <c:cat><c:strRef><c:f>'Sales'!A2:A5</c:f></c:strRef></c:cat>\n"
                "          <c:val><c:numRef><c:f>'Sales'!B2:B5</c:f></c:numRef></c:val>\n        </c:ser>\n"
                "        <c:ser>\n          <c:idx val=\"1\"/><c:order val=\"1\"/>\n"
                "          <c:tx><c:strRef><c:f>'Sales'!C1</c:f></c:strRef></c:tx>\n"
                "          <c:spPr><a:solidFill><a:srgbClr val=\"ED7D31\"/></a:solidFill></c:spPr>\n"
                "          <c:cat><c:strRef><c:f>'Sales'!A2:A5</c:f></c:strRef></c:cat>\n"
                "          <c:val><c:numRef><c:f>'Sales'!C2:C5</c:f></c:numRef></c:val>\n        </c:ser>\n"
                "        <c:axId val=\"10\"/><c:axId val=\"20\"/>\n      </c:barChart>\n"
                "      <c:catAx><c:axId val=\"10\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete "
                "val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"20\"/></c:catAx><c:valAx><c:axId val=\"20\"/>"
                "<c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"
                "<c:crossAx val=\"10\"/></c:valAx>\n    </c:plotArea>\n    <c:legend><c:legendPos val=\"r\"/></c:legend>\n"
                "  </c:chart>\n</c:chartSpace>");
  const std::string chart2 = part(bytes, "xl/charts/chart2.xml");
  EXPECT_NE(chart2.find("<c:lineChart><c:grouping val=\"standard\"/>"), std::string::npos);
  // One column is one series without categories.
  EXPECT_NE(chart2.find("<c:val><c:numRef><c:f>'Sales'!A1:A5</c:f>"), std::string::npos);
  EXPECT_EQ(chart2.find("<c:cat>"), std::string::npos);
  const std::string chart3 = part(bytes, "xl/charts/chart3.xml");
  EXPECT_NE(chart3.find("<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>"), std::string::npos);
  EXPECT_NE(chart3.find("<c:xVal><c:numRef><c:f>'Other'!A1:A3</c:f>"), std::string::npos);
  EXPECT_NE(chart3.find("<c:valAx><c:axId val=\"10\"/>"), std::string::npos);
  const std::string chart4 = part(bytes, "xl/charts/chart4.xml");
  EXPECT_NE(chart4.find("<c:val><c:numRef><c:f>'Other'!B1:B6</c:f>"), std::string::npos);
  EXPECT_EQ(chart4.find("axId"), std::string::npos);
  const std::string drawing = part(bytes, "xl/drawings/drawing1.xml");
  // The line chart's place over a wide column B: from C3 (14.656 px, 5.824 px in) to D6.
  EXPECT_NE(drawing.find("<xdr:from><xdr:col>2</xdr:col><xdr:colOff>139598</xdr:colOff><xdr:row>2</xdr:row>"
                         "<xdr:rowOff>55474</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>"
                         "279197</xdr:colOff><xdr:row>5</xdr:row><xdr:rowOff>43434</xdr:rowOff></xdr:to>"),
            std::string::npos);
  EXPECT_NE(drawing.find("<xdr:cNvPr id=\"3\" name=\"\"/>"), std::string::npos);
  EXPECT_NE(part(bytes, "xl/drawings/_rels/drawing2.xml.rels").find("Id=\"rIdChart1\" "), std::string::npos);
  EXPECT_NE(part(bytes, "xl/drawings/_rels/drawing2.xml.rels").find("Target=\"../charts/chart3.xml\""),
            std::string::npos);
  EXPECT_EQ(part(bytes, "xl/worksheets/_rels/sheet2.xml.rels").find("rIdComments"), std::string::npos);

  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->sheets[0].charts.size(), 2u);
  EXPECT_EQ(read->sheets[0].charts[0].data_range, "A1:C5");
  EXPECT_EQ(read->sheets[0].charts[0].title, "B&W");
  EXPECT_EQ(read->sheets[1].charts[0].kind, ChartKind::Scatter);
  EXPECT_EQ(read->sheets[1].charts[0].data_range, "A1:B3");
  EXPECT_EQ(read->sheets[1].charts[1].kind, ChartKind::Pie);
  EXPECT_EQ(read->sheets[0].comments.at("2:1"), "b");
  EXPECT_EQ(read->sheets[0].comments.at("3:0"), "plus");
  EXPECT_EQ(read->sheets[0].comments.size(), 3u);
}

TEST(XlsxWriter, OnlyUnreadableCommentKeysStillGiveThePart) {
  Sheet s = Sheet::blank("s", "S");
  s.comments = {{"x:y", "z"}};
  const std::string bytes = write(one_sheet(s));
  EXPECT_NE(part(bytes, "xl/comments1.xml").find("<commentList></commentList>"), std::string::npos);
}

// A kept table goes back linked from its sheet while its header cells name its columns; one
// whose header was retyped, or that names columns its range does not have, is left out with its
// part, as is one no sheet names, and a second sheet naming the same part does not link it.
TEST(XlsxWriter, KeptTablesLinkedWhileTheirHeadersFit) {
  const auto table = [](const std::string& ref, const std::string& header, const std::vector<std::string>& names) {
    std::string xml = "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"T\" "
                      "displayName=\"T\" ref=\"" + ref + "\"" + header + "><tableColumns count=\"" +
                      std::to_string(names.size()) + "\">";
    for (const auto& n : names) xml += "<tableColumn id=\"1\" name=\"" + n + "\"/>";
    return xml + "</tableColumns></table>";
  };
  const struct {
    const char* name;
    std::string part;
    std::vector<CellEntry> cells;
    bool linked;
  } cases[] = {
      {"headers fit", table("A1:B3", "", {"Name", "2024"}),
       {cell(0, 0, CellValue::from_text("Name")), cell(0, 1, CellValue::from_number(2024))}, true},
      {"header retyped", table("A1:B3", "", {"Name", "Qty"}),
       {cell(0, 0, CellValue::from_text("Name")), cell(0, 1, CellValue::from_text("Count"))}, false},
      {"header cleared", table("A1:B3", "", {"Name", "Qty"}), {cell(0, 0, CellValue::from_text("Name"))}, false},
      {"no header row", table("A1:B3", " headerRowCount=\"0\"", {"Name", "Qty"}), {}, true},
      {"more names than columns", table("A1:A3", "", {"Name", "Qty"}), {cell(0, 0, CellValue::from_text("Name"))}, false},
      {"unreadable range", table("A1:", "", {"Name"}), {cell(0, 0, CellValue::from_text("Name"))}, false},
  };
  for (const auto& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.cells = c.cells;
    s.tables = {"xl/tables/table1.xml"};
    Workbook wb = one_sheet(s);
    wb.passthrough = {{"xl/tables/table1.xml", velmora_json::base64_encode(c.part)},
                      {"xl/tables/table2.xml", velmora_json::base64_encode(table("A1:A2", "", {"Name"}))}};
    const std::string bytes = write(wb);
    const std::string sheet = part(bytes, "xl/worksheets/sheet1.xml");
    const std::string types = part(bytes, "[Content_Types].xml");
    EXPECT_EQ(sheet.find("<tableParts count=\"1\"><tablePart r:id=\"rIdTable1\"/></tableParts></worksheet>") != std::string::npos,
              c.linked)
        << c.name << "\n" << sheet;
    EXPECT_EQ(part(bytes, "xl/tables/table1.xml") == c.part, c.linked) << c.name;
    EXPECT_EQ(types.find("<Override PartName=\"/xl/tables/table1.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/>") !=
                  std::string::npos,
              c.linked)
        << c.name;
    if (c.linked) {
      EXPECT_NE(part(bytes, "xl/worksheets/_rels/sheet1.xml.rels").find("Id=\"rIdTable1\" "), std::string::npos) << c.name;
    }
    EXPECT_EQ(part(bytes, "xl/tables/table2.xml"), "<absent>") << c.name;
  }
  // A sheet copied with its table leaves the table to the first sheet.
  Sheet first = Sheet::blank("s1", "A");
  first.cells = {cell(0, 0, CellValue::from_text("Name"))};
  first.tables = {"xl/tables/table1.xml"};
  Sheet copy = first;
  copy.id = "s2";
  copy.name = "B";
  Workbook wb;
  wb.sheets = {first, copy};
  wb.passthrough = {{"xl/tables/table1.xml", velmora_json::base64_encode(table("A1:A2", "", {"Name"}))}};
  const std::string bytes = write(wb);
  EXPECT_NE(part(bytes, "xl/worksheets/sheet1.xml").find("<tableParts count=\"1\">"), std::string::npos);
  EXPECT_EQ(part(bytes, "xl/worksheets/sheet2.xml").find("<tableParts"), std::string::npos);
}

TEST(XlsxWriter, PreservedPartsComeBackWithContentTypes) {
  Workbook wb = one_sheet(Sheet::blank("s", "S"));
  wb.passthrough = {{"xl/styles.xml", velmora_json::base64_encode("<mine/>")},
                    {"xl/media/image1.png", velmora_json::base64_encode("png")},
                    {"xl/media/photo.JPG", velmora_json::base64_encode("jpg")},
                    {"xl/embeddings/blob", velmora_json::base64_encode("?")},
                    {"xl/custom.dat", velmora_json::base64_encode("?")}};
  const std::string bytes = write(wb);
  EXPECT_NE(part(bytes, "xl/styles.xml"), "<mine/>");
  EXPECT_EQ(part(bytes, "xl/media/image1.png"), "png");
  const std::string types = part(bytes, "[Content_Types].xml");
  EXPECT_NE(types.find("<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
                       "  <Default Extension=\"dat\" ContentType=\"application/octet-stream\"/>\n"
                       "  <Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>\n"
                       "  <Default Extension=\"png\" ContentType=\"image/png\"/>\n"),
            std::string::npos)
      << types;
  EXPECT_NE(types.find("<Override PartName=\"/xl/embeddings/blob\" ContentType=\"application/octet-stream\"/>"),
            std::string::npos);

  wb.passthrough = {{"xl/media/x.png", "not base64!"}};
  const auto failed = write_xlsx(wb);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().message().starts_with("ZIP/XML error: ")) << failed.error().message();
}

namespace look {

using velmora_model::calc::BorderLine;
using velmora_model::calc::CellBorders;
using velmora_model::calc::CellStyle;
using velmora_model::calc::ScaleRule;
using velmora_model::calc::SheetMargins;
using velmora_model::calc::SheetPage;

CellEntry styled(std::uint32_t row, std::uint32_t col, CellStyle style) {
  CellEntry c = cell(row, col, CellValue::from_number(1));
  c.style = std::move(style);
  return c;
}

// What a file from another program shows beside its values, each written and read back as it was.
TEST(XlsxWriter, LookOfAnotherProgramsFileComesBack) {
  Sheet s = Sheet::blank("s", "My sheet");
  CellStyle sides;
  sides.border_all = true;
  sides.borders = CellBorders{BorderLine{"thin", "#FF0000"}, std::nullopt, BorderLine{"medium", "#00AA00"},
                              BorderLine{"double", std::nullopt}};
  CellStyle thick_struck;
  thick_struck.border_all = true;
  thick_struck.strike = true;
  thick_struck.borders = CellBorders{BorderLine{"thick", {}}, BorderLine{"thick", {}}, BorderLine{"thick", {}},
                                     BorderLine{"thick", {}}};
  CellStyle frame;
  frame.border_all = true;  // the border toggle's frame: read back as the toggle alone
  s.cells = {styled(0, 0, sides), styled(1, 1, thick_struck), styled(2, 2, frame), cell(3, 3, CellValue::from_text("go")),
             cell(4, 3, CellValue::from_text("there"))};
  SheetPage page;
  page.landscape = true;
  page.paper_size = 1;
  page.margins = SheetMargins{0.3, 0.4, 1.1, 0.9, 0.2, 0.25};
  page.fit_to_page = true;
  page.fit_height = 0;
  page.print_area = "A1:E10";
  page.title_rows = "1:2";
  page.title_cols = "A:B";
  page.print_grid = true;
  page.center_across = true;
  s.page = page;
  s.hyperlinks = {{"3:3", "https://example.com/a?b=1&c=2"}, {"4:3", "#'Other one'!B3"}, {"5:3", "mailto:x@example.com"}};
  ScaleRule colours{{0, 0, 9, 0}, "colorScale", {{"min", {}, "#F8696B"}, {"percentile", "50", "#FFEB84"}, {"max", {}, "#63BE7B"}}};
  ScaleRule bar{{0, 2, 9, 2}, "dataBar", {{"min", {}, {}}, {"max", {}, {}}}, "#638EC6"};
  bar.show_value = false;
  ScaleRule icons{{0, 3, 9, 3}, "iconSet", {{"percent", "0", {}}, {"percent", "33", {}}, {"percent", "67", {}}}, {}, "3Arrows"};
  icons.reverse = true;
  s.scale_rules = {colours, bar, icons};
  s.default_row_height = 20;
  Workbook wb = one_sheet(s);
  wb.sheets.push_back(Sheet::blank("o", "Other one"));

  const std::string bytes = write(wb);
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok()) << read.error().message();
  const Sheet& back = read->sheets[0];
  EXPECT_EQ(back.cells.at(0).style->borders, sides.borders);
  EXPECT_EQ(back.cells.at(1).style->borders, thick_struck.borders);
  EXPECT_TRUE(back.cells.at(1).style->strike);
  EXPECT_TRUE(back.cells.at(2).style->border_all);
  EXPECT_FALSE(back.cells.at(2).style->borders);
  EXPECT_EQ(back.page, s.page);
  EXPECT_EQ(back.hyperlinks, s.hyperlinks);
  EXPECT_EQ(back.scale_rules, s.scale_rules);
  EXPECT_EQ(back.default_row_height, s.default_row_height);
  EXPECT_FALSE(read->sheets[1].page);

  const std::string sheet = part(bytes, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(between(sheet, "<hyperlinks>", "landscape\"/>"),
            "<hyperlinks><hyperlink ref=\"D4\" r:id=\"rIdLink1\"/><hyperlink ref=\"D5\" location=\"&apos;Other one&apos;!B3\"/>"
            "<hyperlink ref=\"D6\" r:id=\"rIdLink2\"/></hyperlinks>"
            "<printOptions horizontalCentered=\"1\" gridLines=\"1\"/>"
            "<pageMargins left=\"0.3\" right=\"0.4\" top=\"1.1\" bottom=\"0.9\" header=\"0.2\" footer=\"0.25\"/>"
            "<pageSetup paperSize=\"1\" fitToHeight=\"0\" orientation=\"landscape\"/>");
  EXPECT_EQ(between(part(bytes, "xl/workbook.xml"), "<definedName name=\"_xlnm.Print_Area\"", "</definedNames>"),
            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">&apos;My sheet&apos;!$A$1:$E$10</definedName>"
            "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">&apos;My sheet&apos;!$A:$B,&apos;My sheet&apos;!"
            "$1:$2</definedName>"
            "</definedNames>");
  EXPECT_NE(part(bytes, "xl/worksheets/_rels/sheet1.xml.rels")
                .find("<Relationship Id=\"rIdLink1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/hyperlink\" Target=\"https://example.com/a?b=1&amp;c=2\" TargetMode=\"External\"/>"),
            std::string::npos);
  // A sheet printed as the defaults, and links off the grid or of no target, write nothing.
  Sheet plain = Sheet::blank("p", "P");
  plain.page = SheetPage{};
  plain.hyperlinks = {{"0:16384", "https://example.com"}, {"1:1", ""}, {"x", "#A1"}};
  EXPECT_EQ(sheet_xml(plain), kWorksheetOpen + "<sheetData></sheetData>"
                                              "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                                              "header=\"0.3\" footer=\"0.3\"/></worksheet>");
}

// A print area of several blocks is written block by block on the sheet and read back whole,
// the page order and the first page number with it.
TEST(XlsxWriter, PrintAreaOfSeveralBlocksComesBack) {
  Sheet s = Sheet::blank("s", "My sheet");
  s.cells = {cell(0, 0, CellValue::from_text("a"))};
  SheetPage page;
  page.print_area = "A1:B5,D8:E12";
  page.over_then_down = true;
  page.first_page_number = 5;
  s.page = page;
  const std::string bytes = write(one_sheet(s));
  EXPECT_NE(part(bytes, "xl/worksheets/sheet1.xml")
                .find("<pageSetup firstPageNumber=\"5\" pageOrder=\"overThenDown\" orientation=\"portrait\" useFirstPageNumber=\"1\"/>"),
            std::string::npos);
  EXPECT_NE(part(bytes, "xl/workbook.xml")
                .find(">&apos;My sheet&apos;!$A$1:$B$5,&apos;My sheet&apos;!$D$8:$E$12</definedName>"),
            std::string::npos);
  const auto read = read_xlsx(bytes);
  ASSERT_TRUE(read.ok()) << read.error().message();
  ASSERT_TRUE(read->sheets[0].page);
  EXPECT_EQ(read->sheets[0].page->print_area, "A1:B5,D8:E12");
  EXPECT_TRUE(read->sheets[0].page->over_then_down);
  EXPECT_EQ(read->sheets[0].page->first_page_number, 5u);
}

// Every horizontal and vertical alignment is written under its own name and read back as it was.
TEST(XlsxWriter, EveryAlignmentComesBack) {
  const struct {
    CellHAlign h;
    std::optional<CellVAlign> v;
    const char* written;
  } cases[] = {
      {CellHAlign::Justify, std::nullopt, "horizontal=\"justify\""},
      {CellHAlign::Fill, std::nullopt, "horizontal=\"fill\""},
      {CellHAlign::CenterAcross, std::nullopt, "horizontal=\"centerContinuous\""},
      {CellHAlign::Distributed, std::nullopt, "horizontal=\"distributed\""},
      {CellHAlign::General, CellVAlign::Justify, "vertical=\"justify\""},
      {CellHAlign::Right, CellVAlign::Distributed, "horizontal=\"right\" vertical=\"distributed\""},
  };
  for (const auto& c : cases) {
    CellStyle style;
    style.h_align = c.h;
    style.v_align = c.v;
    Sheet s = Sheet::blank("s", "S");
    s.cells = {styled(0, 0, style)};
    const std::string bytes = write(one_sheet(s));
    EXPECT_NE(part(bytes, "xl/styles.xml").find(c.written), std::string::npos) << c.written;
    const auto read = read_xlsx(bytes);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read->sheets[0].cells.at(0).style) << c.written;
    EXPECT_EQ(read->sheets[0].cells.at(0).style->h_align, c.h) << c.written;
    EXPECT_EQ(read->sheets[0].cells.at(0).style->v_align, c.v) << c.written;
  }
}

}  // namespace look

// The default font's family goes out as font 0 (and to every style without a family of its own)
// and comes back; the writer's own default reads back as none.
TEST(XlsxWriter, DefaultFontFamilyComesBack) {
  struct Case {
    std::optional<std::string> name;
    const char* written;
  };
  const Case cases[] = {{std::nullopt, "Calibri"}, {"Aptos Narrow", "Aptos Narrow"}, {"A&B", "A&amp;B"}};
  for (const Case& c : cases) {
    Sheet s = Sheet::blank("s", "S");
    CellStyle bold;
    bold.bold = true;
    CellStyle georgia;
    georgia.font_family = "Georgia";
    s.cells = {cell(0, 0, CellValue::from_number(1)), look::styled(0, 1, bold), look::styled(0, 2, georgia)};
    Workbook wb = one_sheet(s);
    wb.default_font_name = c.name;
    const std::string bytes = write(wb);
    const std::string fonts = between(part(bytes, "xl/styles.xml"), "<fonts", "</fonts>");
    const std::string name = std::string("<name val=\"") + c.written + "\"/>";
    EXPECT_TRUE(fonts.starts_with("<fonts count=\"3\"><font><sz val=\"11\"/>" + name)) << fonts;
    EXPECT_NE(fonts.find("<b/><sz val=\"11\"/>" + name), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("<name val=\"Georgia\"/>"), std::string::npos) << fonts;
    const auto read = read_xlsx(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->default_font_name, c.name) << c.written;
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
