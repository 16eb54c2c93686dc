// read_xlsx on small packages built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "velmora/model/common/open_warnings.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_ooxml::xlsx {
namespace {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellValue;
using velmora_model::calc::ChartKind;
using Parts = std::vector<std::pair<std::string, std::string>>;

std::string package(const Parts& parts) {
  velmora_zipxml::zip_builder::ZipBuilder zip;
  for (const auto& [name, bytes] : parts) EXPECT_TRUE(zip.add_bytes(name, bytes).ok());
  auto bytes = std::move(zip).finish();
  EXPECT_TRUE(bytes.ok());
  return std::move(bytes).value();
}

const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string rels(const std::vector<std::tuple<std::string, std::string, std::string>>& list) {
  std::string xml = "<Relationships>";
  for (const auto& [id, type, target] : list) {
    xml += "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs + type + "\" Target=\"" + target + "\"/>";
  }
  return xml + "</Relationships>";
}

std::string workbook(const std::string& sheets) {
  return "<workbook xmlns:r=\"r\"><sheets>" + sheets + "</sheets></workbook>";
}

TEST(XlsxPackage, MissingWorkbookFails) {
  const auto read = read_xlsx(package({{"xl/styles.xml", "<styleSheet/>"}}));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(), "ZIP/XML error: Missing required container entry: xl/workbook.xml");
  EXPECT_FALSE(read_xlsx(std::string("PK\3\4 not a zip")).ok());
}

TEST(XlsxPackage, InvalidUtf8InAWorksheetFails) {
  const auto read = read_xlsx(package({{"xl/workbook.xml", workbook("<sheet name=\"A\"/>")},
                                       {"xl/worksheets/sheet1.xml", "<worksheet>\xff</worksheet>"}}));
  ASSERT_FALSE(read.ok());
  ASSERT_TRUE(read.error().zip_xml());
  EXPECT_EQ(read.error().zip_xml()->kind(), velmora_zipxml::ZipXmlError::Kind::InvalidUtf8);
}

TEST(XlsxPackage, EmptySheetListGivesOneBlankSheet) {
  const auto read = read_xlsx(package({{"xl/workbook.xml", "<workbook/>"}}));
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->sheets.size(), 1u);
  EXPECT_EQ(read->sheets[0], Sheet::blank("sheet-1", "Sheet1"));
}

// An array formula fills its block with its result, a dynamic one (cell metadata) the block it
// spilled over; ranges inside lift.
TEST(XlsxPackage, ArrayFormulasFillTheirBlocks) {
  std::vector<std::string> warnings;
  const auto read = read_xlsx(package(
      {{"xl/workbook.xml", workbook("<sheet name=\"A\"/>")},
       {"xl/worksheets/sheet1.xml",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A2\">{7;8}</f><v>7</v></c>"
        "<c r=\"B1\"><f t=\"array\" ref=\"B1:B2\">1+1</f><v>2</v></c>"
        "<c r=\"C1\" cm=\"1\"><f t=\"array\" ref=\"C1:C2\">LEN(E1:E2)</f><v>4</v></c>"
        "<c r=\"D1\"><f t=\"array\" ref=\"D1\">MAX(LEN(E1:E2))</f><v>1</v></c><c r=\"E1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>8</v></c><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>0</v></c>"
        "<c r=\"E2\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>"},
       {"xl/sharedStrings.xml", "<sst><si><t>kept</t></si><si><t>longer</t></si></sst>"}}),
      &warnings);
  ASSERT_TRUE(read.ok());
  std::map<std::string, CellValue> values;
  for (const auto& c : read->sheets[0].cells) values[velmora_model::calc::format_cell_ref(c.row, c.col)] = c.value;
  EXPECT_EQ(values["A2"], CellValue::from_number(8));
  EXPECT_EQ(values["B2"], CellValue::from_number(2));
  EXPECT_EQ(values["C2"], CellValue::from_number(6));
  EXPECT_EQ(values["D1"], CellValue::from_number(6));
  using velmora_model::calc::MergedRange;
  EXPECT_EQ(read->sheets[0].array_formulas, (std::vector<MergedRange>{{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 1, 2}, {0, 3, 0, 3}}));
  EXPECT_TRUE(warnings.empty());
}

