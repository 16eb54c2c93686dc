#include "velmora/commands/dispatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <set>

#include "command_fixture.h"
#include "velmora/core/document_service.h"
#include "velmora/core/settings.h"
#include "velmora/model/common/document_json.h"

namespace velmora_lib::commands {
namespace {

using testing::CommandTest;

class DispatcherTest : public CommandTest {};

TEST_F(DispatcherTest, UnknownNamesAreNotHandled) {
  for (std::string_view name : {"App_Info", "app_info ", " app_info", "app", "", "app_info_cmd"}) {
    auto outcome = call(name);
    EXPECT_FALSE(outcome.handled) << name;
    EXPECT_FALSE(is_command(name)) << name;
  }
  CommandReply reply;
  invoke_command("App_Info", "{}", [&](CommandReply r) { reply = std::move(r); });
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.text, "Command App_Info not found");
  invoke_command("app_info ", "{}", [&](CommandReply r) { reply = std::move(r); });
  EXPECT_EQ(reply.text, "Command app_info  not found");
}

TEST_F(DispatcherTest, ImmediateCommandsAnswerInlineTasksOnAWorker) {
  struct Case {
    const char* name;
    bool task;
  };
  const Case cases[] = {
      {"app_info", false},           {"take_pending_opens", false},
      {"localize_formula_cmd", false}, {"load_settings_cmd", false},
      {"save_settings_cmd", false},  {"list_recovery_cmd", false},
      {"load_recovery_cmd", false},  {"clear_recovery_cmd", false},
      {"read_logs_cmd", false},      {"open_document_cmd", true},
      {"save_document_cmd", true},   {"export_pdf_bytes_cmd", true},
      {"export_slides_handout_pdf_cmd", true}, {"recalculate_workbook_cmd", true},
      {"sign_pdf_cmd", true},        {"verify_pdf_cmd", true},
      {"save_recovery_cmd", true},   {"probe_suite_bridges_cmd", true},
      {"open_companion_app_cmd", true}, {"ai_assist_cmd", true},
      {"rebuild_pdf_pages_cmd", true},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(is_command(c.name));
    EXPECT_EQ(is_task_command(c.name), c.task) << c.name;
    // An empty object is enough: either it answers or it fails on its first argument.
    auto outcome = call(c.name, "{}");
    EXPECT_TRUE(outcome.handled) << c.name;
    EXPECT_EQ(outcome.answered_on_caller_thread, !c.task) << c.name;
    if (!c.task) {
      EXPECT_TRUE(outcome.answered_inline) << c.name;
    }
  }
}

struct ArgCase {
  const char* name;
  const char* args;
  const char* message;
};

TEST_F(DispatcherTest, ArgumentMessages) {
  const ArgCase cases[] = {
      {"open_document_cmd", "{}",
       "invalid args `path` for command `open_document_cmd`: command open_document_cmd missing required key path"},
      {"open_document_cmd", "[]",
       "invalid args `path` for command `open_document_cmd`: command open_document_cmd missing required key path"},
      {"open_document_cmd", "{\"path\":null}",
       "invalid args `path` for command `open_document_cmd`: invalid type: null, expected a string"},
      {"open_document_cmd", "{\"path\":5}",
       "invalid args `path` for command `open_document_cmd`: invalid type: integer `5`, expected a string"},
      {"save_document_cmd", "{\"path\":\"/x.docx\",\"document\":{}}",
       "invalid args `format` for command `save_document_cmd`: command save_document_cmd missing required key format"},
      {"read_logs_cmd", "{\"limit\":-1}",
       "invalid args `limit` for command `read_logs_cmd`: invalid value: integer `-1`, expected u64"},
      {"read_logs_cmd", "{\"limit\":1.5}",
       "invalid args `limit` for command `read_logs_cmd`: invalid type: floating point `1.5`, expected u64"},
      {"read_logs_cmd", "{\"limit\":\"3\"}",
       "invalid args `limit` for command `read_logs_cmd`: invalid type: string \"3\", expected u64"},
      {"localize_formula_cmd", "{\"formula\":\"=1\",\"target\":\"de\"}",
       "invalid args `target` for command `localize_formula_cmd`: unknown variant `de`, expected `en` or `tr`"},
      {"localize_formula_cmd", "{\"target\":\"tr\"}",
       "invalid args `formula` for command `localize_formula_cmd`: command localize_formula_cmd missing required key formula"},
      {"open_companion_app_cmd", "{\"app\":\"tabrix\",\"filePath\":3}",
       "invalid args `filePath` for command `open_companion_app_cmd`: invalid type: integer `3`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(fails(c.name, c.args), c.message) << c.name << " " << c.args;
}

TEST_F(DispatcherTest, BytesPayloadFailsOnTheFirstArgument) {
  EXPECT_EQ(fails("load_recovery_cmd", "", PayloadKind::Bytes),
            "invalid args `id` for command `load_recovery_cmd`: command load_recovery_cmd expected a "
            "value for key id but the IPC call used a bytes payload");
  EXPECT_EQ(fails("read_logs_cmd", "", PayloadKind::Bytes),
            "invalid args `limit` for command `read_logs_cmd`: command read_logs_cmd expected a value "
            "for key limit but the IPC call used a bytes payload");
  // Commands without arguments do not care what the call carries.
  EXPECT_TRUE(call("app_info", "", PayloadKind::Bytes).reply.ok);
}

TEST_F(DispatcherTest, CommandsWithoutArgumentsIgnoreWhatTheArgumentsHold) {
  for (std::string_view args : {"{}", "{\"x\":1}", "[1,2]", "null", "7"}) {
    for (std::string_view name : {"app_info", "take_pending_opens", "load_settings_cmd", "list_recovery_cmd"})
      EXPECT_TRUE(call(name, args).reply.ok) << name << " " << args;
  }
}

TEST_F(DispatcherTest, MalformedArgumentTextFails) {
  auto reply = fails("app_info", "{\"a\":");
  EXPECT_TRUE(reply.starts_with("invalid args for command `app_info`: ")) << reply;
}

TEST_F(DispatcherTest, RepeatedKeyKeepsItsLastValue) {
  EXPECT_EQ(ok("localize_formula_cmd", "{\"formula\":5,\"target\":\"en\",\"formula\":\"=A1\"}"), "\"=A1\"");
}

TEST_F(DispatcherTest, TakePendingOpensEmptiesTheShellList) {
  std::vector<std::string> list = {"/a/b.docx", "rel.csv", "/a/b.docx"};
  set_pending_opens_taker([&] {
    std::vector<std::string> taken;
    taken.swap(list);
    return taken;
  });
  EXPECT_EQ(ok("take_pending_opens"), "[\"/a/b.docx\",\"rel.csv\",\"/a/b.docx\"]");
  EXPECT_EQ(ok("take_pending_opens"), "[]");
  set_pending_opens_taker(nullptr);
  EXPECT_EQ(ok("take_pending_opens"), "[]");
}

TEST_F(DispatcherTest, LocalizeFormula) {
  const ArgCase cases[] = {
      {"localize_formula_cmd", "{\"formula\":\"=SUM(A1,B1)\",\"target\":\"tr\"}", "\"=TOPLA(A1;B1)\""},
      {"localize_formula_cmd", "{\"formula\":\"=SUM(A1,B1)\",\"target\":\"en\"}", "\"=SUM(A1,B1)\""},
      {"localize_formula_cmd", "{\"formula\":\"  =IF(A1>0,TRUE,FALSE)\",\"target\":{\"tr\":null}}",
       "\"  =EĞER(A1>0;DOĞRU;YANLIŞ)\""},
      {"localize_formula_cmd", "{\"formula\":\"SUM(A1,B1)\",\"target\":\"tr\"}", "\"SUM(A1,B1)\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ok(c.name, c.args), c.message) << c.args;
}

TEST_F(DispatcherTest, AppInfoNamesTheLogFolder) {
  std::string expected = "{\"name\":\"Velmora\",\"version\":\"1.1.48\",\"build\":\"153\",\"bundleId\":"
                         "\"com.dranvik.velmora\",\"platform\":\"linux\",\"logDir\":\"" +
                         (data_dir() / "logs").string() + "\"}";
  EXPECT_EQ(ok("app_info"), expected);
}

TEST_F(DispatcherTest, TaskThatThrowsStillAnswersOnce) {
  // A failed task answers with its message; the pool keeps serving.
  auto reply = fails("verify_pdf_cmd", "{\"pdfBase64\":\"=\"}");
  EXPECT_FALSE(reply.empty());
  EXPECT_TRUE(call("open_document_cmd", "{\"path\":\"/nope\"}").handled);
}

// The pool runs tasks side by side, as when one document is exported while others open and
// save: each reply is the one the task gives alone and no recent-file entry is lost. The long
// text makes the export compress its pages on several threads.
TEST_F(DispatcherTest, TasksSentTogetherAnswerAsTheyDoAlone) {
  namespace fs = std::filesystem;
  const fs::path dir = data_dir().parent_path() / "files";
  fs::create_directories(dir);
  {
    std::ofstream md(dir / "long.md");
    for (int i = 0; i < 4000; ++i) md << "Satır " << i << " uzun bir paragrafın metni, sayfalara yayılır.\n\n";
  }
  auto long_doc = velmora_core::service::open_document((dir / "long.md").string());
  ASSERT_TRUE(long_doc.ok()) << long_doc.error().message();
  std::string long_json;
  velmora_model::common::write_document_json(long_doc.value().document, long_json);
  std::string blank_json;
  velmora_model::common::write_document_json(
      velmora_model::common::OfficeDocument{velmora_model::writer::WriterDocument::blank("Not")}, blank_json);

  struct Task {
    std::string name;
    std::string args;
    std::string recorded;  // the path the recent-file list gains, if any
  };
  std::vector<Task> tasks;
  for (int i = 0; i < 4; ++i) {
    const std::string csv = (dir / ("t" + std::to_string(i) + ".csv")).string();
    std::ofstream(csv) << "a,b\n" << i << ",x\n";
    tasks.push_back({"open_document_cmd", "{\"path\":\"" + csv + "\"}", csv});
    const std::string md = (dir / ("n" + std::to_string(i) + ".md")).string();
    tasks.push_back({"save_document_cmd",
                     "{\"path\":\"" + md + "\",\"format\":\"markdown\",\"document\":" + blank_json + "}", md});
  }
  tasks.push_back({"open_document_cmd", "{\"path\":\"" + (dir / "long.md").string() + "\"}", (dir / "long.md").string()});
  for (int i = 0; i < 2; ++i) tasks.push_back({"export_pdf_bytes_cmd", "{\"document\":" + long_json + "}", ""});

  std::vector<std::promise<CommandReply>> promises(tasks.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    ASSERT_TRUE(dispatch_command(tasks[i].name, tasks[i].args,
                                 [&promises, i](CommandReply reply) { promises[i].set_value(std::move(reply)); }));
  }
  std::vector<CommandReply> together;
  for (auto& promise : promises) {
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::minutes(5)), std::future_status::ready);
    together.push_back(future.get());
  }

  std::set<std::string> expected;
  for (const auto& task : tasks)
    if (!task.recorded.empty()) expected.insert(task.recorded);
  std::set<std::string> recent;
  for (const auto& entry : velmora_core::settings::load_settings().recent_files) recent.insert(entry.path);
  EXPECT_EQ(recent, expected);

  for (std::size_t i = 0; i < tasks.size(); ++i) {
    ASSERT_TRUE(together[i].ok) << tasks[i].name << ": " << together[i].text.substr(0, 200);
    // A save's reply carries the time of the save.
    if (tasks[i].name == "save_document_cmd") continue;
    EXPECT_EQ(together[i].text, ok(tasks[i].name, tasks[i].args)) << tasks[i].name;
  }
}

}  // namespace
}  // namespace velmora_lib::commands
