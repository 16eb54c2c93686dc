// The part readers of the xlsx reader, each on small XML fixtures.
#include <gtest/gtest.h>

#include <sstream>

#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "xlsx/xlsx_column_width.h"
#include "xlsx/xlsx_read_colour.h"

namespace velmora_ooxml::xlsx {
namespace {

using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellValue;
using velmora_model::calc::CellVAlign;
using velmora_model::calc::ChartKind;

// Default shared string table for fixtures that hold no t="s" cells. A shared string cell read
// against it has no entry to point to, so a test with such cells must pass its own table.
const std::vector<std::string> kNoStrings;
// Holds no cell formats, so an s attribute in a fixture read with it points past the end of the
// list.
const ParsedStyles kNoStyles;

// Wraps rows in the smallest worksheet that parses, with the fixed id sheet-1 and name S. The body
// lands inside sheetData, so a test of columns, panes, merges or rules, which sit beside
// sheetData, has to call parse_worksheet itself.
Sheet sheet_of(const std::string& body, const std::vector<std::string>& strings = kNoStrings,
               const ParsedStyles& styles = kNoStyles) {
  // The closing tags are appended even when the body is broken off, so a cut fixture reaches the
  // parser as broken markup in the middle of the part, not as a text that simply ends early.
  return parse_worksheet("<worksheet xmlns=\"s\"><sheetData>" + body + "</sheetData></worksheet>", "sheet-1",
                         "S", strings, styles);
}

// The flag is looked for where the format puts it, ahead of the sheets, so the workbookPr that
// follows sheets gives false. Both spellings of true count, a namespace prefix makes no
// difference, and markup that breaks off in its first tag reads as false and does not throw.
TEST(XlsxWorkbookPart, DateSystem) {
  const std::pair<const char*, bool> cases[] = {
      {"<workbook><workbookPr date1904=\"1\"/><sheets/></workbook>", true},
      {"<x:workbook xmlns:x=\"s\"><x:workbookPr date1904=\"true\" defaultThemeVersion=\"1\"/></x:workbook>", true},
      {"<workbook><workbookPr date1904=\"0\"/></workbook>", false},
      {"<workbook><workbookPr/></workbook>", false},
      {"<workbook><sheets/><workbookPr date1904=\"1\"/></workbook>", false},  // out of place
      {"<workbook", false},
  };
  // The fixture is streamed into the failure message because the cases share one line; without it
  // a failure would not say which workbook was misread.
  for (const auto& [xml, expected] : cases) EXPECT_EQ(parse_date1904(xml), expected) << xml;
}

// One workbook text feeds three readers: the sheet list, the names of the whole workbook and the
// names of single sheets. It holds the name Rate twice, once for the workbook and once with
// localSheetId 2, to show that the two do not overwrite each other.
TEST(XlsxWorkbookPart, SheetsAndDefinedNames) {
  const std::string xml =
      "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" sheetId=\"9\" r:id=\"rId2\"/>"
      "<sheet sheetId=\"1\"/><sheet r:id=\"rId7\" state=\"hidden\"></sheet></sheets>"
      "<definedNames><definedName name=\"_xlnm.Print_Area\">S!$A$1</definedName>"
      "<definedName name=\"Blank\"> \n </definedName><definedName name=\"Rate\"> S!$B$2 </definedName>"
      "<definedName name=\"Fn\" hidden=\"1\">_xlfn.XLOOKUP(1,A:A,B:B)&amp;\"_xlfn.\"</definedName>"
      "<definedName name=\"Self\"/><definedName name=\"Rate\" localSheetId=\"2\">0.2</definedName>"
      "</definedNames></workbook>";
  const auto sheets = parse_workbook_sheets(xml);
  // The hidden sheet counts too: leaving it out would shift the places of the sheets after it.
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0], (std::pair<std::string, std::string>{"A", "rId2"}));
  // A sheet without a name is called after its place in the list, counted from one, and not after
  // its sheetId: this one has sheetId 1 but stands second, so it becomes Sheet2. A missing
  // relationship id comes back as an empty string.
  EXPECT_EQ(sheets[1], (std::pair<std::string, std::string>{"Sheet2", ""}));
  EXPECT_EQ(sheets[2], (std::pair<std::string, std::string>{"Sheet3", "rId7"}));
  // Six names go in and two come out. The _xlnm. name, the one holding white space, the one
  // without content and the one with a localSheetId are left out. Values are trimmed, and the
  // _xlfn. prefix is taken off the function but left alone inside the quoted string.
  const auto names = parse_defined_names(xml);
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"Fn", "XLOOKUP(1,A:A,B:B)&\"_xlfn.\""},
                                                      {"Rate", "S!$B$2"}}));
  // A name of one sheet's own stays apart from the workbook's of the same name.
  const auto scoped = parse_scoped_names(xml);
  // Keyed by the localSheetId as the file gives it, 2 here, although this sheet also carries other
  // numbers: its sheetId is missing and its fallback name is Sheet3.
  EXPECT_EQ(scoped.sheets, (std::map<std::size_t, std::map<std::string, std::string>>{{2, {{"Rate", "0.2"}}}}));
  // A hidden name stays out of the lists users pick from.
  EXPECT_EQ(scoped.hidden, std::vector<std::string>{"Fn"});
}

// Cells refer to shared strings by position, so the table must keep a slot for empty items too:
// both the empty t and the bare si give "". If either were dropped, the later strings would move
// down and cells would show the wrong text.
TEST(XlsxSharedStrings, ItemsRunsEscapesAndCuts) {
  const std::string xml =
      "<sst><si><t>plain</t></si><si><r><t xml:space=\"preserve\">two </t></r> <r><t>runs</t></r>"
      "<rPh sb=\"0\" eb=\"3\"><t>ph</t></rPh></si><si><t></t></si><si/><si><t>line_x000D_&#10;end _x005F_x000D_ _x0041_"
      "_xD83D__xDE00_</t></si><si><r><t>\u8c4a\u7530</t></r><rPh sb=\"0\" eb=\"2\"><t>\u30c8\u30e8\u30bf</t></rPh>"
      "<phoneticPr fontId=\"1\"/></si><si><t>cut";
  // White space between two runs is layout, so "two " and "runs" join with one space. In the
  // escapes, _x005F_ stands for an underscore, which turns _x005F_x000D_ into the literal _x000D_
  // and not a carriage return, and the pair _xD83D__xDE00_ joins into a single character. The item
  // that breaks off at the end is not added.
  const auto table = parse_shared_strings(xml);
  // A phonetic guide (rPh) is a reading shown above the text, no part of it.
  EXPECT_EQ(table, (std::vector<std::string>{"plain", "two runs", "", "", "line\r\nend _x000D_ A\U0001F600",
                                             "\u8c4a\u7530"}));
}

// Checks two results for each cell: the typed value, and the raw text that stands for what a user
// would have typed. They can differ in form, as with 1e3, whose value is 1000 and whose raw text
// is "1000", not the file's spelling.
TEST(XlsxWorksheet, CellValuesByType) {
  // Index 3 is an empty string and index 7 does not exist. The first must give a text cell and the
  // second no cell, so the table needs both an empty entry and an end that a case can run past.
  const std::vector<std::string> strings = {"zero", "one", "two", ""};
  struct Case {
    std::string cell;
    std::optional<CellValue> value;  // nothing: no cell kept
    std::string raw;
  };
  // Number reading ignores white space at both ends, Unicode spaces included, but a text that
  // fails to read as a number keeps its own spaces, as "ç " does. Values without a finite number,
  // such as inf and 1e999, become texts. Type n is no promise either: "word" under t="n" stays a
  // text.
  const Case cases[] = {
      {"<c r=\"A1\"><v> 42 </v></c>", CellValue::from_number(42), "42"},
      {"<c r=\"A1\"><v>1e3</v></c>", CellValue::from_number(1000), "1000"},
      {"<c r=\"A1\"><v>\u00a042\u3000</v></c>", CellValue::from_number(42), "42"},
      {"<c r=\"A1\" t=\"s\"><v>\u20032\n</v></c>", CellValue::from_text("two"), "two"},
      {"<c r=\"A1\"><v>\u00e7 </v></c>", CellValue::from_text("\u00e7 "), "\u00e7 "},
      {"<c r=\"A1\" t=\"n\"><v>word</v></c>", CellValue::from_text("word"), "word"},
      {"<c r=\"A1\"><v>1E+300</v></c>", CellValue::from_number(1e300), "1e+300"},
      {"<c r=\"A1\"><v>.5</v></c>", CellValue::from_number(0.5), "0.5"},
      {"<c r=\"A1\"><v>+3</v></c>", CellValue::from_number(3), "3"},
      {"<c r=\"A1\" t=\"d\"><v>2024-01-02</v></c>", CellValue::from_number(45293), "45293"},
      // A date cell that is no ISO date keeps its text, kept from reading as a date by a formula.
      {"<c r=\"A1\" t=\"d\"><v>2024-1-2</v></c>", CellValue::from_text("2024-1-2"), "'2024-1-2"},
      {"<c r=\"A1\"><v>inf</v></c>", CellValue::from_text("inf"), "inf"},
      {"<c r=\"A1\"><v>1e999</v></c>", CellValue::from_text("1e999"), "1e999"},
      {"<c r=\"A1\" t=\"s\"><v>1</v></c>", CellValue::from_text("one"), "one"},
      {"<c r=\"A1\" t=\"s\"><v>7</v></c>", std::nullopt, ""},
      // A typed empty text stays a text, told from an empty cell by its raw text.
      {"<c r=\"A1\" t=\"s\"><v>3</v></c>", CellValue::from_text(""), "'"},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t></t></is></c>", CellValue::from_text(""), "'"},
      {"<c r=\"A1\" t=\"inlineStr\"><is><t> a_x000D_b </t></is></c>", CellValue::from_text(" a\rb "), " a\rb "},
      {"<c r=\"A1\" t=\"inlineStr\"><is><r><t>\u8c4a</t></r><rPh sb=\"0\" eb=\"1\"><t>\u30c8</t></rPh><r><t>\u7530</t></r></is></c>",
       CellValue::from_text("\u8c4a\u7530"), "\u8c4a\u7530"},
      {"<c r=\"A1\" t=\"b\"><v>TRUE</v></c>", CellValue::from_bool(true), "TRUE"},
      {"<c r=\"A1\" t=\"b\"><v>true</v></c>", CellValue::from_bool(true), "TRUE"},
      {"<c r=\"A1\" t=\"b\"><v> 1 </v></c>", CellValue::from_bool(true), "TRUE"},
      {"<c r=\"A1\" t=\"b\"><v>yes</v></c>", CellValue::from_bool(false), "FALSE"},
      {"<c r=\"A1\" t=\"e\"><v>#N/A</v></c>", CellValue::from_error(CellError::Na), "#N/A"},
      {"<c r=\"A1\" t=\"e\"><v>#SPILL!</v></c>", CellValue::from_error(CellError::Spill), "#SPILL!"},
      {"<c r=\"A1\" t=\"e\"><v>#CIRC!</v></c>", CellValue::from_error(CellError::Circ), "#CIRC!"},
      {"<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>", CellValue::from_error(CellError::Div0), "#DIV/0!"},
      {"<c r=\"A1\" t=\"e\"><v>#REF!</v></c>", CellValue::from_error(CellError::Ref), "#REF!"},
      {"<c r=\"A1\" t=\"e\"><v>#CALC!</v></c>", CellValue::from_error(CellError::Calc), "#CALC!"},
      {"<c r=\"A1\" t=\"e\"><v> #NULL! </v></c>", CellValue::from_error(CellError::Null), "#NULL!"},
      {"<c r=\"A1\" t=\"e\"><v>#GETTING_DATA</v></c>", CellValue::from_error(CellError::GettingData), "#GETTING_DATA"},
      // Codes newer than the model's errors keep their text.
      {"<c r=\"A1\" t=\"e\"><v>#BLOCKED!</v></c>", CellValue::from_text("#BLOCKED!"), "#BLOCKED!"},
      {"<c r=\"A1\"/>", std::nullopt, ""},
  };
  // Each cell is read in a sheet of its own, so position, running column and replacement of
  // earlier cells play no part in these results.
  for (const Case& c : cases) {
    const Sheet s = sheet_of("<row r=\"1\">" + c.cell + "</row>", strings);
    // An unset value means that the reader must drop the cell. That is a stronger demand than a
    // cell with a blank value, which would still be found in the list.
    if (!c.value) {
      EXPECT_TRUE(s.cells.empty()) << c.cell;
      continue;
    }
    // Guards the indexing below. A failed ASSERT leaves the whole test function, so the cases
    // after it are not run, while a failed EXPECT lets the loop go on.
    ASSERT_EQ(s.cells.size(), 1u) << c.cell;
    EXPECT_EQ(s.cells[0].value, *c.value) << c.cell;
    EXPECT_EQ(s.cells[0].raw, c.raw) << c.cell;
  }
}