// An error the other widely used program stores as #VALUE! with its kind in the value metadata
// (a rich value of the _error structure) reads as that kind; a kind the model has no value for,
// and a cell without the metadata, stay #VALUE!.
TEST(XlsxPackage, ErrorsOfTheValueMetadataReadAsTheirKind) {
  const std::string metadata =
      "<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:xlrd=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata\"><metadataTypes count=\"2\">"
      "<metadataType name=\"XLDAPR\"/><metadataType name=\"XLRICHVALUE\"/></metadataTypes>"
      "<futureMetadata name=\"XLRICHVALUE\" count=\"3\"><bk><extLst><ext><xlrd:rvb i=\"1\"/></ext></extLst></bk>"
      "<bk><extLst><ext><xlrd:rvb i=\"0\"/></ext></extLst></bk><bk><extLst><ext><xlrd:rvb i=\"2\"/></ext></extLst></bk>"
      "</futureMetadata><valueMetadata count=\"3\"><bk><rc t=\"2\" v=\"0\"/></bk><bk><rc t=\"2\" v=\"1\"/></bk>"
      "<bk><rc t=\"2\" v=\"2\"/></bk></valueMetadata></metadata>";
  // Rich value 0 is a #SPILL! (8), 1 a #CALC! (13) with its keys the other way round, 2 a #BLOCKED!
  // (10); vm 1 names rich value 1, vm 2 rich value 0.
  const std::string values =
      "<rvData count=\"3\"><rv s=\"0\"><v>8</v><v>0</v></rv><rv s=\"1\"><v>3</v><v>13</v></rv>"
      "<rv s=\"0\"><v>10</v><v>0</v></rv></rvData>";
  const std::string structures =
      "<rvStructures count=\"2\"><s t=\"_error\"><k n=\"errorType\" t=\"i\"/><k n=\"subType\" t=\"i\"/></s>"
      "<s t=\"_error\"><k n=\"subType\" t=\"i\"/><k n=\"errorType\" t=\"i\"/></s></rvStructures>";
  const auto read = read_xlsx(package(
      {{"xl/workbook.xml", workbook("<sheet name=\"A\"/>")},
       {"xl/metadata.xml", metadata},
       {"xl/richData/rdrichvalue.xml", values},
       {"xl/richData/rdrichvaluestructure.xml", structures},
       {"xl/worksheets/sheet1.xml",
        "<worksheet><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c><c r=\"B1\"><f>ERROR.TYPE(A1)</f><v>14</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c><c r=\"B2\"><f>ERROR.TYPE(A2)</f><v>9</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"e\" vm=\"3\"><v>#VALUE!</v></c><c r=\"B3\"><f>ERROR.TYPE(A3)</f><v>11</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"e\"><v>#VALUE!</v></c><c r=\"B4\" t=\"e\" vm=\"2\"><f>ERROR.TYPE(A4)</f><v>#VALUE!</v></c></row>"
        "</sheetData></worksheet>"}}));
  ASSERT_TRUE(read.ok());
  using velmora_model::calc::CellError;
  std::map<std::string, CellValue> got;
  for (const auto& c : read->sheets[0].cells) got[velmora_model::calc::format_cell_ref(c.row, c.col)] = c.value;
  EXPECT_EQ(got["A1"], CellValue::from_error(CellError::Calc));
  EXPECT_EQ(got["A2"], CellValue::from_error(CellError::Spill));
  EXPECT_EQ(got["A3"], CellValue::from_error(CellError::Value));
  EXPECT_EQ(got["A4"], CellValue::from_error(CellError::Value));
  // The recalculation sees the kinds: ERROR.TYPE answers for each.
  EXPECT_EQ(got["B1"], CellValue::from_number(14));
  EXPECT_EQ(got["B2"], CellValue::from_number(9));
  EXPECT_EQ(got["B3"], CellValue::from_number(3));
  EXPECT_EQ(got["B4"], CellValue::from_number(3));
}

// A formula marked as a dynamic array by the metadata part spills as the engine computes it,
// the block the file gives it only holding its old values aside: one saved while blocked spills
// once the way is free. A block without the mark stays a legacy block.
TEST(XlsxPackage, DynamicArraysOfTheMetadataPartSpillAsTheyCompute) {
  const std::string metadata =
      "<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><metadataTypes count=\"2\">"
      "<metadataType name=\"XLRICHVALUE\"/><metadataType name=\"XLDAPR\"/></metadataTypes>"
      "<cellMetadata count=\"2\"><bk><rc t=\"1\" v=\"0\"/></bk><bk><rc t=\"2\" v=\"0\"/></bk></cellMetadata></metadata>";
  const auto read = read_xlsx(package(
      {{"xl/workbook.xml", workbook("<sheet name=\"A\"/>")},
       {"xl/metadata.xml", metadata},
       {"xl/worksheets/sheet1.xml",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:A2\">ROW(A1:A2)</f><v>1</v></c>"
        "<c r=\"B1\" cm=\"1\"><f t=\"array\" ref=\"B1:B2\">ROW(A1:A2)</f><v>1</v></c>"
        "<c r=\"C1\" cm=\"2\"><f t=\"array\" ref=\"C1:C2\">ROW(A1:A2)</f><v>1</v></c>"
        "<c r=\"D1\" cm=\"2\" t=\"e\"><f t=\"array\" ref=\"D1\">SEQUENCE(2)</f><v>#SPILL!</v></c>"
        "<c r=\"E1\" cm=\"2\"><f t=\"array\" ref=\"E1:E2\">DATE(2027,G1:G2,1)</f><v>46388</v></c><c r=\"G1\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>2</v></c><c r=\"C2\"><v>2</v></c><c r=\"D2\"><v>9</v></c>"
        "<c r=\"E2\"><v>99</v></c><c r=\"G2\"><v>2</v></c>"
        "</row></sheetData></worksheet>"}}));
  ASSERT_TRUE(read.ok());
  using velmora_model::calc::MergedRange;
  Workbook wb = *read;
  // cm 1 is another kind of metadata: that block stays as the file gave it.
  EXPECT_EQ(wb.sheets[0].array_formulas, (std::vector<MergedRange>{{0, 0, 1, 0}, {0, 1, 1, 1}}));
  std::map<std::string, const CellEntry*> cells;
  for (const auto& c : wb.sheets[0].cells) cells[velmora_model::calc::format_cell_ref(c.row, c.col)] = &c;
  ASSERT_TRUE(cells["C2"] && cells["D1"]);
  EXPECT_EQ(cells["C2"]->value, CellValue::from_number(2));
  EXPECT_EQ(cells["D1"]->value, CellValue::from_error(velmora_model::calc::CellError::Spill));
  EXPECT_FALSE(cells["D1"]->intersects);
  // It reads its ranges as arrays, as the program that wrote it: the range lifts the call.
  ASSERT_TRUE(cells["E2"]);
  EXPECT_EQ(cells["E2"]->value, CellValue::from_number(46419)) << cells["E2"]->value.as_display_string();
  std::erase_if(wb.sheets[0].cells, [](const CellEntry& c) { return c.row == 1 && c.col == 3; });
  const auto saved = write_xlsx(wb);
  ASSERT_TRUE(saved.ok());
  const auto again = read_xlsx(saved.value());
  ASSERT_TRUE(again.ok());
  cells.clear();
  for (const auto& c : again->sheets[0].cells) cells[velmora_model::calc::format_cell_ref(c.row, c.col)] = &c;
  ASSERT_TRUE(cells["D2"]);
  EXPECT_EQ(cells["D1"]->value, CellValue::from_number(1));
  EXPECT_EQ(cells["D2"]->value, CellValue::from_number(2));
}

