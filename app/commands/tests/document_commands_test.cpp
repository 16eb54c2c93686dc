// Opening and saving through the commands: the reply, the recent-file entry and the log
// line, and nothing recorded when the work fails.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "command_fixture.h"
#include "velmora/core/logger.h"
#include "velmora/core/settings.h"
#include "velmora/model/common/document_json.h"

namespace velmora_lib::commands {
namespace {

using testing::CommandTest;

class DocumentCommandsTest : public CommandTest {
 protected:
  std::filesystem::path file(const std::string& name, const std::string& content) {
    auto path = data_dir().parent_path().parent_path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::vector<velmora_model::ipc::LogEntry> logs() {
    return velmora_core::logger::read_recent_logs(data_dir() / "logs", 100);
  }
  std::vector<velmora_model::ipc::RecentFileEntry> recent() {
    return velmora_core::settings::load_settings().recent_files;
  }
};

TEST_F(DocumentCommandsTest, OpenRecordsRecentFileAndLogLine) {
  auto path = file("tablo.csv", "a,b\n1,2\n");
  auto opened = call("open_document_cmd", "{\"path\":\"" + path.string() + "\"}");
  ASSERT_TRUE(opened.reply.ok) << opened.reply.text;
  EXPECT_FALSE(opened.answered_on_caller_thread);
  EXPECT_TRUE(opened.reply.text.starts_with("{\"path\":\"" + path.string() +
                                            "\",\"name\":\"tablo.csv\",\"format\":\"csv\",\"document\":{\"kind\":\"calc\""))
      << opened.reply.text.substr(0, 200);
  auto entries = recent();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, path.string());
  EXPECT_EQ(entries[0].name, "tablo.csv");
  EXPECT_EQ(entries[0].kind, velmora_model::common::DocumentKind::calc);
  auto lines = logs();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "Opened tablo.csv (Csv)");
  EXPECT_EQ(lines[0].module, "io");
  EXPECT_EQ(lines[0].level, "INFO");
}

TEST_F(DocumentCommandsTest, FailedOpenRecordsNothing) {
  auto message = fails("open_document_cmd", "{\"path\":\"/no/such/file.csv\"}");
  EXPECT_TRUE(message.starts_with("I/O error: ")) << message;
  EXPECT_TRUE(recent().empty());
  EXPECT_TRUE(logs().empty());
}

TEST_F(DocumentCommandsTest, SaveRecordsEntryWithTheReplyTime) {
  std::string document;
  velmora_model::common::write_document_json(
      velmora_model::common::OfficeDocument{velmora_model::writer::WriterDocument::blank("Not")}, document);
  auto target = data_dir().parent_path() / "out" / "not.md";
  std::string reply = ok("save_document_cmd", "{\"path\":\"" + target.string() +
                                                  "\",\"format\":\"markdown\",\"document\":" + document + "}");
  ASSERT_TRUE(std::filesystem::exists(target));
  auto entries = recent();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].format, velmora_model::common::FileFormat::markdown);
  EXPECT_EQ(entries[0].kind, velmora_model::common::DocumentKind::writer);
  EXPECT_NE(reply.find("\"savedAt\":\"" + entries[0].opened_at + "\""), std::string::npos) << reply;
  auto lines = logs();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message,
            "Saved not.md (Markdown, " + std::to_string(std::filesystem::file_size(target)) + " bytes)");
}

TEST_F(DocumentCommandsTest, SaveReadsFormatBeforeDocumentAndFailsWithoutRecording) {
  EXPECT_EQ(fails("save_document_cmd", "{\"path\":\"/tmp/x.md\",\"document\":5}"),
            "invalid args `format` for command `save_document_cmd`: command save_document_cmd missing required key format");
  std::string document;
  velmora_model::common::write_document_json(
      velmora_model::common::OfficeDocument{velmora_model::writer::WriterDocument::blank("Not")}, document);
  auto target = data_dir().parent_path() / "x.xlsx";
  auto message = fails("save_document_cmd", "{\"path\":\"" + target.string() + "\",\"format\":\"xlsx\",\"document\":" +
                                                document + "}");
  EXPECT_TRUE(message.starts_with("Unsupported format or mismatched document type: ")) << message;
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(recent().empty());
  EXPECT_TRUE(logs().empty());
}

}  // namespace
}  // namespace velmora_lib::commands
