// The export and save commands read their arguments straight from the text; every text must
// give what the ordinary reading (a tree of the arguments first) gives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "command_args.h"
#include "command_fixture.h"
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

CommandReply ordinary(Handler handler, const std::string& name, const std::string& args) {
  auto tree = velmora_json::parse_value(args);
  if (!tree.ok()) return failure("invalid args: " + tree.error().message());
  return handler(CommandArgs(name, &tree.value()));
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExportOnePass, TakesPlainRequestsAndGivesTheOrdinaryReply) {
  const std::string doc = document_json("Rapor İş");
  for (const std::string args : {
           "{\"document\":" + doc + "}",
           " {\n \"x\": [1, {\"y\": \"\\u00e7\"}], \"document\": " + doc + ", \"z\": null }\n",
       }) {
    const auto fast = export_pdf_bytes_one_pass(args);
    ASSERT_TRUE(fast.has_value()) << args;
    const CommandReply slow = ordinary(export_pdf_bytes_cmd, "export_pdf_bytes_cmd", args);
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

class SaveOnePass : public testing::CommandTest {};

TEST_F(SaveOnePass, WritesWhatTheOrdinaryWayWrites) {
  const std::string doc = document_json("Not \"alıntı\"");
  const auto out = data_dir().parent_path() / "out";
  std::filesystem::create_directories(out);
  auto args = [&](const std::filesystem::path& p) {
    return "{\"document\":" + doc + ",\"format\":{\"markdown\":null},\"path\":\"" + p.string() + "\"}";
  };
  const auto fast = save_document_one_pass(args(out / "fast.md"));
  ASSERT_TRUE(fast.has_value());
  ASSERT_TRUE(fast->ok) << fast->text;
  const CommandReply slow = ordinary(save_document_cmd, "save_document_cmd", args(out / "slow.md"));
  ASSERT_TRUE(slow.ok) << slow.text;
  EXPECT_EQ(slurp(out / "fast.md"), slurp(out / "slow.md"));
  EXPECT_FALSE(slurp(out / "fast.md").empty());
}

TEST_F(SaveOnePass, LeavesEverythingElseToTheOrdinaryWay) {
  const std::string doc = document_json("Bir");
  const std::string path = (data_dir().parent_path() / "x.md").string();
  for (const std::string args : {
           "{\"format\":\"markdown\",\"document\":" + doc + "}",
           "{\"path\":\"" + path + "\",\"document\":" + doc + "}",
           "{\"path\":\"" + path + "\",\"format\":\"markdown\"}",
           "{\"path\":\"" + path + "\",\"path\":\"" + path + "\",\"format\":\"markdown\",\"document\":" + doc + "}",
           "{\"path\":7,\"format\":\"markdown\",\"document\":" + doc + "}",
           "{\"path\":\"" + path + "\",\"format\":\"wordstar\",\"document\":" + doc + "}",
       }) {
    EXPECT_FALSE(save_document_one_pass(args).has_value()) << args;
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace velmora_lib::commands