// Filters, groups, sheet states and runs as the file gives them; a filter or outline level that
// does not read is left out, counted in the open's warning, and the rest of the sheet opens.
TEST(XlsxPackage, StructureIsReadAndWhatDoesNotReadIsLeftOut) {
  const struct {
    const char* name;
    std::string sheet;
    std::optional<velmora_model::calc::MergedRange> filter;
    std::map<std::uint32_t, double> rows, cols;
    std::size_t left_out;
  } cases[] = {
      {"sound", "<cols><col min=\"2\" max=\"3\" outlineLevel=\"1\"/></cols><sheetData><row r=\"2\" outlineLevel=\"2\"><c r=\"A2\"><v>1</v></c></row>"
                "<row r=\"3\" outlineLevel=\"0\"/></sheetData><autoFilter ref=\"C5:A1\"><filterColumn colId=\"0\"/></autoFilter>",
       velmora_model::calc::MergedRange{0, 0, 4, 2}, {{1, 2}}, {{1, 1}, {2, 1}}, 0},
      {"unreadable", "<cols><col min=\"1\" max=\"1\" outlineLevel=\"8\"/></cols><sheetData><row r=\"2\" outlineLevel=\"x\"><c r=\"A2\"><v>1</v></c></row>"
                     "</sheetData><autoFilter ref=\"nowhere\"/>",
       std::nullopt, {}, {}, 3},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    const auto read = read_xlsx(package({{"xl/workbook.xml", workbook("<sheet name=\"A\"/><sheet name=\"B\" state=\"veryHidden\"/>")},
                                          {"xl/worksheets/sheet1.xml", "<worksheet>" + c.sheet + "</worksheet>"}}),
                                &warnings);
    ASSERT_TRUE(read.ok()) << c.name;
    const Sheet& s = read->sheets.at(0);
    EXPECT_EQ(s.auto_filter, c.filter) << c.name;
    EXPECT_EQ(s.row_outline, c.rows) << c.name;
    EXPECT_EQ(s.col_outline, c.cols) << c.name;
    EXPECT_EQ(s.cells.size(), 1u) << c.name;
    EXPECT_FALSE(s.state) << c.name;
    EXPECT_EQ(read->sheets.at(1).state, "veryHidden") << c.name;
    const auto expected = c.left_out == 0 ? std::vector<std::string>{}
                                          : std::vector<std::string>{velmora_model::common::left_out_structure_warning(c.left_out)};
    EXPECT_EQ(warnings, expected) << c.name;
  }
  // A workbook whose first sheet is hidden opens on the first shown one.
  const auto hidden_first = read_xlsx(package({{"xl/workbook.xml", workbook("<sheet name=\"H\" state=\"hidden\"/><sheet name=\"A\"/>")}}));
  ASSERT_TRUE(hidden_first.ok());
  EXPECT_EQ(hidden_first->active_sheet, 1u);
}

// An inline text made of runs keeps them, as a shared one does, through a save; a plain one or one
// whose elements carry a prefix has none to keep.
TEST(XlsxPackage, InlineTextsKeepTheirRunsThroughASave) {
  const std::string bold = "<r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space=\"preserve\"> rest</t></r>";
  const struct {
    const char* name;
    std::string cell;
    std::map<std::string, std::string> runs;
  } cases[] = {
      {"runs", "<c r=\"B2\" t=\"inlineStr\"><is>" + bold + "</is></c>", {{"1:1", bold}}},
      {"phonetic reading", "<c r=\"B2\" t=\"inlineStr\"><is><r><t>Bold rest</t></r><rPh sb=\"0\" eb=\"1\"><r><t>x</t></r></rPh></is></c>",
       {{"1:1", "<r><t>Bold rest</t></r><rPh sb=\"0\" eb=\"1\"><r><t>x</t></r></rPh>"}}},
      {"plain", "<c r=\"B2\" t=\"inlineStr\"><is><t>Bold rest</t></is></c>", {}},
      {"prefixed", "<c r=\"B2\" t=\"inlineStr\"><is><x:r><x:t>Bold rest</x:t></x:r></is></c>", {}},
      {"no reference", "<c t=\"inlineStr\"><is>" + bold + "</is></c>", {}},
  };
  for (const auto& c : cases) {
    const auto read = read_xlsx(package({{"xl/workbook.xml", workbook("<sheet name=\"A\"/>")},
                                          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"2\">" + c.cell + "</row></sheetData></worksheet>"}}));
    ASSERT_TRUE(read.ok()) << c.name;
    EXPECT_EQ(read->sheets.at(0).rich_text, c.runs) << c.name;
    const auto saved = write_xlsx(read.value());
    ASSERT_TRUE(saved.ok()) << c.name;
    const auto again = read_xlsx(saved.value());
    ASSERT_TRUE(again.ok()) << c.name;
    EXPECT_EQ(again->sheets.at(0).rich_text, c.runs) << c.name;
  }
}

