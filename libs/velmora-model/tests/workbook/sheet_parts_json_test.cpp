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

constexpr const char* kOps =
    "one of `gt`, `gte`, `lt`, `lte`, `eq`, `contains`, `between`, `expression`, `top`, `bottom`, `duplicate`, "
    "`unique`, `aboveAverage`, `belowAverage`";

TEST(MergedRangeJson, ReadFaults) {
  const ReadCase cases[] = {
      {"[1,4,4]", "invalid length 3, expected struct MergedRange with 4 elements"},
      {"[]", "invalid length 0, expected struct MergedRange with 4 elements"},
      {"[1,2,3,4,5]", "trailing characters", "invalid length 5, expected 4 elements in sequence",
       "invalid length 5, expected fewer elements in array"},
      {R"({"startRow":0,"startCol":0,"endRow":0})", "missing field `endCol`"},
      {R"({"startRow":0,"endRow":0})", "missing field `startCol`"},
      {R"({"startRow":-1,"startCol":0,"endRow":0,"endCol":0})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"startRow":4294967296,"startCol":0,"endRow":0,"endCol":0})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"startRow":1.0,"startCol":0,"endRow":0,"endCol":0})",
       "invalid type: floating point `1.0`, expected u32"},
      {R"({"startRow":"1","startCol":0,"endRow":0,"endCol":0})",
       R"(invalid type: string "1", expected u32)"},
      {R"({"startRow":null,"startCol":0,"endRow":0,"endCol":0})",
       "invalid type: null, expected u32"},
      {R"({"startRow":0,"startRow":0,"startCol":0,"endRow":0,"endCol":0})",
       "duplicate field `startRow`", nullptr, "OK"},
      {"true", "invalid type: boolean `true`, expected struct MergedRange"},
  };
  check_read_cases<MergedRange>(cases);
}

TEST(MergedRangeJson, FormsAreWrittenAsObjects) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"startRow":0,"startCol":0,"endRow":0,"endCol":0})",
       R"({"startRow":0,"startCol":0,"endRow":0,"endCol":0})"},
      {"[1,4,4,4]", R"({"startRow":1,"startCol":4,"endRow":4,"endCol":4})"},
      {R"({"endCol":1,"endRow":1,"startCol":4,"startRow":4,"sheet":"S"})",
       R"({"startRow":4,"startCol":4,"endRow":1,"endCol":1})"},
      {"[4294967295,0,0,4294967295]",
       R"({"startRow":4294967295,"startCol":0,"endRow":0,"endCol":4294967295})"},
  };
  for (const auto& [json, expected] : cases) {
    MergedRange a, b;
    ASSERT_EQ(text_message<MergedRange>(json, &a), "OK") << json;
    ASSERT_EQ(value_message<MergedRange>(json, &b), "OK") << json;
    EXPECT_EQ(a, b);
    EXPECT_EQ(written(a), expected);
  }
}

// The page order, first page number and breaks are written only where set, each after the
// keys written before they came, and read back.
TEST(SheetPageJson, PrintOrderAndBreaksAreWrittenWhereSet) {
  const std::string plain = R"({"landscape":false,"paperSize":null,"margins":null,"scale":null,"fitToPage":false,)"
                            R"("fitWidth":1,"fitHeight":1,"printArea":null,"titleRows":null,"titleCols":null})";
  const std::pair<std::string, std::string> cases[] = {
      {"{}", plain},
      {R"({"overThenDown":true,"firstPageNumber":5,"rowBreaks":[10,20],"colBreaks":[2]})",
       plain.substr(0, plain.size() - 1) + R"(,"overThenDown":true,"firstPageNumber":5,"rowBreaks":[10,20],"colBreaks":[2]})"},
      {R"({"colBreaks":[3],"centerDown":true})", plain.substr(0, plain.size() - 1) + R"(,"centerDown":true,"colBreaks":[3]})"},
  };
  for (const auto& [json, expected] : cases) {
    SheetPage a, b;
    ASSERT_EQ(text_message<SheetPage>(json, &a), "OK") << json;
    ASSERT_EQ(value_message<SheetPage>(json, &b), "OK") << json;
    EXPECT_EQ(a, b);
    EXPECT_EQ(written(a), expected);
  }
}

