#include "velmora/model/workbook/workbook_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json_paths.h"

namespace velmora_model::calc {
namespace {

using testing::check_read_cases;
using testing::ReadCase;
using testing::text_message;
using testing::value_message;
using testing::written;

constexpr const char* kBlankSheet =
    R"({"id":"sheet-1","name":"Sheet1","cells":[],"colWidths":{},"rowHeights":{},"merges":[],)"
    R"("freezeRows":0,"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},)"
    R"("dataValidations":[],"tabColor":null,"protected":false,"hiddenRows":[],"hiddenCols":[]})";

constexpr const char* kDefaultMetadata =
    R"({"title":"","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,"language":null})";

std::string sheet_with(const std::string& fields) {
  return R"({"id":"s","name":"n","cells":[])" + (fields.empty() ? "" : "," + fields) + "}";
}

// Reads a workbook on all three paths, expects them to agree, and gives the text form.
Workbook read_everywhere(const std::string& json) {
  Workbook from_text, from_content, from_value;
  velmora_json::Reader r(json);
  auto text = read_workbook_json(r);
  EXPECT_TRUE(text.ok()) << text.message();
  if (text.ok()) from_text = *text;
  auto content = velmora_json::parse_content(json);
  auto buffered = read_workbook_buffered(*content);
  EXPECT_TRUE(buffered.ok()) << buffered.message();
  if (buffered.ok()) from_content = *buffered;
  auto tree = velmora_json::parse_value(json);
  auto value = read_workbook_value(*tree);
  EXPECT_TRUE(value.ok()) << value.message();
  if (value.ok()) from_value = *value;
  EXPECT_EQ(from_text, from_content);
  EXPECT_EQ(from_text, from_value);
  return from_text;
}

std::string write(const Workbook& workbook) {
  std::string out;
  write_workbook_json(workbook, out);
  return out;
}