// A block that does not start at its own cell, leaves the sheet or overlaps one before it is
// read as a plain formula of its cell, and the open says how many.
TEST(XlsxPackage, UnsoundArrayBlocksAreReadAsPlainFormulas) {
  std::vector<std::string> warnings;
  const auto read = read_xlsx(package(
      {{"xl/workbook.xml", workbook("<sheet name=\"A\"/>")},
       {"xl/worksheets/sheet1.xml",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:B3\">1</f><v>1</v></c>"
        "<c r=\"B1\"><f t=\"array\" ref=\"B1:C1\">2</f><v>2</v></c>"
        "<c r=\"D1\"><f t=\"array\" ref=\"C1:E1\">3</f><v>3</v></c>"
        "<c r=\"F1\"><f t=\"array\" ref=\"F1:F1048577\">4</f><v>4</v></c>"
        "<c r=\"G1\"><f t=\"array\" ref=\"G1:XFE1\">5</f><v>5</v></c>"
        "<c r=\"H1\"><f t=\"array\" ref=\"nowhere\">6</f><v>6</v></c>"
        "<c r=\"I1\"><f t=\"array\" ref=\"I1:I2\">7</f><v>7</v></c></row></sheetData></worksheet>"}}),
      &warnings);
  ASSERT_TRUE(read.ok());
  using velmora_model::calc::MergedRange;
  EXPECT_EQ(read->sheets[0].array_formulas, (std::vector<MergedRange>{{0, 0, 2, 1}, {0, 8, 1, 8}}));
  std::map<std::string, CellValue> values;
  for (const auto& c : read->sheets[0].cells) values[velmora_model::calc::format_cell_ref(c.row, c.col)] = c.value;
  EXPECT_EQ(values["B2"], CellValue::from_number(1));
  EXPECT_EQ(values["D1"], CellValue::from_number(3));
  EXPECT_EQ(values["I2"], CellValue::from_number(7));
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::plain_array_formulas_warning(5)});
}

TEST(XlsxPackage, SheetsCommentsChartsAndPassthrough) {
  const Parts parts = {
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels", "<Relationships/>"},
      {"docProps/app.xml", "<Properties/>"},
      {"docProps/core.xml", "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:title>Budget</dc:title></cp:coreProperties>"},
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Data\" r:id=\"rId1\"/><sheet name=\"Lost\" r:id=\"rId9\"/>"
       "<sheet sheetId=\"7\" r:id=\"rId8\"/></sheets><definedNames><definedName name=\"Two\">Data!$A$1*2</definedName>"
       "</definedNames></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       rels({{"rId1", "worksheet", "worksheets/data.xml"}, {"rId2", "sharedStrings", "strings.xml"},
             {"rId3", "styles", "/xl/looks.xml"}, {"rId4", "theme", "theme/theme1.xml"}})},
      {"xl/strings.xml", "<sst><si><t>hello</t></si></sst>"},
      {"xl/looks.xml", "<styleSheet><fonts><font><b/></font></fonts><cellXfs><xf fontId=\"0\"/></cellXfs></styleSheet>"},
      {"xl/theme/theme1.xml", "<theme/>"},
      {"xl/media/image1.png", "png"},
      {"xl/worksheets/data.xml",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>21</v></c><c r=\"B1\" s=\"0\"><f>A1*2</f><v>5</v></c>"
       "<c r=\"C1\" t=\"s\"><v>0</v></c><c r=\"D1\"><f>_xlfn.XLOOKUP(21,A1:A1,C1:C1)</f><v>0</v></c>"
       "<c r=\"E1\"><f>Two</f></c></row></sheetData></worksheet>"},
      {"xl/worksheets/_rels/data.xml.rels",
       rels({{"rId2", "drawing", "../drawings/drawing1.xml"}, {"rId1", "comments", "../notes.xml"},
             {"rId3", "vmlDrawing", "../drawings/vml1.vml"}})},
      {"xl/notes.xml", "<comments><commentList><comment ref=\"B1\"><text><t>why</t></text></comment></commentList></comments>"},
      {"xl/drawings/drawing1.xml", "<wsDr/>"},
      {"xl/drawings/vml1.vml", "<xml/>"},
      {"xl/drawings/_rels/drawing1.xml.rels",
       rels({{"rId5", "chart", "../charts/chart9.xml"}, {"rId1", "chart", "../charts/chart1.xml"},
             {"rId2", "chart", "../charts/missing.xml"}})},
      {"xl/charts/chart9.xml", "<c:chartSpace><c:lineChart></c:lineChart></c:chartSpace>"},
      {"xl/charts/chart1.xml", "<c:chartSpace><c:pieChart></c:pieChart></c:chartSpace>"},
      {"xl/worksheets/sheet3.xml", "<worksheet><sheetData><row><c><v>3</v></c></row></sheetData></worksheet>"},
      {"xl/comments3.xml", "<comments><commentList><comment ref=\"A1\"><text><t>three</t></text></comment></commentList></comments>"},
  };
  const auto read = read_xlsx(package(parts));
  ASSERT_TRUE(read.ok()) << read.error().message();
  const Workbook& wb = *read;
  EXPECT_EQ(wb.metadata.title, "Budget");
  EXPECT_EQ(wb.active_sheet, 0u);
  ASSERT_EQ(wb.sheets.size(), 3u);
  const Sheet& data = wb.sheets[0];
  EXPECT_EQ(data.id, "sheet-1");
  ASSERT_EQ(data.cells.size(), 5u);
  EXPECT_EQ(data.cells[1].value, CellValue::from_number(42));  // recalculated, not the cached 5
  EXPECT_TRUE(data.cells[1].style.has_value() && data.cells[1].style->bold);
  EXPECT_EQ(data.cells[2].value, CellValue::from_text("hello"));
  EXPECT_EQ(data.cells[3].value, CellValue::from_text("hello"));
  EXPECT_EQ(data.cells[4].value, CellValue::from_number(42));
  EXPECT_EQ(data.comments, (std::map<std::string, std::string>{{"0:1", "why"}}));
  ASSERT_EQ(data.charts.size(), 2u);
  EXPECT_EQ(data.charts[0].kind, ChartKind::Line);
  EXPECT_EQ(data.charts[0].id, "kept:xl/charts/chart9.xml");
  EXPECT_EQ(data.charts[1].kind, ChartKind::Pie);
  EXPECT_EQ(wb.sheets[1], Sheet::blank("sheet-2", "Lost"));
  const Sheet& third = wb.sheets[2];
  EXPECT_EQ(third.name, "Sheet3");
  ASSERT_EQ(third.cells.size(), 1u);
  EXPECT_EQ(third.comments, (std::map<std::string, std::string>{{"0:0", "three"}}));
  std::vector<std::string> kept;
  for (const auto& p : wb.passthrough) kept.push_back(p.path);
  // The legacy drawing of the comments is written again from them; it does not travel.
  EXPECT_EQ(kept, (std::vector<std::string>{"docProps/app.xml", "xl/charts/chart1.xml", "xl/charts/chart9.xml",
                                            "xl/media/image1.png", "xl/theme/theme1.xml"}));
}

