#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>

#include "ods/ods_fixture.h"
#include "rule_looks.h"
#include "velmora/formula/engine.h"
#include "velmora/model/workbook/cell_ref.h"

namespace velmora_odf::ods {
namespace {

using testing::cell_at;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellError;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellValue;
using velmora_model::calc::CellVAlign;
using velmora_model::calc::ConditionalRule;
using velmora_model::calc::DataValidationRule;
using velmora_model::calc::ValidationCheck;
using velmora_model::common::PassthroughPart;

CellEntry number(std::uint32_t row, std::uint32_t col, double v) {
  CellEntry e;
  e.row = row;
  e.col = col;
  e.value = CellValue::from_number(v);
  char buf[64];
  e.raw.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  return e;
}

CellEntry text(std::uint32_t row, std::uint32_t col, std::string v) {
  CellEntry e;
  e.row = row;
  e.col = col;
  e.raw = v;
  e.value = CellValue::from_text(std::move(v));
  return e;
}

Workbook book(std::vector<Sheet> sheets) {
  Workbook wb;
  wb.sheets = std::move(sheets);
  return wb;
}

SafeZipArchive open(const std::string& bytes) {
  return std::move(SafeZipArchive::from_bytes_with_limits(bytes, {}).value());
}

std::string part(const Workbook& wb, std::string_view name) {
  auto bytes = write_ods(wb);
  EXPECT_TRUE(bytes.ok());
  auto archive = open(bytes.value());
  auto text = archive.get_utf8(name);
  return text.ok() && text.value() ? **text : std::string("<absent>");
}

std::string tables_of(const std::string& content) {
  auto from = content.find("<office:spreadsheet>");
  auto to = content.find("</office:spreadsheet>");
  return content.substr(from + 20, to - from - 20);
}

TEST(OdsWriter, SheetLayoutTable) {
  struct Case {
    const char* what;
    Sheet sheet;
    std::string tables;
  };
  Sheet empty = Sheet::blank("s", "E");
  Sheet c3 = Sheet::blank("s", "C");
  c3.cells.push_back(number(2, 2, 0.1));
  Sheet comment = Sheet::blank("s", "N");
  comment.comments["4:1"] = " one\r\ntwo\nthree ";
  comment.comments["x"] = "skipped";
  comment.comments["0:0"] = "  ";  // a blank comment is kept, empty
  Sheet kinds = Sheet::blank("s", "K&");
  kinds.cells.push_back(text(0, 0, "a<b"));
  CellEntry b;
  b.col = 1;
  b.raw = "TRUE";
  b.value = CellValue::from_bool(true);
  kinds.cells.push_back(b);
  CellEntry err;
  err.col = 2;
  err.raw = "=NA()";
  err.formula = "=NA()";
  err.value = CellValue::from_error(CellError::Na);
  kinds.cells.push_back(err);
  kinds.cells.push_back(number(0, 3, 1e-7));
  CellEntry null_error;
  null_error.col = 4;
  null_error.raw = "#NULL!";
  null_error.value = CellValue::from_error(CellError::Null);
  kinds.cells.push_back(null_error);
  Sheet broken = Sheet::blank("s", "B");
  CellEntry open_bracket;
  open_bracket.raw = open_bracket.formula.emplace("=SUM(A1");
  open_bracket.value = CellValue::from_error(CellError::Parse);
  broken.cells.push_back(open_bracket);
  const Case cases[] = {
      {"a formula no program reads is its text", broken,
       R"~(<table:table table:name="B"><table:table-column table:number-columns-repeated="1"/><table:table-row><table:table-cell office:value-type="string"><text:p>=SUM(A1</text:p></table:table-cell></table:table-row></table:table>)~"},
      {"no content", empty, R"~(<table:table table:name="E"><table:table-column table:number-columns-repeated="1"/></table:table>)~"},
      {"lone C3", c3,
       R"~(<table:table table:name="C"><table:table-column table:number-columns-repeated="3"/><table:table-row table:number-rows-repeated="2"><table:table-cell/></table:table-row><table:table-row><table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="float" office:value="0.1"><text:p>0.1</text:p></table:table-cell></table:table-row></table:table>)~"},
      {"comment on an empty place", comment,
       R"~(<table:table table:name="N"><table:table-column table:number-columns-repeated="2"/><table:table-row><table:table-cell><office:annotation><text:p></text:p></office:annotation></table:table-cell></table:table-row><table:table-row table:number-rows-repeated="3"><table:table-cell/></table:table-row><table:table-row><table:table-cell table:number-columns-repeated="1"/><table:table-cell><office:annotation><text:p>one</text:p><text:p>two</text:p><text:p>three</text:p></office:annotation></table:table-cell></table:table-row></table:table>)~"},
      {"value kinds", kinds,
       R"~(<table:table table:name="K&amp;"><table:table-column table:number-columns-repeated="5"/><table:table-row><table:table-cell office:value-type="string"><text:p>a&lt;b</text:p></table:table-cell><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>true</text:p></table:table-cell><table:table-cell office:value-type="string" table:formula="of:=NA()"><text:p>#N/A</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="0.0000001"><text:p>0</text:p></table:table-cell><table:table-cell office:value-type="string" table:formula="of:=#NULL!"><text:p>#NULL!</text:p></table:table-cell></table:table-row></table:table>)~"},
  };
  for (const Case& c : cases) EXPECT_EQ(tables_of(part(book({c.sheet}), "content.xml")), c.tables) << c.what;
  EXPECT_EQ(tables_of(part(book({}), "content.xml")), "");
}

// The rows and columns printed on every page come back from our file, wherever they stand
// against the cells, sizes and hidden lines around them; spans that name no rows or columns of a
// sheet are not written.
TEST(OdsRoundTrip, RowsAndColumnsPrintedOnEveryPage) {
  struct Case {
    const char* what;
    std::optional<std::string> rows, cols;
    bool sized;  // hidden and sized rows and columns around the titles
    std::optional<std::string> rows_back, cols_back;
  };
  const Case cases[] = {
      {"the first row", "1:1", std::nullopt, false, "1:1", std::nullopt},
      {"rows below every cell", "7:9", std::nullopt, false, "7:9", std::nullopt},
      {"columns", std::nullopt, "A:B", false, std::nullopt, "A:B"},
      {"columns past every cell", std::nullopt, "E:F", false, std::nullopt, "E:F"},
      {"both among sized and hidden lines", "2:3", "B:C", true, "2:3", "B:C"},
      {"written the other way round", "3:2", "C:B", false, "2:3", "B:C"},
      {"no span", "x:y", "1:2", false, std::nullopt, std::nullopt},
      {"past the sheet", "1:2000000", std::nullopt, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s = Sheet::blank("s", "Titles");
    for (std::uint32_t r = 0; r < 4; ++r) s.cells.push_back(number(r, 0, r));
    s.cells.push_back(number(1, 3, 9));
    if (c.sized) {
      s.hidden_rows = {2};
      s.row_heights[1] = 40;
      s.row_heights[3] = 12;
      s.hidden_cols = {2};
      s.col_widths[1] = 150;
      s.col_widths[3] = 50;
    }
    s.page.emplace();
    s.page->title_rows = c.rows;
    s.page->title_cols = c.cols;
    auto back = read_ods(*write_ods(book({s})));
    ASSERT_TRUE(back.ok()) << back.error().message();
    const Sheet& got = back->sheets[0];
    const auto none = velmora_model::calc::SheetPage{};
    EXPECT_EQ(got.page.value_or(none).title_rows, c.rows_back);
    EXPECT_EQ(got.page.value_or(none).title_cols, c.cols_back);
    EXPECT_EQ(got.cells.size(), s.cells.size());
    if (c.sized) {
      EXPECT_EQ(got.hidden_rows, s.hidden_rows);
      EXPECT_EQ(got.hidden_cols, s.hidden_cols);
      EXPECT_EQ(got.row_heights.size(), 2u);
      EXPECT_EQ(got.col_widths.size(), 2u);
    }
  }
}

TEST(OdsWriter, StylesAreSharedAndNumberedInFirstUse) {
  Sheet a = Sheet::blank("a", "A");
  a.col_widths = {{0, 100}, {1, 100.04}, {2, 100.05}, {3, -1}};
  CellEntry plain = number(0, 0, 1);
  plain.style = velmora_model::calc::CellStyle{};
  a.cells.push_back(plain);
  CellEntry top = number(0, 1, 2);
  top.style = velmora_model::calc::CellStyle{};
  top.style->v_align = CellVAlign::Top;
  a.cells.push_back(top);
  Sheet b = Sheet::blank("b", "B");
  b.col_widths = {{0, 100.02}};
  b.tab_color = "#123456";
  CellEntry rich = number(0, 0, 3);
  rich.style = velmora_model::calc::CellStyle{};
  rich.style->bold = true;
  rich.style->font_size_pt = 10.5;
  rich.style->h_align = CellHAlign::Right;
  rich.style->fill_color = "#eeeeee";
  rich.style->border_all = true;
  b.cells.push_back(rich);
  Sheet c = Sheet::blank("c", "C");
  c.tab_color = "red";
  std::string content = part(book({a, b, c}), "content.xml");

  EXPECT_NE(content.find(R"~(<table:table-column table:style-name="co1" table:number-columns-repeated="2"/><table:table-column table:style-name="co2"/><table:table-column/>)~"),
            std::string::npos);
  EXPECT_NE(content.find(R"~(<table:table table:name="B" table:style-name="ta2"><table:table-column table:style-name="co1"/>)~"),
            std::string::npos);
  EXPECT_EQ(content.find("ta3"), std::string::npos);
  EXPECT_NE(content.find(R"~(<table:table-cell office:value-type="float" office:value="1">)~"), std::string::npos);
  EXPECT_NE(content.find(R"~(<style:style style:name="ce1" style:family="table-cell"><style:table-cell-properties style:vertical-align="top"/></style:style>)~"), std::string::npos);
  EXPECT_NE(content.find(R"~(<style:style style:name="ce2" style:family="table-cell"><style:table-cell-properties fo:background-color="#eeeeee" fo:border="0.5pt solid #94a3b8"/><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-weight="bold" fo:font-size="10.5pt"/></style:style>)~"),
            std::string::npos);
  EXPECT_NE(content.find(R"~(style:column-width="2.6458cm")~"), std::string::npos);
  EXPECT_NE(content.find(R"~(tableooo:tab-color="#123456")~"), std::string::npos);
}

TEST(OdsWriter, ValidationsRulesAndNames) {
  Sheet s = Sheet::blank("s", "My S");
  s.data_validations.push_back(DataValidationRule{"dv-1", {0, 0, 4999, 0}, {"Yes", "say \"no\""}});
  s.data_validations.push_back(DataValidationRule{"dv-2", {0, 0, 0, 0}, {"x"}});
  s.data_validations.push_back(DataValidationRule{"dv-3", {0, 0, 0, 0}, {}});
  s.conditional_rules.push_back(ConditionalRule{"cf-1", {0, 0, 9, 1}, ConditionalOp::Contains, "a\"b", std::nullopt, "#ff0000", std::nullopt});
  s.conditional_rules.push_back(ConditionalRule{"cf-2", {0, 0, 0, 0}, ConditionalOp::Between, "1", std::nullopt, "#ff0000", std::nullopt});
  Workbook wb = book({s});
  wb.defined_names = {{"Rate", "0.5"}, {"Blank", "  "}, {"Rng", "='My S'!A1:B2"}, {"UpLeft", "'My S'!XFD1048575+$A1"}};
  std::string content = part(wb, "content.xml");

  EXPECT_NE(content.find(R"~(table:condition="of:cell-content-is-in-list(&quot;Yes&quot;;&quot;say &quot;&quot;no&quot;&quot;&quot;)")~"), std::string::npos);
  EXPECT_NE(content.find(R"~(<table:table-cell table:content-validation-name="val2"/>)~"), std::string::npos);
  EXPECT_NE(content.find(R"~(<table:table-row><table:table-cell table:content-validation-name="val1"/></table:table-row><calcext:conditional-formats>)~"),
            std::string::npos);
  EXPECT_EQ(content.find("table:number-rows-repeated"), std::string::npos);  // only the first 1,000 places
  EXPECT_EQ(content.find("val3"), std::string::npos);
  // The sheet's name quoted, for its space; the style a format applies is a named one, the only
  // kind LibreOffice finds there, and one for both rules of the same look.
  EXPECT_NE(content.find(R"~(calcext:target-range-address="&apos;My S&apos;.A1:&apos;My S&apos;.B10"><calcext:condition calcext:apply-style-name="Conditional_1" calcext:value="contains-text(&quot;a&quot;&quot;b&quot;)" calcext:base-cell-address="&apos;My S&apos;.A1"/>)~"), std::string::npos);
  EXPECT_NE(content.find(R"~(apply-style-name="Conditional_1" calcext:value="between(1,1)")~"), std::string::npos);
  EXPECT_NE(part(wb, "styles.xml").find(R"~(</style:style><style:style style:name="Conditional_1" style:family="table-cell" style:parent-style-name="Default"><style:table-cell-properties fo:background-color="#ff0000"/></style:style></office:styles>)~"),
            std::string::npos);
  // LibreOffice reads a name without a base cell as #REF!; a name's sheets stay where they are.
  EXPECT_NE(content.find(R"~(<table:named-expression table:name="Rate" table:base-cell-address="$&apos;My S&apos;.$A$1" table:expression="of:=0.5"/>)~"), std::string::npos);
  EXPECT_NE(content.find(R"~(table:name="Rng" table:base-cell-address="$&apos;My S&apos;.$A$1" table:expression="of:=[$&apos;My S&apos;.A1:.B2]"/>)~"), std::string::npos);
  // LibreOffice does not wrap a reference round the sheet: one before A1 is written from a base
  // cell it reaches forward from.
  EXPECT_NE(content.find(R"~(table:name="UpLeft" table:base-cell-address="$&apos;My S&apos;.$B$3" table:expression="of:=[$&apos;My S&apos;.A1]+[.$A3]"/>)~"), std::string::npos) << content;
  EXPECT_EQ(content.find("Blank"), std::string::npos);
}

TEST(OdsWriter, PackageEntriesManifestAndSettings) {
  Sheet a = Sheet::blank("a", "A"), b = Sheet::blank("b", "B"), c = Sheet::blank("c", "C");
  a.freeze_rows = 1;
  c.freeze_cols = 2;
  Workbook wb = book({a, b, c});
  wb.passthrough = {{"content.xml", "PGJhZC8+"}, {"Thumbnails/thumbnail.png", "iVBO"},
                    {"xl/workbook.xml", "PGEvPg=="}, {"[Content_Types].xml", "PGEvPg=="},
                    {"_rels/.rels", "PGEvPg=="}, {"Configurations2/x.bin", "AAAA"}};
  auto bytes = write_ods(wb);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->substr(30, 8), "mimetype");
  auto archive = open(*bytes);
  std::vector<std::string> names;
  for (const auto& [name, data] : archive.entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Configurations2/x.bin", "META-INF/manifest.xml", "Thumbnails/thumbnail.png",
                                             "content.xml", "meta.xml", "mimetype", "settings.xml", "styles.xml"}));
  std::string manifest = **archive.get_utf8("META-INF/manifest.xml");
  EXPECT_NE(manifest.find(R"~("settings.xml" manifest:media-type="text/xml")~"), std::string::npos);
  EXPECT_NE(manifest.find(R"~("Thumbnails/thumbnail.png" manifest:media-type="image/png")~"), std::string::npos);
  EXPECT_NE(manifest.find(R"~("Configurations2/x.bin" manifest:media-type="")~"), std::string::npos);
  EXPECT_NE((**archive.get_utf8("content.xml")).find("office:spreadsheet"), std::string::npos);
  std::string settings = **archive.get_utf8("settings.xml");
  EXPECT_NE(settings.find("config:name=\"A\""), std::string::npos);
  EXPECT_EQ(settings.find("config:name=\"B\""), std::string::npos);
  std::vector<Sheet> back{Sheet::blank("a", "A"), Sheet::blank("b", "B"), Sheet::blank("c", "C")};
  parse_ods_settings(settings, back);
  EXPECT_EQ(back[0].freeze_rows, 1u);
  EXPECT_EQ(back[2].freeze_cols, 2u);

  EXPECT_EQ(part(book({b}), "settings.xml"), "<absent>");
  EXPECT_EQ(part(book({b}), "META-INF/manifest.xml").find("settings.xml"), std::string::npos);

  Workbook bad = book({b});
  bad.passthrough = {{"x.bin", "not base64!"}};
  auto failed = write_ods(bad);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().message().starts_with("ZIP/XML error: Base64 decode error: "));
}

// Workbook -> ods -> workbook keeps what the model holds.
TEST(OdsRoundTrip, KeepsContentAcrossLongGaps) {
  Sheet s = Sheet::blank("sheet-1", "Data");
  s.cells.push_back(number(0, 0, 1.5));
  s.cells.push_back(text(0, 1, "  spaced  out\ttab"));
  CellEntry f;
  f.row = 0;
  f.col = 2;
  f.raw = "=A1*2+SUM(Far!A1)";
  f.formula = f.raw;
  s.cells.push_back(f);
  s.cells.push_back(number(1999, 0, -7));       // past 1,000 rows
  s.cells.push_back(text(1999, 300, "far"));    // past 256 columns
  s.cells.push_back(number(70000, 16383, 1e300));
  CellEntry styled = text(3, 3, "s");
  styled.style = velmora_model::calc::CellStyle{};
  styled.style->italic = true;
  styled.style->underline = true;
  styled.style->wrap_text = true;
  styled.style->text_color = "#112233";
  styled.style->font_family = "Liberation Sans";
  styled.style->h_align = CellHAlign::Center;
  s.cells.push_back(styled);
  CellEntry bare_style;
  bare_style.row = 5;
  bare_style.col = 0;
  bare_style.style = velmora_model::calc::CellStyle{};
  bare_style.style->bold = true;
  s.cells.push_back(bare_style);
  s.merges.push_back(MergedRange{3, 3, 4, 5});
  s.comments["3:3"] = "line 1\nline 2";
  s.comments["10:10"] = "on nothing";
  s.comments["11:0"] = "";
  s.col_widths = {{0, 120.5}, {2, 64}};
  s.row_heights = {{1, 30}, {20, 40}};
  s.hidden_rows = {7, 8};
  s.hidden_cols = {4};
  s.freeze_rows = 1;
  s.freeze_cols = 2;
  s.tab_color = "#abcdef";
  s.is_protected = true;
  // What the protected sheet still allows and its key; the comments' authors, one unnamed.
  s.protection = velmora_model::calc::SheetProtection{};
  s.protection->allowed = {"selectUnlockedCells", "insertRows"};
  s.protection->key = "BMfVQ/9GAnqCB7e3XfaI6KERwLc=";
  s.protection->key_digest = "http://docs.oasis-open.org/office/ns/table/legacy-hash-excel";
  s.protection->key_digest2 = "http://www.w3.org/2000/09/xmldsig#sha1";
  s.comment_authors = {{"3:3", "Ayşe & co"}};
  s.data_validations.push_back(DataValidationRule{"dv-1", {2, 1, 5, 1}, {"a", "b;c"}});
  // Rules of the other kinds, with their messages, and a list with messages of its own.
  struct Check {
    const char* kind;
    const char* op;
    const char* formula1;
    const char* formula2;
  };
  const Check checks[] = {{"whole", "between", "1", "10"},           {"decimal", "greaterThan", "0.5", ""},
                          {"date", "notBetween", "$A$2", "$A$3"},    {"time", "lessThanOrEqual", "0.75", ""},
                          {"textLength", "between", "2", "5"},       {"textLength", "notEqual", "3", ""},
                          {"custom", "between", "ISEVEN(B3)", ""},   {"list", "between", "", ""}};
  std::uint32_t col = 6;
  for (const Check& c : checks) {
    ValidationCheck check;
    check.kind = c.kind;
    check.op = c.op;
    check.formula1 = c.formula1;
    check.formula2 = c.formula2;
    check.allow_blank = col % 2 == 0;
    check.show_input = col % 3 != 0;
    check.error_style = col % 2 == 0 ? "warning" : "information";
    check.input_title = "Giriş";
    check.input_message = "Bir\nİki";
    check.error_message = std::string("Not ") + c.kind;
    std::vector<std::string> options;
    if (check.kind == "list") options = {"x", "y"};
    s.data_validations.push_back(DataValidationRule{"dv-" + std::to_string(col - 4), {2, col, 3, col}, options, check});
    ++col;
  }
  velmora_model::calc::SheetPage page;
  page.landscape = true;
  page.paper_size = 9;
  page.margins = velmora_model::calc::SheetMargins{0.3, 0.4, 1.1, 0.9, 0.2, 0.25};
  page.fit_to_page = true;
  page.fit_width = 1;
  page.fit_height = 0;
  page.print_area = "A1:E10";
  s.page = page;
  s.conditional_rules.push_back(ConditionalRule{"cf-1", {0, 0, 9, 0}, ConditionalOp::Gte, "2", std::nullopt, "#ff0000", "#ffffff"});
  s.conditional_rules.push_back(ConditionalRule{"cf-2", {0, 0, 9, 0}, ConditionalOp::Between, "1", "5", "#00ff00", std::nullopt});
  Sheet far = Sheet::blank("sheet-2", "Far");
  far.cells.push_back(number(0, 0, 4));
  far.page = velmora_model::calc::SheetPage{};
  far.page->scale = 85;
  // The file knows one kind of hidden sheet.
  Sheet secret = Sheet::blank("sheet-3", "Secret");
  secret.state = "veryHidden";
  Workbook wb = book({s, far, secret});
  wb.metadata.title = "T";
  wb.metadata.author = "Ayşe";
  wb.defined_names = {{"Rate", "0.5"}, {"Rng", "Data!A1:B5"}};
  wb.default_font_name = "Calibri";
  wb.default_font_pt = 11;

  auto bytes = write_ods(wb);
  ASSERT_TRUE(bytes.ok());
  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().message();
  ASSERT_EQ(back->sheets.size(), 3u);
  EXPECT_EQ(back->sheets[2].state, "hidden");
  // Hidden first, the workbook opens on the first shown sheet.
  Workbook rotated = wb;
  std::rotate(rotated.sheets.begin(), rotated.sheets.begin() + 2, rotated.sheets.end());
  auto hidden_first = read_ods(*write_ods(rotated));
  ASSERT_TRUE(hidden_first.ok());
  EXPECT_EQ(hidden_first->active_sheet, 1u);
  EXPECT_FALSE(back->sheets[0].state);
  EXPECT_EQ(back->metadata.title, "T");
  EXPECT_EQ(back->metadata.author, "Ayşe");
  EXPECT_EQ(back->defined_names, (std::map<std::string, std::string>{{"Rate", "0.5"}, {"Rng", "Data!A1:B5"}}));

  Workbook expected = wb;
  velmora_formula::engine::recalculate_workbook(expected);
  // Read back, a formula that is no matrix is one of a program without dynamic arrays.
  for (CellEntry& c : expected.sheets[0].cells) c.intersects = c.formula.has_value();
  const Sheet& got = back->sheets[0];
  const Sheet& want = expected.sheets[0];
  auto sorted = [](std::vector<CellEntry> cells) {
    std::sort(cells.begin(), cells.end(), [](const CellEntry& a, const CellEntry& b) {
      return std::pair(a.row, a.col) < std::pair(b.row, b.col);
    });
    return cells;
  };
  EXPECT_EQ(sorted(got.cells), sorted(want.cells));
  EXPECT_EQ(cell_at(got, 0, 2)->value, CellValue::from_number(7));
  EXPECT_EQ(got.merges, want.merges);
  EXPECT_EQ(got.comments, want.comments);
  EXPECT_EQ(got.col_widths, want.col_widths);
  EXPECT_EQ(got.row_heights, want.row_heights);
  EXPECT_EQ(got.hidden_rows, want.hidden_rows);
  EXPECT_EQ(got.hidden_cols, want.hidden_cols);
  EXPECT_EQ(got.freeze_rows, 1u);
  EXPECT_EQ(got.freeze_cols, 2u);
  EXPECT_EQ(got.tab_color, want.tab_color);
  EXPECT_TRUE(got.is_protected);
  // The key LibreOffice made of the other program's password hash gives that hash back too.
  auto protection = want.protection;
  protection->password = "DAA7";
  EXPECT_EQ(got.protection, protection);
  EXPECT_EQ(got.comment_authors, want.comment_authors);
  EXPECT_EQ(got.data_validations, want.data_validations);
  EXPECT_EQ(got.page, want.page);
  // A page without margins of its own prints with the usual ones, written out.
  expected.sheets[1].page->margins = velmora_model::calc::SheetMargins{};
  EXPECT_EQ(back->sheets[1].page, expected.sheets[1].page);
  // The usual font reads back as none, as from xlsx.
  EXPECT_EQ(back->default_font_name, std::nullopt);
  EXPECT_EQ(back->default_font_pt, std::nullopt);
  EXPECT_EQ(got.conditional_rules, want.conditional_rules);
  EXPECT_EQ(back->sheets[1].cells, expected.sheets[1].cells);
}

// The default cell style always names a face and a size, the workbook's or else the ones an xlsx
// save writes for it: a reader would draw its own otherwise. Each reads back as it was.
// A text still showing its runs is written as spans in their looks, a paragraph per line; an
// edited one plainly; one raised or lowered as a whole in a span of its own.
TEST(OdsWriter, RunsAndRaisedTextsAsSpans) {
  const std::string runs =
      "<r><t>a </t></r><r><rPr><b/><vertAlign val=\"subscript\"/></rPr><t>b\nc</t></r><rPh><t>skip</t></rPh>";
  CellStyle raised;
  raised.superscript = true;
  raised.bold = true;
  const struct {
    std::string text;
    std::optional<std::string> runs;
    std::optional<CellStyle> style;
    const char* paragraphs;
  } cases[] = {
      {"a b\nc", runs, std::nullopt,
       "<text:p>a <text:span text:style-name=\"T1\">b</text:span></text:p><text:p><text:span text:style-name=\"T1\">c</text:span></text:p>"},
      {"a b\nd", runs, std::nullopt, "<text:p>a b</text:p><text:p>d</text:p>"},
      {"a b\nc", "<r><t>unclosed", std::nullopt, "<text:p>a b</text:p><text:p>c</text:p>"},
      {"up", std::nullopt, raised, "<text:p><text:span text:style-name=\"T2\">up</text:span></text:p>"},
  };
  Sheet s = Sheet::blank("s1", "S");
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    s.cells.push_back(text(i, 0, cases[i].text));
    if (cases[i].style) s.cells.back().style = *cases[i].style;
    if (cases[i].runs) s.rich_text[velmora_model::calc::comment_key(i, 0)] = *cases[i].runs;
  }
  const std::string content = part(book({s}), "content.xml");
  EXPECT_NE(content.find("<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\""
                         " fo:font-style=\"normal\" style:text-underline-style=\"none\" style:text-line-through-style=\"none\""
                         " style:text-position=\"sub 58%\"/>"),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("style:name=\"T2\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\""), std::string::npos);
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    EXPECT_NE(content.find(cases[i].paragraphs), std::string::npos) << i << "\n" << content;
  }
  // Read back, the runs are the same cell's again.
  auto again = read_ods(write_ods(book({s})).value());
  ASSERT_TRUE(again.ok());
  const auto& back = again.value().sheets[0].rich_text;
  EXPECT_TRUE(back.contains("0:0"));
  EXPECT_FALSE(back.contains("1:0"));
  EXPECT_TRUE(back.contains("3:0"));
}

// Kept drawing shapes go back on the sheet or into their cell, their styles renamed apart from
// the file's own; one that is not well-formed or names an undeclared namespace is left out
// rather than break the part.
TEST(OdsWriter, KeptShapesAndTheirStyles) {
  const std::string style = "<style:style style:name=\"T1\" style:family=\"graphic\"><style:graphic-properties draw:fill-color=\"#ff0000\"/></style:style>";
  const struct {
    std::string xml;
    std::optional<std::uint32_t> row, col;
    const char* written;  // empty for left out
  } cases[] = {
      {"<draw:rect draw:name=\"R\" draw:style-name=\"T1\" svg:x=\"1cm\"><text:p>r</text:p></draw:rect>", std::nullopt, std::nullopt,
       "<table:shapes><draw:rect draw:name=\"R\" draw:style-name=\"sh1\" svg:x=\"1cm\"><text:p>r</text:p></draw:rect></table:shapes>"},
      {"<draw:line draw:name=\"L\" draw:style-name=\"T1\"/>", 2, 1,
       "<table:table-row><table:table-cell table:number-columns-repeated=\"1\"/><table:table-cell><draw:line draw:name=\"L\" "
       "draw:style-name=\"sh1\"/></table:table-cell></table:table-row></table:table>"},
      {"<draw:rect draw:name=\"Bad\"><text:p>open</draw:rect>", std::nullopt, std::nullopt, ""},
      {"<draw:rect draw:name=\"Alien\" foo:bar=\"1\"/>", std::nullopt, std::nullopt, ""},
      {"<foo:rect draw:name=\"Alien2\"/>", std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    Sheet s = Sheet::blank("s1", "S");
    s.cells.push_back(text(0, 0, "x"));
    s.rich_text["0:0"] = "<r><rPr><b/></rPr><t>x</t></r>";
    s.ods_shapes.push_back({c.xml, style, c.row, c.col});
    const std::string content = part(book({s}), "content.xml");
    if (*c.written) {
      EXPECT_NE(content.find(c.written), std::string::npos) << c.xml << "\n" << content;
      EXPECT_NE(content.find("<style:style style:name=\"sh"), std::string::npos) << c.xml;
    } else {
      EXPECT_EQ(content.find("draw:name"), std::string::npos) << c.xml;
      EXPECT_EQ(content.find("style:name=\"sh"), std::string::npos) << c.xml;
    }
    // The cell's own text style keeps its name beside them.
    EXPECT_NE(content.find("<text:span text:style-name=\"T1\">x</text:span>"), std::string::npos) << c.xml;
  }
}

TEST(OdsWriter, DefaultFontIsAlwaysWritten) {
  struct Case {
    std::optional<std::string> name;
    std::optional<double> pt;
    const char* written;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, R"(style:font-name="Calibri" fo:font-family="Calibri" fo:font-size="11pt")"},
      {"Aptos Narrow", std::nullopt, R"(style:font-name="Aptos Narrow" fo:font-family="Aptos Narrow" fo:font-size="11pt")"},
      {std::nullopt, 9, R"(style:font-name="Calibri" fo:font-family="Calibri" fo:font-size="9pt")"},
      {"Liberation Sans", 10, R"(style:font-name="Liberation Sans" fo:font-family="Liberation Sans" fo:font-size="10pt")"},
  };
  for (const Case& c : cases) {
    Workbook wb = book({Sheet::blank("sheet-1", "S")});
    wb.default_font_name = c.name;
    wb.default_font_pt = c.pt;
    const std::string styles = part(wb, "styles.xml");
    EXPECT_NE(styles.find(std::string("<style:default-style style:family=\"table-cell\"><style:text-properties ") + c.written),
              std::string::npos) << c.written << "\n" << styles;
    auto bytes = write_ods(wb);
    ASSERT_TRUE(bytes.ok());
    auto back = read_ods(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ(back->default_font_name, c.name) << c.written;
    EXPECT_EQ(back->default_font_pt, c.pt) << c.written;
  }
}

// Long runs of one width or height are written in runs a reader keeps (a reader ignores a
// sized run of more than 64, as LibreOffice ends every sheet with one over the whole grid).
TEST(OdsWriter, LongRunsOfOneSizeSurviveTheRoundTrip) {
  Sheet s = Sheet::blank("sheet-1", "Geniş");
  s.cells.push_back(number(0, 0, 1));
  for (std::uint32_t c = 0; c < 150; ++c) s.col_widths[c] = 80;
  for (std::uint32_t c = 150; c < 300; ++c) s.col_widths[c] = 40;
  for (std::uint32_t r = 0; r < 200; ++r) s.row_heights[r] = 30;
  auto bytes = write_ods(book({s}));
  ASSERT_TRUE(bytes.ok());
  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back->sheets[0].col_widths, s.col_widths);
  EXPECT_EQ(back->sheets[0].row_heights, s.row_heights);
}

// Rows LibreOffice sized to their text stay free to grow after a save; rows sized by hand keep
// their height fixed, also where both have the same height.
TEST(OdsWriter, FittedRowsStayFitted) {
  Sheet s = Sheet::blank("sheet-1", "Satırlar");
  s.cells.push_back(text(0, 0, "uzun metin"));
  s.row_heights = {{0, 40}, {1, 40}, {2, 55}, {4, 40}};
  s.fitted_rows = {0, 2};
  const std::string content = part(book({s}), "content.xml");
  EXPECT_NE(content.find("style:row-height=\"1.0583cm\" style:use-optimal-row-height=\"true\""), std::string::npos);
  EXPECT_NE(content.find("style:row-height=\"1.0583cm\" style:use-optimal-row-height=\"false\""), std::string::npos);
  auto back = read_ods(*write_ods(book({s})));
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back->sheets[0].row_heights, s.row_heights);
  EXPECT_EQ(back->sheets[0].fitted_rows, s.fitted_rows);
  // Beside a chart, which stands at a distance from the top, every height stays fixed.
  s.charts.push_back(velmora_model::calc::ChartSpec{});
  s.charts.back().data_range = "A1:A2";
  auto charted = read_ods(*write_ods(book({s})));
  ASSERT_TRUE(charted.ok()) << charted.error().message();
  EXPECT_EQ(charted->sheets[0].row_heights, s.row_heights);
  EXPECT_EQ(charted->sheets[0].fitted_rows, std::vector<std::uint32_t>{});
}

// Numbers are stored in the fewest digits that read back as the same double.
TEST(OdsWriter, NumbersAreStoredInTheirShortestExactText) {
  const std::pair<double, std::string> cases[] = {
      {1e300, "1e+300"},
      {-1.5e-300, "-1.5e-300"},
      {5e-324, "5e-324"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {9007199254740993.0, "9007199254740992"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.0, "-0"},
      {1e-7, "0.0000001"},
      {123456.789, "123456.789"},
      {1e21, "1e+21"},
  };
  for (const auto& [v, stored] : cases) {
    Sheet s = Sheet::blank("s", "S");
    s.cells.push_back(number(0, 0, v));
    const std::string content = part(book({s}), "content.xml");
    EXPECT_NE(content.find("office:value=\"" + stored + "\""), std::string::npos) << stored;
    auto back = read_ods(*write_ods(book({s})));
    ASSERT_TRUE(back.ok()) << back.error().message();
    const CellValue& got = back->sheets[0].cells.at(0).value;
    ASSERT_TRUE(got.is_number()) << stored;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.number()), std::bit_cast<std::uint64_t>(v)) << stored;
  }
}