TEST(SheetJson, ReadFaults) {
  const char* key_message = "invalid value: expected key to be a number in quotes";
  const std::string widths_12a = sheet_with(R"("colWidths":{"12a":1})");
  const std::string widths_a = sheet_with(R"("colWidths":{"A":1})");
  const std::string widths_space = sheet_with(R"("rowHeights":{" 1":1})");
  const std::string widths_empty = sheet_with(R"("colWidths":{"":1})");
  const std::string widths_neg = sheet_with(R"("colWidths":{"-1":1})");
  const std::string widths_big = sheet_with(R"("colWidths":{"4294967296":1})");
  const std::string widths_frac = sheet_with(R"("rowHeights":{"1.5":1})");
  const std::string widths_null = sheet_with(R"("colWidths":{"1":null})");
  const std::string widths_text = sheet_with(R"("colWidths":{"1":"80"})");
  const std::string widths_is_null = sheet_with(R"("colWidths":null)");
  const std::string protected_null = sheet_with(R"("protected":null)");
  const std::string freeze_null = sheet_with(R"("freezeRows":null)");
  const std::string freeze_float = sheet_with(R"("freezeCols":1.0)");
  const std::string hidden_neg = sheet_with(R"("hiddenRows":[-1])");
  const std::string merges_null = sheet_with(R"("merges":null)");
  const std::string rules_null = sheet_with(R"("conditionalRules":null)");
  const std::string validations_null = sheet_with(R"("dataValidations":null)");
  const std::string charts_null = sheet_with(R"("charts":null)");
  const std::string comments_number = sheet_with(R"("comments":{"0:0":1})");
  const std::string id_twice = R"({"id":"a","id":5,"name":"n","cells":[]})";
  const ReadCase cases[] = {
      {R"({"id":"s","name":"n"})", "missing field `cells`"},
      {R"({"id":"s"})", "missing field `name`"},
      {R"({"cells":[],"tabColor":"#fff"})", "missing field `id`"},
      {R"({"id":"s","name":"n","cells":null})", "invalid type: null, expected a sequence"},
      {R"({"id":null,"name":"n","cells":[]})", "invalid type: null, expected a string"},
      {widths_12a.c_str(), "expected `\"`", key_message},
      {widths_a.c_str(), key_message},
      {widths_space.c_str(), key_message},
      {widths_empty.c_str(), key_message},
      {widths_neg.c_str(), "invalid value: integer `-1`, expected u32"},
      {widths_big.c_str(), "invalid value: integer `4294967296`, expected u32"},
      {widths_frac.c_str(), "invalid type: floating point `1.5`, expected u32"},
      {widths_null.c_str(), "invalid type: null, expected f64"},
      {widths_text.c_str(), R"(invalid type: string "80", expected f64)"},
      {widths_is_null.c_str(), "invalid type: null, expected a map"},
      {protected_null.c_str(), "invalid type: null, expected a boolean"},
      {freeze_null.c_str(), "invalid type: null, expected u32"},
      {freeze_float.c_str(), "invalid type: floating point `1.0`, expected u32"},
      {hidden_neg.c_str(), "invalid value: integer `-1`, expected u32"},
      {merges_null.c_str(), "invalid type: null, expected a sequence"},
      {rules_null.c_str(), "invalid type: null, expected a sequence"},
      {validations_null.c_str(), "invalid type: null, expected a sequence"},
      {charts_null.c_str(), "invalid type: null, expected a sequence"},
      {comments_number.c_str(), "invalid type: integer `1`, expected a string"},
      {id_twice.c_str(), "duplicate field `id`", nullptr, "invalid type: integer `5`, expected a string"},
      {R"(["s","n"])", "invalid length 2, expected struct Sheet with 48 elements"},
      {R"(["s","n",[],{},{},[],0,0,[],[],{},[],null,false,[],[],[],null,null,{},{},{},{},{},null,[],null,null,false,[],[],[],[],{},null,[],null,null,[],null,[],[],[],{},null,[],[],{},0])",
       "trailing characters", "invalid length 49, expected 48 elements in sequence",
       "invalid length 49, expected fewer elements in array"},
      {R"("x")", R"(invalid type: string "x", expected struct Sheet)"},
  };
  check_read_cases<Sheet>(cases);
}

TEST(SheetJson, DefaultsAndWrittenForm) {
  EXPECT_EQ(written(Sheet::blank("sheet-1", "Sheet1")), kBlankSheet);
  struct Case {
    std::string json;
    std::string expected;
  };
  const std::string s = R"({"id":"s","name":"n","cells":[],)";
  const std::string tail =
      R"("merges":[],"freezeRows":0,"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},"dataValidations":[],"tabColor":null,"protected":false,"hiddenRows":[],"hiddenCols":[]})";
  const Case cases[] = {
      {kBlankSheet, kBlankSheet},
      {R"({"id":"sheet-1","name":"Sheet1","cells":[]})", kBlankSheet},
      {R"(["sheet-1","Sheet1",[]])", kBlankSheet},
      {R"({"tabColor":null,"cells":[],"name":"Sheet1","id":"sheet-1","x":{"deep":[[{}]]}})",
       kBlankSheet},
      {R"({"id":"s","name":"n","cells":[],"colWidths":{"10":90,"2":60.5,"1":80,"1":90}})",
       s + R"("colWidths":{"1":90.0,"2":60.5,"10":90.0},"rowHeights":{},)" + tail},
      {R"({"id":"s","name":"n","cells":[],"rowHeights":{"4294967295":1e300,"0":-3}})",
       s + R"("colWidths":{},"rowHeights":{"0":-3.0,"4294967295":1e300},)" + tail},
      {R"({"id":"s","name":"n","cells":[],"arrayFormulas":[{"startRow":0,"startCol":3,"endRow":2,"endCol":3}]})",
       s + R"("colWidths":{},"rowHeights":{},)" + tail.substr(0, tail.size() - 1) +
           R"(,"arrayFormulas":[{"startRow":0,"startCol":3,"endRow":2,"endCol":3}]})"},
      {R"({"id":"s","name":"n","cells":[],"colOutline":{"2":1},"state":"veryHidden","autoFilter":{"startRow":0,"startCol":0,"endRow":9,"endCol":2},"rowOutline":{"4":2},"richText":{"0:1":"<r><t>a</t></r>"}})",
       s + R"("colWidths":{},"rowHeights":{},)" + tail.substr(0, tail.size() - 1) +
           R"(,"state":"veryHidden","autoFilter":{"startRow":0,"startCol":0,"endRow":9,"endCol":2},"rowOutline":{"4":2.0},"colOutline":{"2":1.0},"richText":{"0:1":"<r><t>a</t></r>"}})"},
      // A sheet's own names come last, only where it has some.
      {R"({"id":"s","name":"n","cells":[],"definedNames":{"Rate":"0.2","Here":"n!$A$1"}})",
       s + R"("colWidths":{},"rowHeights":{},)" + tail.substr(0, tail.size() - 1) +
           R"(,"definedNames":{"Here":"n!$A$1","Rate":"0.2"}})"},
      // Hidden own names and the panes' scroll position too, each only where set.
      {R"({"id":"s","name":"n","cells":[],"paneLeftCol":4,"hiddenNames":["Tucked"]})",
       s + R"("colWidths":{},"rowHeights":{},)" + tail.substr(0, tail.size() - 1) + R"(,"hiddenNames":["Tucked"],"paneLeftCol":4})"},
      // Rows sized to their text, only where there are some.
      {R"({"id":"s","name":"n","cells":[],"rowHeights":{"2":40},"fittedRows":[2]})",
       s + R"("colWidths":{},"rowHeights":{"2":40.0},)" + tail.substr(0, tail.size() - 1) + R"(,"fittedRows":[2]})"},
      {R"({"id":"s","name":"n","cells":[],"defaultColWidth":150.5})",
       s + R"("colWidths":{},"rowHeights":{},)" + tail.substr(0, tail.size() - 1) + R"(,"defaultColWidth":150.5})"},
      // Pictures and kept shapes, only where there are some; a picture names only its bytes.
      {R"({"id":"s","name":"n","cells":[],"drawingShapes":["<a/>"],"pictures":[{"dataUrl":"data:image/png;base64,AA==","anchor":"twoCell","from":{"row":1,"col":2,"dx":5},"to":{"row":6,"col":7},"editAs":"oneCell"},{"dataUrl":"d"}]})",
       s + R"("colWidths":{},"rowHeights":{},)" + tail.substr(0, tail.size() - 1) +
           R"(,"pictures":[{"name":"","description":"","dataUrl":"data:image/png;base64,AA==","anchor":"twoCell","editAs":"oneCell","from":{"row":1,"col":2,"dx":5.0,"dy":0.0},"to":{"row":6,"col":7,"dx":0.0,"dy":0.0},"xPx":0.0,"yPx":0.0,"widthPx":0.0,"heightPx":0.0},)"
           R"({"name":"","description":"","dataUrl":"d","anchor":"oneCell","editAs":null,"from":{"row":0,"col":0,"dx":0.0,"dy":0.0},"to":null,"xPx":0.0,"yPx":0.0,"widthPx":0.0,"heightPx":0.0}],"drawingShapes":["<a/>"]})"},
      // An ods's kept shapes and the comments shown at all times, only where there are some.
      {R"({"id":"s","name":"n","cells":[],"shownComments":{"1:2":true},"odsShapes":[{"xml":"<draw:rect/>","row":1,"col":2},{"xml":"<draw:line/>","styles":"<style:style/>"}]})",
       s + R"("colWidths":{},"rowHeights":{},)" + tail.substr(0, tail.size() - 1) +
           R"(,"odsShapes":[{"xml":"<draw:rect/>","styles":"","row":1,"col":2},{"xml":"<draw:line/>","styles":"<style:style/>","row":null,"col":null}],"shownComments":{"1:2":true}})"},
  };
  for (const Case& c : cases) {
    Sheet a, b, d;
    ASSERT_EQ(text_message<Sheet>(c.json, &a), "OK") << c.json;
    ASSERT_EQ(testing::content_message<Sheet>(c.json, &d), "OK") << c.json;
    ASSERT_EQ(value_message<Sheet>(c.json, &b), "OK") << c.json;
    EXPECT_EQ(a, d) << c.json;
    EXPECT_EQ(written(a), c.expected) << c.json;
    // The argument tree keeps the last of a repeated key, like the text readers do for maps.
    EXPECT_EQ(written(b), c.expected) << c.json;
  }

  // Comment keys are ordered by their bytes.
  Sheet sheet = Sheet::blank("s", "n");
  sheet.comments[comment_key(2, 0)] = "b";
  sheet.comments[comment_key(10, 0)] = "a";
  sheet.comments[comment_key(2, 10)] = "d";
  sheet.comments[comment_key(2, 9)] = "c";
  std::string text = written(sheet);
  EXPECT_NE(text.find(R"("comments":{"10:0":"a","2:0":"b","2:10":"d","2:9":"c"})"),
            std::string::npos)
      << text;
}