TEST(ConditionalRuleJson, ReadFaults) {
  const std::string unknown_between = std::string("unknown variant `BETWEEN`, expected ") + kOps;
  const ReadCase cases[] = {
      {R"(["r",[0,0,0,0],"gt","1"])",
       "invalid length 5, expected struct ConditionalRule with 7 elements"},
      {R"(["r",[0,0,0,0],"gt","1",null])",
       "invalid length 5, expected struct ConditionalRule with 7 elements"},
      {R"(["r",[0,0,0,0],"gt"])",
       "invalid length 3, expected struct ConditionalRule with 7 elements"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":"1"})",
       "missing field `fillColor`"},
      {R"({"id":"r","range":[0,0,0,0],"threshold":"1"})", "missing field `operator`"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":0.85,"fillColor":"#fff"})",
       "invalid type: floating point `0.85`, expected a string"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"BETWEEN","threshold":"1","fillColor":"#fff"})",
       unknown_between.c_str()},
      {R"({"id":"r","range":[0,0,0,0],"operator":null,"threshold":"1","fillColor":"#fff"})",
       "expected value", "invalid type: null, expected string or map"},
      {R"({"id":"r","range":"A1","operator":"gt","threshold":"1","fillColor":"#fff"})",
       R"(invalid type: string "A1", expected struct MergedRange)"},
      {R"({"id":null,"range":[0,0,0,0],"operator":"gt","threshold":"1","fillColor":"#fff"})",
       "invalid type: null, expected a string"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":"1","fillColor":"#fff","textColor":null,"textColor":"#000"})",
       "duplicate field `textColor`", nullptr, "OK"},
      {"7", "invalid type: integer `7`, expected struct ConditionalRule"},
      // The rest of a rule's format has no place in the array form.
      {R"(["r",[0,0,0,0],"gt","1",null,"",null,true])", "trailing characters",
       "invalid length 8, expected 7 elements in sequence", "invalid length 8, expected fewer elements in array"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":"1","fillColor":"","bold":"yes"})",
       R"(invalid type: string "yes", expected a boolean)"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":"1","fillColor":"","formatCode":0})",
       "invalid type: integer `0`, expected a string"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":"1","fillColor":"","borders":{"left":{}}})",
       "missing field `style`"},
  };
  check_read_cases<ConditionalRule>(cases);
}

