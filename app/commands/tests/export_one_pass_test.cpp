// The export command reads its document straight from the argument text; every text must
// give the reply the ordinary reading (a tree of the arguments first) gives.
#include <gtest/gtest.h>

#include <string>

#include "command_args.h"
#include "command_table.h"
#include "velmora/json/json.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/writer/writer_document.h"

namespace velmora_lib::commands {
namespace {

std::string document_json(const std::string& title) {
  std::string out;
  velmora_model::common::write_document_json(
      velmora_model::common::OfficeDocument{velmora_model::writer::WriterDocument::blank(title)}, out);
  return out;
}

CommandReply ordinary(const std::string& args) {
  auto tree = velmora_json::parse_value(args);
  if (!tree.ok()) return failure("invalid args: " + tree.error().message());
  return export_pdf_bytes_cmd(CommandArgs("export_pdf_bytes_cmd", &tree.value()));
}

TEST(ExportOnePass, TakesPlainRequestsAndGivesTheOrdinaryReply) {
  const std::string doc = document_json("Rapor İş");
  for (const std::string args : {
           "{\"document\":" + doc + "}",
           " {\n \"x\": [1, {\"y\": \"\\u00e7\"}], \"document\": " + doc + ", \"z\": null }\n",
       }) {
    const auto fast = export_pdf_bytes_one_pass(args);
    ASSERT_TRUE(fast.has_value()) << args;
    const CommandReply slow = ordinary(args);
    ASSERT_TRUE(slow.ok) << slow.text;
    EXPECT_TRUE(fast->ok);
    EXPECT_EQ(fast->text, slow.text);
  }
}

// What the one pass does not take goes the ordinary way, so repeats keep the last document
// and every failure keeps its wording.
TEST(ExportOnePass, LeavesEverythingElseToTheOrdinaryWay) {
  const std::string doc = document_json("Bir");
  for (const std::string args : {
           "{\"document\":" + doc + ",\"document\":" + document_json("İki") + "}",
           std::string("{\"document\":{\"kind\":\"Writer\"}}"),
           "{\"document\":" + doc + "} x",
           "{\"documents\":" + doc + "}",
           "[" + doc + "]",
           "{\"document\":" + doc,
           "{\"document\":" + doc + ",\"x\":[1,}",
       }) {
    EXPECT_FALSE(export_pdf_bytes_one_pass(args).has_value()) << args;
  }
}

}  // namespace
}  // namespace velmora_lib::commands
