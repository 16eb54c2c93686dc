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

constexpr const char* kDefaultStyle =
    R"({"bold":false,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":null,)"
    R"("textColor":null,"fillColor":null,"hAlign":"general","vAlign":null,"wrapText":false,)"
    R"("borderAll":false,"formatCode":null})";

TEST(CellEntryJson, ReadFaults) {
  const ReadCase cases[] = {
      {R"({"row":0,"col":0})", "missing field `raw`"},
      {R"({"col":0,"raw":"x"})", "missing field `row`"},
      {R"({"row":-1,"col":0,"raw":""})", "invalid value: integer `-1`, expected u32"},
      {R"({"row":0,"col":4294967296,"raw":""})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"row":1.5,"col":0,"raw":""})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"row":"1","col":0,"raw":""})", R"(invalid type: string "1", expected u32)"},
      {R"({"row":0,"col":0,"raw":null})", "invalid type: null, expected a string"},
      {R"({"row":0,"col":0,"raw":"","formula":5})", "invalid type: integer `5`, expected a string"},
      {R"({"row":0,"col":0,"raw":"5","value":null})",
       "invalid type: null, expected internally tagged enum CellValue"},
      {R"({"row":0,"col":0,"raw":"","style":"bold"})",
       R"(invalid type: string "bold", expected struct CellStyle)"},
      {R"({"row":0,"col":0,"raw":"x","row":1})", "duplicate field `row`", nullptr, "OK"},
      {R"({"row":0,"col":0,"raw":"x","style":null,"style":null})", "duplicate field `style`",
       nullptr, "OK"},
      {R"([0,0])", "invalid length 2, expected struct CellEntry with 8 elements"},
      {R"([])", "invalid length 0, expected struct CellEntry with 8 elements"},
      {R"({"row":0,"col":0,"raw":"","intersects":1})", "invalid type: integer `1`, expected a boolean"},
      {R"([0,0,"x",null,{"type":"empty"},null,true,false,7])", "trailing characters",
       "invalid length 9, expected 8 elements in sequence",
       "invalid length 9, expected fewer elements in array"},
      {R"("x")", R"(invalid type: string "x", expected struct CellEntry)"},
      {R"({"row":4294967295,"col":4294967295,"raw":""})", "OK"},
  };
  check_read_cases<CellEntry>(cases);
}

TEST(CellEntryJson, DefaultsAndWrittenForm) {
  struct Case {
    const char* json;
    const char* written;
  };
  const std::string plain = R"({"row":0,"col":0,"raw":"x","formula":null,"value":{"type":"empty"},"style":null})";
  const Case cases[] = {
      {R"({"row":0,"col":0,"raw":"x"})", plain.c_str()},
      {R"({"style":null,"raw":"x","formula":null,"col":0,"row":0,"extra":{"a":[1,{"b":2}]}})",
       plain.c_str()},
      {R"([0,0,"x"])", plain.c_str()},
      {R"({"row":0,"col":1,"raw":"5","value":{"type":"number","v":5},"style":{"bold":true,"fontSizePt":11}})",
       R"({"row":0,"col":1,"raw":"5","formula":null,"value":{"type":"number","v":5.0},"style":{"bold":true,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":11.0,"textColor":null,"fillColor":null,"hAlign":"general","vAlign":null,"wrapText":false,"borderAll":false,"formatCode":null}})"},
      {R"({"row":1,"col":3,"raw":"=C2/B2","formula":"=C2/B2","value":{"type":"number","v":1.144},"style":null})",
       R"({"row":1,"col":3,"raw":"=C2/B2","formula":"=C2/B2","value":{"type":"number","v":1.144},"style":null})"},
      // The mark of a formula that never spills is written only where it is set.
      {R"({"row":1,"col":3,"raw":"=C2:C4","formula":"=C2:C4","intersects":true})",
       R"({"row":1,"col":3,"raw":"=C2:C4","formula":"=C2:C4","value":{"type":"empty"},"style":null,"intersects":true})"},
      {R"({"row":0,"col":0,"raw":"x","intersects":false})", plain.c_str()},
  };
  for (const Case& c : cases) {
    CellEntry from_text, from_value;
    ASSERT_EQ(text_message<CellEntry>(c.json, &from_text), "OK") << c.json;
    ASSERT_EQ(value_message<CellEntry>(c.json, &from_value), "OK") << c.json;
    EXPECT_EQ(from_text, from_value);
    EXPECT_EQ(written(from_text), c.written);
  }
}