// A picture's bytes travel in the picture, and its part stays among the kept ones only where a
// chart's fill names it too; a save writes the picture's part again either way.
TEST(XlsxPackage, PictureBytesLeaveTheKeptPartsUnlessAChartNamesThem) {
  const std::string drawing =
      "<xdr:wsDr xmlns:xdr=\"x\" xmlns:a=\"a\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:row>2</xdr:row></xdr:from><xdr:ext cx=\"95250\" cy=\"95250\"/>"
      "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Logo\" descr=\"Our logo\"/></xdr:nvPicPr><xdr:blipFill>"
      "<a:blip r:embed=\"rId1\"/></xdr:blipFill></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>"
      "<xdr:oneCellAnchor><xdr:from><xdr:col>4</xdr:col><xdr:row>2</xdr:row></xdr:from><xdr:ext cx=\"95250\" cy=\"95250\"/>"
      "<xdr:graphicFrame><a:graphic><a:graphicData><c:chart xmlns:c=\"c\" r:id=\"rId2\"/></a:graphicData></a:graphic>"
      "</xdr:graphicFrame><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>";
  for (const bool chart_fill : {false, true}) {
    Parts parts = {
        {"xl/workbook.xml", workbook("<sheet name=\"Data\" r:id=\"rId1\"/>")},
        {"xl/_rels/workbook.xml.rels", rels({{"rId1", "worksheet", "worksheets/sheet1.xml"}})},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
        {"xl/worksheets/_rels/sheet1.xml.rels", rels({{"rId1", "drawing", "../drawings/drawing1.xml"}})},
        {"xl/drawings/drawing1.xml", drawing},
        {"xl/drawings/_rels/drawing1.xml.rels", rels({{"rId1", "image", "../media/image1.png"}, {"rId2", "chart", "../charts/chart1.xml"}})},
        {"xl/charts/chart1.xml", "<c:chartSpace xmlns:c=\"c\"><c:chart><c:plotArea><c:barChart/></c:plotArea></c:chart></c:chartSpace>"},
        {"xl/media/image1.png", "PNG"},
    };
    if (chart_fill) parts.push_back({"xl/charts/_rels/chart1.xml.rels", rels({{"rId1", "image", "../media/image1.png"}})});
    const auto read = read_xlsx(package(parts));
    ASSERT_TRUE(read.ok()) << read.error().message();
    const Sheet& sheet = read->sheets[0];
    ASSERT_EQ(sheet.pictures.size(), 1u) << chart_fill;
    EXPECT_EQ(sheet.pictures[0].data_url, "data:image/png;base64,UE5H");
    EXPECT_EQ(sheet.pictures[0].description, "Our logo");
    EXPECT_EQ(sheet.charts.size(), 1u);
    const bool kept = std::any_of(read->passthrough.begin(), read->passthrough.end(),
                                  [](const auto& p) { return p.path == "xl/media/image1.png"; });
    EXPECT_EQ(kept, chart_fill);
  }
}