// Dates written as ISO 8601 text, as openpyxl writes them with iso_dates: serial days, shown as
// dates where the cell's style has no format of its own. LibreOffice reads the same serials.
TEST(XlsxWorksheet, IsoDateCells) {
  // Four formats for the date cases to pick from with s: 0 is plain, 1 has only italics, 2 has a
  // number format, and 3 names General. The test turns on which of them counts as having a format
  // already.
  ParsedStyles styles;
  styles.cell_xfs.resize(4);
  styles.cell_xfs[1].italic = true;
  styles.cell_xfs[2].format_code = "0.00";
  // General does not count as a format of the cell's own: the case with s="3" is still expected to
  // get the date and time format.
  styles.cell_xfs[3].format_code = "General";
  struct Case {
    std::string cell;
    CellValue value;
    std::optional<std::string> format;
  };
  // Serials count days from 1899-12-30, so 1899-12-31 is 1 and 1900-01-15 is 16. The time is a
  // fraction of a day: 12:30 is 12.5 / 24 = 0.5208. A zone is taken off, so 06:00+02:00 is 04:00,
  // or 4 / 24, and 06:00-0130 is 07:30, or 7.5 / 24. The default format follows the parts present:
  // date, date with time, or time alone.
  const Case cases[] = {
      {"<c r=\"A1\" t=\"d\"><v>1900-01-15T00:00:00</v></c>", CellValue::from_number(16), "m/d/yyyy h:mm"},
      {"<c r=\"A1\" t=\"d\"><v>1899-12-31</v></c>", CellValue::from_number(1), "m/d/yyyy"},
      {"<c r=\"A1\" t=\"d\" s=\"1\"><v> 2024-03-05 </v></c>", CellValue::from_number(45356), "m/d/yyyy"},
      {"<c r=\"A1\" t=\"d\" s=\"3\"><v>2024-02-29T12:30:00</v></c>", CellValue::from_number(45351 + 0.5208333333333334),
       "m/d/yyyy h:mm"},
      {"<c r=\"A1\" t=\"d\" s=\"2\"><v>2024-03-05T06:00:00</v></c>", CellValue::from_number(45356.25), "0.00"},
      {"<c r=\"A1\" t=\"d\"><v>2024-03-05T06:00:00.5</v></c>", CellValue::from_number(45356.25 + 0.5 / 86400),
       "m/d/yyyy h:mm"},
      // A zone moves the time to UTC, as LibreOffice reads it.
      {"<c r=\"A1\" t=\"d\"><v>2024-03-05T06:00:00Z</v></c>", CellValue::from_number(45356.25), "m/d/yyyy h:mm"},
      {"<c r=\"A1\" t=\"d\"><v>2024-03-05T06:00:00+02:00</v></c>", CellValue::from_number(45356 + 4.0 / 24),
       "m/d/yyyy h:mm"},
      {"<c r=\"A1\" t=\"d\"><v>2024-03-05T06:00-0130</v></c>", CellValue::from_number(45356 + 7.5 / 24),
       "m/d/yyyy h:mm"},
      {"<c r=\"A1\" t=\"d\"><v>T12:30:00</v></c>", CellValue::from_number(0.5208333333333334), "h:mm:ss"},
      {"<c r=\"A1\" t=\"d\"><v>18:00</v></c>", CellValue::from_number(0.75), "h:mm:ss"},
      // Days that do not exist, or that no date format shows, and other texts stay texts.
      {"<c r=\"A1\" t=\"d\"><v>1900-02-29</v></c>", CellValue::from_text("1900-02-29"), std::nullopt},
      {"<c r=\"A1\" t=\"d\"><v>2023-04-31</v></c>", CellValue::from_text("2023-04-31"), std::nullopt},
      {"<c r=\"A1\" t=\"d\"><v>1899-12-29</v></c>", CellValue::from_text("1899-12-29"), std::nullopt},
      {"<c r=\"A1\" t=\"d\"><v>2024-03-05T24:00:00</v></c>", CellValue::from_text("2024-03-05T24:00:00"), std::nullopt},
      {"<c r=\"A1\" t=\"d\"><v>2024-03-05 06:00</v></c>", CellValue::from_text("2024-03-05 06:00"), std::nullopt},
      {"<c r=\"A1\" t=\"d\"><v>2024-03-05T06:00:00.</v></c>", CellValue::from_text("2024-03-05T06:00:00."), std::nullopt},
      {"<c r=\"A1\" t=\"d\"><v>not a date</v></c>", CellValue::from_text("not a date"), std::nullopt},
      // A number stays the number it was read as before.
      {"<c r=\"A1\" t=\"d\"><v>0.5</v></c>", CellValue::from_number(0.5), std::nullopt},
  };
  for (const Case& c : cases) {
    const Sheet s = sheet_of("<row r=\"1\">" + c.cell + "</row>", kNoStrings, styles);
    ASSERT_EQ(s.cells.size(), 1u) << c.cell;
    EXPECT_EQ(s.cells[0].value, c.value) << c.cell;
    const auto& style = s.cells[0].style;
    // A cell without a style and a cell whose style has no number format compare alike here, since
    // the test asks only whether a format was given.
    EXPECT_EQ(style ? style->format_code : std::nullopt, c.format) << c.cell;
    // The date format must be added to the style the cell already has. If it took the style's
    // place, the italics of format 1 would be lost, and the format check above would not notice.
    if (c.cell.find("s=\"1\"") != std::string::npos) EXPECT_TRUE(style && style->italic) << c.cell;
  }
}

// One sheet covers several ways a cell gets its place and its formula: running columns in row 5, a
// shared formula that starts in B7 and is reused in B9, a shared index that nothing defines, and
// one position written twice.
TEST(XlsxWorksheet, PositionsFormulasAndSharedFormulas) {
  const Sheet s = sheet_of(
      "<row r=\"5\"><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>"
      "<row r=\"6\"><c r=\"B6\"><f>==SUM(A1:A3)</f><v>9</v></c>"
      "<c r=\"C6\"><f>_xlfn.XLOOKUP(A1,\"_xlfn.\",_xlpm.x)</f></c></row>"
      "<row r=\"7\"><c r=\"B7\"><f t=\"shared\" si=\"0\" ref=\"B7:B9\">A7*2+'Q1 Data'!A1+Sheet1!B2</f><v>0</v></c></row>"
      "<row r=\"9\"><c r=\"B9\"><f t=\"shared\" si=\"0\"/><v>0</v></c><c r=\"D9\"><f t=\"shared\" si=\"5\"/></c></row>"
      "<row r=\"10\"><c r=\"A10\"><v>1</v></c><c r=\"A10\"><v>2</v></c><c r=\"XFD10\"><v>3</v></c></row>");
  // Keyed by A1 reference so that the checks do not depend on list order; the order itself is
  // checked at the end, on the list.
  std::map<std::string, std::pair<std::string, std::optional<std::string>>> got;
  for (const auto& c : s.cells) {
    got[velmora_model::calc::format_cell_ref(c.row, c.col)] = {c.raw, c.formula};
  }
  EXPECT_EQ(got["A5"].first, "1");
  EXPECT_EQ(got["C5"].first, "3");
  // A formula cell has its formula as raw text too, not the cached 9. However many equals signs
  // the file puts in front, here one, the result starts with a single one.
  EXPECT_EQ(got["B6"], (std::pair<std::string, std::optional<std::string>>{"=SUM(A1:A3)", "=SUM(A1:A3)"}));
  // The _xlfn. and _xlpm. prefixes are storage marks and are removed from the function and the
  // parameter name, while the same letters inside the quoted string are data and stay.
  EXPECT_EQ(got["C6"].second, "=XLOOKUP(A1,\"_xlfn.\",x)");
  // B9 has no formula text of its own. It takes the one from B7 moved by two rows, so A7 becomes
  // A9, A1 on 'Q1 Data' becomes A3 and Sheet1!B2 becomes B4. Sheet names are passed over, or the
  // Q1 in the quoted name would move as well.
  EXPECT_EQ(got["B9"].second, "=A9*2+'Q1 Data'!A3+Sheet1!B4");
  // Shared index 5 has no master and the cell has no value, so nothing is kept. The check uses
  // count because got["D9"] would insert the key it is looking for.
  EXPECT_FALSE(got.count("D9"));
  // The later of two cells at one position replaces the earlier in its place.
  ASSERT_EQ(s.cells.size(), 9u);
  // The list runs A5, B5, C5, B6, C6, B7, B9, A10, XFD10, which puts A10 at index 7. It holds the
  // later value 2 in the earlier cell's slot, and XFD10 still follows it.
  EXPECT_EQ(s.cells[7].raw, "2");
  EXPECT_EQ(s.cells[7].col, 0u);
}

TEST(XlsxWorksheet, TextsThatWouldReadAsSomethingElseStayTexts) {
  // Texts the recalculation would read back as a number, a truth value, a formula or nothing
  // keep their text behind an apostrophe, with no formula; all others stay plain.
  const std::pair<std::string, std::string> cases[] = {
      {"00123", "'00123"},
      {"3", "'3"},
      {"TRUE", "'TRUE"},
      {"YANLIŞ", "'YANLIŞ"},
      {"doĞru", "'doĞru"},
      {"Doğru", "Doğru"},
      {"+7", "'+7"},
      {".5", "'.5"},
      {"=A1", "'=A1"},
      {"=7", "'=7"},
      {"'quoted", "''quoted"},
      {"\xC2\xA0" "5", "'\xC2\xA0" "5"},
      {"\xE3\x80\x80" "1e3 ", "'\xE3\x80\x80" "1e3 "},
      {"say \"hi\"", "say \"hi\""},
      {"true story", "true story"},
      {"Dolar", "Dolar"},
      {"e5", "e5"},
      {"İzmir", "İzmir"},
      {"\xC2\xA0word", "\xC2\xA0word"},
      {" spaced", " spaced"},
      // Numbers in the Turkish syntax: the workbook may be shown in it.
      {"1,5", "'1,5"},
      {"1.234,5", "'1.234,5"},
      {"15.03.2025", "'15.03.2025"},
      {"1,5 kg", "1,5 kg"},
      {"#N/A", "#N/A"},
  };
  // The text is stored as the one shared string and used through t="s", so the file has said that
  // it is a text. The reader may therefore not turn "3" into a number; it has to mark the raw text
  // instead.
  for (const auto& [text, raw] : cases) {
    const Sheet s = sheet_of("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", {text});
    ASSERT_EQ(s.cells.size(), 1u) << text;
    // The value is the bare text. The apostrophe belongs to the raw form alone, and a reader that
    // let it into the value would show it in the cell.
    EXPECT_EQ(s.cells[0].value, CellValue::from_text(text)) << text;
    EXPECT_EQ(s.cells[0].raw, raw) << text;
    // Matters for texts such as =A1 and =7, which look like formulas but must not be stored as
    // such.
    EXPECT_EQ(s.cells[0].formula, std::nullopt) << text;
  }
}

// Lower case, dollar signs and outer spaces are accepted. Rows are not held to the sheet limit of
// 1048576: A1234567890 is still a position because its row fits 32 bits, while A4294967297 does
// not fit. Row 0, a column alone and a row alone are no references.
TEST(XlsxWorksheet, CellReferenceForms) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"B7", "B7"},   {"b7", "B7"},   {"$C$2", "C2"}, {" D4 ", "D4"}, {"AA10", "AA10"},
      {"XFD1048576", "XFD1048576"},   {"A123456789", "A123456789"},     {"A1234567890", "A1234567890"}, {"A4294967297", std::nullopt},
      {"A0", std::nullopt},           {"A", std::nullopt},              {"7", std::nullopt},
  };
  for (const auto& [ref, where] : cases) {
    // A reference that does not read takes the running position: row 3, after column B.
    const Sheet s = sheet_of("<row r=\"3\"><c r=\"B3\"/><c r=\"" + ref + "\"><v>1</v></c></row>");
    // B3 has neither value nor style, so it leaves no cell behind, yet it moves the running column
    // on to C. That is why one cell is expected and why C3 is the fallback place.
    ASSERT_EQ(s.cells.size(), 1u) << ref;
    EXPECT_EQ(velmora_model::calc::format_cell_ref(s.cells[0].row, s.cells[0].col), where.value_or("C3")) << ref;
  }
}

