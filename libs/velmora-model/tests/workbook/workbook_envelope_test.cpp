// A workbook inside the document envelope, as files and command arguments carry it.
#include <gtest/gtest.h>

#include <string>

#include "velmora/model/common/document_json.h"
#include "velmora/model/common/document_value.h"
#include "velmora/model/workbook/workbook_json.h"

namespace velmora_model::calc {
namespace {

namespace common = velmora_model::common;

const std::string kBook =
    R"({"sheets":[{"id":"s","name":"n","cells":[{"row":0,"col":0,"raw":"1","value":{"v":1,"type":"number"}}],"colWidths":{"10":90,"2":60.5},"rowHeights":{"3":30}}],"definedNames":{"x":"1"}})";

std::string written(const common::OfficeDocument& document) {
  std::string out;
  common::write_document_json(document, out);
  return out;
}

TEST(WorkbookEnvelope, PayloadBeforeKindReadsAlikeInFilesAndArguments) {
  const std::string kind_first = R"({"kind":"calc","payload":)" + kBook + "}";
  const std::string payload_first = R"({"payload":)" + kBook + R"(,"kind":"calc"})";
  velmora_json::Reader a(kind_first);
  velmora_json::Reader b(payload_first);
  auto from_kind_first = common::read_document_json(a);
  auto from_payload_first = common::read_document_json(b);
  ASSERT_TRUE(from_kind_first.ok()) << from_kind_first.message();
  ASSERT_TRUE(from_payload_first.ok()) << from_payload_first.message();
  EXPECT_EQ(*from_kind_first, *from_payload_first);
  const Workbook& wb = std::get<Workbook>(from_payload_first->payload);
  EXPECT_EQ(wb.sheets.at(0).col_widths.at(10), 90.0);
  EXPECT_EQ(wb.sheets.at(0).row_heights.at(3), 30.0);

  for (const std::string& text : {kind_first, payload_first, R"(["calc",)" + kBook + "]"}) {
    auto tree = velmora_json::parse_value(text);
    ASSERT_TRUE(tree.ok());
    auto document = common::read_document_value(*tree);
    ASSERT_TRUE(document.ok()) << text << ": " << document.message();
    EXPECT_EQ(*document, *from_kind_first);
    EXPECT_EQ(written(*document), written(*from_kind_first));
  }
}

TEST(WorkbookEnvelope, PayloadFaultsInArguments) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"kind":"calc","payload":{"blocks":[]}})", "missing field `sheets`"},
      {R"({"kind":"calc","payload":{"sheets":[{"id":"s","name":"n","cells":[{"row":0,"col":0,"raw":"","value":null}]}]}})",
       "invalid type: null, expected internally tagged enum CellValue"},
      {R"({"payload":{"sheets":[{"id":"s","name":"n","cells":[],"colWidths":{"C":80}}]},"kind":"calc"})",
       "invalid value: expected key to be a number in quotes"},
  };
  for (const Case& c : cases) {
    auto tree = velmora_json::parse_value(c.json);
    ASSERT_TRUE(tree.ok());
    auto document = common::read_document_value(*tree);
    EXPECT_EQ(document.ok() ? "OK" : document.message(), c.message) << c.json;
  }
}

}  // namespace
}  // namespace velmora_model::calc