// A run of columns with a style of its own for its empty cells reaches as far after a save, its
// width and hidden flag past its spelled-out columns too; a run read from another program's
// column entry is kept the same way.
TEST(OdsWriter, ColumnRunsKeepTheirReachAndStyle) {
  using velmora_model::calc::ColumnRun;
  velmora_model::calc::CellStyle shaded;
  shaded.bold = true;
  shaded.fill_color = "#ddebf7";
  struct Case {
    const char* name;
    ColumnRun run;
  };
  const Case cases[] = {
      {"to the sheet's end, wider", {15, 16383, shaded, 150, false}},
      {"a short styled run", {1, 2, shaded, std::nullopt, false}},
      {"hidden past its spelled-out columns", {4, 16383, shaded, std::nullopt, true}},
  };
  for (const Case& c : cases) {
    Sheet s = Sheet::blank("sheet-1", "S");
    s.cells.push_back(number(0, 0, 1));
    s.col_runs = {c.run};
    auto bytes = write_ods(book({s}));
    ASSERT_TRUE(bytes.ok()) << c.name;
    auto back = read_ods(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().message();
    const Sheet& got = back->sheets[0];
    ASSERT_FALSE(got.col_runs.empty()) << c.name;
    const ColumnRun& run = got.col_runs.back();
    EXPECT_EQ(run.start_col, c.run.start_col) << c.name;
    EXPECT_EQ(run.end_col, c.run.end_col) << c.name;
    ASSERT_TRUE(run.style) << c.name;
    EXPECT_TRUE(run.style->bold) << c.name;
    EXPECT_EQ(run.style->fill_color, "#ddebf7") << c.name;
    // Past the spelled-out columns the width and flag come back per column, as ods gives them.
    const std::uint32_t past = c.run.start_col + velmora_model::calc::kSpelledColumns;
    if (c.run.width) EXPECT_NEAR(got.col_widths.at(past), *c.run.width, 0.1) << c.name;
    EXPECT_EQ(std::find(got.hidden_cols.begin(), got.hidden_cols.end(), past) != got.hidden_cols.end(), c.run.hidden) << c.name;
  }
}

// Rows styled as a whole keep their style and reach through a save, beside the cells, heights
// and hidden rows among them and wherever they stand from the last cell.
TEST(OdsWriter, RowsStyledAsAWholeKeepTheirStyle) {
  using velmora_model::calc::RowRun;
  velmora_model::calc::CellStyle red;
  red.bold = true;
  red.fill_color = "#fce4d6";
  velmora_model::calc::CellStyle pct;
  pct.format_code = "0.00%";
  const std::vector<std::vector<RowRun>> cases = {
      {{4, 4, red}},
      {{0, 2, red}, {3, 3, pct}, {9, 1'048'575, red}},
      {{1, 6, pct}},
  };
  for (const auto& runs : cases) {
    Sheet s = Sheet::blank("sheet-1", "S");
    s.cells = {number(0, 0, 1), number(2, 3, 2), number(5, 1, 3)};
    s.cells[1].style = pct;
    s.row_heights = {{2, 40}};
    s.hidden_rows = {3};
    s.row_runs = runs;
    auto bytes = write_ods(book({s}));
    ASSERT_TRUE(bytes.ok());
    auto back = read_ods(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().message();
    const Sheet& got = back->sheets[0];
    EXPECT_EQ(got.row_runs, runs);
    ASSERT_EQ(got.cells.size(), s.cells.size());
    EXPECT_EQ(got.cells[1].style, pct);
    EXPECT_EQ(got.row_heights.size(), 1u);
    EXPECT_EQ(got.hidden_rows, s.hidden_rows);
  }
}

// Grouped rows and columns come back at their depths, nested groups inside their outer one and
// a group whose rows are all hidden written closed unless the sheet marks its closed groups and
// not this one; a closed group comes back marked on the row or column past it. The rows and
// columns printed on every page stand outside any group.
TEST(OdsWriter, GroupsOfRowsAndColumnsComeBack) {
  using Levels = std::map<std::uint32_t, double>;
  struct Marks {
    std::vector<std::uint32_t> rows, cols;
    bool operator==(const Marks&) const = default;
  };
  struct Case {
    const char* name;
    Levels rows, cols;
    std::vector<std::uint32_t> hidden_rows, hidden_cols;
    std::optional<std::string> title_rows;
    Levels rows_back, cols_back;
    std::vector<std::string> written;
    Marks marks, marks_back;
  };
  const Case cases[] = {
      {"nested, beside cells and gaps", {{1, 1}, {2, 2}, {3, 2}, {4, 1}, {9, 1}}, {{2, 1}, {3, 2}}, {}, {}, std::nullopt,
       {{1, 1}, {2, 2}, {3, 2}, {4, 1}, {9, 1}}, {{2, 1}, {3, 2}},
       {"<table:table-row-group><table:table-row><table:table-cell/></table:table-row><table:table-row-group><table:table-row>",
        "</table:table-row-group><table:table-row><table:table-cell/></table:table-row></table:table-row-group>",
        "<table:table-column-group><table:table-column/><table:table-column-group>"}, {}, {}},
      {"all hidden: closed", {{5, 1}, {6, 1}}, {{1, 1}}, {5, 6}, {1}, std::nullopt, {{5, 1}, {6, 1}}, {{1, 1}},
       {"<table:table-row-group table:display=\"false\">", "<table:table-column-group table:display=\"false\">"}, {}, {{7}, {2}}},
      {"some hidden: open", {{5, 1}, {6, 1}}, {}, {6}, {}, std::nullopt, {{5, 1}, {6, 1}}, {}, {"<table:table-row-group><table:table-row"}, {}, {}},
      {"deeper than files hold, and fractions", {{1, 9}, {2, 1.4}}, {}, {}, {}, std::nullopt, {{1, 7}, {2, 1}}, {}, {}, {}, {}},
      {"printed on every page", {{0, 1}, {1, 1}, {2, 1}}, {}, {}, {}, "$1:$2", {{2, 1}}, {}, {"</table:table-header-rows><table:table-row-group>"}, {}, {}},
      {"marked past or before: closed; hidden without a mark: open", {{5, 1}, {6, 1}, {9, 1}}, {{1, 1}, {4, 1}}, {5, 6, 9}, {1, 4},
       std::nullopt, {{5, 1}, {6, 1}, {9, 1}}, {{1, 1}, {4, 1}},
       {"<table:table-row-group><table:table-row table:visibility=\"collapse\">",
        "<table:table-row-group table:display=\"false\"><table:table-row table:visibility=\"collapse\">",
        "<table:table-column-group><table:table-column table:visibility=\"collapse\"/>",
        "<table:table-column-group table:display=\"false\"><table:table-column table:visibility=\"collapse\"/>"},
       {{10}, {3}}, {{10}, {5}}},
  };
  for (const Case& c : cases) {
    Sheet s = Sheet::blank("sheet-1", "S");
    s.cells = {number(0, 0, 1), number(3, 3, 2), number(12, 1, 3)};
    s.row_outline = c.rows;
    s.col_outline = c.cols;
    s.hidden_rows = c.hidden_rows;
    s.hidden_cols = c.hidden_cols;
    s.row_collapsed = c.marks.rows;
    s.col_collapsed = c.marks.cols;
    if (c.title_rows) {
      s.page.emplace();
      s.page->title_rows = c.title_rows;
    }
    const std::string content = part(book({s}), "content.xml");
    for (const auto& want : c.written) EXPECT_NE(content.find(want), std::string::npos) << c.name << ": " << want << "\n" << content;
    auto bytes = write_ods(book({s}));
    ASSERT_TRUE(bytes.ok());
    auto back = read_ods(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().message();
    const Sheet& got = back->sheets[0];
    EXPECT_EQ(got.row_outline, c.rows_back) << c.name;
    EXPECT_EQ(got.col_outline, c.cols_back) << c.name;
    EXPECT_EQ(got.hidden_rows, c.hidden_rows) << c.name;
    EXPECT_EQ((Marks{got.row_collapsed, got.col_collapsed}), c.marks_back) << c.name;
    EXPECT_EQ(got.cells.size(), s.cells.size()) << c.name;
  }
}

// A sheet's filter buttons come back over their range, on a sheet whose name needs quoting too,
// and a sheet without them gets none.
TEST(OdsWriter, FilterButtonsComeBack) {
  Sheet a = Sheet::blank("sheet-1", "Main"), b = Sheet::blank("sheet-2", "Bob's list"), c = Sheet::blank("sheet-3", "Plain");
  a.auto_filter = MergedRange{0, 0, 6, 2};
  b.auto_filter = MergedRange{9, 3, 2, 1};
  for (Sheet* s : {&a, &b, &c}) s->cells = {number(0, 0, 1)};
  const std::string content = part(book({a, b, c}), "content.xml");
  EXPECT_NE(content.find("table:target-range-address=\"&apos;Bob&apos;&apos;s list&apos;.B3:&apos;Bob&apos;&apos;s list&apos;.D10\""), std::string::npos) << content;
  auto bytes = write_ods(book({a, b, c}));
  ASSERT_TRUE(bytes.ok());
  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back->sheets[0].auto_filter, a.auto_filter);
  EXPECT_EQ(back->sheets[1].auto_filter, (MergedRange{2, 1, 9, 3}));
  EXPECT_FALSE(back->sheets[2].auto_filter);
}

// What a file from another program shows beside its values comes back from our save: borders
// side by side, struck text, links to addresses and places, colour scales, data bars and icon
// sets; heights stay fixed where other programs would fit them to the text.
TEST(OdsRoundTrip, LookOfAnotherProgramsFileComesBack) {
  using velmora_model::calc::BorderLine;
  using velmora_model::calc::CellBorders;
  using velmora_model::calc::CellStyle;
  using velmora_model::calc::ScaleRule;
  Sheet s = Sheet::blank("s", "Look it");
  CellStyle sides;
  sides.border_all = true;
  sides.borders = CellBorders{BorderLine{"thin", "#FF0000"}, std::nullopt, BorderLine{"medium", "#00AA00"},
                              BorderLine{"double", "#0000FF"}};
  CellStyle struck;
  struck.strike = true;
  struck.font_family = "Calibri";
  struck.border_all = true;
  struck.borders = CellBorders{BorderLine{"dashed", "#123456"}, BorderLine{"dashed", "#123456"},
                               BorderLine{"dashed", "#123456"}, BorderLine{"dashed", "#123456"}};
  s.cells = {number(0, 0, 1), number(1, 1, 2), text(2, 0, "out"), text(3, 0, "in")};
  s.cells[0].style = sides;
  s.cells[1].style = struck;
  s.hyperlinks = {{"2:0", "https://example.com/?a=1&b=2"}, {"3:0", "#'Look it'!B2"}};
  ScaleRule colours{{0, 0, 9, 0}, "colorScale", {{"min", {}, "#F8696B"}, {"percentile", "50", "#FFEB84"}, {"max", {}, "#63BE7B"}}};
  ScaleRule bar{{0, 2, 9, 2}, "dataBar", {{"min", {}, {}}, {"max", {}, {}}}, "#638EC6"};
  ScaleRule icons{{0, 3, 9, 3}, "iconSet", {{"percent", "0", {}}, {"percent", "33", {}}, {"percent", "67", {}}}, {}, "3Arrows"};
  s.scale_rules = {colours, bar, icons};
  s.row_heights = {{1, 40}};
  auto bytes = write_ods(book({s}));
  ASSERT_TRUE(bytes.ok());
  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok());
  const Sheet& got = back->sheets.at(0);
  EXPECT_EQ(got.cells.at(0).style->borders, sides.borders);
  EXPECT_EQ(got.cells.at(1).style->borders, struck.borders);
  EXPECT_TRUE(got.cells.at(1).style->strike);
  EXPECT_EQ(got.hyperlinks, s.hyperlinks);
  EXPECT_EQ(got.scale_rules, s.scale_rules);
  const std::string content = part(book({s}), "content.xml");
  EXPECT_NE(content.find("style:use-optimal-row-height=\"false\""), std::string::npos);
  EXPECT_NE(content.find("fo:font-family=\"Calibri\""), std::string::npos);
  EXPECT_NE(content.find("<text:a xlink:type=\"simple\" xlink:href=\"#&apos;Look it&apos;.B2\">in</text:a>"), std::string::npos);
}

// Every alignment comes back from an ods save, but centring across the cells beside it, which ods
// has no name for: it comes back centred in its cell.
TEST(OdsRoundTrip, EveryAlignmentComesBack) {
  using velmora_model::calc::CellHAlign;
  using velmora_model::calc::CellStyle;
  using velmora_model::calc::CellVAlign;
  const struct {
    CellHAlign h;
    std::optional<CellVAlign> v;
    CellHAlign back;
  } cases[] = {
      {CellHAlign::Justify, std::nullopt, CellHAlign::Justify},
      {CellHAlign::Fill, std::nullopt, CellHAlign::Fill},
      {CellHAlign::CenterAcross, std::nullopt, CellHAlign::Center},
      {CellHAlign::Distributed, std::nullopt, CellHAlign::Distributed},
      {CellHAlign::Left, CellVAlign::Justify, CellHAlign::Left},
      {CellHAlign::General, CellVAlign::Distributed, CellHAlign::General},
      {CellHAlign::Right, CellVAlign::Top, CellHAlign::Right},
  };
  Sheet s = Sheet::blank("s", "Aligned");
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    s.cells.push_back(text(i, 0, "t"));
    s.cells.back().style = CellStyle{};
    s.cells.back().style->h_align = cases[i].h;
    s.cells.back().style->v_align = cases[i].v;
  }
  auto bytes = write_ods(book({s}));
  ASSERT_TRUE(bytes.ok());
  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok());
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    const auto& style = back->sheets.at(0).cells.at(i).style;
    ASSERT_TRUE(style) << i;
    EXPECT_EQ(style->h_align, cases[i].back) << i;
    EXPECT_EQ(style->v_align, cases[i].v) << i;
  }
}