TEST(XlsxWorksheet, PlainCellsReadAsTheirEvents) {
  // Cells under a prefix take the general way through the XML events; unprefixed plain cells
  // are read straight from the text. Both must give the same sheet.
  const std::vector<std::string> strings = {"zero", "one"};
  // Two formats, so s="1" is a visible style, while s="9" and s="x" give an index outside the list
  // and one that is not a number.
  ParsedStyles styles;
  styles.cell_xfs.resize(2);
  styles.cell_xfs[1].italic = true;
  // Each entry is one or more cells for row 1. Beside ordinary cells they hold forms on which a
  // direct text reader could part ways with the XML events: spaces before the closing bracket,
  // single quotes, character references in attributes, a repeated r, missing space between
  // attributes and mismatched closing tags.
  const std::string cells[] = {
      "<c r=\"A1\"><v>1.5</v></c>",
      "<c r=\"B1\" s=\"1\" t=\"s\"><v>1</v></c>",
      "<c r=\"C1\" s=\"1\"></c>",
      "<c r=\"D1\"><v></v></c>",
      "<c r=\"E1\" t=\"str\"><v>a &amp; b</v></c>",
      "<c r=\"F1\"><v>1\r\n2</v></c>",
      "<c r=\"G1\" t=\"b\"><v> TRUE </v></c>",
      "<c r=\"H1\"><v>7</v ></c>",
      "<c r=\"I1\"><v>7</v><f>1+1</f></c>",
      "<c r=\"J1\" t=\"inlineStr\"><is><t>in</t></is></c>",
      "<c><v>00123</v></c>",
      "<c r=\"L1\" t=\"e\"><v>#SPILL!</v></c>",
      "<c r=\"M1\"><v>x</v></c><c r=\"M1\"><v>y</v></c>",
      "<c r=\"N1\"><v>1</v></c ><c r=\"O1\"><v>2</v></x>",
      // Attribute forms: the run of plain cells stops at the first it does not take.
      "<c s=\"1\" t=\"s\" r=\"P1\"><v>0</v></c><c r=\"Q1\" s=\"1\"/><c r=\"R1\" t=\"n\" /><c r=\"S1\"  ></c>",
      "<c r=\"A1\"><v>1</v></c><c r='B1' s='1'><v>2</v></c><c r=\"C1\"><v>3</v></c>",
      "<c r=\"A1\" cm=\"1\"><v>1</v></c><c r=\"B1\" r=\"C1\"><v>2</v></c>",
      "<c r=\"A1\"s=\"1\"><v>1</v></c><c r = \"B1\"><v>2</v></c><c r=\"C&#49;\" s=\"&#49;\"><v>3</v></c>",
      "<c r=\"A1\" s=\"1\" / ><v>1</v></c>",
      "<c r=\"A1\" s=\"9\"><v>1</v></c><c r=\"B1\" s=\"x\"/><c r=\"\"><v>2</v></c><c r=\"C1\" t=\"s\"><v>5</v></c>",
  };
  // Builds the prefixed twin of each fixture by rewriting its cell tags, so that both sheets come
  // from the same text and differ in nothing but the prefix.
  for (const std::string& cell : cells) {
    std::string prefixed;
    for (std::size_t i = 0; i < cell.size(); ++i) {
      // Asks for a space or a closing bracket after <c, so that the match is the whole tag name.
      // Reading at i + 2 is sound because the two characters before it have matched, and a string
      // may be indexed at its own size.
      if (cell.compare(i, 2, "<c") == 0 && (cell[i + 2] == ' ' || cell[i + 2] == '>')) {
        prefixed += "<x:c";
        // Together with the loop's own step this passes the two characters just replaced; without
        // it the c would be copied a second time.
        ++i;
      } else if (cell.compare(i, 3, "</c") == 0) {
        // Closing tags are matched without looking at what follows, so </c > is rewritten as well.
        // The stray </x> in one fixture does not match and stays as it is in both sheets.
        prefixed += "</x:c";
        i += 2;
      } else {
        prefixed += cell[i];
      }
    }
    const std::string rows = "<row r=\"1\">";
    // The second row shows that reading goes on properly after the odd cell. A reader that lost
    // its place in row 1 would miss A2 or put it elsewhere, and the two sheets would differ.
    const Sheet plain = sheet_of(rows + cell + "</row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>", strings, styles);
    const Sheet general =
        sheet_of(rows + prefixed + "</row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>", strings, styles);
    EXPECT_EQ(plain, general) << cell;
    // Two empty sheets are equal as well, so without this check a fixture that both ways reject
    // would pass unnoticed.
    EXPECT_FALSE(plain.cells.empty()) << cell;
  }
}

// The second row 2 comes after row 1, which breaks the ascending order. From there the reader has
// to look positions up and cannot rely on comparing with the last cell.
TEST(XlsxWorksheet, CellsOutOfOrder) {
  // Ascending cells are appended; once one comes out of order, a later cell at a known
  // position still replaces the earlier in its place and a new position is appended.
  const Sheet s = sheet_of(
      "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\"><v>2</v></c></row>"
      "<row r=\"1\"><c r=\"B1\"><v>3</v></c></row>"
      "<row r=\"2\"><c r=\"C2\"><v>4</v></c><c r=\"D2\"><v>5</v></c><c r=\"A2\"><v>6</v></c></row>");
  // Keeps the list order, since the order is what is tested. C2 turns from 2 to 4 and A2 from 1 to
  // 6 in their old slots, while D2 is new and goes to the end, behind B1.
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& c : s.cells) got.emplace_back(velmora_model::calc::format_cell_ref(c.row, c.col), c.raw);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"A2", "6"}, {"C2", "4"}, {"B1", "3"}, {"D2", "5"}}));
}

// Cells with the same s must point to one style object. A large sheet repeats a few formats many
// times, and a copy for each cell would multiply the memory they take.
TEST(XlsxWorksheet, CellsOfOneStyleShareIt) {
  ParsedStyles styles;
  styles.cell_xfs.resize(2);
  styles.cell_xfs[1].bold = true;
  const Sheet s = sheet_of("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"1\"/>"
                           "<c r=\"C1\" s=\"0\"><v>2</v></c></row>", kNoStrings, styles);
  // B1 has no value but is kept for its style, which is why three cells are expected.
  ASSERT_EQ(s.cells.size(), 3u);
  // Compares the addresses, not the contents: two equal copies would satisfy a comparison by value
  // and still fail the purpose.
  EXPECT_EQ(s.cells[0].style.get(), s.cells[1].style.get());
  EXPECT_TRUE(s.cells[1].style->bold);
  // s="0" is a real format, so this cell does have a style to look into; it is simply not bold.
  EXPECT_FALSE(s.cells[2].style->bold);
}

// The column name ZZZZZZZ is past 32 bits, as 26 to the 7th power is already about 8.0 billion,
// and so is the row in A4294967296. Neither may be cut down to its low bits, which would put the
// cell at some unrelated place.
TEST(XlsxWorksheet, RunningColumnSaturates) {
  const Sheet s = sheet_of("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c r=\"A4294967296\"/>"
                           "<c r=\"ZZZZZZZ1\"><v>2</v></c><c><v>3</v></c></row>");
  // The exact columns are left open. What is fixed is that at least two valued cells survive and,
  // below, that none of them lands in column A, where a wrapped counter would put it.
  ASSERT_GE(s.cells.size(), 2u);
  // A reference past 32 bits takes the running position; the running column never wraps.
  for (const auto& c : s.cells) EXPECT_NE(c.col, 0u);
}

// The array formula in A1 covers A1:A3, and the file stores its results in A2 and A3 as plain
// values. Keeping them would put typed values in the way of the formula's own spill, so the reader
// drops them, even the one in A3 with an s attribute.
TEST(XlsxWorksheet, ArrayResultsAreLeftToTheSpill) {
  const Sheet s = sheet_of("<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A3\">{1;2;3}</f><v>1</v></c></row>"
                           "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>5</v></c></row>"
                           "<row r=\"3\"><c r=\"A3\" s=\"0\"><v>3</v></c></row>");
  // A1 and B2 remain. B2 is in the same row as a dropped cell but outside the array's range, so
  // its value stays.
  ASSERT_EQ(s.cells.size(), 2u);
  EXPECT_EQ(s.cells[0].formula, "={1;2;3}");
  EXPECT_EQ(s.cells[1].raw, "5");
}

// Reads the settings around the cells from one worksheet, with values in it that must be refused:
// a width of nan, a height of inf, a merge of one cell. The file counts rows and columns from one,
// the sheet from zero.
TEST(XlsxWorksheet, RowsColumnsAndSettings) {
  const std::string xml =
      "<worksheet><sheetPr><tabColor rgb=\"FF00B050\"/></sheetPr>"
      "<sheetViews><sheetView><pane xSplit=\"1\" ySplit=\"2\" state=\"frozen\"/></sheetView></sheetViews>"
      "<cols><col min=\"1\" max=\"16384\" width=\"9.140625\"/><col min=\"3\" max=\"3\" width=\"2\" hidden=\"1\"/>"
      "<col min=\"4\" max=\"4\" width=\"100\"/><col min=\"5\" max=\"5\" width=\"nan\"/></cols>"
      "<sheetData><row r=\"3\" ht=\"30\" hidden=\"true\"><c><v>1</v></c></row><row ht=\"inf\"><c><v>2</v></c></row>"
      "<row r=\"9\" ht=\"12.5\"/></sheetData><sheetProtection/>"
      "<mergeCells><mergeCell ref=\"B2:A1\"/><mergeCell ref=\"C3\"/></mergeCells></worksheet>";
  const Sheet s = parse_worksheet(xml, "sheet-1", "S", kNoStrings, kNoStyles);
  // The colour is stored with its alpha in front, FF00B050; the first two digits are dropped and a
  // # is put before the rest.
  EXPECT_EQ(s.tab_color, "#00B050");
  // The ySplit of a frozen pane counts rows and its xSplit columns; swapping them is an easy
  // mistake, so the fixture uses 2 and 1.
  EXPECT_EQ(s.freeze_rows, 2u);
  EXPECT_EQ(s.freeze_cols, 1u);
  // The first col element spans 16384 columns. The map ends up with 257 entries and not one for
  // each column, so a format set on the whole sheet stays small.
  EXPECT_EQ(s.col_widths.size(), 257u);
  // Characters of 11-pt digits, less the file's padding, at 8 px each, plus the grid's 10 px.
  EXPECT_DOUBLE_EQ(s.col_widths.at(0), (9.140625 - 5.0 / 7) * 8 + 10);
  // A width of 2 would come to about 20 px, (2 - 5 / 7) * 8 + 10, and is raised to a floor of 24.
  // The later, narrower col element also replaces the width the first one gave this column.
  EXPECT_DOUBLE_EQ(s.col_widths.at(2), 24);
  // About 804 px: a wide column is not cut back at this size.
  EXPECT_DOUBLE_EQ(s.col_widths.at(3), (100 - 5.0 / 7) * 8 + 10);
  // A width of nan is not taken, so column 5 keeps what the spanning element set before. If nan
  // were stored, sums over the widths would turn into nan too.
  EXPECT_DOUBLE_EQ(s.col_widths.at(4), (9.140625 - 5.0 / 7) * 8 + 10);
  // Column 3 of the file. It keeps its width beside the hidden mark, so showing it again needs no
  // guess.
  EXPECT_EQ(s.hidden_cols, std::vector<std::uint32_t>{2});
  // A file gives points; the grid counts pixels.
  EXPECT_EQ(s.row_heights, (std::map<std::uint32_t, double>{{2, 40}, {8, 12.5 * 4.0 / 3.0}}));
  // Row 3 of the file, hidden through the spelling "true". Its height of 30 points is still
  // recorded above as 40 px, while the height of inf in the next row leaves no entry.
  EXPECT_EQ(s.hidden_rows, std::vector<std::uint32_t>{2});
  // The row without `r` is the row after row 3.
  ASSERT_EQ(s.cells.size(), 2u);
  EXPECT_EQ(s.cells[0].row, 2u);
  EXPECT_EQ(s.cells[1].row, 3u);
  EXPECT_EQ(s.cells[1].raw, "2");
  // An element without a sheet attribute counts as protection. The second worksheet below has
  // sheet="0", which switches it off.
  EXPECT_TRUE(s.is_protected);
  // The corners B2:A1 come in the wrong order and are sorted into rows 0 to 1 and columns 0 to 1.
  // The merge of C3 alone joins nothing and is dropped.
  EXPECT_EQ(s.merges, (std::vector<MergedRange>{{0, 0, 1, 1}}));

  // The counterpart with settings that must stay off: a theme colour without a theme to look it up
  // in, a split that is not a whole number, a pane that is split but not frozen, and protection
  // switched off.
  const Sheet other = parse_worksheet(
      "<worksheet><sheetPr><tabColor theme=\"4\"/></sheetPr><pane xSplit=\"2.5\" ySplit=\"1\" state=\"frozen\"/>"
      "<pane xSplit=\"3\" state=\"split\"/><sheetProtection sheet=\"0\"/></worksheet>",
      "sheet-2", "T", kNoStrings, kNoStyles);
  EXPECT_FALSE(other.tab_color);
  // An xSplit of 2.5 is not rounded to a column count. The ySplit of the same pane is still taken,
  // and the later pane with state split overwrites neither.
  EXPECT_EQ(other.freeze_cols, 0u);
  EXPECT_EQ(other.freeze_rows, 1u);
  EXPECT_FALSE(other.is_protected);
}