TEST(CellValueJson, ReadFaults) {
  // Read inside an entry, as a workbook holds them.
  const std::string pre = R"({"row":0,"col":0,"raw":"","value":)";
  struct Case {
    const char* value;
    const char* text;
    const char* content;
    const char* tree;
  };
  const char* same = nullptr;
  const Case cases[] = {
      {R"({"type":"number"})", "missing field `v`", same, same},
      {R"({"type":"error"})", "missing field `code`", same, same},
      {R"({"type":"number","v":1,"v":2})", "duplicate field `v`", same, "OK"},
      {R"({"type":"text","type":"text","v":"a"})", "duplicate field `type`", same, "OK"},
      {R"({"type":"number","v":"1"})", R"(invalid type: string "1", expected f64)", same, same},
      {R"({"type":"number","v":null})", "invalid type: null, expected f64", same, same},
      {R"({"v":1,"type":"text"})", "invalid type: integer `1`, expected a string", same, same},
      {R"({"type":"bool","v":1})", "invalid type: integer `1`, expected a boolean", same, same},
      {R"({"type":"Number","v":1})",
       "unknown variant `Number`, expected one of `empty`, `number`, `text`, `bool`, `error`",
       same, same},
      {R"({"v":1})", "missing field `type`", same, same},
      {R"({"type":"error","code":"PARSE"})",
       "unknown variant `PARSE`, expected one of `div0`, `ref`, `name`, `value`, `na`, `circ`, "
       "`num`, `spill`, `parse`, `null`, `calc`, `getting_data`",
       same, same},
      {R"({"type":1,"v":2})", "invalid type: integer `1`, expected variant identifier", "OK",
       "invalid type: integer `1`, expected variant identifier"},
      {R"({"type":7})", "invalid type: integer `7`, expected variant identifier",
       "invalid value: integer `7`, expected variant index 0 <= i < 5",
       "invalid type: integer `7`, expected variant identifier"},
      {R"([])", "missing field `type`", same, same},
      {R"(["number"])", "invalid length 0, expected struct variant CellValue::Number with 1 element",
       same, same},
      {R"(["number",1,2])", "invalid length 2, expected 1 element in sequence", same,
       "invalid length 2, expected fewer elements in array"},
      {R"("number")", R"(invalid type: string "number", expected internally tagged enum CellValue)",
       same, same},
  };
  for (const Case& c : cases) {
    std::string json = pre + c.value + "}";
    const char* content = c.content ? c.content : c.text;
    const char* tree = c.tree ? c.tree : content;
    EXPECT_EQ(text_message<CellEntry>(json), c.text) << json;
    EXPECT_EQ(testing::content_message<CellEntry>(json), content) << json;
    EXPECT_EQ(value_message<CellEntry>(json), tree) << json;
  }
}

TEST(CellValueJson, AcceptedFormsAndWrittenForm) {
  struct Case {
    const char* json;
    CellValue expected;
    const char* written;
  };
  const Case cases[] = {
      {R"({"v":2,"type":"number"})", CellValue::from_number(2), R"({"type":"number","v":2.0})"},
      {R"({"type":"number","v":3})", CellValue::from_number(3), R"({"type":"number","v":3.0})"},
      {R"({"type":"number","v":-0.5e-3})", CellValue::from_number(-0.0005),
       R"({"type":"number","v":-0.0005})"},
      {R"({"type":"empty","v":5})", CellValue(), R"({"type":"empty"})"},
      {R"(["empty",5])", CellValue(), R"({"type":"empty"})"},
      {R"(["text","abc"])", CellValue::from_text("abc"), R"({"type":"text","v":"abc"})"},
      {R"(["bool",true])", CellValue::from_bool(true), R"({"type":"bool","v":true})"},
      {R"({"type":"error","code":"parse"})", CellValue::from_error(CellError::Parse),
       R"({"type":"error","code":"parse"})"},
      {R"({"type":"error","code":{"div0":null}})", CellValue::from_error(CellError::Div0),
       R"({"type":"error","code":"div0"})"},
      {R"({"type":"text","v":"a\"b\\c\n\u0001/é"})", CellValue::from_text("a\"b\\c\n\x01/é"),
       R"({"type":"text","v":"a\"b\\c\n\u0001/é"})"},
  };
  for (const Case& c : cases) {
    std::string json = std::string(R"({"row":0,"col":0,"raw":"","value":)") + c.json + "}";
    for (int path = 0; path < 3; ++path) {
      CellEntry entry;
      std::string message = path == 0   ? text_message<CellEntry>(json, &entry)
                            : path == 1 ? testing::content_message<CellEntry>(json, &entry)
                                        : value_message<CellEntry>(json, &entry);
      ASSERT_EQ(message, "OK") << json << " path " << path;
      EXPECT_EQ(entry.value, c.expected) << json;
      EXPECT_EQ(written(entry.value), c.written);
    }
  }
}

TEST(CellValueJson, NonFiniteNumberIsStoredAsNumError) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {std::nan(""), inf, -inf}) {
    std::string text = written(CellValue::from_number(x));
    EXPECT_EQ(text, R"({"type":"error","code":"num"})");
  }
}