// A shape filled with a picture and linked to an address keeps both through a save, the picture's
// part among the kept ones, under the ids the shape names them by.
TEST(XlsxPackage, KeptShapesKeepThePartsAndAddressesTheyName) {
  const std::string shape =
      "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"3\" name=\"Card\"><a:hlinkClick r:id=\"rId2\"/></xdr:cNvPr></xdr:nvSpPr>"
      "<xdr:spPr><a:blipFill><a:blip r:embed=\"rId1\"/></a:blipFill></xdr:spPr></xdr:sp>";
  const Parts parts = {
      {"xl/workbook.xml", workbook("<sheet name=\"Data\" r:id=\"rId1\"/>")},
      {"xl/_rels/workbook.xml.rels", rels({{"rId1", "worksheet", "worksheets/sheet1.xml"}})},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
      {"xl/worksheets/_rels/sheet1.xml.rels", rels({{"rId1", "drawing", "../drawings/drawing1.xml"}})},
      {"xl/drawings/drawing1.xml",
       "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><xdr:oneCellAnchor><xdr:from>"
       "<xdr:col>1</xdr:col><xdr:row>2</xdr:row></xdr:from><xdr:ext cx=\"95250\" cy=\"95250\"/>" + shape +
           "<xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>"},
      {"xl/drawings/_rels/drawing1.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + kRelNs + "image\" Target=\"../media/fill.png\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + kRelNs + "hyperlink\" Target=\"https://example.org/a?b=1&amp;c=2\" TargetMode=\"External\"/>"
       "</Relationships>"},
      {"xl/media/fill.png", "PNG"},
  };
  auto read = read_xlsx(package(parts));
  ASSERT_TRUE(read.ok()) << read.error().message();
  auto saved = write_xlsx(*read);
  ASSERT_TRUE(saved.ok());
  auto again = read_xlsx(*saved);
  ASSERT_TRUE(again.ok());
  for (const Workbook* wb : {&*read, &*again}) {
    const Sheet& sheet = wb->sheets[0];
    ASSERT_EQ(sheet.drawing_shapes.size(), 1u);
    EXPECT_NE(sheet.drawing_shapes[0].find(shape), std::string::npos);
    EXPECT_EQ(sheet.drawing_links,
              (std::vector<velmora_model::calc::DrawingLink>{{"rId2", kRelNs + "hyperlink", "https://example.org/a?b=1&c=2", true},
                                                             {"rId1", kRelNs + "image", "xl/media/fill.png", false}}));
    EXPECT_TRUE(std::any_of(wb->passthrough.begin(), wb->passthrough.end(),
                            [](const auto& p) { return p.path == "xl/media/fill.png"; }));
  }
}

// A chart travels as its file had it while it is unchanged; a chart removed, changed or shown
// twice leaves no part behind that nothing links, and the workbook names its theme again.
TEST(XlsxPackage, KeptChartPartsGoWhereChartsShowThem) {
  const std::string bar = "<c:chartSpace><c:chart><c:plotArea><c:barChart><c:ser><c:val><c:numRef><c:f>S!$A$1:$A$3</c:f>"
                          "</c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>";
  const std::string line = "<c:chartSpace><c:chart><c:plotArea><c:lineChart><c:ser><c:val><c:numRef><c:f>S!$A$1:$A$3</c:f>"
                           "</c:numRef></c:val></c:ser></c:lineChart></c:plotArea></c:chart></c:chartSpace>";
  const Parts parts = {
      {"xl/workbook.xml", workbook("<sheet name=\"S\" r:id=\"rId1\"/>")},
      {"xl/_rels/workbook.xml.rels", rels({{"rId1", "worksheet", "worksheets/sheet1.xml"}, {"rId2", "theme", "theme/theme1.xml"}})},
      {"xl/theme/theme1.xml", "<a:theme xmlns:a=\"a\"/>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData><drawing r:id=\"rId1\"/></worksheet>"},
      {"xl/worksheets/_rels/sheet1.xml.rels", rels({{"rId1", "drawing", "../drawings/drawing1.xml"}})},
      {"xl/drawings/drawing1.xml", "<wsDr/>"},
      {"xl/drawings/_rels/drawing1.xml.rels", rels({{"rId1", "chart", "../charts/chart1.xml"}, {"rId2", "chart", "../charts/chart2.xml"}})},
      {"xl/charts/chart1.xml", bar},
      {"xl/charts/_rels/chart1.xml.rels", rels({{"rId1", "chartStyle", "style1.xml"}, {"rId2", "chartColorStyle", "colors1.xml"}})},
      {"xl/charts/style1.xml", "<cs:chartStyle xmlns:cs=\"s\"/>"},
      {"xl/charts/colors1.xml", "<cs:colorStyle xmlns:cs=\"s\"/>"},
      {"xl/charts/chart2.xml", line},
  };
  const auto read = read_xlsx(package(parts));
  ASSERT_TRUE(read.ok()) << read.error().message();
  ASSERT_EQ(read->sheets[0].charts.size(), 2u);
  EXPECT_EQ(read->sheets[0].charts[0].id, "kept:xl/charts/chart1.xml");

  Workbook removed = *read, changed = *read, twice = *read;
  removed.sheets[0].charts.erase(removed.sheets[0].charts.begin());
  changed.sheets[0].charts[1].title = "Renamed";
  twice.sheets[0].charts.push_back(twice.sheets[0].charts[0]);
  const std::string kTheme = "Target=\"theme/theme1.xml\"";
  const std::string kStyleType = "<Override PartName=\"/xl/charts/style1.xml\" ContentType=\"application/vnd.ms-office.chartstyle+xml\"/>";
  struct Case {
    const char* what;
    const Workbook* wb;
    std::vector<std::string> charts;  // the chart folder's entries
    std::vector<std::string> linked;  // the chart parts the drawing links, in order
  } cases[] = {
      {"untouched", &*read,
       {"xl/charts/_rels/chart1.xml.rels", "xl/charts/chart1.xml", "xl/charts/chart2.xml", "xl/charts/colors1.xml", "xl/charts/style1.xml"},
       {"../charts/chart1.xml", "../charts/chart2.xml"}},
      {"first removed", &removed, {"xl/charts/chart2.xml"}, {"../charts/chart2.xml"}},
      {"second changed", &changed,
       {"xl/charts/_rels/chart1.xml.rels", "xl/charts/chart1.xml", "xl/charts/chart3.xml", "xl/charts/colors1.xml", "xl/charts/style1.xml"},
       {"../charts/chart1.xml", "../charts/chart3.xml"}},
      {"first shown twice", &twice,
       {"xl/charts/_rels/chart1.xml.rels", "xl/charts/chart1.xml", "xl/charts/chart2.xml", "xl/charts/chart3.xml", "xl/charts/colors1.xml", "xl/charts/style1.xml"},
       {"../charts/chart1.xml", "../charts/chart2.xml", "../charts/chart3.xml"}},
  };
  for (const Case& c : cases) {
    auto bytes = write_xlsx(*c.wb);
    ASSERT_TRUE(bytes.ok()) << c.what;
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(*bytes, velmora_zipxml::ZipLimits{});
    ASSERT_TRUE(archive.ok()) << c.what;
    std::vector<std::string> charts;
    for (const auto& [name, entry] : archive->entries()) {
      if (name.starts_with("xl/charts/")) charts.push_back(name);
    }
    std::sort(charts.begin(), charts.end());
    EXPECT_EQ(charts, c.charts) << c.what;
    const std::string drawing_rels = archive->get_utf8("xl/drawings/_rels/drawing1.xml.rels")->value_or("");
    std::vector<std::string> linked;
    for (std::size_t at = drawing_rels.find("Target=\""); at != std::string::npos; at = drawing_rels.find("Target=\"", at + 1)) {
      linked.push_back(drawing_rels.substr(at + 8, drawing_rels.find('"', at + 8) - at - 8));
    }
    EXPECT_EQ(linked, c.linked) << c.what;
    if (c.wb == &*read) EXPECT_EQ(archive->get_utf8("xl/charts/chart1.xml")->value_or(""), bar);
    EXPECT_NE(archive->get_utf8("xl/_rels/workbook.xml.rels")->value_or("").find(kTheme), std::string::npos) << c.what;
    const std::string types = archive->get_utf8("[Content_Types].xml")->value_or("");
    EXPECT_NE(types.find("<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"),
              std::string::npos) << c.what;
    EXPECT_EQ(types.find(kStyleType) != std::string::npos, c.wb != &removed) << c.what;
  }
}