// Both `r` attributes are optional: a row without one is the row after the one before it (an
// empty row included), a cell without one the column after the cell before it.
// A column holds as many digits as where the file was written: the default font's size sets the
// digit width, and a width the writer writes reads back within its two decimals.
TEST(XlsxWorksheet, ColumnWidthsFollowTheDefaultFont) {
  // One column, 11.57 characters wide. The text stays the same for the three fonts below, so any
  // change in pixels comes from the default font size.
  const std::string xml = "<worksheet><cols><col min=\"1\" max=\"1\" width=\"11.57\"/></cols><sheetData/></worksheet>";
  // The padding of 5 / 7 of a character comes off first, then the rest is multiplied by the digit
  // width and 10 px are added. At 11 pt a digit is 8 px, so 10.8557 * 8 + 10 = 96.85 px; at 10 pt
  // it is 7 px, giving 85.99, and at 20 pt 14 px, giving 161.98.
  const std::pair<double, double> fonts[] = {{11, (11.57 - 5.0 / 7) * 8 + 10}, {10, (11.57 - 5.0 / 7) * 7 + 10}, {20, (11.57 - 5.0 / 7) * 14 + 10}};
  for (const auto& [pt, px] : fonts) {
    ParsedStyles st;
    st.default_font_pt = pt;
    EXPECT_DOUBLE_EQ(parse_worksheet(xml, "s", "S", kNoStrings, st).col_widths.at(0), px) << pt;
  }
  // The first font is the default one, so its 10 wins over the later 20.
  EXPECT_EQ(parse_styles("<styleSheet><fonts><font><sz val=\"10\"/></font><font><sz val=\"20\"/></font></fonts></styleSheet>").default_font_pt, 10);
  // Goes from pixels to characters, rounds to two decimals as in a written file, and comes back.
  // Rounding moves a width by at most 0.005 characters, which at 8 px a digit is 0.04 px, the
  // tolerance used here.
  for (double px : {24.0, 97.0, 116.0, 333.3}) EXPECT_NEAR(detail::column_px(std::round(detail::column_chars(px) * 100) / 100, 11), px, 0.04) << px;
}

// A font without a face of its own is the workbook's default font (the first) in another size or
// weight; without a first face there is none to give.
TEST(XlsxStyles, FontsWithoutAFaceTakeTheDefaultFont) {
  // The font list to try and the face expected for the second font; unset means that the style
  // must not carry a face.
  struct Case {
    const char* fonts;
    std::optional<std::string> want;
  };
  // A name that is present but empty counts as no face, the same as a missing one. A second font
  // with its own face keeps it, which shows that the default only fills a gap.
  const Case cases[] = {
      {R"(<font><sz val="11"/><name val="Georgia"/></font><font><sz val="14"/></font>)", "Georgia"},
      {R"(<font><name val="Georgia"/></font><font><b/><name val=""/></font>)", "Georgia"},
      {R"(<font><name val="Georgia"/></font><font><name val="Arial"/></font>)", "Arial"},
      {R"(<font><sz val="11"/></font><font><sz val="14"/></font>)", std::nullopt},
  };
  for (const Case& c : cases) {
    // Two formats, one for each font, so that the second font can be looked at through the cell
    // style it ends up in.
    const ParsedStyles st = parse_styles(std::string("<styleSheet><fonts>") + c.fonts +
                                         R"(</fonts><cellXfs><xf fontId="0"/><xf fontId="1"/></cellXfs></styleSheet>)");
    ASSERT_EQ(st.cell_xfs.size(), 2u) << c.fonts;
    EXPECT_EQ(st.cell_xfs[1].font_family, c.want) << c.fonts;
  }
}

// Fixes how far the counters go on their own and what resets them: a number in the file moves the
// counter to that place, forwards or backwards, and counting goes on from there.
TEST(XlsxWorksheet, RowsAndCellsWithoutTheirNumbers) {
  struct Case {
    const char* what;
    std::string rows;
    std::vector<std::string> cells;  // A1 reference and raw text, in list order
  };
  // Empty rows move the counter, so after two unnumbered rows and row 7 comes row 8. After row
  // 4294967295 the next one is 4294967296, the highest index 32 bits hold, and the one after stays
  // there, so its 3 replaces the 2. In the last case the running column comes back to B after A1,
  // and its 3 takes over the slot of the first cell.
  const Case cases[] = {
      {"no numbers at all", "<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>",
       {"A1=1", "B1=2", "A2=3"}},
      {"after a numbered row", "<row r=\"4\"><c><v>1</v></c></row><row><c r=\"C5\"><v>2</v></c><c><v>3</v></c></row>",
       {"A4=1", "C5=2", "D5=3"}},
      {"empty rows count", "<row/><row spans=\"1:1\"></row><row r=\"7\"/><row><c><v>1</v></c></row>", {"A8=1"}},
      {"numbers that go backwards", "<row r=\"5\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row><row><c><v>3</v></c></row>",
       {"A5=1", "A2=2", "A3=3"}},
      {"a row numbered 0 is the first", "<row r=\"0\"><c><v>1</v></c></row><row><c><v>2</v></c></row>", {"A1=1", "A2=2"}},
      {"the last row does not wrap",
       "<row r=\"4294967295\"><c><v>1</v></c></row><row><c><v>2</v></c></row><row><c><v>3</v></c></row>",
       {"A4294967295=1", "A4294967296=3"}},
      {"a cell number overrides the running column",
       "<row><c r=\"B1\"><v>1</v></c><c t=\"s\"><v>0</v></c><c r=\"A1\"><v>2</v></c><c><v>3</v></c></row>",
       {"B1=3", "C1=zero", "A1=2"}},
  };
  for (const Case& c : cases) {
    const Sheet s = sheet_of(c.rows, {"zero"});
    std::vector<std::string> got;
    // Collected in list order and not sorted, so the comparison also catches a cell that was
    // appended where it should have replaced an earlier one.
    for (const auto& cell : s.cells) got.push_back(velmora_model::calc::format_cell_ref(cell.row, cell.col) + "=" + cell.raw);
    EXPECT_EQ(got, c.cells) << c.what;
  }
}

