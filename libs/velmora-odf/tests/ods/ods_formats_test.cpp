// Number formats, named and default cell styles, and charts: read, written and read back.
#include <gtest/gtest.h>

#include "ods/ods_fixture.h"

namespace velmora_odf::ods {
namespace {

using testing::cell_at;
using testing::content_doc;
using testing::package;
using testing::parse_ok;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellValue;
using velmora_model::calc::ChartKind;
using velmora_model::calc::ChartSpec;

// The format code a cell styled with data style "N1" reads with.
std::optional<std::string> code_through(const std::string& data_styles) {
  // The data styles stand ahead of the cell style c1, which names N1, and one numeric cell uses
  // c1. A code therefore has to pass through both links, data style to cell style and cell style
  // to cell, before it can be returned.
  auto c = parse_ok(content_doc(
      data_styles + R"(<style:style style:name="c1" style:family="table-cell" style:data-style-name="N1"/>)",
      R"(<table:table table:name="S"><table:table-row><table:table-cell table:style-name="c1" office:value-type="float" office:value="1"/></table:table-row></table:table>)"));
  // This marker keeps a lost cell apart from a cell without a format, which gives nullopt. Without
  // it, the cases below that expect nullopt would pass even if the cell had vanished.
  if (c.sheets.empty() || c.sheets[0].cells.empty()) return "<no cell>";
  const auto& style = c.sheets[0].cells[0].style;
  // A cell with no style and a cell whose style has no format code both give nullopt.
  return style ? style->format_code : std::nullopt;
}

// Each code is turned into a data style by the writer and read again through a cell, so writer and
// reader are checked against each other. A mistake both share would go unseen here; the next test
// feeds the reader fixed XML instead.
TEST(OdsNumberFormats, CodesComeBackFromTheDataStylesWeWrite) {
  struct Case {
    std::string code;
    std::optional<std::string> back;  // when it reads back in another spelling
  };
  // An empty second value means the code must return exactly as spelled. Where one is given, the
  // two spellings differ in form: [Red]0.0, for instance, returns with its colour name in
  // capitals.
  const Case cases[] = {
      {"#,##0.00", {}},          {"0.0%", {}},          {"0.00%", {}},        {"₺#,##0.00", {}},
      {"$#,##0.00", {}},         {"€#,##0.00", {}},     {"#,##0 ₺", {}},      {"0.00E+00", {}},
      {"0", {}},                 {"0.00", {}},          {"#,##0", {}},        {"#,###", {}},
      {"0.0#", {}},              {"0.0,,", {}},         {"yyyy-mm-dd", {}},   {"dd.mm.yyyy", {}},
      {"hh:mm", {}},             {"hh:mm:ss", {}},      {"[h]:mm:ss", {}},    {"mmm d, yyyy", {}},
      {"dddd, mmmm dd", {}},     {"m/d/yy h:mm AM/PM", {}},                   {"mm:ss.00", {}},
      {"# ?/?", {}},             {"# ?/16", {}},        {"@", {}},            {"[$USD] #,##0.00", {}},
      {"#,##0.00;[RED]-#,##0.00", {}},                  {"0.00;-0.00;\"zero\"", {}},
      {"[>=100]0;0.0", {}},      {"0;-0;0;@", {}},
      {"#,##0.00 \"kg\"", "#,##0.00\" kg\""},  // the blank joins the quoted text
      {"[$€-407]#,##0.00", {}},  {"[$-409]m/d/yy h:mm AM/PM;@", {}},  {"[$-F800]dddd, mmmm dd, yyyy", {}},
      {"[$$-409]#,##0.00;[RED]-[$$-409]#,##0.00", {}},
      {"[$-0407]d. mmmm yyyy", "[$-407]d. mmmm yyyy"},  // leading zeros name the same locale
      {"[$€-999]#,##0.00", "€#,##0.00"},  // a locale not known is left out
      {"[Red]0.0", "[RED]0.0"},
      {"0\\\"", {}},  // a quote as text comes back escaped
  };
  for (const Case& c : cases) {
    std::string xml = build_ods_data_style("N1", c.code);
    // The writer answers with empty text when it has no data style to offer. The reader would then
    // find no N1, so the loop stops here and names the code.
    ASSERT_FALSE(xml.empty()) << c.code;
    EXPECT_EQ(code_through(xml), c.back.value_or(c.code)) << c.code << "\n" << xml;
  }
  // General and a blank code yield no data style at all, so a caller must be ready for empty text
  // and leave out the reference to it.
  EXPECT_EQ(build_ods_data_style("N1", "General"), "");
  EXPECT_EQ(build_ods_data_style("N1", " "), "");
}

TEST(OdsNumberFormats, DataStylesOfOtherWriters) {
  struct Case {
    const char* what;
    std::string xml;
    std::optional<std::string> code;
  };
  // Sections come from style:map entries. In the case with the sub-style defined last, values of
  // at least 0 go to N1P0, which gives 0, and N1's own body gives (0) for the rest, hence 0;(0).
  // N1P0 follows N1 in the XML, so the reference can be resolved only once both are known. A map
  // naming an absent style is dropped and the body stays, as in 0.0.
  const Case cases[] = {
      {"general number", R"(<number:number-style style:name="N1"><number:number number:min-integer-digits="1"/></number:number-style>)",
       std::nullopt},
      {"boolean", R"(<number:boolean-style style:name="N1"><number:boolean/></number:boolean-style>)", std::nullopt},
      {"decimals without a minimum are fixed", R"(<number:number-style style:name="N1"><number:number number:decimal-places="3" number:min-integer-digits="1"/></number:number-style>)",
       "0.000"},
      {"currency with language, symbol after", R"(<number:currency-style style:name="N1"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text><number:currency-symbol number:language="de" number:country="DE">€</number:currency-symbol></number:currency-style>)",
       "#,##0.00 [$€-407]"},
      {"date with language", R"(<number:date-style style:name="N1" number:language="en" number:country="US"><number:month/><number:text>/</number:text><number:day/></number:date-style>)",
       "[$-409]m/d"},
      {"the language's long date", R"(<number:date-style style:name="N1" number:format-source="language"><number:day-of-week number:style="long"/><number:text>, </number:text><number:month number:style="long" number:textual="true"/><number:text> </number:text><number:day number:style="long"/></number:date-style>)",
       "[$-F800]dddd, mmmm dd"},
      {"LibreOffice's number-and-text code in a language", R"(<number:date-style style:name="N1P0" number:language="en" number:country="US"><number:month/><number:text>/</number:text><number:day/></number:date-style><number:text-style style:name="N1" number:language="en" number:country="US"><number:text-content/><style:map style:condition="value()&lt;=1.7976931348623157E+308" style:apply-style-name="N1P0"/></number:text-style>)",
       "[$-409]m/d;@"},
      {"textual month and weekday", R"(<number:date-style style:name="N1" number:automatic-order="true"><number:day-of-week/><number:text>, </number:text><number:month number:textual="true"/><number:text> </number:text><number:day/></number:date-style>)",
       "ddd, mmm d"},
      {"sub-style defined after its user", R"(<number:number-style style:name="N1"><number:text>(</number:text><number:number number:decimal-places="0" number:min-integer-digits="1"/><number:text>)</number:text><style:map style:condition="value() &gt;= 0" style:apply-style-name="N1P0"/></number:number-style><number:number-style style:name="N1P0"><number:number number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>)",
       "0;(0)"},
      {"missing sub-style keeps the rest", R"(<number:number-style style:name="N1"><number:number number:decimal-places="1" number:min-integer-digits="1"/><style:map style:condition="value()&gt;=0" style:apply-style-name="Nope"/></number:number-style>)",
       "0.0"},
      {"unknown data style name", R"(<number:number-style style:name="N9"><number:number number:decimal-places="1"/></number:number-style>)",
       std::nullopt},
  };
  // The case that defines only N9 still has c1 asking for N1, so the cell must come back without a
  // code rather than with that of some other data style.
  for (const Case& c : cases) EXPECT_EQ(code_through(c.xml), c.code) << c.what;
}

// styles.xml as LibreOffice writes it: a default style (never applied), named styles in a
// chain, a named style with a data style of its own.
constexpr std::string_view kStylesXml = R"(<office:document-styles><office:styles>
<number:number-style style:name="N7"><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/></number:number-style>
<style:default-style style:family="table-cell"><style:text-properties style:font-name="Liberation Sans" fo:font-size="10pt"/></style:default-style>
<style:style style:name="Default" style:family="table-cell"/>
<style:style style:name="Heading" style:family="table-cell" style:parent-style-name="Default"><style:text-properties fo:color="#000000" fo:font-size="24pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Heading_20_1" style:family="table-cell" style:parent-style-name="Heading" style:data-style-name="N7"><style:text-properties fo:font-size="18pt"/></style:style>
<style:style style:name="Quiet" style:family="table-cell" style:parent-style-name="Heading"><style:table-cell-properties fo:background-color="#ffeeaa"/><style:text-properties fo:font-weight="normal"/></style:style>
<style:style style:name="Clear" style:family="table-cell" style:parent-style-name="Quiet"><style:table-cell-properties fo:background-color="transparent"/></style:style>
</office:styles></office:document-styles>)";

// Styles are resolved from three sources here: the cell's own style with its chain of parents, the
// row's default and the column's default. The first table row tests the chain, the second the
// column defaults, the third a row default, and the fourth one repeated cell that crosses columns
// with different defaults.
TEST(OdsStyles, NamedStylesInheritAndColumnsLendTheirs) {
  auto c = parse_ods_content(
      content_doc(
          R"(<style:style style:name="c1" style:family="table-cell" style:parent-style-name="Heading_20_1"><style:text-properties fo:font-style="italic"/></style:style>)"
          R"(<style:style style:name="c2" style:family="table-cell" style:parent-style-name="Default"><style:text-properties fo:color="#008000"/></style:style>)",
          R"(<table:table table:name="S"><table:table-column table:default-cell-style-name="Default"/><table:table-column table:default-cell-style-name="c2" table:number-columns-repeated="2"/><table:table-column table:default-cell-style-name="Default"/>)"
          R"(<table:table-row><table:table-cell table:style-name="Heading_20_1" office:value-type="float" office:value="1"/><table:table-cell table:style-name="c1" office:value-type="string"><text:p>a</text:p></table:table-cell><table:table-cell table:style-name="Quiet" office:value-type="string"><text:p>b</text:p></table:table-cell><table:table-cell table:style-name="Clear" office:value-type="string"><text:p>c</text:p></table:table-cell></table:table-row>)"
          R"(<table:table-row><table:table-cell office:value-type="string"><text:p>plain</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>green</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="string"><text:p>past</text:p></table:table-cell></table:table-row>)"
          R"(<table:table-row table:default-cell-style-name="Heading"><table:table-cell office:value-type="string"><text:p>row</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>row wins</text:p></table:table-cell></table:table-row>)"
          R"(<table:table-row><table:table-cell table:number-columns-repeated="4" office:value-type="string"><text:p>r</text:p></table:table-cell></table:table-row>)"
          R"(<calcext:conditional-formats><calcext:conditional-format calcext:target-range-address="S.A1:S.A1"><calcext:condition calcext:apply-style-name="Quiet" calcext:value="&gt;0"/></calcext:conditional-format></calcext:conditional-formats>)"
          R"(</table:table>)"),
      kStylesXml);
  ASSERT_TRUE(c.ok());
  const Sheet& s = c->sheets.at(0);
  // Three outcomes have to stay apart: no entry, an entry without a style, and a styled entry. The
  // made-up font family stands for the first, so a missing cell cannot pass where nullopt is
  // expected.
  auto style_at = [&](std::uint32_t r, std::uint32_t col) -> std::optional<CellStyle> {
    const CellEntry* e = cell_at(s, r, col);
    if (!e) return CellStyle{.font_family = "<no entry>"};
    return e->style ? std::optional<CellStyle>(*e->style) : std::nullopt;
  };
  // Heading_20_1 takes bold and the colour from Heading, replaces its 24pt with 18pt, and gets 0.0
  // from data style N7. No font family is expected: the default style's Liberation Sans must not
  // leak into the result.
  CellStyle heading1{.bold = true, .font_size_pt = 18, .text_color = "#000000", .format_code = "0.0"};
  EXPECT_EQ(style_at(0, 0), heading1);
  // c1 is an automatic style whose parent is a named one, so the chain runs from content.xml into
  // styles.xml. It adds italic and keeps everything inherited, the number format included.
  CellStyle italic = heading1;
  italic.italic = true;
  EXPECT_EQ(style_at(0, 1), italic);
  // Quiet inherits 24pt and the colour from Heading, while its normal weight cancels the inherited
  // bold. The expected style therefore has bold off, exactly as if it had never been set.
  CellStyle quiet{.font_size_pt = 24, .text_color = "#000000", .fill_color = "#ffeeaa"};
  EXPECT_EQ(style_at(0, 2), quiet);
  // A transparent background in Clear removes the fill inherited from Quiet; the other properties
  // stay.
  quiet.fill_color.reset();
  EXPECT_EQ(style_at(0, 3), quiet);
  // Column 0 lends the style named Default, which sets nothing. The outcome is no style at all,
  // not a style with empty fields.
  EXPECT_EQ(style_at(1, 0), std::nullopt);
  EXPECT_EQ(style_at(1, 1), (CellStyle{.text_color = "#008000"}));
  EXPECT_EQ(cell_at(s, 1, 2), nullptr) << "an empty cell of a styled column makes no entry";
  // The column elements cover columns 0 to 3: one, then two repeated, then one. Column 4 lies past
  // them and has no default to borrow, so its text stays plain.
  EXPECT_EQ(style_at(1, 4), std::nullopt);
  // Column 1 would lend green text through c2, but this row has a default of its own and that one
  // wins. The row's style replaces the column's as a whole; the two are not merged.
  CellStyle heading{.bold = true, .font_size_pt = 24, .text_color = "#000000"};
  EXPECT_EQ(style_at(2, 0), heading);
  EXPECT_EQ(style_at(2, 1), heading);
  // A text repeated over columns of different default styles takes each column's.
  EXPECT_EQ(style_at(3, 0), std::nullopt);
  // One cell element repeated four times covers columns 0 to 3. Columns 1 and 2 take c2 and the
  // outer two stay plain, so the default has to be looked up per column, not once for the repeated
  // run.
  EXPECT_EQ(style_at(3, 1), (CellStyle{.text_color = "#008000"}));
  EXPECT_EQ(style_at(3, 2), (CellStyle{.text_color = "#008000"}));
  EXPECT_EQ(style_at(3, 3), std::nullopt);
  // The rule names Quiet by its style name and receives that style's fill, so conditional formats
  // look up named styles too.
  ASSERT_EQ(s.conditional_rules.size(), 1u);
  EXPECT_EQ(s.conditional_rules[0].fill_color, "#ffeeaa");
}

// styles.xml is read together with content.xml, and here it breaks off inside an element. Parsing
// still succeeds, and what was open at the break must not affect the content: c1 still reads its
// own data style, and the bold of the graphic style gr must not reach a cell.
TEST(OdsStyles, StylesCutShortLeaveNothingOpen) {
  const std::string content = content_doc(
      R"(<number:number-style style:name="N1"><number:number number:decimal-places="2" number:min-integer-digits="1"/></number:number-style>)"
      R"(<style:style style:name="c1" style:family="table-cell" style:data-style-name="N1"/>)"
      R"(<style:style style:name="gr" style:family="graphic"><style:text-properties fo:font-weight="bold"/></style:style>)",
      R"(<table:table table:name="S"><table:table-row><table:table-cell table:style-name="c1" office:value-type="float" office:value="1"/><table:table-cell table:style-name="Open" office:value-type="float" office:value="2"/></table:table-row></table:table>)");
  // The first text ends inside a number format, the second inside a cell style named Open. The
  // second cell asks for Open in both runs: in the first no such style exists, in the second it
  // was never finished, and either way the cell stays unstyled.
  for (const char* styles : {R"(<office:styles><number:number-style style:name="N7"><number:number)",
                             R"(<office:styles><style:style style:name="Open" style:family="table-cell"><x>)"}) {
    auto c = parse_ods_content(content, styles);
    ASSERT_TRUE(c.ok());
    const Sheet& s = c->sheets.at(0);
    // Both the entry and its style are checked before the next line dereferences them.
    ASSERT_TRUE(cell_at(s, 0, 0) && cell_at(s, 0, 0)->style) << styles;
    EXPECT_EQ(cell_at(s, 0, 0)->style->format_code, "0.00") << styles;
    EXPECT_FALSE(cell_at(s, 0, 1)->style) << styles;
  }
}

TEST(OdsCharts, ChartPartsAsCharts) {
  // The title is split over two paragraphs, which must be joined by a single blank: Sales 2024.
  auto chart = [](std::string_view cls, std::string_view plot) {
    return std::string(R"(<office:document-content><office:body><office:chart><chart:chart chart:class=")") +
           std::string(cls) + R"("><chart:title><text:p>Sales</text:p><text:p>2024</text:p></chart:title>)" +
           std::string(plot) + "</chart:chart></office:chart></office:body></office:document-content>";
  };
  // The first series lists two ranges in one attribute, and the second series names C2:C5 again.
  // Together with the categories in A2:A5 they make A2:C5. The plot area's own A1:C9 must not win
  // while there are series, and the axis title must not replace the chart's title. The category
  // address also mixes in $ signs and an end without a sheet name.
  const std::string axis_and_series =
      R"(<chart:plot-area table:cell-range-address="S.A1:S.C9"><chart:axis chart:dimension="x"><chart:title><text:p>Axis</text:p></chart:title><chart:categories table:cell-range-address="S.$A$2:.$A$5"/></chart:axis><chart:series chart:values-cell-range-address="S.B2:S.B5 S.C2:S.C5"/><chart:series chart:values-cell-range-address="S.C2:S.C5"/></chart:plot-area>)";
  struct Case {
    const char* what;
    std::string xml;
    std::string sheet;
    std::optional<ChartKind> kind;
    std::string range;
    // False marks a chart that the model can hold only in part, so the reader must report the loss
    // through its third argument.
    bool whole = true;
  };
  // Ranges are merged only where they touch. Labels in B1 and C1 sit right above their series, so
  // A2:C5 grows to A1:C5, while B and D with C left out between them keep just B2:B5. For the
  // bubble chart, B2:B6 is y and A2:A6 is x, giving A2:B6, and the sizes in C are dropped.
  const Case cases[] = {
      {"bar: series side by side after their categories", chart("chart:bar", axis_and_series), "S", ChartKind::Bar, "A2:C5"},
      {"named series",
       chart("chart:bar", R"(<chart:plot-area><chart:axis chart:dimension="x"><chart:categories table:cell-range-address="S.A2:S.A5"/></chart:axis><chart:series chart:values-cell-range-address="S.B2:S.B5" chart:label-cell-address="S.B1"/><chart:series chart:values-cell-range-address="S.C2:S.C5" chart:label-cell-address="S.C1"/></chart:plot-area>)"),
       "S", ChartKind::Bar, "A1:C5"},
      {"a gap between series keeps the first",
       chart("chart:line", R"(<chart:plot-area><chart:series chart:values-cell-range-address="S.B2:S.B5"/><chart:series chart:values-cell-range-address="S.D2:S.D5"/></chart:plot-area>)"),
       "S", ChartKind::Line, "B2:B5"},
      {"ring as pie, values only",
       chart("chart:ring", R"(<chart:plot-area><chart:series chart:values-cell-range-address="S.B2:S.B5"/></chart:plot-area>)"), "S",
       ChartKind::Pie, "B2:B5"},
      {"scatter x values from the domain",
       chart("chart:scatter", R"(<chart:plot-area><chart:series chart:values-cell-range-address="'My ''S'''.B2:'My ''S'''.B9"><chart:domain table:cell-range-address="'My ''S'''.A2:'My ''S'''.A9"/></chart:series></chart:plot-area>)"),
       "My 'S'", ChartKind::Scatter, "A2:B9"},
      {"bubble as the scatter of its points: y from the first domain over x from the second, sizes left out",
       chart("chart:bubble", R"(<chart:plot-area><chart:series chart:values-cell-range-address="S.C2:S.C6"><chart:domain table:cell-range-address="S.B2:S.B6"/><chart:domain table:cell-range-address="S.A2:S.A6"/></chart:series></chart:plot-area>)"),
       "S", ChartKind::Scatter, "A2:B6"},
      {"plot area when there is no series", chart("chart:line", R"(<chart:plot-area table:cell-range-address="S.D1:S.E4"/>)"), "S",
       ChartKind::Line, "D1:E4"},
      // Kinds the model lacks read as the nearest one, held only in part.
      {"radar as a line chart", chart("chart:radar", axis_and_series), "S", ChartKind::Line, "A2:C5", false},
      {"filled radar as an area chart", chart("chart:filled-radar", axis_and_series), "S", ChartKind::Area, "A2:C5", false},
      {"stock as a bar chart", chart("chart:stock", axis_and_series), "S", ChartKind::Bar, "A2:C5", false},
      {"data on another sheet", chart("chart:area", axis_and_series), "T", std::nullopt, ""},
      {"no range at all", chart("chart:bar", ""), "S", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // The sheet's name is what the addresses are matched against. With T, the ranges on S belong
    // to another sheet and no chart results; the scatter case needs the doubled quotes undone to
    // match My 'S'.
    Sheet sheet = Sheet::blank("s", c.sheet);
    // B1 and C1 hold text above the series columns. The unnamed series are still expected to start
    // at row 2, so text in a cell above does not by itself extend the range.
    for (std::uint32_t col : {1u, 2u}) sheet.cells.push_back({.row = 0, .col = col, .value = CellValue::from_text("North")});
    // It starts out false, so a case that expects true passes only if the reader sets it.
    bool whole = false;
    auto got = parse_ods_chart(c.xml, sheet, &whole);
    // The loop stops on a mismatch because the lines below dereference both optionals. Cases where
    // both are empty end at the continue.
    ASSERT_EQ(got.has_value(), c.kind.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(whole, c.whole) << c.what;
    EXPECT_EQ(got->kind, *c.kind) << c.what;
    EXPECT_EQ(got->data_range, c.range) << c.what;
    EXPECT_EQ(got->title, "Sales 2024") << c.what;
  }
}

// Frames occur in three places here: in table:shapes before the rows, in cells, and in
// table:shapes after the rows. Charts come out in that document order, each placed in pixels from
// the sheet's corner, and what is drawn inside a cell must not become cell content.
TEST(OdsCharts, FramesPlaceChartsAndKeepCellText) {
  const std::string object =
      R"(<office:document-content><office:body><office:chart><chart:chart chart:class="chart:line"><chart:plot-area><chart:series chart:values-cell-range-address="S.B1:S.B3"/></chart:plot-area></chart:chart></office:chart></office:body></office:document-content>)";
  // The link to the object is written with a leading ./ and, for the last one, without it but with
  // a closing slash; both must find the folder. The text box in B1 holds a paragraph and a nested
  // table with the value 9, as bait for the cell reader.
  const std::string content = content_doc(
      R"(<style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="1in"/></style:style>)",
      R"(<table:table table:name="S"><table:shapes><draw:frame svg:x="1in" svg:y="0.5in" svg:width="3in" svg:height="2in"><draw:object xlink:href="./Object 2"/></draw:frame></table:shapes>)"
      R"(<table:table-column table:style-name="co1"/><table:table-row><table:table-cell/><table:table-cell office:value-type="string"><text:p>kept</text:p><draw:frame svg:x="0.25in" svg:y="0in" svg:width="1in" svg:height="1in"><draw:object xlink:href="./Object 1"/><draw:text-box><text:p>not cell text</text:p><table:table><table:table-row><table:table-cell office:value-type="float" office:value="9"/></table:table-row></table:table></draw:text-box></draw:frame></table:table-cell></table:table-row>)"
      R"(<table:table-row><table:table-cell><draw:frame><draw:object xlink:href="./Missing"/></draw:frame></table:table-cell></table:table-row>)"
      R"(<table:shapes><draw:frame svg:x="1e308in" svg:width="1e308in" svg:height="1in"><draw:object xlink:href="Object 3/"/></draw:frame></table:shapes></table:table>)");
  auto wb = read_ods(package({{"content.xml", content},
                              {"Object 1/content.xml", object},
                              {"Object 1/styles.xml", "<x/>"},
                              {"ObjectReplacements/Object 1", "gdi"},
                              {"Object 2/content.xml", object},
                              {"Object 3/content.xml", object},
                              {"Object 4/content.xml", object}}));
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  const Sheet& s = wb->sheets[0];
  // Only B1 has content of its own. Neither the text box's paragraph nor the nested table's 9
  // makes an entry, and the cell holding just a frame makes none either.
  ASSERT_EQ(s.cells.size(), 1u);
  EXPECT_EQ(s.cells[0].value, CellValue::from_text("kept"));
  // Four frames give three charts, since the folder named Missing has no part in the package.
  ASSERT_EQ(s.charts.size(), 3u);
  // An inch counts as 96 pixels, so 1in, 0.5in, 3in and 2in become 96, 48, 288 and 192. The id
  // keeps the folder's name behind kept:, which ties the chart to its preserved object when the
  // workbook is saved.
  EXPECT_EQ(s.charts[0], (ChartSpec{"kept:Object 2", "", ChartKind::Line, "B1:B3", 96, 48, 288, 192}));
  // From the corner of B1: column A is one inch wide.
  EXPECT_EQ(s.charts[1], (ChartSpec{"kept:Object 1", "", ChartKind::Line, "B1:B3", 120, 0, 96, 96}));
  // Sizes beyond any double give the default place and size.
  EXPECT_EQ(s.charts[2], (ChartSpec{"kept:Object 3", "", ChartKind::Line, "B1:B3", 0, 0, 420, 220}));
  // Object 4 is shown by no frame and is still preserved. The comparison depends on order: the
  // replacement image was packed before Object 2 but is expected last, so the list does not follow
  // the package's order.
  std::vector<std::string> kept;
  for (const auto& p : wb->passthrough) kept.push_back(p.path);
  // Each object travels whole, a chart's with its chart.
  EXPECT_EQ(kept, (std::vector<std::string>{"Object 1/content.xml", "Object 1/styles.xml", "Object 2/content.xml",
                                            "Object 3/content.xml", "Object 4/content.xml", "ObjectReplacements/Object 1"}));
}

// A chart object travels as its file had it while its chart is unchanged; a chart removed,
// changed or shown twice leaves no object behind that nothing shows.
TEST(OdsCharts, KeptObjectsGoWhereChartsShowThem) {
  const std::string bar =
      R"(<office:document-content><office:body><office:chart><chart:chart chart:class="chart:bar"><chart:plot-area><chart:series chart:values-cell-range-address="S.A1:S.A3"/></chart:plot-area></chart:chart></office:chart></office:body></office:document-content>)";
  // The first match is the value of chart:class, and 9 is the length of the replaced text. The two
  // objects differ in kind alone and share the range A1:A3.
  const std::string line = std::string(bar).replace(bar.find("chart:bar"), 9, "chart:line");
  const std::string content = content_doc(
      "", R"(<table:table table:name="S"><table:shapes><draw:frame svg:width="3in" svg:height="2in"><draw:object xlink:href="./Object 1"/></draw:frame>)"
          R"(<draw:frame svg:width="3in" svg:height="2in"><draw:object xlink:href="./Object 2"/></draw:frame></table:shapes>)"
          R"(<table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row></table:table>)");
  // Object 1 brings a style part and a replacement image along, so the cases can show that an
  // object's entries stay or go together. Object 9 holds a text document, not a chart, and no
  // frame shows it; it must survive each of the saves below.
  auto read = read_ods(package({{"content.xml", content},
                                {"Object 1/content.xml", bar},
                                {"Object 1/styles.xml", "<x/>"},
                                {"ObjectReplacements/Object 1", "gdi"},
                                {"Object 2/content.xml", line},
                                {"Object 9/content.xml", "<office:document-content><office:body><office:text/></office:body></office:document-content>"}}));
  ASSERT_TRUE(read.ok()) << read.error().message();
  ASSERT_EQ(read->sheets[0].charts.size(), 2u);
  EXPECT_EQ(read->sheets[0].charts[0].id, "kept:Object 1");

  // Each variant is its own copy, so an edit to one leaves the others and the original as read.
  // The charts keep their ids through the edits: the renamed one still claims Object 2, and the
  // doubled one claims Object 1 twice.
  Workbook removed = *read, changed = *read, twice = *read;
  removed.sheets[0].charts.erase(removed.sheets[0].charts.begin());
  changed.sheets[0].charts[1].title = "Renamed";
  twice.sheets[0].charts.push_back(twice.sheets[0].charts[0]);
  // The renamed chart no longer matches what its object says, so it is written anew as Object 3
  // and Object 2 is dropped. With a chart shown twice, the first frame keeps Object 1 and the
  // second gets a new object of its own, so no two frames share a folder. Removing the first chart
  // takes its styles and replacement image with it.
  struct Case {
    const char* what;
    const Workbook* wb;
    std::vector<std::string> objects;  // the objects' entries
    std::vector<std::string> shown;    // the objects the frames show, in order
  } cases[] = {
      {"untouched", &*read,
       {"Object 1/content.xml", "Object 1/styles.xml", "Object 2/content.xml", "Object 9/content.xml", "ObjectReplacements/Object 1"},
       {"./Object 1", "./Object 2"}},
      {"first removed", &removed, {"Object 2/content.xml", "Object 9/content.xml"}, {"./Object 2"}},
      {"second changed", &changed,
       {"Object 1/content.xml", "Object 1/styles.xml", "Object 3/content.xml", "Object 9/content.xml", "ObjectReplacements/Object 1"},
       {"./Object 1", "./Object 3"}},
      {"first shown twice", &twice,
       {"Object 1/content.xml", "Object 1/styles.xml", "Object 2/content.xml", "Object 3/content.xml", "Object 9/content.xml",
        "ObjectReplacements/Object 1"},
       {"./Object 1", "./Object 2", "./Object 3"}},
  };
  for (const Case& c : cases) {
    auto bytes = write_ods(*c.wb);
    ASSERT_TRUE(bytes.ok()) << c.what;
    auto archive = SafeZipArchive::from_bytes_with_limits(*bytes, {});
    ASSERT_TRUE(archive.ok()) << c.what;
    std::vector<std::string> objects;
    for (const auto& [name, entry] : archive->entries()) {
      // The prefix covers both the object folders and ObjectReplacements, so a replacement image
      // left behind would show up in the comparison.
      if (name.starts_with("Object")) objects.push_back(name);
    }
    // Sorting takes the archive's entry order out of the comparison. The frames' links below are
    // left unsorted, because their order is part of what is checked.
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, c.objects) << c.what;
    // If the part is absent this gives empty text, no links are found, and the comparison fails
    // instead of the test crashing.
    const std::string written = archive->get_utf8("content.xml")->value_or("");
    std::vector<std::string> shown;
    // The searched text is 12 characters long, so the link starts at at + 12 and runs to the next
    // quote. Each search resumes one character further on, which is enough to pass the match just
    // handled.
    for (std::size_t at = written.find("xlink:href=\""); at != std::string::npos; at = written.find("xlink:href=\"", at + 1)) {
      shown.push_back(written.substr(at + 12, written.find('"', at + 12) - at - 12));
    }
    EXPECT_EQ(shown, c.shown) << c.what;
    // For the unedited workbook the object must match the source exactly; a chart rebuilt from the
    // model with the same meaning would not do.
    if (c.wb == &*read) EXPECT_EQ(archive->get_bytes("Object 1/content.xml"), bar);
  }
}

// This starts from a workbook built in memory, so nothing in it was shaped by the reader
// beforehand. The saved package is first examined part by part and then read again and compared
// with the model.
TEST(OdsRoundTrip, FormatsAndChartsComeBack) {
  Workbook wb;
  Sheet s = Sheet::blank("sheet-1", "Q 1");
  const char* codes[] = {"#,##0.00", "0.0%", "₺#,##0.00", "yyyy-mm-dd", "#,##0.00;[RED]-#,##0.00"};
  for (std::uint32_t i = 0; i < std::size(codes); ++i) {
    CellEntry e;
    e.row = i;
    e.col = 1;
    // The values fall from 1234.5 through 234.5 and -765.5 to -2765.5, so the last code, with its
    // red section for negatives, sits on a negative number. Only styles are compared after
    // reading, not these values.
    e.value = CellValue::from_number(1234.5 - i * 1000);
    e.raw = e.value.as_display_string();
    CellStyle st;
    st.format_code = codes[i];
    // The first row pairs bold with a format code; the others carry a code alone.
    st.bold = i == 0;
    e.style = st;
    s.cells.push_back(e);
  }
  // The ampersand in the title has to be escaped on writing and restored on reading. The three
  // charts differ in kind, place and size, so a mix-up between them would show.
  s.charts.push_back(ChartSpec{"c", "Totals & more", ChartKind::Bar, "A1:B5", 10, 20, 420, 220});
  s.charts.push_back(ChartSpec{"d", "", ChartKind::Pie, "B1:B5", 0, 0, 300, 300});
  s.charts.push_back(ChartSpec{"e", "xy", ChartKind::Scatter, "A2:B5", 0, 250, 300, 200});
  wb.sheets.push_back(s);
  // A preserved object of another kind keeps its folder name.
  wb.passthrough.push_back({"Object 1/content.xml", "PGEvPg=="});

  auto bytes = write_ods(wb);
  ASSERT_TRUE(bytes.ok());
  auto archive = SafeZipArchive::from_bytes_with_limits(*bytes, {});
  ASSERT_TRUE(archive.ok());
  auto manifest = archive->get_utf8("META-INF/manifest.xml");
  ASSERT_TRUE(manifest.ok() && *manifest);
  // Object 1 is taken by the preserved part, so the three charts are numbered from 2. The manifest
  // has to list each folder itself with the chart media type, besides the content.xml inside it.
  // The search is for literal text and so also fixes the order of the two attributes.
  for (const char* folder : {"Object 2/", "Object 3/", "Object 4/"}) {
    EXPECT_NE((*manifest)->find(std::string("full-path=\"") + folder +
                                "\" manifest:media-type=\"application/vnd.oasis.opendocument.chart\""),
              std::string::npos)
        << folder;
    EXPECT_TRUE(archive->get_bytes(std::string(folder) + "content.xml")) << folder;
  }
  // The preserved part was not overwritten by a chart given the same folder.
  EXPECT_EQ(archive->get_bytes("Object 1/content.xml"), "<a/>");

  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().message();
  const Sheet& b = back->sheets[0];
  // Cells were added one per row from row 0, so i serves both as the row to look up and as the
  // index into the original cells.
  for (std::uint32_t i = 0; i < std::size(codes); ++i) {
    const CellEntry* e = cell_at(b, i, 1);
    ASSERT_TRUE(e && e->style) << i;
    EXPECT_EQ(*e->style, *s.cells[i].style) << codes[i];
  }
  ASSERT_EQ(b.charts.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    ChartSpec expected = s.charts[k];
    // The ids c, d and e do not survive the save; a chart that is read is named after its folder.
    // For k = 0 that is kept:Object 2. All other fields must return unchanged, pixel positions
    // included.
    expected.id = "kept:Object " + std::to_string(k + 2);
    EXPECT_EQ(b.charts[k], expected) << k;
  }
}

}  // namespace
}  // namespace velmora_odf::ods