// Each part of a rule's format comes back as written: font flags, a number format (a data style
// beside the rule's style) and borders.
TEST(OdsWriter, RulesKeepTheirWholeFormat) {
  Sheet s = Sheet::blank("sheet-1", "S");
  s.cells.push_back(number(0, 0, 4));
  s.conditional_rules = velmora_test::rules_with_looks();
  s.conditional_rules.push_back(s.conditional_rules[0]);
  s.conditional_rules.back().format_code = "0.0";
  auto bytes = write_ods(book({s}));
  ASSERT_TRUE(bytes.ok());
  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().message();
  velmora_test::expect_same_rules(back->sheets.at(0).conditional_rules, s.conditional_rules);
}

}  // namespace
// A print area of several blocks is written as a list of ranges and read back whole, the page
// order and the first page number with it.
TEST(OdsWriter, PrintAreaOfSeveralBlocksComesBack) {
  Sheet s = Sheet::blank("s", "It's");
  s.cells.push_back(number(0, 0, 1));
  s.page.emplace();
  s.page->print_area = "A1:B5,D8:E12";
  s.page->over_then_down = true;
  s.page->first_page_number = 5;
  const auto bytes = write_ods(book({s}));
  ASSERT_TRUE(bytes.ok());
  auto back = read_ods(*bytes);
  ASSERT_TRUE(back.ok()) << back.error().message();
  ASSERT_TRUE(back->sheets[0].page);
  EXPECT_EQ(back->sheets[0].page->print_area, "A1:B5,D8:E12");
  EXPECT_TRUE(back->sheets[0].page->over_then_down);
  EXPECT_EQ(back->sheets[0].page->first_page_number, 5u);
}

}  // namespace velmora_odf::ods