std::map<std::string, CellValue> values_of(const Sheet& sheet) {
  std::map<std::string, CellValue> values;
  for (const auto& c : sheet.cells) values[velmora_model::calc::format_cell_ref(c.row, c.col)] = c.value;
  return values;
}

// The model holds no sheet that is only a chart: it is left out with its parts and a warning,
// never shown as an empty worksheet.
TEST(XlsxPackage, ChartSheetsAreLeftOutWithAWarning) {
  const Parts parts = {
      {"xl/workbook.xml", workbook("<sheet name=\"Data\" r:id=\"rId1\"/><sheet name=\"Chart1\" r:id=\"rId2\"/>"
                                   "<sheet name=\"After\" r:id=\"rId3\"/>")},
      {"xl/_rels/workbook.xml.rels", rels({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                           {"rId2", "chartsheet", "chartsheets/sheet1.xml"},
                                           {"rId3", "worksheet", "worksheets/sheet2.xml"}})},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"},
      {"xl/worksheets/sheet2.xml", "<worksheet><sheetData><row><c><v>2</v></c></row></sheetData></worksheet>"},
      {"xl/chartsheets/sheet1.xml", "<chartsheet><drawing r:id=\"rId1\"/></chartsheet>"},
      {"xl/chartsheets/_rels/sheet1.xml.rels", rels({{"rId1", "drawing", "../drawings/drawing1.xml"}})},
      {"xl/drawings/drawing1.xml", "<wsDr/>"},
      {"xl/drawings/_rels/drawing1.xml.rels", rels({{"rId1", "chart", "../charts/chart1.xml"}})},
      {"xl/charts/chart1.xml", "<c:chartSpace><c:barChart/></c:chartSpace>"},
      {"xl/theme/theme1.xml", "<theme/>"},
  };
  std::vector<std::string> warnings;
  const auto read = read_xlsx(package(parts), &warnings);
  ASSERT_TRUE(read.ok()) << read.error().message();
  ASSERT_EQ(read->sheets.size(), 2u);
  EXPECT_EQ(read->sheets[0].name, "Data");
  EXPECT_EQ(read->sheets[1].name, "After");
  EXPECT_EQ(read->sheets[1].id, "sheet-2");
  EXPECT_EQ(values_of(read->sheets[1])["A1"], CellValue::from_number(2));
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::dropped_chart_sheets_warning({"Chart1"})});
  std::vector<std::string> kept;
  for (const auto& p : read->passthrough) kept.push_back(p.path);
  EXPECT_EQ(kept, std::vector<std::string>{"xl/theme/theme1.xml"});
  // Without a chart sheet, no warning.
  warnings.clear();
  ASSERT_TRUE(read_xlsx(package({{"xl/workbook.xml", workbook("<sheet name=\"A\"/>")}}), &warnings).ok());
  EXPECT_TRUE(warnings.empty());
}