// Files may use these ids without giving their codes, so the reader has to supply them. Id 0 gives
// no code, as a general cell has no format to show. Ids without a known code, such as 23 and 82,
// also come back unset, and so does 164, where the codes that files define themselves begin.
TEST(XlsxStyles, BuiltInFormatIds) {
  const std::pair<std::uint32_t, std::optional<std::string>> cases[] = {
      {0, std::nullopt},
      {1, "0"},
      {3, "#,##0"},
      {9, "0%"},
      {11, "0.00E+00"},
      {12, "# ?/?"},
      {14, "m/d/yyyy"},
      {15, "d-mmm-yy"},
      {16, "d-mmm"},
      {17, "mmm-yy"},
      {18, "h:mm AM/PM"},
      {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},
      {21, "h:mm:ss"},
      {22, "m/d/yyyy h:mm"},
      {23, std::nullopt},
      {27, "m/d/yyyy"},
      {32, "h:mm:ss"},
      {37, "#,##0_);(#,##0)"},
      {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
      {45, "mm:ss"},
      {46, "[h]:mm:ss"},
      {47, "mm:ss.0"},
      {48, "##0.0E+0"},
      {49, "@"},
      {58, "m/d/yyyy"},
      {59, "0"},
      {73, "d-mmm-yy"},
      {81, "mm:ss.0"},
      {82, std::nullopt},
      {164, std::nullopt},
  };
  for (const auto& [id, code] : cases) EXPECT_EQ(builtin_format(id), code) << id;
  // A custom code under a built-in id is the file's own.
  const ParsedStyles st = parse_styles(
      "<styleSheet><numFmts><numFmt numFmtId=\"15\" formatCode=\"dd.mm.yyyy\"/></numFmts><cellXfs>"
      "<xf numFmtId=\"15\"/><xf numFmtId=\"16\"/></cellXfs></styleSheet>");
  // Id 15 is d-mmm-yy in the built-in table, but this file defines it as something else, so the
  // table may be asked only after the file's own list.
  EXPECT_EQ(st.cell_xfs[0].format_code, "dd.mm.yyyy");
  // Id 16 has no entry in the file and falls back to the built-in code, which shows that one
  // custom code does not switch the table off for the rest.
  EXPECT_EQ(st.cell_xfs[1].format_code, "d-mmm");
}

// The text breaks inside the closing tag of B1's value, and the helper's own closing tags follow
// right after it. A1 was complete before the break and is kept; B1 is not added with a value that
// may be half read.
TEST(XlsxWorksheet, CutPartKeepsFinishedCells) {
  const Sheet s = sheet_of("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v");
  ASSERT_EQ(s.cells.size(), 1u);
  EXPECT_EQ(s.cells[0].raw, "1");
}

// A small file can point many times at one long shared string and grow without bound in memory.
// The budget counts the text handed out to cells and ends the read once it is used up.
TEST(XlsxWorksheet, TextBudgetStopsTheRead) {
  // A single string of 1 MiB. With 600 cells pointing at it, an unlimited read would hold at least
  // 600 MiB of text.
  const std::vector<std::string> strings = {std::string(1 << 20, 'x')};
  std::string rows;
  for (int i = 0; i < 600; ++i) rows += "<c t=\"s\"><v>0</v></c>";
  TextBudget budget;
  // Starts 8 MiB below the limit, so the limit is reached after a few cells and the test does not
  // have to fill the whole budget.
  budget.used = TextBudget::kLimit - (8u << 20);
  // The budget goes in by pointer and is changed by the read, so the caller can ask it afterwards
  // whether the sheet is complete.
  const Sheet s = parse_worksheet("<worksheet><sheetData><row>" + rows + "</row></sheetData></worksheet>", "s", "S",
                                  strings, kNoStyles, &budget);
  EXPECT_TRUE(budget.spent());
  // Tighter than the text alone would need: at 1 MiB charged for each cell, eight would fit into
  // the 8 MiB left. The bound of five therefore also holds the reader to charging a cell for more
  // than one copy of its text.
  EXPECT_LT(s.cells.size(), 5u);
}

// Follows four cell formats through the tables they point into. The ids are chosen so that some
// lead to real entries, some to entries that set nothing, and some past the end of their table.
TEST(XlsxStyles, FontsFillsBordersFormatsAlignment) {
  const std::string xml =
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
      "<fonts><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/></font>"
      "<font><b val=\"0\"/><i val=\"false\"/><u val=\"none\"/><sz val=\"x\"/></font>"
      "<font><b/><i val=\"1\"/><u/><color rgb=\"FF9C0006\"/></font><font/></fonts>"
      "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/></patternFill></fill></fills>"
      "<borders><border><left/><right/></border><border><start style=\"thin\"/><right style=\"none\"/>"
      "<bottom style=\"mediumDashed\"><color rgb=\"FF00FF00\"/></bottom></border></borders>"
      "<cellXfs>"
      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
      "<xf numFmtId=\"14\" fontId=\"1\" fillId=\"2\" borderId=\"1\"><alignment horizontal=\"general\"/></xf>"
      "<xf numFmtId=\"3\" fontId=\"2\" fillId=\"1\" borderId=\"3\"><alignment horizontal=\"centerContinuous\" vertical=\"center\" wrapText=\"true\"/></xf>"
      "<xf numFmtId=\"164\" fontId=\"9\"><alignment horizontal=\"right\" vertical=\"top\"/></xf>"
      "</cellXfs><dxfs><dxf><font><color rgb=\"FF9C0006\"/></font><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/></patternFill></fill></dxf>"
      "<dxf><font><color theme=\"1\"/></font></dxf><dxf/></dxfs></styleSheet>";
  const ParsedStyles st = parse_styles(xml);
  ASSERT_EQ(st.cell_xfs.size(), 4u);
  // Format 0 yields the face and size of its font and nothing else: the theme colour has no theme
  // to come from, the fill is none, the border has no lines and number format 0 has no code.
  // Comparing the whole style would reveal any extra field that got set.
  CellStyle want0;
  want0.font_family = "Calibri";
  want0.font_size_pt = 11;
  EXPECT_EQ(st.cell_xfs[0], want0);
  const CellStyle& s1 = st.cell_xfs[1];
  // The elements b, i and u are present in this font but carry 0, false and none. Presence alone
  // must not switch a flag on.
  EXPECT_FALSE(s1.bold || s1.italic || s1.underline);
  EXPECT_EQ(s1.fill_color, "#FFFF00");
  // True although two of the four sides have a line, so it must not be read as a full frame; the
  // sides themselves are in borders.
  EXPECT_TRUE(s1.border_all);
  using velmora_model::calc::BorderLine;
  // The sides come in the order left, right, top, bottom. The start element fills the left one,
  // the right side with style none stays unset, and top is missing from the file.
  EXPECT_EQ(s1.borders, (velmora_model::calc::CellBorders{BorderLine{"thin", std::nullopt}, std::nullopt, std::nullopt,
                                                          BorderLine{"mediumDashed", "#00FF00"}}));
  EXPECT_EQ(s1.v_align, std::nullopt);  // the format's default, bottom, is not set
  EXPECT_EQ(s1.format_code, "m/d/yyyy");
  const CellStyle& s2 = st.cell_xfs[2];
  EXPECT_TRUE(s2.bold && s2.italic && s2.underline);
  EXPECT_EQ(s2.text_color, "#9C0006");
  // This format uses the gray125 pattern, which has no solid colour to give, so the cell stays
  // unfilled.
  EXPECT_FALSE(s2.fill_color);
  EXPECT_FALSE(s2.border_all);  // a border the style sheet does not hold draws nothing
  EXPECT_EQ(s2.format_code, "#,##0");
  EXPECT_EQ(s2.h_align, CellHAlign::CenterAcross);
  EXPECT_EQ(s2.v_align, CellVAlign::Middle);
  EXPECT_TRUE(s2.wrap_text);
  const CellStyle& s3 = st.cell_xfs[3];
  EXPECT_EQ(s3.format_code, "0.000");
  // Font 9 is past the four fonts in the list. The format then has no face, and is not given the
  // default font's Calibri.
  EXPECT_FALSE(s3.font_family);
  EXPECT_EQ(s3.h_align, CellHAlign::Right);
  EXPECT_EQ(s3.v_align, CellVAlign::Top);
  // The first value is the fill and the second the text colour. A differential fill takes its
  // colour from bgColor, whereas the solid cell fill above takes it from fgColor. The entries that
  // set nothing are kept, because rules refer to this list by position.
  EXPECT_EQ(st.dxfs, (std::vector<DxfFormat>{{"#FFC7CE", "#9C0006"}, {std::nullopt, std::nullopt}, {}}));
}

// What a rule's differential format sets beside its colours: font flags (a flag switched off
// is off), a number format by code or by built-in id, and the sides of its border.
TEST(XlsxStyles, DifferentialFormatParts) {
  using velmora_model::calc::BorderLine;
  using velmora_model::calc::CellBorders;
  // Reads one differential format within a style sheet that already defines number format 170 as
  // 0.0 and uses it for a cell. A case can then redefine 170 inside the dxf, and a reader with a
  // single table for both would change the cell's format.
  const auto dxf = [](const std::string& inner) {
    const ParsedStyles st = parse_styles("<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"0.0\"/></numFmts>"
                                         "<cellXfs><xf numFmtId=\"170\"/></cellXfs><dxfs><dxf>" + inner + "</dxf></dxfs></styleSheet>");
    EXPECT_EQ(st.cell_xfs.at(0).format_code, "0.0") << inner;  // the format's own numFmt does not reach the cells
    return st.dxfs.at(0);
  };
  // The inner XML of one dxf beside the complete format expected of it. The whole struct is
  // compared, so a field that is set by mistake fails the case as well.
  struct Case {
    const char* inner;
    DxfFormat want;
  };
  DxfFormat bold_italic;
  bold_italic.bold = bold_italic.italic = true;
  bold_italic.text = "#9C0006";
  DxfFormat lines;
  lines.underline = lines.strike = true;
  // Switched off is not left unset: the rule turns the cell's own flag off.
  DxfFormat off;
  // The fixture spells off in four ways: 0, false, none and off. All four have to end as false,
  // which differs from the unset state that leaves the cell's flag alone.
  off.bold = off.italic = off.underline = off.strike = false;
  // Stays untouched: a border whose four sides are empty must leave the border unset, or the rule
  // would wipe the lines of the cells it applies to.
  DxfFormat none;
  DxfFormat percent;
  percent.format_code = "0.00%";
  DxfFormat builtin;
  // The fixture gives id 2 without a code, so the code has to come from the built-in table.
  builtin.format_code = "0.00";
  DxfFormat framed;
  // Left and bottom carry lines. The right side has no style and the top has the style none, and
  // both come out unset.
  framed.borders = CellBorders{BorderLine{"thin", "#FF0000"}, std::nullopt, std::nullopt, BorderLine{"double", std::nullopt}};
  framed.fill = "#FFFF00";
  const Case cases[] = {
      {"<font><b/><i val=\"1\"/><color rgb=\"FF9C0006\"/></font>", bold_italic},
      {"<font><u/><strike/></font>", lines},
      {"<font><b val=\"0\"/><i val=\"false\"/><u val=\"none\"/><strike val=\"off\"/></font>", off},
      {"<numFmt numFmtId=\"170\" formatCode=\"0.00%\"/>", percent},
      {"<numFmt numFmtId=\"2\"/>", builtin},
      {"<fill><patternFill><bgColor rgb=\"FFFFFF00\"/></patternFill></fill><border><left style=\"thin\"><color rgb=\"FFFF0000\"/></left>"
       "<right/><top style=\"none\"/><bottom style=\"double\"/></border>",
       framed},
      {"<border><left/><right/><top/><bottom/></border>", none},
  };
  for (const Case& c : cases) EXPECT_EQ(dxf(c.inner), c.want) << c.inner;
}

// Theme and indexed colours as the other spreadsheets show them: the theme numbers lt1, dk1, lt2,
// dk2, accent1.. in that order, and a tint moves the lightness toward white or black.
TEST(XlsxStyles, ThemeAndIndexedColoursWithTint) {
  // The scheme lists dk1 before lt1 and dk2 before lt2, as theme files do, while colour references
  // count the light one first. The fixture leaves out several accents on purpose, so that gaps in
  // the list are tested too. System colours are taken from lastClr.
  const std::string theme_xml =
      "<a:theme xmlns:a=\"a\"><a:themeElements><a:clrScheme name=\"Office\">"
      "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
      "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
      "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5>"
      "</a:clrScheme></a:themeElements></a:theme>";
  const std::vector<std::string> theme = detail::theme_colour_list(theme_xml);
  // Twelve places although the fixture defines six colours. Missing ones keep their place, so
  // accent5 is still found at index 8.
  ASSERT_EQ(theme.size(), 12u);
  // A negative tint scales the lightness down: white with -0.05 becomes 0.95 * 255 = 242, which is
  // F2. A positive one moves it toward white. Theme 5 is a gap and 40 lies past the list; both
  // stay unset, as do an index outside the palette and an automatic colour.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"theme=\"0\"", "#FFFFFF"},
      {"theme=\"1\"", "#000000"},
      {"theme=\"3\"", "#1F497D"},
      {"theme=\"8\"", "#4BACC6"},
      {"theme=\"4\" tint=\"0.3999755851924192\"", "#95B3D7"},
      {"theme=\"4\" tint=\"-0.249977111117893\"", "#376092"},
      {"theme=\"0\" tint=\"-4.9989318521683403E-2\"", "#F2F2F2"},
      {"theme=\"5\"", std::nullopt},
      {"theme=\"40\"", std::nullopt},
      {"indexed=\"10\"", "#FF0000"},
      {"indexed=\"22\"", "#C0C0C0"},
      {"indexed=\"64\"", "#000000"},
      {"indexed=\"200\"", std::nullopt},
      {"rgb=\"FF00B050\" tint=\"0\"", "#00B050"},
      {"auto=\"1\"", std::nullopt},
  };
  for (const auto& [attrs, want] : cases) {
    // The same attributes are put on a font colour, a cell fill and a differential font, so the
    // three places are held to one way of resolving colours.
    const ParsedStyles st = parse_styles(
        "<styleSheet><fonts><font><sz val=\"11\"/><color " + attrs + "/></font></fonts><fills><fill/><fill/>"
        "<fill><patternFill patternType=\"solid\"><fgColor " + attrs + "/></patternFill></fill></fills>"
        "<cellXfs><xf fontId=\"0\" fillId=\"2\"/></cellXfs><dxfs><dxf><font><color " + attrs + "/></font></dxf></dxfs></styleSheet>",
        theme);
    ASSERT_EQ(st.cell_xfs.size(), 1u);
    EXPECT_EQ(st.cell_xfs[0].text_color, want) << attrs;
    EXPECT_EQ(st.cell_xfs[0].fill_color, want) << attrs;
    EXPECT_EQ(st.dxfs.at(0).text, want) << attrs;
  }
  // Without a theme, theme colours stay unset rather than guessed.
  EXPECT_FALSE(parse_styles("<styleSheet><fonts><font><color theme=\"1\"/></font></fonts><cellXfs><xf fontId=\"0\"/></cellXfs></styleSheet>")
                   .cell_xfs[0].text_color);
  // Without a colour scheme the list is empty, not twelve blank places, so a caller can tell that
  // there is no theme at all.
  EXPECT_TRUE(detail::theme_colour_list("<a:theme/>").empty());
}

// The s attribute is a position in cell_xfs. With three formats, s="2" is the last valid one and
// s="3" the first that is not, which tests both sides of the edge.
TEST(XlsxStyles, CellsTakeTheirStyleByIndex) {
  ParsedStyles st;
  st.cell_xfs.resize(3);
  st.cell_xfs[2].bold = true;
  const Sheet s = sheet_of("<row r=\"1\"><c r=\"A1\" s=\"2\"></c><c r=\"B1\" s=\"2\"/><c r=\"C1\" s=\"3\"><v>1</v></c></row>",
                           kNoStrings, st);
  ASSERT_EQ(s.cells.size(), 3u);
  EXPECT_TRUE(s.cells[0].style.has_value() && s.cells[0].style->bold);
  // Kept for its style while its value stays blank; an open and close tag without content reads
  // the same as the self-closing form beside it.
  EXPECT_EQ(s.cells[0].value, CellValue());
  EXPECT_TRUE(s.cells[1].style.has_value());
  // An index past the list costs the cell its style but not its value, so C1 is still there.
  EXPECT_FALSE(s.cells[2].style.has_value());
}

// Keys are row and column counted from zero, so C5 becomes "4:2". A reference that does not read
// is skipped, and of two comments on one cell the later one wins, as A1 shows.
TEST(XlsxComments, KeysAndTexts) {
  const std::string xml =
      "<comments><authors><author>me</author></authors><commentList>"
      "<comment ref=\"C5\" authorId=\"0\"><text><r><t xml:space=\"preserve\">first </t></r><r><t>second</t></r></text></comment>"
      "<comment ref=\"D1\"><text><t>  </t></text></comment><comment ref=\"??\"><text><t>x</t></text></comment>"
      "<comment ref=\"A1\"><text><t>old</t></text></comment><comment ref=\"A1\"><text><t>new</t></text></comment>"
      "<comment ref=\"B2\"><text><t xml:space=\"preserve\">  plain, spaced </t></text></comment>"
      "<comment ref=\"B3\"><text><r><rPr><b/></rPr><t>Ayşe:</t></r><r><t xml:space=\"preserve\">\n run text \n</t></r>"
      "</text></comment></commentList></comments>";
  // A plain text keeps its outer spaces; the runs of other programs (author, line breaks) do not.
  // A blank comment is kept, empty.
  EXPECT_EQ(parse_comments_xml(xml), (std::map<std::string, std::string>{{"0:0", "new"},
                                                                          {"0:3", ""},
                                                                          {"1:1", "  plain, spaced "},
                                                                          {"2:1", "Ayşe:\n run text"},
                                                                          {"4:2", "first second"}}));
}

// Each comment names its author by place in the list; a place past the list, or a blank name,
// names nobody.
TEST(XlsxComments, Authors) {
  const std::string xml =
      "<comments><authors><author>Ayşe &amp; co</author><author/><author> Bob </author></authors><commentList>"
      "<comment ref=\"A1\" authorId=\"0\"><text><t>a</t></text></comment>"
      "<comment ref=\"A2\" authorId=\"1\"><text><t>b</t></text></comment>"
      "<comment ref=\"A3\" authorId=\"2\"><text><t>c</t></text></comment>"
      "<comment ref=\"A4\" authorId=\"7\"><text><t>d</t></text></comment>"
      "<comment ref=\"A5\"><text><t>e</t></text></comment></commentList></comments>";
  // Filled by the reader through an optional pointer: the test before this one leaves it out. It
  // uses the same keys as the comments, so the two maps can be matched.
  std::map<std::string, std::string> authors;
  // Five comments, although two have an author in the end. A missing author must not cost the
  // comment itself.
  EXPECT_EQ(parse_comments_xml(xml, &authors).size(), 5u);
  EXPECT_EQ(authors, (std::map<std::string, std::string>{{"0:0", "Ayşe & co"}, {"2:0", "Bob"}}));
}