TEST(SheetJson, NonFiniteSizesAreLeftOut) {
  Sheet sheet = Sheet::blank("s", "n");
  sheet.col_widths[1] = std::nan("");
  sheet.col_widths[2] = 50;
  sheet.row_heights[3] = std::numeric_limits<double>::infinity();
  std::string text = written(sheet);
  EXPECT_NE(text.find(R"("colWidths":{"2":50.0},"rowHeights":{})"), std::string::npos) << text;
  EXPECT_EQ(text_message<Sheet>(text), "OK");
}

TEST(WorkbookJson, ReadFaults) {
  const ReadCase cases[] = {
      {"{}", "missing field `sheets`"},
      {R"({"activeSheet":0,"formulaLocale":"en","definedNames":{},"passthrough":[]})",
       "missing field `sheets`"},
      {"[]", "invalid length 3, expected struct Workbook with 11 elements"},
      {R"([{"title":"","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,"language":null},0,"tr"])",
       "invalid length 3, expected struct Workbook with 11 elements"},
      {R"({"activeSheet":-1,"sheets":[]})", "invalid value: integer `-1`, expected usize"},
      {R"({"activeSheet":1.5,"sheets":[]})", "invalid type: floating point `1.5`, expected usize"},
      {R"({"activeSheet":null,"sheets":[]})", "invalid type: null, expected usize"},
      {R"({"formulaLocale":"TR","sheets":[]})", "unknown variant `TR`, expected `en` or `tr`"},
      {R"({"formulaLocale":null,"sheets":[]})", "expected value",
       "invalid type: null, expected string or map"},
      {R"({"sheets":null})", "invalid type: null, expected a sequence"},
      {R"({"sheets":[],"sheets":[]})", "duplicate field `sheets`", nullptr, "OK"},
      {R"({"definedNames":{"a":1},"sheets":[]})", "invalid type: integer `1`, expected a string"},
      {R"({"metadata":{},"sheets":[]})", "missing field `title`"},
      {R"({"metadata":null,"sheets":[]})", "invalid type: null, expected struct DocumentMetadata"},
      {R"({"passthrough":null,"sheets":[]})", "invalid type: null, expected a sequence"},
      {R"({"passthrough":[{"path":"a"}],"sheets":[]})", "missing field `contentBase64`"},
      {R"({"sheets":[{"id":"s","name":"n"}]})", "missing field `cells`"},
      {R"({"sheets":[{"id":"s","name":"n","cells":[{"row":0,"col":0,"raw":"5","value":null}]}]})",
       "invalid type: null, expected internally tagged enum CellValue"},
      {R"("x")", R"(invalid type: string "x", expected struct Workbook)"},
      {R"({"activeSheet":18446744073709551615,"sheets":[]})", "OK"},
  };
  check_read_cases<Workbook>(cases);
}