// Dates of a workbook counting from 1904 are moved to the count from 1900 on reading; plain
// numbers and times of day stay as they are.
TEST(XlsxPackage, DatesCountedFrom1904) {
  const std::string styles =
      "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy hh:mm\"/></numFmts><cellXfs>"
      "<xf numFmtId=\"0\"/><xf numFmtId=\"15\"/><xf numFmtId=\"20\"/><xf numFmtId=\"164\"/><xf numFmtId=\"46\"/>"
      "</cellXfs></styleSheet>";
  const std::string sheet =
      "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>39113</v></c><c r=\"B1\"><v>39113</v></c>"
      "<c r=\"C1\" s=\"2\"><v>0.5625</v></c><c r=\"D1\" s=\"3\"><v>39113.5</v></c><c r=\"E1\" s=\"4\"><v>1.25</v></c>"
      "<c r=\"F1\" s=\"1\"><f>A1+1</f><v>39114</v></c><c r=\"G1\" s=\"1\"><f>DATE(2011,2,1)</f><v>38112</v></c>"
      "<c r=\"H1\" t=\"d\"><v>2011-02-01</v></c><c r=\"I1\" t=\"d\" s=\"3\"><v>2011-02-01T12:00:00</v></c>"
      "<c r=\"J1\" t=\"d\" s=\"2\"><v>12:00:00</v></c></row></sheetData></worksheet>";
  for (const bool from1904 : {true, false}) {
    const std::string pr = from1904 ? "<workbookPr date1904=\"1\"/>" : "";
    const auto read = read_xlsx(package({{"xl/workbook.xml", "<workbook>" + pr + "<sheets><sheet name=\"A\"/></sheets></workbook>"},
                                         {"xl/styles.xml", styles},
                                         {"xl/worksheets/sheet1.xml", sheet}}));
    ASSERT_TRUE(read.ok());
    auto values = values_of(read->sheets[0]);
    const double shift = from1904 ? 1462 : 0;
    EXPECT_EQ(values["A1"], CellValue::from_number(39113 + shift)) << from1904;  // 2011-02-01 from 1904
    EXPECT_EQ(values["B1"], CellValue::from_number(39113));
    EXPECT_EQ(values["C1"], CellValue::from_number(0.5625));
    EXPECT_EQ(values["D1"], CellValue::from_number(39113.5 + shift));
    EXPECT_EQ(values["E1"], CellValue::from_number(1.25));
    EXPECT_EQ(values["F1"], CellValue::from_number(39114 + shift));
    EXPECT_EQ(values["G1"], CellValue::from_number(40575));  // the engine counts from 1900
    // An ISO date names its day whatever the workbook counts from.
    EXPECT_EQ(values["H1"], CellValue::from_number(40575));
    EXPECT_EQ(values["I1"], CellValue::from_number(40575.5));
    EXPECT_EQ(values["J1"], CellValue::from_number(0.5));
  }
}

TEST(XlsxPackage, RelationshipTargetsInAnotherCaseOrEscaped) {
  const Parts parts = {
      {"xl/workbook.xml", workbook("<sheet name=\"A\" r:id=\"rId1\"/>")},
      {"xl/_rels/workbook.xml.rels", rels({{"rId1", "worksheet", "Worksheets/My%20Sheet.XML"}})},
      {"xl/worksheets/My Sheet.xml", "<worksheet><sheetData><row><c><v>7</v></c></row></sheetData><drawing r:id=\"rId1\"/></worksheet>"},
      {"xl/worksheets/_rels/My Sheet.xml.rels", rels({{"rId1", "drawing", "../drawings/Drawing1.xml"}})},
      {"xl/drawings/drawing1.xml", "<wsDr/>"},
      {"xl/drawings/_rels/drawing1.xml.rels", rels({{"rId1", "chart", "../charts/Chart1.xml"}})},
      {"xl/charts/chart1.xml", "<c:chartSpace><c:pieChart></c:pieChart></c:chartSpace>"},
  };
  const auto read = read_xlsx(package(parts));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(values_of(read->sheets[0])["A1"], CellValue::from_number(7));
  ASSERT_EQ(read->sheets[0].charts.size(), 1u);
  EXPECT_EQ(read->sheets[0].charts[0].kind, ChartKind::Pie);
  ASSERT_EQ(read->passthrough.size(), 1u);
  EXPECT_EQ(read->passthrough[0].path, "xl/charts/chart1.xml");
  EXPECT_EQ(read->sheets[0].charts[0].id, "kept:xl/charts/chart1.xml");
}

// Formulas in a syntax the engine does not read keep the value the file cached, and the open
// says once how many; error constants stay errors.
TEST(XlsxPackage, UnreadableFormulasKeepTheirCachedValues) {
  const Parts parts = {
      {"xl/workbook.xml", workbook("<sheet name=\"A\"/><sheet name=\"B\"/>")},
      {"xl/worksheets/sheet1.xml",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f>SUM(Table1[Amount])</f><v>120</v></c>"
       "<c r=\"B1\" t=\"str\"><f>Table1[[#This Row],[Name]]</f><v>Ada</v></c><c r=\"C1\"><f>A1*2</f><v>0</v></c>"
       "<c r=\"D1\" t=\"e\"><v>#N/A</v></c><c r=\"E1\"><f>ISNA(D1)</f><v>0</v></c>"
       "<c r=\"F1\" t=\"b\"><f>ISERROR(#NULL!)</f><v>1</v></c><c r=\"G1\"><f>IF(A1&gt;0,#DIV/0!,1)</f><v>0</v></c>"
       "</row></sheetData></worksheet>"},
      {"xl/worksheets/sheet2.xml",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f>[1]Other!A1</f><v>5</v></c></row></sheetData></worksheet>"},
  };
  std::vector<std::string> warnings;
  const auto read = read_xlsx(package(parts), &warnings);
  ASSERT_TRUE(read.ok());
  auto values = values_of(read->sheets[0]);
  EXPECT_EQ(values["A1"], CellValue::from_number(120));
  EXPECT_EQ(values["B1"], CellValue::from_text("Ada"));
  EXPECT_EQ(values["C1"], CellValue::from_number(240));
  EXPECT_EQ(values["D1"], CellValue::from_error(CellError::Na));
  EXPECT_EQ(values["E1"], CellValue::from_bool(true));
  EXPECT_EQ(values["F1"], CellValue::from_bool(true));
  EXPECT_EQ(values["G1"], CellValue::from_error(CellError::Div0));
  EXPECT_EQ(read->sheets[0].cells[0].formula, "=SUM(Table1[Amount])");
  EXPECT_EQ(values_of(read->sheets[1])["A1"], CellValue::from_number(5));
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::kept_formulas_warning(3)});
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