TEST(XlsxCharts, KindRangeAndTitle) {
  // The number k is the chart's place: it goes into the id as chart-k and into the title Chart k
  // when the chart has none of its own.
  struct Case {
    std::string xml;
    std::uint64_t k;
    ChartKind kind;
    std::string range, title;
  };
  // Builds the XML of one series from formulas. An empty name or category leaves its element out
  // altogether, which is not the same as an element with an empty formula; the values are always
  // written.
  auto ser = [](std::string_view name, std::string_view cat, std::string_view val) {
    std::string out = "<c:ser>";
    if (!name.empty()) out += "<c:tx><c:strRef><c:f>" + std::string(name) + "</c:f></c:strRef></c:tx>";
    if (!cat.empty()) out += "<c:cat><c:strRef><c:f>" + std::string(cat) + "</c:f></c:strRef></c:cat>";
    return out + "<c:val><c:numRef><c:f>" + std::string(val) + "</c:f></c:numRef></c:val></c:ser>";
  };
  // Two neighbouring series over the same categories: names in row 1, categories in column A,
  // values in columns B and C. Together they form the block A1:C5.
  const std::string series = ser("Sheet1!$B$1", "Sheet1!$A$2:$A$5", "Sheet1!$B$2:$B$5");
  const std::string second = ser("Sheet1!$C$1", "Sheet1!$A$2:$A$5", "Sheet1!$C$2:$C$5");
  // The range has to be one rectangle. Name B1, categories A2:A5 and values B2:B5 make A1:B5.
  // Categories in D, to the right of the values, do not fit and are left out, giving B1:B5. Where
  // no single range can be read, as with a list of areas or no series, it falls back to A1:B6. The
  // title is the chart's own and not that of an axis.
  const Case cases[] = {
      {"<c:chart><c:title><c:tx><c:rich><a:p><a:r><a:t> Sales </a:t></a:r></a:p></c:rich></c:tx></c:title>"
       "<c:plotArea><c:barChart>" + series + "</c:barChart><c:catAx><c:title><c:tx><c:rich><a:p><a:r><a:t>Month"
       "</a:t></a:r></a:p></c:rich></c:tx></c:title></c:catAx></c:plotArea></c:chart>",
       1, ChartKind::Bar, "A1:B5", "Sales"},
      // Series side by side over one category column: the range spans them all.
      {"<c:barChart>" + series + second + "</c:barChart>", 1, ChartKind::Bar, "A1:C5", "Chart 1"},
      {"<c:barChart>" + ser("", "'Sheet1'!A2:A5", "B2:B5") + ser("", "A2:A5", "Sheet1!C2:C5") + "</c:barChart>", 1,
       ChartKind::Bar, "A2:C5", "Chart 1"},
      // Series one range cannot hold keep the first.
      {"<c:barChart>" + series + ser("Sheet1!$D$1", "Sheet1!$A$2:$A$5", "Sheet1!$D$2:$D$5") + "</c:barChart>", 1,
       ChartKind::Bar, "A1:B5", "Chart 1"},
      {"<c:barChart>" + ser("", "", "Sheet1!$B$2:$B$5") + ser("", "", "Sheet1!$C$2:$C$5") + "</c:barChart>", 1,
       ChartKind::Bar, "B2:B5", "Chart 1"},
      {"<c:barChart>" + ser("Sheet1!$B$1", "Sheet1!$D$2:$D$5", "Sheet1!$B$2:$B$5") + "</c:barChart>", 1,
       ChartKind::Bar, "B1:B5", "Chart 1"},
      {"<c:barChart>" + ser("", "Data!$A$2:$A$5", "Data!$B$2:$B$5") + "</c:barChart>", 1, ChartKind::Bar, "B2:B5",
       "Chart 1"},
      {"<c:barChart>" + ser("", "", "(Sheet1!$B$2:$B$3,Sheet1!$B$5)") + "</c:barChart>", 1, ChartKind::Bar, "A1:B6",
       "Chart 1"},
      {"<c:barChart/><c:lineChart><c:ser><c:val><c:numRef><c:f>Sheet1!$C$1:$C$9</c:f></c:numRef></c:val></c:ser>"
       "</c:lineChart>", 2, ChartKind::Line, "C1:C9", "Chart 2"},
      {"<c:pieChart><c:ser><c:cat><c:f>A1:A4</c:f></c:cat></c:ser></c:pieChart>", 1, ChartKind::Pie, "A1:A4", "Chart 1"},
      {"<c:scatterChart><c:ser><c:xVal><c:numRef><c:f>Sheet1!$A$2:$A$6</c:f></c:numRef></c:xVal><c:yVal><c:numRef>"
       "<c:f>Sheet1!$B$2:$B$6</c:f></c:numRef></c:yVal></c:ser></c:scatterChart>", 3, ChartKind::Scatter, "A2:B6", "Chart 3"},
      // A doughnut is drawn as a pie, a bubble chart as its points without their sizes.
      {"<c:doughnutChart></c:doughnutChart>", 1, ChartKind::Pie, "A1:B6", "Chart 1"},
      {"<c:bubbleChart><c:ser><c:xVal><c:numRef><c:f>Sheet1!$A$2:$A$6</c:f></c:numRef></c:xVal><c:yVal><c:numRef>"
       "<c:f>Sheet1!$B$2:$B$6</c:f></c:numRef></c:yVal><c:bubbleSize><c:numRef><c:f>Sheet1!$C$2:$C$6</c:f></c:numRef>"
       "</c:bubbleSize></c:ser></c:bubbleChart>", 1, ChartKind::Scatter, "A2:B6", "Chart 1"},
      {"<c:radarChart></c:radarChart>", 1, ChartKind::Bar, "A1:B6", "Chart 1"},
  };
  // The reader is also given the sheet, so it gets one with content: texts in columns B, C and D,
  // which are 1 to 3 counted from zero.
  Sheet sheet = Sheet::blank("s", "Sheet1");
  for (std::uint32_t col : {1u, 2u, 3u}) {
    velmora_model::calc::CellEntry e;
    e.col = col;
    e.value = CellValue::from_text("Series");
    sheet.cells.push_back(e);
  }
  for (const Case& c : cases) {
    // The chart elements are wrapped in a chartSpace without declaring the c prefix, so the reader
    // has to go by element names.
    const ChartSpec chart = parse_sheet_chart_xml("<c:chartSpace>" + c.xml + "</c:chartSpace>", c.k, sheet);
    EXPECT_EQ(chart.id, "chart-" + std::to_string(c.k));
    EXPECT_EQ(chart.kind, c.kind) << c.xml;
    EXPECT_EQ(chart.data_range, c.range) << c.xml;
    EXPECT_EQ(chart.title, c.title) << c.xml;
  }
}

// Turns drawing anchors into pixels. 9525 of the file's units make one pixel, and the sheet's own
// widths and heights decide where a column or row begins.
TEST(XlsxCharts, DrawingAnchorsPlaceCharts) {
  Sheet sheet = Sheet::blank("s", "S");
  // Column B is 200 px wide and the first row 30 px high, both unlike the default. A reader that
  // multiplied the index by a default size would be wrong for anything beyond them.
  sheet.col_widths = {{1, 200}};
  sheet.row_heights = {{0, 30}};
  // The frame has a position and a size of its own, 1000 by 1000 px. They must be ignored in
  // favour of the anchor, and its ext element must not be mistaken for the anchor's.
  const std::string frame =
      "<xdr:graphicFrame><xdr:xfrm><a:off x=\"1\" y=\"1\"/><a:ext cx=\"9525000\" cy=\"9525000\"/></xdr:xfrm>"
      "<a:graphic><a:graphicData><c:chart r:id=\"rId7\"/></a:graphicData></a:graphic></xdr:graphicFrame>";
  struct Case {
    const char* what;
    std::string anchor;
    std::vector<double> place;  // x, y, width, height; empty for none
  };
  // In the first case the left edge is a default column of about 85.3, plus 200, plus an offset of
  // 10, or 295.3. The height is two default rows of 17.1 plus 2, or 36.2. Results are rounded to a
  // tenth at the end. In the second case the offset is held at the start of column B, where the
  // chart also ends, so its width is zero and it has no place.
  const Case cases[] = {
      {"two cells with offsets, past a wide column and a tall row",
       "<xdr:twoCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:colOff>95250</xdr:colOff><xdr:row>1</xdr:row>"
       "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>3</xdr:row>"
       "<xdr:rowOff>19050</xdr:rowOff></xdr:to>" + frame + "</xdr:twoCellAnchor>",
       {295.3, 30, 160.7, 36.2}},
      {"an offset past its column stops at the next",
       "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>95250000</xdr:colOff><xdr:row>0</xdr:row>"
       "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row>"
       "<xdr:rowOff>0</xdr:rowOff></xdr:to>" + frame + "</xdr:twoCellAnchor>",
       {}},
      {"one cell and its extent",
       "<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>"
       "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"4762500\" cy=\"2857500\"/>" + frame + "</xdr:oneCellAnchor>",
       {85.3, 47.1, 500, 300}},
      {"absolute",
       "<xdr:absoluteAnchor><xdr:pos x=\"952500\" y=\"190500\"/><xdr:ext cx=\"952500\" cy=\"952500\"/>" + frame +
           "</xdr:absoluteAnchor>",
       {100, 20, 100, 100}},
      {"a picture, no chart",
       "<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col></xdr:from><xdr:ext cx=\"9525\" cy=\"9525\"/><xdr:pic/>"
       "</xdr:oneCellAnchor>",
       {}},
  };
  for (const Case& c : cases) {
    const auto places = parse_chart_places("<xdr:wsDr>" + c.anchor + "</xdr:wsDr>", sheet);
    // An empty expectation means that no place may be returned at all, neither for a chart without
    // width nor for an anchor that holds a picture.
    ASSERT_EQ(places.size(), c.place.empty() ? 0u : 1u) << c.what;
    if (places.empty()) continue;
    EXPECT_EQ(places[0].rel_id, "rId7") << c.what;
    EXPECT_EQ((std::vector<double>{places[0].x_px, places[0].y_px, places[0].width_px, places[0].height_px}), c.place)
        << c.what;
  }
}

