#include <gtest/gtest.h>

#include "ods/ods_fixture.h"
#include "ods/ods_protection.h"
#include "velmora/model/common/open_warnings.h"

namespace velmora_odf::ods {
namespace {

using testing::cell_at;
using testing::content_doc;
using testing::package;
using testing::parse_ok;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellValue;
using velmora_model::calc::CellVAlign;

Sheet one_sheet(std::string_view styles, std::string_view rows) {
  auto c = parse_ok(content_doc(styles, "<table:table table:name=\"S\">" + std::string(rows) + "</table:table>"));
  EXPECT_EQ(c.sheets.size(), 1u);
  return c.sheets.empty() ? Sheet{} : c.sheets[0];
}

constexpr std::string_view kStyles =
    "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"ce2\" style:family=\"table-cell\"><style:table-cell-properties style:vertical-align=\"top\"/></style:style>"
    "<style:style style:name=\"ce3\" style:family=\"table-cell\"><style:table-cell-properties style:repeat-content=\"false\"/></style:style>"
    "<style:style style:name=\"ro1\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"0.5in\"/></style:style>"
    "<style:style style:name=\"hi\" style:family=\"table-cell\"><style:table-cell-properties fo:background-color=\"#ff0000\"/></style:style>"
    "<style:style style:name=\"nofill\" style:family=\"table-cell\"><style:text-properties fo:color=\"#00ff00\"/></style:style>";

TEST(OdsReader, PackageFailuresAndEmptyContent) {
  auto missing = read_ods(package({{"meta.xml", "<m/>"}}));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "ZIP/XML error: Missing required container entry: content.xml");

  auto bad_utf8 = read_ods(package({{"content.xml", "<a>\xff</a>"}}));
  ASSERT_FALSE(bad_utf8.ok());
  EXPECT_TRUE(bad_utf8.error().message().starts_with("ZIP/XML error: Invalid UTF-8 in entry content.xml: "));

  std::string whole = package({{"content.xml", content_doc("", "")}});
  auto truncated = read_ods(std::string_view(whole).substr(0, whole.size() / 2));
  ASSERT_FALSE(truncated.ok());
  EXPECT_TRUE(truncated.error().message().starts_with("ZIP/XML error: "));

  auto empty = read_ods(package({{"content.xml", content_doc("", "")}}));
  ASSERT_TRUE(empty.ok());
  ASSERT_EQ(empty->sheets.size(), 1u);
  EXPECT_EQ(empty->sheets[0].id, "sheet-1");
  EXPECT_EQ(empty->sheets[0].name, "Sheet1");