TEST(CellStyleJson, ReadFaults) {
  const ReadCase cases[] = {
      {R"({"bold":null})", "invalid type: null, expected a boolean"},
      {R"({"fontFamily":3})", "invalid type: integer `3`, expected a string"},
      {R"({"fontSizePt":"11"})", R"(invalid type: string "11", expected f64)"},
      {R"({"hAlign":"centerContinuous"})",
       "unknown variant `centerContinuous`, expected one of `general`, `left`, `center`, `right`, `justify`, `fill`, `centerAcross`, `distributed`"},
      {R"({"hAlign":"Left"})",
       "unknown variant `Left`, expected one of `general`, `left`, `center`, `right`, `justify`, `fill`, `centerAcross`, `distributed`"},
      {R"({"vAlign":"center"})",
       "unknown variant `center`, expected one of `top`, `middle`, `bottom`, `justify`, `distributed`"},
      {R"({"hAlign":null})", "expected value", "invalid type: null, expected string or map"},
      {R"({"hAlign":3})", "expected value", "invalid type: integer `3`, expected string or map"},
      {R"({"vAlign":{}})", "expected value",
       "invalid value: map, expected map with a single key"},
      {R"({"vAlign":{"top":null,"bottom":null}})", "expected value",
       "invalid value: map, expected map with a single key"},
      {R"({"italic":true,"italic":false})", "duplicate field `italic`", nullptr, "OK"},
      {R"([false,false,false,null,null,null,null,"general","middle",false,false,null,null,false,null,false,null,false,null,null,false,false,{},false,false,false,1])",
       "trailing characters", "invalid length 27, expected 26 elements in sequence",
       "invalid length 27, expected fewer elements in array"},
      {R"({"themeColors":{"fill":{"rgb":"#4472C4"}}})", "missing field `theme`"},
      {R"({"borders":{"left":{"color":"#000000"}}})", "missing field `style`"},
      {R"(5)", "invalid type: integer `5`, expected struct CellStyle"},
  };
  check_read_cases<CellStyle>(cases);
}

TEST(CellStyleJson, DefaultsFormsAndKeys) {
  struct Case {
    const char* json;
    const char* written;
  };
  const std::string bold = std::string(kDefaultStyle).replace(8, 5, "true");
  const Case cases[] = {
      {"{}", kDefaultStyle},
      {"[]", kDefaultStyle},
      {"[true]", bold.c_str()},
      {R"({"bold":true,"shadow":true})", bold.c_str()},
      // Lines of the sides and a line through are written, at the end, only where set.
      {R"({"strike":true,"borders":{"left":{"style":"thin"},"bottom":{"style":"double","color":"#0000FF"}}})",
       R"({"bold":false,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":null,"textColor":null,"fillColor":null,"hAlign":"general","vAlign":null,"wrapText":false,"borderAll":false,"formatCode":null,"borders":{"left":{"style":"thin","color":null},"right":null,"top":null,"bottom":{"style":"double","color":"#0000FF"}},"strike":true})"},
      {R"({"vAlign":{"top":null}})",
       R"({"bold":false,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":null,"textColor":null,"fillColor":null,"hAlign":"general","vAlign":"top","wrapText":false,"borderAll":false,"formatCode":null})"},
      {R"({"fontFamily":null,"fontSizePt":11})",
       R"({"bold":false,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":11.0,"textColor":null,"fillColor":null,"hAlign":"general","vAlign":null,"wrapText":false,"borderAll":false,"formatCode":null})"},
  };
  for (const Case& c : cases) {
    CellStyle from_text, from_value;
    ASSERT_EQ(text_message<CellStyle>(c.json, &from_text), "OK") << c.json;
    ASSERT_EQ(value_message<CellStyle>(c.json, &from_value), "OK") << c.json;
    EXPECT_EQ(from_text, from_value);
    EXPECT_EQ(written(from_text), c.written) << c.json;
    EXPECT_EQ(style_key(from_text), c.written);
  }

  CellStyle a, b;
  ASSERT_EQ(text_message<CellStyle>(R"({"bold":true,"fillColor":"#FFFFFF","hAlign":"right"})", &a),
            "OK");
  ASSERT_EQ(text_message<CellStyle>(R"({"hAlign":"right","fillColor":"#FFFFFF","bold":true})", &b),
            "OK");
  EXPECT_EQ(style_key(a), style_key(b));

  CellStyle empty_family;
  empty_family.font_family = "";
  EXPECT_NE(style_key(empty_family), style_key(CellStyle{}));

  CellStyle no_size, bad_size;
  bad_size.font_size_pt = std::numeric_limits<double>::infinity();
  EXPECT_EQ(style_key(bad_size), style_key(no_size));
}

}  // namespace
}  // namespace velmora_model::calc
