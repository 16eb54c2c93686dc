// The settings, recovery and log commands against a private application-data folder.
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "velmora/core/logger.h"
#include "velmora/model/common/document_json.h"

namespace velmora_lib::commands {
namespace {

using testing::CommandTest;
using testing::slurp;

class StateCommandsTest : public CommandTest {};

constexpr const char* kDefaults =
    "{\"language\":\"tr\",\"theme\":\"deep-sea-light\",\"formulaLocale\":\"tr\",\"defaultPaperSize\":\"a4\","
    "\"autosaveIntervalSec\":30,\"ornivelUrl\":\"http://127.0.0.1:11439\",\"ornivelModel\":\"auto\","
    "\"recentFiles\":[]}";

TEST_F(StateCommandsTest, SettingsRoundTrip) {
  EXPECT_EQ(ok("load_settings_cmd"), kDefaults);
  std::string changed = kDefaults;
  changed.replace(changed.find("deep-sea-light"), 14, "paper");
  EXPECT_EQ(ok("save_settings_cmd", "{\"settings\":" + changed + "}"), "null");
  EXPECT_EQ(ok("load_settings_cmd"), changed);
  EXPECT_TRUE(slurp(data_dir() / "settings.json").starts_with("{\n  \"language\": \"tr\",\n"));
}

TEST_F(StateCommandsTest, SaveSettingsArgumentFailures) {
  struct Case {
    std::string args;
    std::string message;
  };
  std::string without_recent = kDefaults;
  without_recent.erase(without_recent.find(",\"recentFiles\""), 17);
  std::string float_interval = kDefaults;
  float_interval.replace(float_interval.find("30"), 2, "30.0");
  const Case cases[] = {
      {"{}", "invalid args `settings` for command `save_settings_cmd`: command save_settings_cmd missing required key settings"},
      {"{\"settings\":" + without_recent + "}",
       "invalid args `settings` for command `save_settings_cmd`: missing field `recentFiles`"},
      {"{\"settings\":" + float_interval + "}",
       "invalid args `settings` for command `save_settings_cmd`: invalid type: floating point `30.0`, expected u32"},
      {"{\"settings\":null}", "invalid args `settings` for command `save_settings_cmd`: invalid type: null, expected struct AppSettings"},
  };
  for (const auto& c : cases) EXPECT_EQ(fails("save_settings_cmd", c.args), c.message) << c.args;
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "settings.json"));
}

TEST_F(StateCommandsTest, RecoveryLifecycle) {
  std::string document;
  velmora_model::common::write_document_json(
      velmora_model::common::OfficeDocument{velmora_model::writer::WriterDocument::blank("Rapor")}, document);
  EXPECT_EQ(ok("load_recovery_cmd", "{\"id\":\"tab-1\"}"), "null");
  EXPECT_EQ(ok("clear_recovery_cmd", "{\"id\":\"tab-1\"}"), "null");
  EXPECT_EQ(ok("list_recovery_cmd"), "[]");

  auto saved = call("save_recovery_cmd",
                    "{\"id\":\"tab/1\",\"title\":\"Rapor\",\"format\":\"docx\",\"document\":" + document + "}");
  ASSERT_TRUE(saved.reply.ok) << saved.reply.text;
  EXPECT_FALSE(saved.answered_on_caller_thread);
  const std::string& entry = saved.reply.text;
  EXPECT_TRUE(entry.starts_with("{\"id\":\"tab1\",\"title\":\"Rapor\",\"originalPath\":null,\"kind\":\"writer\","
                                "\"format\":\"docx\",\"savedAt\":\""))
      << entry;

  EXPECT_EQ(ok("list_recovery_cmd"), "[" + entry + "]");
  std::string loaded = ok("load_recovery_cmd", "{\"id\":\"tab1\"}");
  EXPECT_EQ(loaded, "{\"entry\":" + entry + ",\"document\":" + document + "}") << loaded;
  EXPECT_EQ(ok("clear_recovery_cmd", "{\"id\":\"tab1\"}"), "null");
  EXPECT_EQ(ok("load_recovery_cmd", "{\"id\":\"tab1\"}"), "null");
}

TEST_F(StateCommandsTest, RecoveryFailures) {
  std::filesystem::create_directories(data_dir() / "recovery");
  std::ofstream(data_dir() / "recovery" / "bad.json") << "{\"entry\":1}";
  auto message = fails("load_recovery_cmd", "{\"id\":\"bad\"}");
  EXPECT_TRUE(message.starts_with("Serialization error: invalid type: integer `1`, expected struct RecoveryEntry"))
      << message;
  EXPECT_EQ(ok("list_recovery_cmd"), "[]");
  EXPECT_EQ(fails("save_recovery_cmd", "{\"id\":\"x\",\"title\":\"T\",\"document\":{}}"),
            "invalid args `format` for command `save_recovery_cmd`: command save_recovery_cmd missing required key format");
}

TEST_F(StateCommandsTest, ReadLogsNewestFirstWithDefaultLimit) {
  auto logs = data_dir() / "logs";
  for (int i = 0; i < 205; ++i) velmora_core::logger::append_log(logs, "info", "io", "line " + std::to_string(i));
  std::string all = ok("read_logs_cmd", "{\"limit\":null}");
  EXPECT_EQ(std::count(all.begin(), all.end(), '{'), 200);
  EXPECT_NE(all.find("\"message\":\"line 204\"}"), std::string::npos);
  EXPECT_EQ(all.find("\"message\":\"line 4\"}"), std::string::npos);
  std::string two = ok("read_logs_cmd", "{\"limit\":2}");
  EXPECT_LT(two.find("line 204"), two.find("line 203"));
  EXPECT_EQ(ok("read_logs_cmd", "{\"limit\":0}"), "[]");
}

}  // namespace
}  // namespace velmora_lib::commands