// Sorts the anchors of a drawing: pictures are read into fields, charts are left out, and other
// shapes are kept as XML text so that they can be written back.
TEST(XlsxDrawings, PicturesAndShapesOfADrawing) {
  const Sheet sheet = Sheet::blank("s", "S");
  // The namespaces are declared on the root. An anchor cut out of the part loses them, which is
  // why the kept text has to bring its own declarations.
  const std::string root = "<xdr:wsDr xmlns:xdr=\"x\" xmlns:a=\"m\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
  // The picture's own size is 20 by 10 px, 190500 and 95250 divided by 9525. The ext inside the
  // blip's extension list has no size and must not be taken for it.
  const std::string pic =
      "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"4\" name=\"Logo\" descr=\"A &amp; B\"/></xdr:nvPicPr><xdr:blipFill>"
      "<a:blip r:embed=\"rId3\"><a:extLst><a:ext uri=\"u\"/></a:extLst></a:blip></xdr:blipFill><xdr:spPr><a:xfrm>"
      "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"190500\" cy=\"95250\"/></a:xfrm></xdr:spPr></xdr:pic><xdr:clientData/>";
  // Column 2 and row 1 counted from zero are cell C2; the offsets 47625 and 9525 are 5 and 1 px,
  // which the cases write as C2+5,1.
  const std::string from = "<xdr:from><xdr:col>2</xdr:col><xdr:colOff>47625</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>9525</xdr:rowOff></xdr:from>";
  const std::string shape = "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"9\" name=\"Box\"/></xdr:nvSpPr><xdr:txBody><a:p/></xdr:txBody></xdr:sp><xdr:clientData/>";
  struct Case {
    const char* what;
    std::string body;
    std::string picture;  // anchor, from, to, place, size, name, description, relationship; empty for none
    std::vector<std::string> kept;
    std::vector<std::string> ids = {};
  };
  // Which size counts depends on the anchor: one cell and absolute use the anchor's extent, 381000
  // by 285750 being 40 by 30 px, while two cells keep the picture's own 20 by 10. Namespaces the
  // anchor declares itself are not repeated, since a doubled attribute would make the XML
  // malformed. Relationship ids are listed once each, in the order they first appear.
  const Case cases[] = {
      {"one cell: its extent is the size",
       "<xdr:oneCellAnchor>" + from + "<xdr:ext cx=\"381000\" cy=\"285750\"/>" + pic + "</xdr:oneCellAnchor>",
       "oneCell C2+5,1 - 0,0 40x30 Logo|A & B rId3", {}},
      {"two cells, as the file lets it follow them",
       "<xdr:twoCellAnchor editAs=\"oneCell\">" + from +
           "<xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>19050</xdr:rowOff></xdr:to>" + pic +
           "</xdr:twoCellAnchor>",
       "twoCell/oneCell C2+5,1 E7+0,2 0,0 20x10 Logo|A & B rId3", {}},
      {"absolute",
       "<xdr:absoluteAnchor><xdr:pos x=\"952500\" y=\"190500\"/><xdr:ext cx=\"95250\" cy=\"95250\"/>" + pic + "</xdr:absoluteAnchor>",
       "absolute A1+0,0 - 100,20 10x10 Logo|A & B rId3", {}},
      {"a shape is kept whole, the part's namespaces declared on it",
       "<xdr:oneCellAnchor>" + from + "<xdr:ext cx=\"1\" cy=\"1\"/>" + shape + "</xdr:oneCellAnchor>", "",
       {"<xdr:oneCellAnchor xmlns:xdr=\"x\" xmlns:a=\"m\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
        from + "<xdr:ext cx=\"1\" cy=\"1\"/>" + shape + "</xdr:oneCellAnchor>"}},
      {"a namespace the anchor declares itself is declared once",
       "<xdr:oneCellAnchor xmlns:a=\"m\">" + from + shape + "</xdr:oneCellAnchor>", "",
       {"<xdr:oneCellAnchor xmlns:xdr=\"x\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" xmlns:a=\"m\">" +
        from + shape + "</xdr:oneCellAnchor>"}},
      {"a shape naming relationships names their ids",
       "<xdr:oneCellAnchor>" + from + "<xdr:sp><a:blip r:embed=\"rId1\"/><a:hlinkClick r:id=\"rId5\"/><a:blip r:embed=\"rId1\"/></xdr:sp></xdr:oneCellAnchor>", "",
       {"<xdr:oneCellAnchor xmlns:xdr=\"x\" xmlns:a=\"m\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
        from + "<xdr:sp><a:blip r:embed=\"rId1\"/><a:hlinkClick r:id=\"rId5\"/><a:blip r:embed=\"rId1\"/></xdr:sp></xdr:oneCellAnchor>"},
       {"rId1", "rId5"}},
      {"a chart is left to the charts",
       "<xdr:oneCellAnchor>" + from + "<xdr:graphicFrame><a:graphic><a:graphicData><c:chart xmlns:c=\"c\" r:id=\"rId2\"/>"
       "</a:graphicData></a:graphic></xdr:graphicFrame></xdr:oneCellAnchor>", "", {}},
      {"a picture without bytes is none",
       "<xdr:oneCellAnchor>" + from + "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"1\" name=\"x\"/></xdr:nvPicPr></xdr:pic></xdr:oneCellAnchor>",
       "", {}},
      {"alternate content counts its choice once",
       "<mc:AlternateContent xmlns:mc=\"mc\"><mc:Choice Requires=\"a14\"><xdr:oneCellAnchor>" + from + shape +
           "</xdr:oneCellAnchor></mc:Choice><mc:Fallback><xdr:oneCellAnchor>" + from + shape +
           "</xdr:oneCellAnchor></mc:Fallback></mc:AlternateContent>",
       "", {"<xdr:oneCellAnchor xmlns:xdr=\"x\" xmlns:a=\"m\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
            from + shape + "</xdr:oneCellAnchor>"}},
  };
  // Writes a corner as its cell and pixel offsets, so that one string can hold the whole picture
  // and a failure shows all parts at once.
  const auto corner = [](const velmora_model::calc::PictureCorner& c) {
    std::ostringstream out;
    out << velmora_model::calc::format_cell_ref(c.row, c.col) << "+" << c.dx_px << "," << c.dy_px;
    return out.str();
  };
  for (const Case& c : cases) {
    const DrawingContent content = parse_drawing_content(root + c.body + "</xdr:wsDr>", sheet);
    std::string got;
    // With no picture the string stays empty, which is what the cases without one expect.
    if (!content.pictures.empty()) {
      const auto& p = content.pictures[0].picture;
      std::ostringstream out;
      out << p.anchor << (p.edit_as ? "/" + *p.edit_as : "") << " " << corner(p.from) << " "
          << (p.to ? corner(*p.to) : "-") << " " << p.x_px << "," << p.y_px << " " << p.width_px << "x" << p.height_px << " "
          << p.name << "|" << p.description << " " << content.pictures[0].rel_id;
      got = out.str();
    }
    EXPECT_EQ(got, c.picture) << c.what;
    // The string above describes the first picture alone, so a second one has to be ruled out
    // here.
    EXPECT_LE(content.pictures.size(), 1u) << c.what;
    EXPECT_EQ(content.kept_anchors, c.kept) << c.what;
    // The ids tell a caller which relationships the kept text still needs; a chart's id is not
    // among them, as its anchor is not kept.
    EXPECT_EQ(content.kept_ids, c.ids) << c.what;
  }
}

