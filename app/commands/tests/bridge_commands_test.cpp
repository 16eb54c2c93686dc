// The companion and gateway commands with a gateway address that nothing listens on.
#include <gtest/gtest.h>

#include "command_fixture.h"

namespace velmora_lib::commands {
namespace {

using testing::CommandTest;

class BridgeCommandsTest : public CommandTest {};

TEST_F(BridgeCommandsTest, ProbeReportsAnUnreachableGateway) {
  auto probe = call("probe_suite_bridges_cmd", "{\"ornivelUrl\":\"http://127.0.0.1:9/\"}");
  ASSERT_TRUE(probe.reply.ok) << probe.reply.text;
  EXPECT_FALSE(probe.answered_on_caller_thread);
  EXPECT_NE(probe.reply.text.find("\"ornivelReachable\":false,\"ornivelModels\":[],\"platform\":\"linux\"}"),
            std::string::npos)
      << probe.reply.text;
}

TEST_F(BridgeCommandsTest, UnknownCompanionFailsWithTheBridgeMessage) {
  auto message = fails("open_companion_app_cmd", "{\"app\":\"tabrix\"}");
  EXPECT_TRUE(message.starts_with("Suite bridge unavailable: ")) << message;
}

TEST_F(BridgeCommandsTest, AssistantRefusesAGatewayOffLoopback) {
  auto message = fails("ai_assist_cmd",
                       "{\"request\":{\"task\":\"writer\",\"prompt\":\"p\",\"context\":\"\",\"language\":\"tr\","
                       "\"endpointOverride\":\"http://10.0.0.1:11439\"}}");
  EXPECT_TRUE(message.starts_with("AI service error: ")) << message;
  EXPECT_EQ(fails("ai_assist_cmd", "{\"request\":{\"task\":\"writer\"}}"),
            "invalid args `request` for command `ai_assist_cmd`: missing field `prompt`");
}

}  // namespace
}  // namespace velmora_lib::commands