TEST(WorkbookJson, DefaultsAndWrittenForm) {
  const std::string minimal_written =
      std::string(R"({"metadata":)") + kDefaultMetadata +
      R"(,"activeSheet":0,"formulaLocale":"en","sheets":[{"id":"s1","name":"Sheet1","cells":[],"colWidths":{},"rowHeights":{},"merges":[],"freezeRows":0,"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},"dataValidations":[],"tabColor":null,"protected":false,"hiddenRows":[],"hiddenCols":[]}],"definedNames":{},"passthrough":[]})";
  Workbook wb = read_everywhere(R"({"sheets":[{"id":"s1","name":"Sheet1","cells":[]}]})");
  EXPECT_EQ(write(wb), minimal_written);

  wb = read_everywhere(R"({"sheets":[]})");
  EXPECT_EQ(wb, Workbook{});
  EXPECT_EQ(write(wb), std::string(R"({"metadata":)") + kDefaultMetadata +
                           R"(,"activeSheet":0,"formulaLocale":"en","sheets":[],"definedNames":{},"passthrough":[]})");

  wb = read_everywhere(R"([{"title":"T","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,"language":"tr"},0,"tr",[]])");
  EXPECT_EQ(wb.formula_locale, FormulaLocale::Tr);
  EXPECT_EQ(wb.metadata.title, "T");
  EXPECT_TRUE(wb.sheets.empty());

  wb = read_everywhere(R"({"sheets":[],"defaultFontPt":10})");
  EXPECT_EQ(wb.default_font_pt, 10.0);
  EXPECT_EQ(write(wb), std::string(R"({"metadata":)") + kDefaultMetadata +
                           R"(,"activeSheet":0,"formulaLocale":"en","sheets":[],"definedNames":{},"passthrough":[],"defaultFontPt":10.0})");

  wb = read_everywhere(R"({"activeSheet":7,"sheets":[{"id":"a","name":"A","cells":[]},{"id":"a","name":"A","cells":[]}]})");
  EXPECT_EQ(wb.active_sheet, 7u);
  EXPECT_NE(write(wb).find(R"("activeSheet":7,)"), std::string::npos);

  wb = read_everywhere(R"({"formulaLocale":{"tr":null},"sheets":[],"definedNames":{"b":"1","B10":"x","B2":"y","A":"0.20","b":"2"}})");
  EXPECT_EQ(wb.formula_locale, FormulaLocale::Tr);
  EXPECT_NE(write(wb).find(R"("definedNames":{"A":"0.20","B10":"x","B2":"y","b":"2"})"),
            std::string::npos);
}