TEST(ConditionalRuleJson, AcceptedForms) {
  const char* full =
      R"({"id":"cf-proj-over","range":{"startRow":1,"startCol":4,"endRow":4,"endCol":4},"operator":"gte","threshold":"0.85","threshold2":null,"fillColor":"#fef3c7","textColor":"#92400e"})";
  const char* bare =
      R"({"id":"r","range":{"startRow":0,"startCol":0,"endRow":0,"endCol":0},"operator":"between","threshold":"1","threshold2":null,"fillColor":"#fff","textColor":null})";
  // The rest of a rule's format: written only where it sets something.
  const char* look =
      R"({"id":"r","range":{"startRow":0,"startCol":0,"endRow":0,"endCol":0},"operator":"gt","threshold":"1","threshold2":null,"fillColor":"","textColor":null,"bold":true,"italic":true,"underline":true,"strike":true,"formatCode":"0.00%","borders":{"left":{"style":"thin","color":"#FF0000"},"right":null,"top":null,"bottom":{"style":"double","color":null}}})";
  const char* part =
      R"({"id":"r","range":{"startRow":0,"startCol":0,"endRow":0,"endCol":0},"operator":"gt","threshold":"1","threshold2":null,"fillColor":"","textColor":null,"italic":true,"formatCode":"0.0"})";
  const std::pair<const char*, const char*> cases[] = {
      {full, full},
      {look, look},
      {part, part},
      // A flag set to false switches the cell's own off, and is written so; null leaves it to the cell.
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":"1","fillColor":"","bold":false,"italic":true,"formatCode":"0.0","borders":null})",
       R"({"id":"r","range":{"startRow":0,"startCol":0,"endRow":0,"endCol":0},"operator":"gt","threshold":"1","threshold2":null,"fillColor":"","textColor":null,"bold":false,"italic":true,"formatCode":"0.0"})"},
      {R"({"id":"r","range":[0,0,0,0],"operator":"gt","threshold":"1","fillColor":"","bold":null,"italic":true,"formatCode":"0.0","borders":null})",
       part},
      {R"(["cf-proj-over",[1,4,4,4],"gte","0.85",null,"#fef3c7","#92400e"])", full},
      {R"(["r",[0,0,0,0],{"between":null},"1",null,"#fff"])", bare},
      {R"({"fillColor":"#fff","threshold":"1","operator":"between","range":[0,0,0,0],"id":"r"})",
       bare},
      {R"({"id":"r","range":[0,0,0,0],"operator":"between","threshold":"1","threshold2":null,"fillColor":"#fff","textColor":null})",
       bare},
  };
  for (const auto& [json, expected] : cases) {
    ConditionalRule a, b;
    ASSERT_EQ(text_message<ConditionalRule>(json, &a), "OK") << json;
    ASSERT_EQ(value_message<ConditionalRule>(json, &b), "OK") << json;
    EXPECT_EQ(a, b);
    EXPECT_EQ(written(a), expected);
  }
}

TEST(DataValidationJson, ReadFaultsAndForms) {
  const ReadCase cases[] = {
      {R"({"id":"v","range":[0,0,0,0]})", "missing field `options`"},
      {R"({"id":"v","range":[0,0,0,0],"options":null})", "invalid type: null, expected a sequence"},
      {R"({"id":"v","range":[0,0,0,0],"options":["a",1]})",
       "invalid type: integer `1`, expected a string"},
      {R"(["v",[0,0,0,0]])", "invalid length 2, expected struct DataValidationRule with 4 elements"},
      {R"(["v",[0,0,0,0],[],null,1])", "trailing characters",
       "invalid length 5, expected 4 elements in sequence",
       "invalid length 5, expected fewer elements in array"},
      {R"({"id":"v","range":[0,0,0,0],"options":[],"check":{"kind":7}})",
       "invalid type: integer `7`, expected a string"},
      {"null", "invalid type: null, expected struct DataValidationRule"},
      {R"({"id":"v","range":[0,0,0,0],"options":[]})", "OK"},
  };
  check_read_cases<DataValidationRule>(cases);

  const char* example =
      R"({"id":"dv-invoice-status","range":{"startRow":1,"startCol":4,"endRow":4,"endCol":4},"options":["Onaylandı","Beklemede","Taslak","İptal"]})";
  DataValidationRule rule;
  ASSERT_EQ(text_message<DataValidationRule>(example, &rule), "OK");
  EXPECT_EQ(written(rule), example);
  ASSERT_EQ(text_message<DataValidationRule>(R"(["v",[0,0,0,0],[]])", &rule), "OK");
  EXPECT_EQ(written(rule),
            R"({"id":"v","range":{"startRow":0,"startCol":0,"endRow":0,"endCol":0},"options":[]})");
  // A check writes every key; one read with few keys takes the defaults for the rest.
  ASSERT_EQ(text_message<DataValidationRule>(
                R"({"id":"v","range":[0,0,0,0],"options":[],"check":{"kind":"whole","formula1":"1","formula2":"9"}})", &rule),
            "OK");
  ASSERT_TRUE(rule.check);
  EXPECT_EQ(rule.check->op, "between");
  EXPECT_TRUE(rule.check->allow_blank);
  EXPECT_EQ(rule.check->error_style, "stop");
  EXPECT_EQ(written(rule),
            R"({"id":"v","range":{"startRow":0,"startCol":0,"endRow":0,"endCol":0},"options":[],"check":{"kind":"whole",)"
            R"("operator":"between","formula1":"1","formula2":"9","allowBlank":true,"showInput":true,"showError":true,)"
            R"("errorStyle":"stop","inputTitle":"","inputMessage":"","errorTitle":"","errorMessage":""}})");
}

TEST(ChartSpecJson, ReadFaults) {
  const ReadCase cases[] = {
      {R"({"id":"c","title":"t","kind":"bar","dataRange":"A1:B2","xPx":0,"yPx":0,"widthPx":1})",
       "missing field `heightPx`"},
      {R"({"id":"c","kind":"bar","dataRange":"A1:B2","xPx":0,"yPx":0,"widthPx":1})",
       "missing field `title`"},
      {R"({"id":"c","title":"t","kind":"column","dataRange":"","xPx":0,"yPx":0,"widthPx":1,"heightPx":1})",
       "unknown variant `column`, expected one of `bar`, `line`, `area`, `pie`, `scatter`"},
      {R"({"id":"c","title":"t","kind":"Bar","dataRange":"","xPx":0,"yPx":0,"widthPx":1,"heightPx":1})",
       "unknown variant `Bar`, expected one of `bar`, `line`, `area`, `pie`, `scatter`"},
      {R"({"id":"c","title":"t","kind":"bar","dataRange":"","xPx":null,"yPx":0,"widthPx":1,"heightPx":1})",
       "invalid type: null, expected f64"},
      {R"({"id":"c","title":null,"kind":"bar","dataRange":"","xPx":0,"yPx":0,"widthPx":1,"heightPx":1})",
       "invalid type: null, expected a string"},
      {R"(["c","t","bar","",0,0,1])", "invalid length 7, expected struct ChartSpec with 8 elements"},
      {R"(["c","t","bar","",0,0,1,1,1])", "trailing characters",
       "invalid length 9, expected 8 elements in sequence",
       "invalid length 9, expected fewer elements in array"},
      {R"({"id":"c","id":"d","title":"t","kind":"bar","dataRange":"","xPx":0,"yPx":0,"widthPx":1,"heightPx":1})",
       "duplicate field `id`", nullptr, "OK"},
      {R"("chart")", R"(invalid type: string "chart", expected struct ChartSpec)"},
  };
  check_read_cases<ChartSpec>(cases);
}

TEST(ChartSpecJson, FormsAndNonFiniteGeometry) {
  const char* expected =
      R"({"id":"c","title":"","kind":"pie","dataRange":"","xPx":0.0,"yPx":12.0,"widthPx":420.0,"heightPx":220.5})";
  const char* inputs[] = {
      R"({"heightPx":220.5,"series":[1,2],"widthPx":420,"yPx":12,"xPx":0,"dataRange":"","kind":{"pie":null},"title":"","id":"c"})",
      R"(["c","","pie","",0,12,420,220.5])",
  };
  for (const char* json : inputs) {
    ChartSpec a, b;
    ASSERT_EQ(text_message<ChartSpec>(json, &a), "OK") << json;
    ASSERT_EQ(value_message<ChartSpec>(json, &b), "OK") << json;
    EXPECT_EQ(a, b);
    EXPECT_EQ(written(a), expected);
  }

  ChartSpec bad;
  bad.id = "c";
  bad.x_px = std::nan("");
  bad.y_px = std::numeric_limits<double>::infinity();
  bad.width_px = std::nan("");
  bad.height_px = -std::numeric_limits<double>::infinity();
  std::string text = written(bad);
  EXPECT_EQ(text,
            R"({"id":"c","title":"","kind":"bar","dataRange":"","xPx":0.0,"yPx":0.0,"widthPx":420.0,"heightPx":220.0})");
  EXPECT_EQ(text_message<ChartSpec>(text), "OK");
}

TEST(EnumerationJson, FormulaLocaleOutsideAWorkbook) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"("tr")", "OK"},
      {R"({"tr":null})", "OK"},
      {R"("TR")", "unknown variant `TR`, expected `en` or `tr`"},
      {"{}", "invalid value: map, expected map with a single key"},
      {R"({"tr":1})", "invalid type: integer `1`, expected unit"},
      {"null", "invalid type: null, expected string or map"},
  };
  for (const Case& c : cases) {
    auto tree = velmora_json::parse_value(c.json);
    ASSERT_TRUE(tree.ok());
    auto locale = read_formula_locale_value(*tree);
    EXPECT_EQ(locale.ok() ? "OK" : locale.message(), c.message) << c.json;
    if (locale.ok()) EXPECT_EQ(*locale, FormulaLocale::Tr);
  }
}

}  // namespace
}  // namespace velmora_model::calc