  auto unnamed = parse_ok(content_doc("", "<table:table table:name=\"A\"/><table:table></table:table><table:table></table:table>"));
  ASSERT_EQ(unnamed.sheets.size(), 2u);  // a self-closing table is no table start
  EXPECT_EQ(unnamed.sheets[0].name, "Sheet1");
  EXPECT_EQ(unnamed.sheets[1].name, "Sheet2");
  EXPECT_EQ(unnamed.sheets[1].id, "sheet-2");
}

TEST(OdsReader, CellValuesByType) {
  struct Case {
    const char* what;
    std::string cell;
    std::optional<CellValue> value;  // nothing: no entry
    std::string raw;
  };
  const Case cases[] = {
      {"value attribute wins over shown text", R"~(<table:table-cell office:value-type="float" office:value="3.5"><text:p>3,50</text:p></table:table-cell>)~",
       CellValue::from_number(3.5), "3.5"},
      {"shown text when no value", R"~(<table:table-cell office:value-type="float"><text:p> 12 </text:p></table:table-cell>)~",
       CellValue::from_number(12), "12"},
      {"plus sign accepted", R"~(<table:table-cell office:value-type="percentage" office:value="+0.25"/>)~",
       CellValue::from_number(0.25), "0.25"},
      {"unreadable float, no style", R"~(<table:table-cell office:value-type="float"><text:p>abc</text:p></table:table-cell>)~",
       std::nullopt, ""},
      {"infinity is unreadable", R"~(<table:table-cell office:value-type="float" office:value="inf"><text:p>x</text:p></table:table-cell>)~",
       std::nullopt, ""},
      {"boolean without value", R"~(<table:table-cell office:value-type="boolean"><text:p>TRUE</text:p></table:table-cell>)~",
       CellValue::from_bool(false), "FALSE"},
      {"value at full precision", R"~(<table:table-cell office:value-type="float" office:value="4.0000001"><text:p>4</text:p></table:table-cell>)~",
       CellValue::from_number(4.0000001), "4.0000001"},
      {"tiny value", R"~(<table:table-cell office:value-type="float" office:value="1E-10"><text:p>0</text:p></table:table-cell>)~",
       CellValue::from_number(1e-10), "1e-10"},
      {"date as its serial", R"~(<table:table-cell office:value-type="date" office:date-value="2024-01-02"><text:p>02.01.2024</text:p></table:table-cell>)~",
       CellValue::from_number(45293), "45293"},
      {"date and time", R"~(<table:table-cell office:value-type="date" office:date-value="1899-12-30T18:00:00"/>)~",
       CellValue::from_number(0.75), "0.75"},
      // The day keeps the serial the date functions give it: DATE(1900,1,15) is 16.
      {"day before 1900", R"~(<table:table-cell office:value-type="date" office:date-value="1899-12-29"/>)~",
       CellValue::from_number(-1), "-1"},
      {"date before March 1900", R"~(<table:table-cell office:value-type="date" office:date-value="1900-01-15"/>)~",
       CellValue::from_number(16), "16"},
      {"last day of February 1900", R"~(<table:table-cell office:value-type="date" office:date-value="1900-02-28T12:00:00"/>)~",
       CellValue::from_number(60.5), "60.5"},
      {"first day of March 1900", R"~(<table:table-cell office:value-type="date" office:date-value="1900-03-01"/>)~",
       CellValue::from_number(61), "61"},
      {"time", R"~(<table:table-cell office:value-type="time" office:time-value="PT36H00M00S"><text:p>36:00:00</text:p></table:table-cell>)~",
       CellValue::from_number(1.5), "1.5"},
      {"unreadable date keeps its text", R"~(<table:table-cell office:value-type="date" office:date-value="2024-02-30"><text:p>30.02.2024</text:p></table:table-cell>)~",
       CellValue::from_text("30.02.2024"), "30.02.2024"},
      {"paragraphs are lines", R"~(<table:table-cell office:value-type="string"><text:p>a</text:p><text:p>b</text:p></table:table-cell>)~",
       CellValue::from_text("a\nb"), "a\nb"},
      {"line break", R"~(<table:table-cell office:value-type="string"><text:p>Split<text:line-break/>Line</text:p></table:table-cell>)~",
       CellValue::from_text("Split\nLine"), "Split\nLine"},
      {"spaces, tabs and entities", R"~(<table:table-cell office:value-type="string"><text:p>a <text:s text:c="2"/>b<text:tab/>&amp;<text:span>c</text:span></text:p></table:table-cell>)~",
       CellValue::from_text("a   b\t&c"), "a   b\t&c"},
      {"style without known property", R"~(<table:table-cell table:style-name="ce3" office:value-type="string"/>)~",
       std::nullopt, ""},
      {"vertical alignment alone, no value", R"~(<table:table-cell table:style-name="ce2"/>)~", CellValue{}, ""},
      {"known style, no value", R"~(<table:table-cell table:style-name="ce1"/>)~", CellValue{}, ""},
      {"formula", R"~(<table:table-cell table:formula="of:=SUM([.B1:.C1])" office:value-type="float" office:value="9"><text:p>9</text:p></table:table-cell>)~",
       CellValue::from_number(9), "=SUM(B1:C1)"},
  };
  for (const Case& c : cases) {
    Sheet s = one_sheet(kStyles, "<table:table-row>" + c.cell + "</table:table-row>");
    const auto* e = cell_at(s, 0, 0);
    if (!c.value) {
      EXPECT_EQ(e, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.what;
    EXPECT_EQ(e->value, *c.value) << c.what;
    EXPECT_EQ(e->raw, c.raw) << c.what;
  }
  // Dates and times without a format of their own show as such.
  Sheet dated = one_sheet(kStyles,
                          R"~(<table:table-row><table:table-cell office:value-type="date" office:date-value="2024-01-02"/>)~"
                          R"~(<table:table-cell office:value-type="date" office:date-value="2024-01-02T06:00:00"/>)~"
                          R"~(<table:table-cell table:style-name="ce1" office:value-type="time" office:time-value="PT1H"/></table:table-row>)~");
  const char* codes[] = {"yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "[hh]:mm:ss"};
  for (std::uint32_t col = 0; col < 3; ++col) {
    const auto* e = cell_at(dated, 0, col);
    ASSERT_TRUE(e && e->style && e->style->format_code) << col;
    EXPECT_EQ(*e->style->format_code, codes[col]);
  }
  EXPECT_TRUE(cell_at(dated, 0, 2)->style->bold);
}

TEST(OdsReader, VerticalAlignment) {
  const struct {
    const char* value;
    std::optional<CellVAlign> want;
  } cases[] = {{"top", CellVAlign::Top}, {"middle", CellVAlign::Middle}, {"bottom", CellVAlign::Bottom}, {"automatic", std::nullopt}};
  for (const auto& c : cases) {
    const std::string styles = std::string("<style:style style:name=\"v\" style:family=\"table-cell\"><style:table-cell-properties "
                                           "style:vertical-align=\"") + c.value + "\"/><style:text-properties fo:font-weight=\"bold\"/></style:style>";
    Sheet s = one_sheet(styles, R"~(<table:table-row><table:table-cell table:style-name="v" office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>)~");
    const auto* e = cell_at(s, 0, 0);
    ASSERT_TRUE(e && e->style) << c.value;
    EXPECT_EQ(e->style->v_align, c.want) << c.value;
  }
}

// A cell style names its font by a declared face; the face's family is the font (LibreOffice
// names a second face of one family "Calibri1").
TEST(OdsReader, FontNamesAreTheirFacesFamilies) {
  struct Case {
    const char* props;
    std::optional<std::string> family;
  };
  const Case cases[] = {
      {"style:font-name=\"Calibri1\"", "Calibri"},
      {"style:font-name=\"Sans\"", "Liberation Sans"},
      {"style:font-name=\"Undeclared\"", "Undeclared"},
      {"style:font-name=\"Calibri1\" fo:font-family=\"Calibri\"", "Calibri"},
      {"style:font-name=\"Calibri1\" fo:font-family=\"Georgia\"", "Calibri"},
  };
  for (const Case& c : cases) {
    const std::string styles = std::string("<office:font-face-decls><style:font-face style:name=\"Calibri1\" svg:font-family=\"Calibri\"/>"
                                           "<style:font-face style:name=\"Sans\" svg:font-family=\"&apos;Liberation Sans&apos;\"/></office:font-face-decls>"
                                           "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties ") +
                               c.props + "/></style:style>";
    const Sheet s = one_sheet(styles, "<table:table-row><table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" office:value=\"1\"/></table:table-row>");
    ASSERT_EQ(s.cells.size(), 1u) << c.props;
    ASSERT_TRUE(s.cells[0].style) << c.props;
    EXPECT_EQ(s.cells[0].style->font_family, c.family) << c.props;
  }
}

// Spans naming text styles keep their looks as runs, each run with the whole font; spans that
// change nothing, comments' spans and texts that would not read back the same keep none.
TEST(OdsReader, SpansOfACellKeptAsRuns) {
  constexpr std::string_view styles =
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties style:text-position=\"super 58%\"/></style:style>"
      "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties fo:color=\"#ff0000\"/></style:style>"
      "<style:style style:name=\"T3\" style:family=\"text\"/>"
      "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\" fo:font-size=\"12pt\"/></style:style>";
  const struct {
    const char* cell;
    const char* text;
    const char* runs;  // empty for none
  } cases[] = {
      {"<text:p>x<text:span text:style-name=\"T1\">2</text:span></text:p>", "x2",
       "<r><rPr></rPr><t xml:space=\"preserve\">x</t></r><r><rPr><vertAlign val=\"superscript\"/></rPr><t xml:space=\"preserve\">2</t></r>"},
      // The cell's font under the runs.
      {"<text:p><text:span text:style-name=\"T2\">red</text:span> <text:s text:c=\"2\"/>x</text:p>", "red   x",
       "<r><rPr><b/><color rgb=\"FFFF0000\"/><sz val=\"12\"/></rPr><t xml:space=\"preserve\">red</t></r>"
       "<r><rPr><b/><sz val=\"12\"/></rPr><t xml:space=\"preserve\">   x</t></r>"},
      // A span over two paragraphs' worth of text: the line break stays in its run.
      {"<text:p>a</text:p><text:p><text:span text:style-name=\"T1\">b</text:span></text:p>", "a\nb",
       "<r><rPr><b/><sz val=\"12\"/></rPr><t xml:space=\"preserve\">a\n</t></r>"
       "<r><rPr><b/><sz val=\"12\"/><vertAlign val=\"superscript\"/></rPr><t xml:space=\"preserve\">b</t></r>"},
      // The inner span's look, the outer one's text around it in the cell's.
      {"<text:p><text:span text:style-name=\"T2\">a<text:span text:style-name=\"T1\">b</text:span></text:span></text:p>", "ab",
       "<r><rPr><b/><sz val=\"12\"/></rPr><t xml:space=\"preserve\">a</t></r>"
       "<r><rPr><b/><sz val=\"12\"/><vertAlign val=\"superscript\"/></rPr><t xml:space=\"preserve\">b</t></r>"},
      {"<text:p><text:span text:style-name=\"T3\">same</text:span></text:p>", "same", ""},
      {"<text:p><text:span text:style-name=\"Missing\">same</text:span></text:p>", "same", ""},
      {"<office:annotation><text:p><text:span text:style-name=\"T1\">note</text:span></text:p></office:annotation><text:p>cell</text:p>",
       "cell", ""},
      {"<text:p>_x0041_<text:span text:style-name=\"T1\">2</text:span></text:p>", "_x0041_2", ""},
  };
  for (const auto& c : cases) {
    // The first case's cell has no style of its own: its runs carry no font.
    const bool plain = std::string_view(c.text) == "x2";
    const Sheet s = one_sheet(styles, std::string("<table:table-row><table:table-cell") +
                                          (plain ? "" : " table:style-name=\"ce1\"") + " office:value-type=\"string\">" +
                                          c.cell + "</table:table-cell></table:table-row>");
    ASSERT_EQ(s.cells.size(), 1u) << c.cell;
    EXPECT_EQ(s.cells[0].value, CellValue::from_text(c.text)) << c.cell;
    const auto runs = s.rich_text.find("0:0");
    EXPECT_EQ(runs == s.rich_text.end() ? "" : runs->second, c.runs) << c.cell;
  }
  // Every copy of a repeated cell in a repeated row shows them.
  const Sheet s = one_sheet(styles, "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"2\" "
                                    "office:value-type=\"string\"><text:p>x<text:span text:style-name=\"T1\">2</text:span></text:p>"
                                    "</table:table-cell></table:table-row>");
  EXPECT_EQ(s.cells.size(), 4u);
  for (const char* key : {"0:0", "0:1", "1:0", "1:1"}) EXPECT_TRUE(s.rich_text.contains(key)) << key;
}

// Drawing shapes are kept with the automatic styles they name, on the sheet or in their cell;
// their words are none of the cell's text. Pictures' frames are not shapes.
TEST(OdsReader, DrawingShapesKeptWithTheirStyles) {
  constexpr std::string_view styles =
      "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties draw:fill-color=\"#ffcc00\"/></style:style>"
      "<style:style style:name=\"P1\" style:family=\"paragraph\"/>";
  const Sheet s = one_sheet(
      styles,
      "<table:shapes><draw:custom-shape draw:style-name=\"gr1\" draw:text-style-name=\"P1\"><text:p>Star</text:p></draw:custom-shape>"
      "<draw:frame draw:name=\"Box\"><draw:text-box><text:p>Words</text:p></draw:text-box></draw:frame>"
      "<draw:frame draw:name=\"Pic\"><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame></table:shapes>"
      "<table:table-row><table:table-cell/><table:table-cell office:value-type=\"string\"><text:p>B1"
      "<draw:line draw:style-name=\"gr1\"/></text:p><draw:ellipse draw:style-name=\"gr9\"><text:p>Dot</text:p></draw:ellipse>"
      "</table:table-cell></table:table-row>");
  ASSERT_EQ(s.ods_shapes.size(), 4u);
  const struct {
    const char* starts;
    std::string styles;
    std::optional<std::uint32_t> row, col;
  } expected[] = {
      {"<draw:custom-shape draw:style-name=\"gr1\"", std::string(styles), std::nullopt, std::nullopt},
      {"<draw:frame draw:name=\"Box\"><draw:text-box>", "", std::nullopt, std::nullopt},
      {"<draw:line draw:style-name=\"gr1\"/>", std::string(styles.substr(0, styles.find("<style:style", 1))), 0, 1},
      {"<draw:ellipse draw:style-name=\"gr9\"><text:p>Dot</text:p></draw:ellipse>", "", 0, 1},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_TRUE(s.ods_shapes[i].xml.starts_with(expected[i].starts)) << s.ods_shapes[i].xml;
    EXPECT_EQ(s.ods_shapes[i].styles, expected[i].styles) << i;
    EXPECT_EQ(s.ods_shapes[i].row, expected[i].row) << i;
    EXPECT_EQ(s.ods_shapes[i].col, expected[i].col) << i;
  }
  EXPECT_TRUE(s.ods_shapes[0].xml.ends_with("</draw:custom-shape>"));
  ASSERT_NE(cell_at(s, 0, 1), nullptr);
  EXPECT_EQ(cell_at(s, 0, 1)->value, CellValue::from_text("B1"));
}

TEST(OdsReader, StylesCommentsAndMerges) {
  Sheet s = one_sheet(
      kStyles,
      R"~(<table:table-row><table:table-cell table:style-name="ce1" office:value-type="string"><office:annotation><dc:creator>x</dc:creator><text:p>a</text:p><text:p>b</text:p></office:annotation><text:p>t</text:p></table:table-cell></table:table-row>)~"
      R"~(<table:table-row><table:table-cell><office:annotation office:display="true"><text:p>c</text:p></office:annotation></table:table-cell><table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="2" office:value-type="float" office:value="1"/><table:covered-table-cell/><table:table-cell office:value-type="float" office:value="2"/></table:table-row>)~"
      R"~(<table:table-row><table:table-cell/><table:covered-table-cell table:number-columns-repeated="2"></table:covered-table-cell><table:table-cell office:value-type="float" office:value="3"/></table:table-row>)~");
  const auto* a1 = cell_at(s, 0, 0);
  ASSERT_NE(a1, nullptr);
  ASSERT_TRUE(a1->style);
  EXPECT_TRUE(a1->style->bold);
  EXPECT_EQ(s.comments.at("0:0"), "a\nb");
  EXPECT_EQ(s.comment_authors.at("0:0"), "x");
  // Only the second shows at all times.
  EXPECT_EQ(s.shown_comments, (std::map<std::string, bool>{{"1:0", true}}));
  ASSERT_EQ(s.merges.size(), 1u);
  EXPECT_EQ(s.merges[0], (MergedRange{1, 1, 2, 2}));
  ASSERT_NE(cell_at(s, 1, 3), nullptr);
  EXPECT_EQ(cell_at(s, 1, 3)->value, CellValue::from_number(2));
  ASSERT_NE(cell_at(s, 2, 3), nullptr);
  EXPECT_EQ(cell_at(s, 2, 3)->value, CellValue::from_number(3));
}

// Rows styled as a whole: by their default cell style, or as LibreOffice writes them, by a style
// repeated over every place left to the row's end; their empty cells show it, the default style
// too where columns have a style of their own.
TEST(OdsReader, RowsStyledAsAWhole) {
  using velmora_model::calc::RowRun;
  const auto bold = one_sheet(kStyles, R"(<table:table-row><table:table-cell table:style-name="ce1"/></table:table-row>)");
  ASSERT_FALSE(bold.cells.empty());
  const auto style = *bold.cells[0].style;
  struct Case {
    const char* name;
    const char* rows;
    std::vector<RowRun> want;
    std::size_t cells;
  };
  const Case cases[] = {
      {"a default cell style, repeated", R"(<table:table-row/><table:table-row table:default-cell-style-name="ce1" table:number-rows-repeated="3"><table:table-cell/></table:table-row>)",
       {{1, 3, style}}, 0},
      {"a default cell style on a row with a value",
       R"(<table:table-row table:default-cell-style-name="ce1"><table:table-cell/><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)",
       {{0, 0, style}}, 1},
      {"the default style is none", R"(<table:table-row table:default-cell-style-name="Default"><table:table-cell/></table:table-row>)", {}, 0},
      {"a style to the row's end", R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:style-name="ce1" table:number-columns-repeated="2"/><table:table-cell table:style-name="ce1" office:value-type="float" office:value="1"/><table:table-cell table:style-name="ce1" table:number-columns-repeated="16381"/></table:table-row>)",
       {{0, 1, style}}, 2},
      // The default style given that way keeps styled columns' style off the row, and is nothing else.
      {"the default style to the row's end, over styled columns",
       R"(<table:table-column table:default-cell-style-name="ce1" table:number-columns-repeated="16384"/><table:table-row table:number-rows-repeated="2"><table:table-cell table:style-name="Default" table:number-columns-repeated="16384"/></table:table-row>)",
       {{0, 1, CellStyle{}}}, 0},
      {"the default style to the row's end", R"(<table:table-row><table:table-cell table:style-name="Default" table:number-columns-repeated="16384"/></table:table-row>)", {}, 0},
      {"older sheets end at 1024 columns", R"(<table:table-row><table:table-cell table:style-name="ce1" table:number-columns-repeated="1024"/></table:table-row>)",
       {{0, 0, style}}, 0},
      // An unstyled place before it, or a style that stops short, styles no whole row.
      {"a gap before it", R"(<table:table-row><table:table-cell/><table:table-cell table:style-name="ce1" table:number-columns-repeated="16383"/></table:table-row>)",
       {}, 1},
      {"stopping short", R"(<table:table-row><table:table-cell table:style-name="ce1" table:number-columns-repeated="300"></table:table-cell></table:table-row>)", {}, 256},
  };
  for (const Case& c : cases) {
    const Sheet s = one_sheet(kStyles, c.rows);
    EXPECT_EQ(s.row_runs, c.want) << c.name;
    EXPECT_EQ(s.cells.size(), c.cells) << c.name;
  }
}

TEST(OdsReader, RepeatsMoveCursorsByTheirWholeValue) {
  // Start-tag and self-closing value cells fill every column they repeat over.
  Sheet cells = one_sheet(kStyles,
                          R"~(<table:table-row><table:table-cell table:number-columns-repeated="3" office:value-type="float" office:value="0"><text:p>0</text:p></table:table-cell>)~"
                          R"~(<table:table-cell table:number-columns-repeated="300" office:value-type="float" office:value="7"/>)~"
                          R"~(<table:table-cell table:style-name="ce1" table:number-columns-repeated="5"/>)~"
                          R"~(<table:table-cell table:number-columns-repeated="2000"/><table:table-cell office:value-type="string"><text:p>end</text:p></table:table-cell></table:table-row>)~");
  EXPECT_EQ(cells.cells.size(), 3u + 300u + 1u + 1u);
  ASSERT_NE(cell_at(cells, 0, 302), nullptr);
  ASSERT_NE(cell_at(cells, 0, 303), nullptr);
  EXPECT_EQ(cell_at(cells, 0, 304), nullptr);
  ASSERT_NE(cell_at(cells, 0, 2308), nullptr);
  EXPECT_EQ(cell_at(cells, 0, 2308)->value, CellValue::from_text("end"));

  // A repeated row gives its value cells on each row; the next row follows the whole run.
  Sheet rows = one_sheet(kStyles,
                         R"~(<table:table-row table:number-rows-repeated="3"><table:table-cell office:value-type="float" office:value="4"/><table:table-cell table:style-name="ce1"/></table:table-row>)~"
                         R"~(<table:table-row table:number-rows-repeated="1995"><table:table-cell/></table:table-row>)~"
                         R"~(<table:table-row><table:table-cell office:value-type="float" office:value="5"/></table:table-row>)~");
  for (std::uint32_t r = 0; r < 3; ++r) ASSERT_NE(cell_at(rows, r, 0), nullptr) << r;
  ASSERT_NE(cell_at(rows, 0, 1), nullptr);
  EXPECT_EQ(cell_at(rows, 1, 1), nullptr);
  ASSERT_NE(cell_at(rows, 1998, 0), nullptr);
  EXPECT_EQ(cell_at(rows, 1998, 0)->value, CellValue::from_number(5));

  // Trailing filler of real files costs nothing; cursors saturate at the last index.
  Sheet filler = one_sheet(kStyles,
                           R"~(<table:table-row table:number-rows-repeated="4294967295"><table:table-cell table:style-name="ce1" table:number-columns-repeated="4294967295"/></table:table-row>)~"
                           R"~(<table:table-row table:number-rows-repeated="4294967295"><table:table-cell table:number-columns-repeated="4294967295"/><table:table-cell office:value-type="float" office:value="1" table:number-columns-spanned="9"/></table:table-row>)~");
  // The styled filler styles every row of the sheet as a whole.
  ASSERT_EQ(filler.cells.size(), 1u);
  EXPECT_EQ(filler.cells[0].row, UINT32_MAX);
  EXPECT_EQ(filler.cells[0].col, UINT32_MAX);
  ASSERT_EQ(filler.row_runs.size(), 1u);
  EXPECT_EQ(std::tie(filler.row_runs[0].start_row, filler.row_runs[0].end_row), std::tuple(0u, 1'048'575u));
  EXPECT_EQ(filler.merges[0].end_col, UINT32_MAX);
}

TEST(OdsReader, CellBudgetFailsBeforeAllocating) {
  // Repeats of cells holding values come out of a budget of a column's worth (or one per byte
  // of a larger content.xml), checked before any copy; empty and style-only runs cost nothing.
  const struct {
    std::string rows;
    std::string message;
  } hostile[] = {
      {R"~(<table:table-row><table:table-cell table:number-columns-repeated="4000000000" office:value-type="float" office:value="1"/></table:table-row>)~",
       "into 3999999999 more cells"},
      {R"~(<table:table-row table:number-rows-repeated="2000000"><table:table-cell table:number-columns-repeated="6" office:value-type="float" office:value="1"/></table:table-row>)~",
       "into 11999994 more cells"},
      // A filled row repeated to the end of the sheet, as in a small file seen in the wild.
      {R"~(<table:table-row table:number-rows-repeated="1048576"><table:table-cell office:value-type="float" office:value="1"/><table:table-cell table:formula="of:=[.A1]*2"/></table:table-row>)~",
       "into 2097150 more cells"},
  };
  for (const auto& [rows, message] : hostile) {
    auto r = parse_ods_content(content_doc("", std::string("<table:table table:name=\"S\">") + rows + "</table:table>"));
    ASSERT_FALSE(r.ok()) << rows;
    EXPECT_TRUE(r.error().message().starts_with("Malformed ODF document: sheet \"S\" repeats cells that hold values " + message +
                                                "; a content.xml of "))
        << r.error().message();
  }
  // A content.xml past ten million bytes may repeat that many, and then meets the cell cap.
  const std::string padding = "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
                              std::string(11'000'000, 'p') + "</text:p></table:table-cell></table:table-row>";
  auto capped = parse_ods_content(content_doc(
      "", "<table:table>" + padding +
              R"~(<table:table-row><table:table-cell table:number-columns-repeated="10500000" office:value-type="float" office:value="1"/></table:table-row></table:table>)~"));
  ASSERT_FALSE(capped.ok());
  EXPECT_EQ(capped.error().message(), "Malformed ODF document: content.xml has more than 10000000 cells");
  // Few cells, each a copy of a long text: the copies are counted before they are made.
  const std::string text(1200, 'x');
  const std::string long_text[] = {
      R"~(<table:table-row><table:table-cell table:number-columns-repeated="999999" office:value-type="string"><text:p>)~" + text + "</text:p></table:table-cell></table:table-row>",
      R"~(<table:table-row table:number-rows-repeated="999999"><table:table-cell table:formula="of:=LEN(&quot;)~" + text + R"~(&quot;)" office:value-type="float" office:value="1200"/></table:table-row>)~",
  };
  for (const std::string& rows : long_text) {
    auto r = parse_ods_content(content_doc("", "<table:table>" + rows + "</table:table>"));
    ASSERT_FALSE(r.ok()) << rows.substr(0, 80);
    EXPECT_EQ(r.error().message(), "Malformed ODF document: content.xml has more than 1073741824 bytes of cell text");
  }
  // Empty and style-only runs of any length, and a value row repeated within the budget.
  auto fine = parse_ods_content(content_doc(
      kStyles, R"~(<table:table><table:table-row table:number-rows-repeated="1000"><table:table-cell office:value-type="float" office:value="2"/></table:table-row>)~"
               R"~(<table:table-row table:number-rows-repeated="2147483648"><table:table-cell table:style-name="ce1" table:number-columns-repeated="2147483648"/></table:table-row>)~"
               R"~(<table:table-row table:number-rows-repeated="2147483648"/></table:table>)~"));
  ASSERT_TRUE(fine.ok()) << fine.error().message();
  EXPECT_NE(cell_at(fine->sheets[0], 999, 0), nullptr);
}

TEST(OdsReader, SizesAndHiddenRunsKeepTheirBounds) {
  Sheet s = one_sheet(kStyles,
                      R"~(<table:table-column table:style-name="co1" table:visibility="collapse" table:number-columns-repeated="1000000000"/>)~"
                      R"~(<table:table-row table:style-name="ro1" table:number-rows-repeated="64"><table:table-cell/></table:table-row>)~"
                      R"~(<table:table-row table:style-name="ro1" table:number-rows-repeated="65"><table:table-cell/></table:table-row>)~"
                      R"~(<table:table-row table:visibility="collapse" table:number-rows-repeated="100000"/>)~"
                      R"~(<table:table-row table:visibility="collapse" table:number-rows-repeated="100000"/>)~");
  EXPECT_EQ(s.row_heights.size(), 64u);
  EXPECT_EQ(s.row_heights.at(0), 48.0);
  EXPECT_EQ(s.hidden_cols.size(), 256u);
  EXPECT_EQ(s.hidden_rows.size(), 2000u);
  EXPECT_EQ(s.hidden_rows.front(), 129u);
  EXPECT_EQ(s.hidden_rows[1000], 100129u);
}

TEST(OdsReader, RulesValidationsAndNames) {
  auto c = parse_ok(content_doc(
      kStyles,
      R"~(<table:content-validations><table:content-validation table:name="v1" table:condition="of:cell-content-is-in-list(&quot;Yes&quot;;&quot;No&quot;)"/><table:content-validation table:name="v2" table:condition="of:cell-content-is-whole-number()"/></table:content-validations>)~"
      R"~(<table:table table:name="S"><table:table-row table:number-rows-repeated="1"/>)~"
      R"~(<table:table-row><table:table-cell table:number-columns-repeated="2"/><table:table-cell table:content-validation-name="v1"/></table:table-row><table:table-row table:number-rows-repeated="2"/>)~"
      R"~(<table:table-row><table:table-cell table:number-columns-repeated="2"/><table:table-cell table:content-validation-name="v1"/><table:table-cell table:content-validation-name="v2"/></table:table-row>)~"
      R"~(<calcext:conditional-formats><calcext:conditional-format calcext:target-range-address="S.A1:S.B3"><calcext:condition calcext:apply-style-name="hi" calcext:value="between(1,10)"/><calcext:condition calcext:apply-style-name="nofill" calcext:value="&gt;5"/><calcext:condition calcext:apply-style-name="hi" calcext:value="&lt;&gt;5"/><calcext:condition calcext:apply-style-name="hi" calcext:value="!=5"/><calcext:condition calcext:apply-style-name="Accent" calcext:value="=1"/></calcext:conditional-format></calcext:conditional-formats>)~"
      R"~(</table:table><table:named-expressions><table:named-range table:name="Rng" table:cell-range-address="$S.$A$1:.$B$5"/><table:named-expression table:name=" Twice " table:expression="of:=[.A1]*2"/></table:named-expressions>)~"));
  ASSERT_EQ(c.sheets.size(), 1u);
  const Sheet& s = c.sheets[0];
  // The two cells that name the list, not the rows between them.
  ASSERT_EQ(s.data_validations.size(), 2u);
  EXPECT_EQ(s.data_validations[0].id, "dv-1");
  EXPECT_EQ(s.data_validations[0].range, (MergedRange{1, 2, 1, 2}));
  EXPECT_EQ(s.data_validations[1].range, (MergedRange{4, 2, 4, 2}));
  EXPECT_EQ(s.data_validations[0].options, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(s.data_validations[1].options, s.data_validations[0].options);
  // Without messages of its own a rule shows none.
  ASSERT_TRUE(s.data_validations[0].check);
  EXPECT_FALSE(s.data_validations[0].check->show_input);
  EXPECT_FALSE(s.data_validations[0].check->show_error);
  ASSERT_EQ(s.conditional_rules.size(), 2u);
  EXPECT_EQ(s.conditional_rules[0].op, ConditionalOp::Between);
  EXPECT_EQ(s.conditional_rules[0].threshold, "1");
  EXPECT_EQ(s.conditional_rules[0].threshold2, "10");
  EXPECT_EQ(s.conditional_rules[0].fill_color, "#ff0000");
  EXPECT_EQ(s.conditional_rules[0].range, (MergedRange{0, 0, 2, 1}));
  EXPECT_EQ(s.conditional_rules[1].id, "cf-2");
  // A style with a text colour only sets no fill.
  EXPECT_EQ(s.conditional_rules[1].fill_color, "");
  EXPECT_EQ(s.conditional_rules[1].text_color, "#00ff00");
  EXPECT_EQ(c.defined_names, (std::map<std::string, std::string>{{"Rng", "S!$A$1:$B$5"}, {"Twice", "A1*2"}}));
}

// A name's relative references are written from its base cell; they are read as seen from A1,
// wrapping round the sheet, and a workbook's range without a sheet is on the formula's sheet.
TEST(OdsReader, NamesReadFromTheirBaseCell) {
  const struct {
    const char* attributes;
    const char* expected;
  } cases[] = {
      {R"~(table:base-cell-address="$S.$C$5" table:expression="[.A5]*2")~", "XFC1*2"},
      {R"~(table:base-cell-address="$S.$C$5" table:expression="[.$A6]+[.D$1]+[.$B$2]")~", "$A2+B$1+$B$2"},
      {R"~(table:base-cell-address="$&apos;My S&apos;.$B$2" table:expression="of:=SUM([.A1:.C3])")~", "SUM(XFD1048576:B2)"},
      {R"~(table:base-cell-address="$S.$A$1" table:expression="[.B2]")~", "B2"},
      {R"~(table:expression="[.B2]")~", "B2"},
      {R"~(table:base-cell-address="$S.$C$5" table:cell-range-address="$S.A5:.A6")~", "S!XFC1:XFC2"},
      {R"~(table:base-cell-address="$S.$C$5" table:cell-range-address=".D6")~", "B2"},
  };
  for (const auto& c : cases) {
    const bool range = std::string_view(c.attributes).find("cell-range-address") != std::string_view::npos;
    const std::string element = range ? "table:named-range" : "table:named-expression";
    auto parsed = parse_ok(content_doc(kStyles, R"~(<table:table table:name="S"/><table:table table:name="My S"/>)~"
                                                R"~(<table:named-expressions><)~" +
                                                    element + R"~( table:name="N" )~" + c.attributes +
                                                    R"~(/></table:named-expressions>)~"));
    EXPECT_EQ(parsed.defined_names, (std::map<std::string, std::string>{{"N", c.expected}})) << c.attributes;
  }
}

// A validation named by scattered cells holds over those cells, in blocks, and a conditional
// format over several ranges over each of them; nothing between them takes either.
TEST(OdsReader, RulesOverScatteredCells) {
  struct Case {
    const char* what;
    const char* rows;  // the table's rows; "v" names the list
    std::vector<MergedRange> got;
  };
  const char* v = R"~(<table:table-cell table:content-validation-name="v"/>)~";
  const char* blank = "<table:table-cell/>";
  const auto row = [&](std::initializer_list<bool> cells, int repeat = 1) {
    std::string out = "<table:table-row" + (repeat > 1 ? " table:number-rows-repeated=\"" + std::to_string(repeat) + "\"" : std::string()) + ">";
    for (bool named : cells) out += named ? v : blank;
    return out + "</table:table-row>";
  };
  const std::string cases_rows[] = {
      row({true}) + row({false}, 2) + row({true}),
      row({false, true, true}, 3),
      row({false, true, true}) + row({false, true, true}),
      row({false, true, true}) + row({false, true}),
      row({false, true, false, true}),
  };
  const Case cases[] = {
      {"apart in a column", cases_rows[0].c_str(), {{0, 0, 0, 0}, {3, 0, 3, 0}}},
      {"a repeated row", cases_rows[1].c_str(), {{0, 1, 2, 2}}},
      {"rows one after another", cases_rows[2].c_str(), {{0, 1, 1, 2}}},
      {"an L", cases_rows[3].c_str(), {{0, 1, 0, 2}, {1, 1, 1, 1}}},
      {"apart in a row", cases_rows[4].c_str(), {{0, 1, 0, 1}, {0, 3, 0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = parse_ok(content_doc(
        kStyles, std::string(R"~(<table:content-validations><table:content-validation table:name="v" table:condition="of:cell-content-is-in-list(&quot;a&quot;)"/></table:content-validations><table:table table:name="S">)~") +
                     c.rows + "</table:table>"));
    ASSERT_EQ(got.sheets.size(), 1u);
    std::vector<MergedRange> ranges;
    for (const auto& rule : got.sheets[0].data_validations) ranges.push_back(rule.range);
    EXPECT_EQ(ranges, c.got);
  }
  auto formats = parse_ok(content_doc(
      kStyles,
      R"~(<table:table table:name="S"><table:table-row><table:table-cell/></table:table-row><calcext:conditional-formats>)~"
      R"~(<calcext:conditional-format calcext:target-range-address="S.A1:S.A3 'S x'.C1:'S x'.C3 nothing"><calcext:condition calcext:apply-style-name="hi" calcext:value="&gt;5"/></calcext:conditional-format>)~"
      R"~(<calcext:conditional-format calcext:target-range-address="S.B1:S.B2 S.D4"><calcext:color-scale><calcext:color-scale-entry calcext:value="0" calcext:type="minimum" calcext:color="#ff0000"/>)~"
      R"~(<calcext:color-scale-entry calcext:value="0" calcext:type="maximum" calcext:color="#00ff00"/></calcext:color-scale></calcext:conditional-format></calcext:conditional-formats></table:table>)~"));
  ASSERT_EQ(formats.sheets.size(), 1u);
  const Sheet& s = formats.sheets[0];
  ASSERT_EQ(s.conditional_rules.size(), 2u);
  EXPECT_EQ(s.conditional_rules[0].range, (MergedRange{0, 0, 2, 0}));
  EXPECT_EQ(s.conditional_rules[1].range, (MergedRange{0, 2, 2, 2}));
  EXPECT_EQ(s.conditional_rules[1].id, "cf-2");
  ASSERT_EQ(s.scale_rules.size(), 2u);
  EXPECT_EQ(s.scale_rules[0].range, (MergedRange{0, 1, 1, 1}));
  EXPECT_EQ(s.scale_rules[1].range, (MergedRange{3, 3, 3, 3}));
}

// LibreOffice's conditional formats name their named styles by the names those show, which
// differ from the styles' own where an underscore is written out.
TEST(OdsReader, ConditionalStylesByTheNamesTheyShow) {
  const std::string styles =
      R"~(<office:document-styles><office:styles><style:style style:name="Good_5f_1" style:display-name="Good_1" style:family="table-cell">)~"
      R"~(<style:table-cell-properties fo:background-color="#00ff00"/></style:style></office:styles></office:document-styles>)~";
  const std::string content = content_doc(
      "", R"~(<table:table table:name="S"><table:table-row><table:table-cell/></table:table-row><calcext:conditional-formats>)~"
          R"~(<calcext:conditional-format calcext:target-range-address="S.A1:S.A3"><calcext:condition calcext:apply-style-name="Good_1" calcext:value="&gt;5"/>)~"
          R"~(<calcext:condition calcext:apply-style-name="Good_5f_1" calcext:value="&lt;1"/></calcext:conditional-format></calcext:conditional-formats></table:table>)~");
  auto wb = read_ods(package({{"content.xml", content}, {"styles.xml", styles}}));
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  const Sheet& s = wb->sheets[0];
  ASSERT_EQ(s.conditional_rules.size(), 2u);
  EXPECT_EQ(s.conditional_rules[0].fill_color, "#00ff00");
  EXPECT_EQ(s.conditional_rules[1].fill_color, "#00ff00");
}

TEST(OdsReader, SmallParsers) {
  using R = std::tuple<ConditionalOp, std::string, std::optional<std::string>>;
  EXPECT_EQ(parse_ods_cf_condition(" =\"Yes\" "), (R{ConditionalOp::Eq, "\"Yes\"", std::nullopt}));
  EXPECT_EQ(parse_ods_cf_condition("contains-text(\"a\"\"b\")"), (R{ConditionalOp::Contains, "a\"b", std::nullopt}));
  EXPECT_EQ(parse_ods_cf_condition("between(1)"), std::nullopt);
  EXPECT_EQ(parse_ods_validation_list("OF:Cell-Content-Is-In-List(\"a,b\";\" c \";\"\";\"d\"\"e\")"),
            (std::vector<std::string>{"a,b", "c", "d\"e"}));
  EXPECT_EQ(parse_odf_length_px("2.54cm"), 96.0);
  EXPECT_EQ(parse_odf_length_px("12pt"), 16.0);
  EXPECT_EQ(parse_odf_length_px("20000px"), std::nullopt);
  EXPECT_EQ(parse_odf_length_px("1em"), std::nullopt);
  EXPECT_EQ(parse_ods_cell_range_to_merged("'My Sheet'.$C$5:.A2"), (MergedRange{1, 0, 4, 2}));
  for (const auto& [odf, engine] : std::vector<std::pair<std::string, std::string>>{
           {"$A$1", "$A$1"},
           {"$Rates.$B$1", "Rates!$B$1"},
           {"$S.$A$1:.$B$5", "S!$A$1:$B$5"},
           {"$S.$A$1:$S.$B$5", "S!$A$1:$B$5"},
           {"$'My S'.A$1:.$B2", "'My S'!A$1:$B2"},
           {"'My. Sheet'.A1:'My. Sheet'.$B2", "'My. Sheet'!A1:$B2"},
       }) {
    EXPECT_EQ(parse_ods_named_range_addr(odf), engine) << odf;
  }
}

TEST(OdsReader, MalformedXmlKeepsFinishedTables) {
  auto c = parse_ok(content_doc("", R"~(<table:table table:name="Done"><table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row></table:table><table:table table:name="Open"><table:table-row></table:table>)~"));
  ASSERT_EQ(c.sheets.size(), 1u);
  EXPECT_EQ(c.sheets[0].name, "Done");
}

// The other program's password hash behind the keys LibreOffice writes for it, and no hash behind
// any other key: a wrong digest, another algorithm, or a key that is no base64.
TEST(OdsReader, ExcelPasswordsBehindProtectionKeys) {
  constexpr const char* kLegacy = "http://docs.oasis-open.org/office/ns/table/legacy-hash-excel";
  constexpr const char* kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
  const struct {
    const char* key;
    const char* digest;
    const char* digest2;  // null: none
    const char* password;  // null: none found
  } cases[] = {
      {"BMfVQ/9GAnqCB7e3XfaI6KERwLc=", kLegacy, kSha1, "DAA7"},
      {"2qc=", kLegacy, nullptr, "DAA7"},
      {"AMfVQ/9GAnqCB7e3XfaI6KERwLc=", kLegacy, kSha1, nullptr},
      {"BMfVQ/9GAnqCB7e3XfaI6KERwLc=", "http://www.w3.org/2000/09/xmldsig#sha256", nullptr, nullptr},
      {"not base64!", kLegacy, kSha1, nullptr},
  };
  for (const auto& c : cases) {
    velmora_model::calc::SheetProtection p;
    p.key = c.key;
    p.key_digest = c.digest;
    if (c.digest2) p.key_digest2 = c.digest2;
    EXPECT_EQ(detail::excel_password_of_key(p), c.password ? std::optional<std::string>(c.password) : std::nullopt) << c.key;
  }
  EXPECT_EQ(detail::key_of_excel_password("DAA7"), "BMfVQ/9GAnqCB7e3XfaI6KERwLc=");
  EXPECT_EQ(detail::key_of_excel_password("not hex"), std::nullopt);
}

TEST(OdsReader, FrozenPanesFromSettings) {
  std::vector<Sheet> sheets{Sheet::blank("sheet-1", "A"), Sheet::blank("sheet-2", "B")};
  auto entry = [](const char* name, int hm, int hp, int vm, int vp) {
    return std::string("<config:config-item-map-entry config:name=\"") + name + "\">" +
           "<config:config-item config:name=\"HorizontalSplitMode\">" + std::to_string(hm) + "</config:config-item>" +
           "<config:config-item config:name=\"HorizontalSplitPosition\">" + std::to_string(hp) + "</config:config-item>" +
           "<config:config-item config:name=\"VerticalSplitMode\">" + std::to_string(vm) + "</config:config-item>" +
           "<config:config-item config:name=\"VerticalSplitPosition\">" + std::to_string(vp) + "</config:config-item>" +
           "</config:config-item-map-entry>";
  };
  parse_ods_settings("<s><config:config-item-map-named config:name=\"Tables\">" + entry("A", 2, 1, 2, 3) +
                         entry("B", 0, 4, 0, 4) + entry("Nope", 2, 9, 2, 9) + "</config:config-item-map-named></s>",
                     sheets);
  EXPECT_EQ(sheets[0].freeze_cols, 1u);
  EXPECT_EQ(sheets[0].freeze_rows, 3u);
  EXPECT_EQ(sheets[1].freeze_cols, 0u);
  EXPECT_EQ(sheets[1].freeze_rows, 0u);
}

// The scrolled part's first row and column come from the bottom and right panes' positions, kept
// only past the frozen lines.
TEST(OdsReader, PaneScrollFromSettings) {
  std::vector<Sheet> sheets{Sheet::blank("sheet-1", "A"), Sheet::blank("sheet-2", "B")};
  auto entry = [](const char* name, int right, int bottom) {
    auto item = [](const char* key, int v) {
      return std::string("<config:config-item config:name=\"") + key + "\">" + std::to_string(v) + "</config:config-item>";
    };
    return std::string("<config:config-item-map-entry config:name=\"") + name + "\">" + item("HorizontalSplitMode", 2) +
           item("HorizontalSplitPosition", 1) + item("VerticalSplitMode", 2) + item("VerticalSplitPosition", 2) +
           item("PositionRight", right) + item("PositionBottom", bottom) + "</config:config-item-map-entry>";
  };
  parse_ods_settings("<s><config:config-item-map-named config:name=\"Tables\">" + entry("A", 4, 19) + entry("B", 1, 2) +
                         "</config:config-item-map-named></s>",
                     sheets);
  EXPECT_EQ(sheets[0].pane_left_col, 4u);
  EXPECT_EQ(sheets[0].pane_top_row, 19u);
  EXPECT_EQ(sheets[1].pane_left_col, std::nullopt);
  EXPECT_EQ(sheets[1].pane_top_row, std::nullopt);
}

TEST(OdsReader, RecalculatesAndKeepsForeignParts) {
  auto wb = read_ods(package({{"content.xml", content_doc("", R"~(<table:table table:name="S"><table:table-row><table:table-cell office:value-type="float" office:value="2"/><table:table-cell table:formula="of:=[.A1]*3" office:value-type="float" office:value="0"/></table:table-row></table:table>)~")},
                              {"styles.xml", "<x/>"},
                              {"Thumbnails/thumbnail.png", "png"}}));
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  EXPECT_EQ(cell_at(wb->sheets[0], 0, 1)->value, CellValue::from_number(6));
  ASSERT_EQ(wb->passthrough.size(), 1u);
  EXPECT_EQ(wb->passthrough[0].path, "Thumbnails/thumbnail.png");
}

// A matrix formula fills its block; the values under it come back only where it does not. A
// block spanning nothing, or overlapping one before it, is a plain formula, and the open says so.
TEST(OdsReader, MatrixFormulasFillTheirBlocks) {
  std::vector<std::string> warnings;
  auto wb = read_ods(package({{"content.xml", content_doc("", R"~(<table:table table:name="S"><table:table-row>)~"
      R"~(<table:table-cell table:formula="of:=[.C1:.C2]*2" table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="2" office:value-type="float" office:value="2"/>)~"
      R"~(<table:table-cell table:formula="of:=NO.SUCH([.C1])" table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="2" office:value-type="float" office:value="5"/>)~"
      R"~(<table:table-cell office:value-type="float" office:value="1"/>)~"
      R"~(<table:table-cell table:formula="of:=[.C1]" table:number-matrix-columns-spanned="0" table:number-matrix-rows-spanned="1" office:value-type="float" office:value="1"/>)~"
      R"~(<table:table-cell table:formula="of:=[.C1]" table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="2" office:value-type="float" office:value="1"/>)~"
      R"~(</table:table-row><table:table-row>)~"
      R"~(<table:table-cell office:value-type="float" office:value="99"/><table:table-cell office:value-type="float" office:value="6"/>)~"
      R"~(<table:table-cell office:value-type="float" office:value="4"/><table:table-cell/>)~"
      R"~(<table:table-cell table:formula="of:=7" table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1" office:value-type="float" office:value="7"/>)~"
      R"~(</table:table-row></table:table>)~")}}),
                     &warnings);
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  const Sheet& s = wb->sheets[0];
  using velmora_model::calc::MergedRange;
  EXPECT_EQ(s.array_formulas, (std::vector<MergedRange>{{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 4, 1, 4}}));
  EXPECT_EQ(cell_at(s, 1, 0)->value, CellValue::from_number(8));
  EXPECT_EQ(cell_at(s, 0, 1)->value, CellValue::from_number(5));  // kept: served nowhere here
  EXPECT_EQ(cell_at(s, 1, 1)->value, CellValue::from_number(6));  // and its block keeps the file's values
  EXPECT_EQ(cell_at(s, 1, 4)->value, CellValue::from_number(7));
  EXPECT_EQ(warnings, (std::vector<std::string>{velmora_model::common::kept_formulas_warning(1),
                                                velmora_model::common::plain_array_formulas_warning(2)}));
}

}  // namespace
}  // namespace velmora_odf::ods