// Positions of text faults: after the innermost record that was being read when the fault
// was found, on the line where that happened.
TEST(WorkbookJson, TextFaultsCarryTheirPosition) {
  struct Case {
    std::string json;
    std::string message;
  };
  const std::string entry = R"({"row":0,"col":0,"raw":"","value":{"type":"number"}})";
  const Case cases[] = {
      {R"({"sheets":[{"id":"s","name":"n","cells":[)" "\n" + entry + "]}]}",
       "missing field `v` at line 2 column " + std::to_string(entry.size())},
      {"{\n\"sheets\":[],\n\"activeSheet\":-1}", "invalid value: integer `-1`, expected usize at line 3 column 16"},
      {R"({"sheets":[]})" "\n  ", "OK"},
      {R"({"row":0})", "unused"},
  };
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
    velmora_json::Reader r(cases[i].json);
    auto wb = read_workbook_json(r);
    std::string got = wb.ok() ? (r.finish().ok() ? "OK" : "trailing") : wb.message();
    EXPECT_EQ(got, cases[i].message) << cases[i].json;
  }
}

// A workbook that touches every record, with texts that need escaping.
Workbook full_workbook() {
  Workbook wb;
  wb.metadata.title = "Bütçe \"2026\"";
  wb.metadata.created_at = "2026-01-02T03:04:05.678Z";
  wb.metadata.language = "tr";
  wb.active_sheet = 1;
  wb.formula_locale = FormulaLocale::Tr;
  wb.defined_names = {{"Oran", "0.20"}, {"Toplam", "Sheet1!$B$2:$B$9"}};
  wb.passthrough.push_back({"xl/media/image1.png", "iVBORw0KGgo="});

  Sheet s = Sheet::blank("sheet-1", "Gelir\tGider");
  CellEntry a;
  a.row = 0;
  a.col = 0;
  a.raw = "Ürün\n\"ad\"\\\x01\x1f/";
  a.value = CellValue::from_text(a.raw);
  CellStyle style;
  style.bold = true;
  style.font_family = "";
  style.font_size_pt = 10.5;
  style.fill_color = "#FFFFFF";
  style.h_align = CellHAlign::Right;
  style.v_align = CellVAlign::Bottom;
  style.border_all = true;
  style.format_code = "#,##0.00";
  a.style = style;
  s.cells.push_back(a);
  CellEntry b;
  b.row = 1;
  b.col = 3;
  b.raw = "=TOPLA(A1;A2)";
  b.formula = "=SUM(A1,A2)";
  b.value = CellValue::from_number(0.1 + 0.2);
  s.cells.push_back(b);
  CellEntry c;
  c.row = 4294967295u;
  c.col = 16383;
  c.value = CellValue::from_error(CellError::Spill);
  s.cells.push_back(c);
  CellEntry d;
  d.row = 1;
  d.col = 3;  // a second entry for one cell is kept as it stands
  d.raw = "TRUE";
  d.value = CellValue::from_bool(true);
  s.cells.push_back(d);
  s.col_widths = {{0, 120.0}, {2, 60.5}, {10, 1e-7}};
  s.row_heights = {{5, 26.0}};
  s.merges = {{4, 4, 1, 1}, {0, 0, 0, 3}};
  s.freeze_rows = 1;
  s.freeze_cols = 4294967295u;
  s.conditional_rules.push_back({"cf-1", {1, 4, 4, 4}, ConditionalOp::Between, "0.85", "1.5e3",
                                 "#fef3c7", std::nullopt});
  s.conditional_rules.push_back({"cf-1", {1, 4, 4, 4}, ConditionalOp::Contains, "ödeme",
                                 std::nullopt, "#fff", "#92400e"});
  s.charts.push_back({"chart-1", "Satışlar", ChartKind::Scatter, "A2:D5", 0.0, 12.25, 420.0, 220.0});
  s.comments = {{"2:1", "not"}, {"x", "any key"}};
  s.data_validations.push_back({"dv-1", {1, 4, 4, 4}, {"Onaylandı", "İptal", ""}});
  s.tab_color = "#0e6785";
  s.is_protected = true;
  s.hidden_rows = {3, 3, 1};
  s.hidden_cols = {0};
  wb.sheets.push_back(s);
  wb.sheets.push_back(Sheet::blank("sheet-2", "Boş"));
  return wb;
}