// Moves the relative references of a formula, as needed when a shared formula is reused in another
// cell. Parts marked with a dollar sign stay put.
TEST(XlsxShift, Table) {
  struct Case {
    std::string body;
    // Signed, since a formula can move up or left as well. dr counts rows and dc columns.
    std::int64_t dr, dc;
    std::string want;
  };
  // A move past the top or left edge stops at row 1 or column A, so A2 moved by -5 is A1. There is
  // no stop at the last column: XFD1 becomes XFE1. Quoted strings, quoted sheet names, function
  // names such as LOG10 and longer names such as A1_x are left alone, and so are AAAA1, A0 and a
  // row past 32 bits, which are no references.
  const Case cases[] = {
      {"A1*2", 3, 0, "A4*2"},
      {"$A$1+A1", 2, 1, "$A$1+B3"},
      {"A$1", 5, 1, "B$1"},
      {"$A1", 5, 1, "$A6"},
      {"SUM(A1:A3)", 1, 0, "SUM(A2:A4)"},
      {"A2", -5, 0, "A1"},
      {"B1", 0, -3, "A1"},
      {"\"A1\"&A1", 1, 0, "\"A1\"&A2"},
      {"LOG10(A1)", 1, 0, "LOG10(A2)"},
      {"Sheet1!B2", 1, 1, "Sheet1!C3"},
      {"'Q1 Data'!A1", 1, 0, "'Q1 Data'!A2"},
      {"'it''s A1'!A1", 1, 0, "'it''s A1'!A2"},
      {"AAAA1+A0", 1, 1, "AAAA1+A0"},
      // Whole columns move with the column delta, whole rows with the row delta.
      {"SUM(A:A)+SUM(1:1)", 1, 1, "SUM(B:B)+SUM(2:2)"},
      {"NPV(P1,B:C)+IRR(2:3)", 2, 1, "NPV(Q3,C:D)+IRR(4:5)"},
      {"SUM($A:B)+SUM($2:3)+Sheet1!A:A", 1, 1, "SUM($A:C)+SUM($2:4)+Sheet1!B:B"},
      {"SUM(B:B)+SUM(3:3)", -5, -5, "SUM(A:A)+SUM(1:1)"},
      {"\"A:A\"&SUM(A:A)", 0, 1, "\"A:A\"&SUM(B:B)"},
      {"SUM(ABCD:ABCD)+SUM(0:0)", 1, 1, "SUM(ABCD:ABCD)+SUM(0:0)"},
      {"a1", 1, 0, "A2"},
      {"XFD1", 0, 1, "XFE1"},
      {"A4294967295+A4294967296", 0, 0, "A4294967295+A4294967296"},
      {"A1_x+A1x", 1, 0, "A1_x+A1x"},
      {"", 1, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shift_formula_refs(c.body, c.dr, c.dc), c.want) << c.body;
}

// A rule takes the whole of its differential format, by either form of the rule element.
TEST(XlsxRules, RulesTakeTheirWholeFormat) {
  // One differential format with flags, a number format and a border but no colours, shared by two
  // rules through dxfId 0.
  ParsedStyles st;
  DxfFormat d;
  d.bold = d.strike = true;
  d.format_code = "0.00%";
  // Sets the left side; the other sides keep their unset default.
  d.borders = velmora_model::calc::CellBorders{velmora_model::calc::BorderLine{"thin", "#FF0000"}};
  st.dxfs = {d};
  const Sheet s = parse_worksheet(
      "<worksheet><sheetData/><conditionalFormatting sqref=\"A1:A3\">"
      "<cfRule type=\"cellIs\" dxfId=\"0\" operator=\"lessThan\"><formula>4</formula></cfRule>"
      "<cfRule type=\"containsText\" operator=\"containsText\" text=\"x\" dxfId=\"0\"/></conditionalFormatting></worksheet>",
      "sheet-1", "S", kNoStrings, st);
  // One rule is written with open and close tags around a formula, the other as a self-closing
  // element. The two end at different points for a parser, and the format has to be attached in
  // both.
  ASSERT_EQ(s.conditional_rules.size(), 2u);
  for (const auto& rule : s.conditional_rules) {
    // Flags the format does not mention must stay unset in the rule rather than become false,
    // which would switch off the cell's own italics or underline.
    EXPECT_TRUE(rule.bold == true && rule.strike == true && !rule.italic && !rule.underline) << rule.id;
    EXPECT_EQ(rule.format_code, "0.00%") << rule.id;
    EXPECT_EQ(rule.borders, d.borders) << rule.id;
    // A rule without a fill has an empty string here, not an unset value as its text colour would
    // have.
    EXPECT_EQ(rule.fill_color, "") << rule.id;
  }
}

// Mixes rules the model can hold with rules it cannot, and checks that the second kind is dropped
// without disturbing the order or the numbering of the first.
TEST(XlsxRules, ConditionalFormatsAndValidations) {
  ParsedStyles st;
  // The second format has a text colour and no fill, so a rule using it shows how a partial format
  // is carried over.
  st.dxfs = {{"#FFC7CE", "#9C0006"}, {std::nullopt, "#9C0006"}};
  const std::string xml =
      "<worksheet><sheetData/>"
      "<conditionalFormatting sqref=\"A1:A10\">"
      "<cfRule type=\"cellIs\" dxfId=\"0\" operator=\"greaterThan\"><formula>100</formula></cfRule>"
      "<cfRule type=\"cellIs\" dxfId=\"1\" operator=\"between\"><formula>1</formula><formula>5</formula></cfRule>"
      "<cfRule type=\"containsText\" operator=\"containsText\" text=\"abc\"><formula>NOT(ISERROR(SEARCH(\"abc\",A1)))</formula></cfRule>"
      "<cfRule type=\"cellIs\" operator=\"equal\"><formula>\"word\"</formula></cfRule>"
      "<cfRule type=\"cellIs\" operator=\"equal\" dxfId=\"9\"><formula>\"\"</formula></cfRule>"
      "<cfRule type=\"expression\"><formula>A1&gt;1</formula></cfRule>"
      "<cfRule type=\"cellIs\" operator=\"notEqual\"><formula>3</formula></cfRule>"
      "<cfRule type=\"colorScale\"><colorScale/></cfRule>"
      "<cfRule type=\"containsText\" operator=\"containsText\" text=\"x\" dxfId=\"0\"/>"
      "<cfRule type=\"containsText\" operator=\"containsText\" dxfId=\"0\"/>"
      "<cfRule type=\"top10\" rank=\"5\" percent=\"1\" bottom=\"1\" dxfId=\"0\"/>"
      "<cfRule type=\"top10\" rank=\"0\"/>"
      "<cfRule type=\"aboveAverage\" aboveAverage=\"0\" equalAverage=\"1\"/>"
      "<cfRule type=\"aboveAverage\" stdDev=\"1\"/>"
      "</conditionalFormatting>"
      "<conditionalFormatting sqref=\"A1:ZZ\"><cfRule type=\"cellIs\" operator=\"lessThan\"><formula>1</formula></cfRule>"
      "</conditionalFormatting>"
      "<conditionalFormatting sqref=\"B2\"><cfRule type=\"cellIs\" operator=\"lessThanOrEqual\"><formula>0</formula></cfRule>"
      "</conditionalFormatting>"
      "<dataValidations><dataValidation type=\"list\" sqref=\"C2:C20\"><formula1>\" Yes, No;Maybe \"</formula1></dataValidation>"
      "<dataValidation type=\"whole\" sqref=\"D1\"><formula1>5</formula1></dataValidation>"
      "<dataValidation type=\"list\" sqref=\"E1\"><formula1> </formula1></dataValidation>"
      "<dataValidation type=\"none\" showInputMessage=\"1\" prompt=\"only a message\" sqref=\"E2\"/>"
      "<dataValidation type=\"decimal\" operator=\"notBetween\" errorStyle=\"warning\" allowBlank=\"1\" "
      "showErrorMessage=\"1\" errorTitle=\"Oran\" error=\"0 ile 1 arası &amp; değil\" promptTitle=\"P\" prompt=\"Q\" "
      "sqref=\"G1:G4\"><formula1>0</formula1><formula2> $B$1 </formula2></dataValidation>"
      "<dataValidation type=\"custom\" operator=\"greaterThan\" sqref=\"H2\"><formula1>ISEVEN(H2)</formula1>"
      "<formula2>9</formula2></dataValidation>"
      "<dataValidation type=\"list\" sqref=\"F1:F9\"><formula1>$A$1:$A$5</formula1></dataValidation>"
      "</dataValidations></worksheet>";
  const Sheet s = parse_worksheet(xml, "sheet-1", "S", kNoStrings, st);
  // Dropped are the comparison with an empty text, notEqual, the colour scale without stops,
  // containsText without a text, rank 0, the mean with stdDev, and the rule on A1:ZZ, which is no
  // range. Ids count the rules kept, so they run from cf-1 to cf-9 without gaps.
  ASSERT_EQ(s.conditional_rules.size(), 9u);
  // Rows 0 to 9 of column 0, which is A1:A10; the order is first row, first column, last row, last
  // column.
  const MergedRange a{0, 0, 9, 0};
  using R = velmora_model::calc::ConditionalRule;
  EXPECT_EQ(s.conditional_rules[0], (R{"cf-1", a, ConditionalOp::Gt, "100", std::nullopt, "#FFC7CE", "#9C0006"}));
  EXPECT_EQ(s.conditional_rules[1], (R{"cf-2", a, ConditionalOp::Between, "1", "5", "", "#9C0006"}));
  // The words come from the text attribute and not from the SEARCH formula beside it. Without a
  // dxfId the rule is still kept, just without colours.
  EXPECT_EQ(s.conditional_rules[2], (R{"cf-3", a, ConditionalOp::Contains, "abc", std::nullopt, "", std::nullopt}));
  // The quotes around "word" belong to formula syntax and are taken off for the threshold.
  EXPECT_EQ(s.conditional_rules[3], (R{"cf-4", a, ConditionalOp::Eq, "word", std::nullopt, "", std::nullopt}));
  EXPECT_EQ(s.conditional_rules[4], (R{"cf-5", a, ConditionalOp::Expression, "A1>1", std::nullopt, "", std::nullopt}));
  EXPECT_EQ(s.conditional_rules[5], (R{"cf-6", a, ConditionalOp::Contains, "x", std::nullopt, "#FFC7CE", "#9C0006"}));
  // Ranked rules; a rank of none and a mean shifted by deviations are no rules here.
  EXPECT_EQ(s.conditional_rules[6], (R{"cf-7", a, ConditionalOp::Bottom, "5%", std::nullopt, "#FFC7CE", "#9C0006"}));
  // The threshold of a rule on the mean holds "=" when values equal to the mean count as well, as
  // equalAverage asks here.
  EXPECT_EQ(s.conditional_rules[7], (R{"cf-8", a, ConditionalOp::BelowAverage, "=", std::nullopt, "", std::nullopt}));
  EXPECT_EQ(s.conditional_rules[8], (R{"cf-9", {1, 1, 1, 1}, ConditionalOp::Lte, "0", std::nullopt, "", std::nullopt}));
  // Seven validations go in. The list with a blank formula and the one of type none, which has
  // just a message to show, are dropped.
  ASSERT_EQ(s.data_validations.size(), 5u);
  EXPECT_EQ(s.data_validations[0].id, "dv-1");
  EXPECT_EQ(s.data_validations[0].range, (MergedRange{1, 2, 19, 2}));
  // The list is split at commas and semicolons, and each choice is trimmed once the quotes are
  // off.
  EXPECT_EQ(s.data_validations[0].options, (std::vector<std::string>{"Yes", "No", "Maybe"}));
  // The file's flags are off where it leaves them out.
  using velmora_model::calc::ValidationCheck;
  ValidationCheck plain_list;
  // A fresh check does not have these flags off, so the test has to clear them to match a file
  // that does not mention them. The other defaults are left as they are and describe a list.
  plain_list.allow_blank = plain_list.show_input = plain_list.show_error = false;
  EXPECT_EQ(s.data_validations[0].check, plain_list);
  ValidationCheck whole = plain_list;
  whole.kind = "whole";
  whole.formula1 = "5";
  // The formula is kept as text, and with no operator in the file the check's default one stands.
  EXPECT_EQ(s.data_validations[1].check, whole);
  EXPECT_TRUE(s.data_validations[1].options.empty());
  // The values after the two formulas are allow blank, show input and show error. Input is false
  // although a prompt is given, because the file does not set showInputMessage. The spaces around
  // $B$1 are trimmed and the entity in the message is decoded.
  ValidationCheck decimal{"decimal", "notBetween", "0", "$B$1", true, false, true, "warning", "P", "Q", "Oran",
                          "0 ile 1 arası & değil"};
  EXPECT_EQ(s.data_validations[2].range, (MergedRange{0, 6, 3, 6}));
  EXPECT_EQ(s.data_validations[2].check, decimal);
  // A formula rule has no operator and no second formula.
  ValidationCheck custom = plain_list;
  custom.kind = "custom";
  custom.formula1 = "ISEVEN(H2)";
  // Needed before the fields are read through the pointer syntax below; without a check there
  // would be nothing to look at.
  ASSERT_TRUE(s.data_validations[3].check);
  // Compared field by field first, so that a failure names the part that differs; the comparison
  // of the whole follows.
  EXPECT_EQ(s.data_validations[3].check->formula1, custom.formula1);
  EXPECT_EQ(s.data_validations[3].check->formula2, custom.formula2);
  EXPECT_EQ(s.data_validations[3].check->op, custom.op);
  EXPECT_EQ(s.data_validations[3].check, custom);
  // A list taken from cells keeps its reference as a single entry. It is neither split nor looked
  // up while reading.
  EXPECT_EQ(s.data_validations[4].options, (std::vector<std::string>{"$A$1:$A$5"}));
}

// A format or validation over several ranges holds over each of them, its formulas counting from
// each range's first cell as they count from the first range's.
TEST(XlsxRules, RulesOverSeveralRanges) {
  struct Case {
    const char* what;
    std::string rules;  // the sheet's rules
    // Conditional rules come first, then colour scales, then validations, in the order the loops
    // below collect them.
    std::vector<std::string> got;  // each rule read: range, then what it checks
  };
  // Both helpers put the same rule under a given sqref, so a case states just the ranges and the
  // rule.
  const auto format = [](const char* sqref, const std::string& rule) {
    return "<conditionalFormatting sqref=\"" + std::string(sqref) + "\">" + rule + "</conditionalFormatting>";
  };
  const auto validation = [](const char* sqref, const std::string& attrs, const std::string& inner) {
    return "<dataValidations><dataValidation " + attrs + " sqref=\"" + sqref + "\">" + inner +
           "</dataValidation></dataValidations>";
  };
  // From A1 to C5 is four rows down and two columns right, so B1 becomes D5 while $B$1 stays. The
  // searched word B2 looks like a reference but is a text and must not move. From H2 to J5 the
  // check becomes ISEVEN(J5). In the last case ZZ is no range and is skipped, without taking A1
  // and A3 with it.
  const Case cases[] = {
      {"a comparison with a relative reference", format("A1:A3 C5:D6", "<cfRule type=\"cellIs\" operator=\"greaterThan\"><formula>B1+$B$1</formula></cfRule>"),
       {"A1:A3 B1+$B$1", "C5:D6 D5+$B$1"}},
      {"words contained", format("B2 E2", "<cfRule type=\"containsText\" operator=\"containsText\" text=\"B2\"><formula>NOT(ISERROR(SEARCH(\"B2\",B2)))</formula></cfRule>"),
       {"B2 B2", "E2 B2"}},
      {"a colour scale", format("A1:A4 C1:C4", "<cfRule type=\"colorScale\"><colorScale><cfvo type=\"min\"/><cfvo type=\"max\"/>"
                                               "<color rgb=\"FFFF0000\"/><color rgb=\"FF00FF00\"/></colorScale></cfRule>"),
       {"A1:A4 scale", "C1:C4 scale"}},
      {"a list", validation("A1 C3:C4", "type=\"list\"", "<formula1>\"x,y\"</formula1>"), {"A1 x,y", "C3:C4 x,y"}},
      {"a formula check", validation("H2 J5", "type=\"custom\"", "<formula1>ISEVEN(H2)</formula1>"),
       {"H2 ISEVEN(H2)", "J5 ISEVEN(J5)"}},
      {"bounds", validation("B1 B3", "type=\"whole\" operator=\"between\"", "<formula1>A1</formula1><formula2>$A$9</formula2>"),
       {"B1 A1-$A$9", "B3 A3-$A$9"}},
      {"a range that is none among others", validation("A1 ZZ A3", "type=\"list\"", "<formula1>\"x\"</formula1>"),
       {"A1 x", "A3 x"}},
  };
  // Writes a range of one cell as a single reference, so the expected strings look as they would
  // in a sheet.
  const auto a1 = [](const MergedRange& r) {
    std::string out = velmora_model::calc::format_cell_ref(r.start_row, r.start_col);
    if (r.end_row != r.start_row || r.end_col != r.start_col) out += ":" + velmora_model::calc::format_cell_ref(r.end_row, r.end_col);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sheet s = parse_worksheet("<worksheet><sheetData/>" + c.rules + "</worksheet>", "sheet-1", "S", kNoStrings, ParsedStyles{});
    std::vector<std::string> got;
    for (const auto& r : s.conditional_rules) got.push_back(a1(r.range) + " " + r.threshold);
    for (const auto& r : s.scale_rules) got.push_back(a1(r.range) + " scale");
    for (const auto& v : s.data_validations) {
      std::string what;
      // Joins the choices again with commas. The separator goes in once something has been
      // written, so the first choice has none before it.
      for (const auto& o : v.options) what += (what.empty() ? "" : ",") + o;
      // Any other kind of check has formulas in place of choices, so they are shown instead, the
      // second one after a hyphen if there is one.
      if (v.check && v.check->kind != "list") what = v.check->formula1 + (v.check->formula2.empty() ? "" : "-" + v.check->formula2);
      got.push_back(a1(v.range) + " " + what);
    }
    EXPECT_EQ(got, c.got);
  }
  // The second argument limits how many ranges are returned: D4 would be the third and is left
  // out. The double space before it does not make an empty range.
  EXPECT_EQ(parse_sqref_ranges("A1 B2:C3  D4", 2), (std::vector<MergedRange>{{0, 0, 0, 0}, {1, 1, 2, 2}}));
}

// The small readers behind the rules, called directly on forms that are awkward to reach through a
// whole sheet.
TEST(XlsxRules, SqrefAndOperator) {
  EXPECT_EQ(parse_sqref_range(" B2 "), (MergedRange{1, 1, 1, 1}));
  // Takes the first range of the list and sorts its corners, so C3:A1 covers rows 0 to 2 and
  // columns 0 to 2.
  EXPECT_EQ(parse_sqref_range("C3:A1 D4"), (MergedRange{0, 0, 2, 2}));
  // The second corner has no row, so there is no range at all, not a fallback to A1 alone.
  EXPECT_FALSE(parse_sqref_range("A1:ZZ"));
  EXPECT_FALSE(parse_sqref_range(""));
  // For containsText the rule type decides and the operator text is ignored.
  EXPECT_EQ(parse_cf_operator("containsText", "anything"), ConditionalOp::Contains);
  EXPECT_EQ(parse_cf_operator("cellIs", "greaterThanOrEqual"), ConditionalOp::Gte);
  // An operator the model lacks gives nothing, so the caller can drop the rule and does not apply
  // a different comparison.
  EXPECT_FALSE(parse_cf_operator("cellIs", "notBetween"));
  EXPECT_EQ(parse_cf_operator("expression", ""), ConditionalOp::Expression);
  // Ranked rules do not get their operator here: top or bottom depends on the bottom attribute,
  // which this function is not given.
  EXPECT_FALSE(parse_cf_operator("top10", ""));
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