TEST(WorkbookJson, FullRoundTripIsByteIdenticalOnEveryPath) {
  Workbook wb = full_workbook();
  std::string first = write(wb);
  Workbook back = read_everywhere(first);
  EXPECT_EQ(back, wb);
  EXPECT_EQ(write(back), first);
  // Escaping: only the quotation mark, the backslash and control characters.
  EXPECT_NE(first.find(R"("raw":"Ürün\n\"ad\"\\\u0001\u001f/")"), std::string::npos) << first;
  EXPECT_NE(first.find(R"("name":"Gelir\tGider")"), std::string::npos);
  EXPECT_NE(first.find(R"("v":0.30000000000000004)"), std::string::npos);
  EXPECT_NE(first.find(R"("10":1e-7)"), std::string::npos);

  // Writing appends to what the buffer holds.
  std::string out = "[";
  write_workbook_json(wb, out);
  EXPECT_EQ(out, "[" + first);
}

TEST(WorkbookJson, NonFiniteValuesNeverMakeAnUnreadableWorkbook) {
  Workbook wb = full_workbook();
  Sheet& s = wb.sheets[0];
  s.cells[1].value = CellValue::from_number(std::nan(""));
  s.cells[0].style->font_size_pt = -std::numeric_limits<double>::infinity();
  s.col_widths[7] = std::numeric_limits<double>::infinity();
  s.charts[0].width_px = std::nan("");
  std::string text = write(wb);
  Workbook back = read_everywhere(text);
  EXPECT_EQ(back.sheets[0].cells[1].value, CellValue::from_error(CellError::Num));
  EXPECT_FALSE(back.sheets[0].cells[0].style->font_size_pt.has_value());
  EXPECT_EQ(back.sheets[0].col_widths.count(7), 0u);
  EXPECT_EQ(back.sheets[0].charts[0].width_px, 420.0);
  EXPECT_EQ(write(back), text);
}

// Every JSON example of the workbook's documentation, in its written form, reads on every
// path and writes back to the same bytes.
TEST(WorkbookJson, DocumentedExamplesRoundTrip) {
  const std::string workbook_example =
      std::string(R"({"metadata":)") + kDefaultMetadata +
      R"(,"activeSheet":0,"formulaLocale":"en","sheets":[)" + kBlankSheet +
      R"(],"definedNames":{},"passthrough":[]})";
  const std::string cell_example =
      R"({"row":0,"col":1,"raw":"5","formula":null,"value":{"type":"number","v":5.0},"style":{"bold":true,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":11.0,"textColor":null,"fillColor":null,"hAlign":"general","vAlign":null,"wrapText":false,"borderAll":false,"formatCode":null}})";
  const std::string entry_example =
      R"({"row":1,"col":3,"raw":"=C2/B2","formula":"=C2/B2","value":{"type":"number","v":1.144},"style":null})";
  const std::string rule_example =
      R"({"id":"cf-proj-over","range":{"startRow":1,"startCol":4,"endRow":4,"endCol":4},"operator":"gte","threshold":"0.85","threshold2":null,"fillColor":"#fef3c7","textColor":"#92400e"})";
  const std::string validation_example =
      R"({"id":"dv-invoice-status","range":{"startRow":1,"startCol":4,"endRow":4,"endCol":4},"options":["Onaylandı","Beklemede","Taslak","İptal"]})";
  const std::string sheet_example =
      R"({"id":"s","name":"n","cells":[)" + cell_example + "," + entry_example +
      R"(],"colWidths":{"3":80.0,"10":120.0},"rowHeights":{},"merges":[{"startRow":1,"startCol":4,"endRow":4,"endCol":4}],"freezeRows":0,"freezeCols":0,"conditionalRules":[)" +
      rule_example + R"(],"charts":[],"comments":{},"dataValidations":[)" + validation_example +
      R"(],"tabColor":null,"protected":false,"hiddenRows":[],"hiddenCols":[]})";
  const std::string with_sheet =
      std::string(R"({"metadata":)") + kDefaultMetadata +
      R"(,"activeSheet":0,"formulaLocale":"en","sheets":[)" + sheet_example +
      R"(],"definedNames":{},"passthrough":[]})";

  for (const std::string& text : {workbook_example, with_sheet}) {
    Workbook wb = read_everywhere(text);
    EXPECT_EQ(write(wb), text);
  }
  for (const std::string& text : {std::string(kBlankSheet), sheet_example}) {
    Sheet sheet;
    ASSERT_EQ(text_message<Sheet>(text, &sheet), "OK");
    EXPECT_EQ(written(sheet), text);
  }
}

}  // namespace
}  // namespace velmora_model::calc

namespace velmora_model::calc {
namespace {

// An unknown key is skipped whatever it holds, nested arrays and objects included.
TEST(WorkbookJson, DeepUnknownValuesAreSkipped) {
  const std::string text =
      R"({"extra":)" + std::string(120, '[') + R"({"a":{"b":[1,"x",null]}})" +
      std::string(120, ']') + R"(,"sheets":[]})";
  velmora_json::Reader r(text);
  auto result = read_workbook_json(r);
  ASSERT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(*result, Workbook{});
}

}  // namespace
}  // namespace velmora_model::calc
