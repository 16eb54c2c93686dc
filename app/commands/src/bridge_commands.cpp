// probe_suite_bridges_cmd, open_companion_app_cmd and ai_assist_cmd: the companion
// applications and the local AI gateway, each on a worker thread.
#include "command_table.h"
#include "record_replies.h"
#include "velmora/bridge/ai_gateway.h"
#include "velmora/bridge/suite_bridge.h"
#include "velmora/core/settings.h"

namespace velmora_lib::commands {

namespace bridge = velmora_core::suite_bridge;

namespace {

Result<velmora_model::ipc::AiAssistRequest> read_ai_request(const Value& v) {
  velmora_model::ipc::AiAssistRequest request{};
  auto read = velmora_json::from_value(v, request);
  if (!read.ok()) return std::move(read).error();
  return request;
}

}  // namespace

CommandReply probe_suite_bridges_cmd(const CommandArgs& args) {
  auto url = args.text("ornivelUrl");
  if (!url.ok()) return failure(url.error());
  return success(velmora_json::to_json(bridge::probe_suite_bridges(url.value())));
}

CommandReply open_companion_app_cmd(const CommandArgs& args) {
  auto app = args.text("app");
  if (!app.ok()) return failure(app.error());
  auto file_path = args.optional_text("filePath");
  if (!file_path.ok()) return failure(file_path.error());
  auto started = bridge::open_in_companion_app(app.value(), file_path.value());
  if (!started.ok()) return failure(started.error().message());
  return success("null");
}

CommandReply ai_assist_cmd(const CommandArgs& args) {
  auto request = args.record<velmora_model::ipc::AiAssistRequest>("request", read_ai_request);
  if (!request.ok()) return failure(request.error());
  // Read afresh for every question, so a changed gateway address applies at once.
  auto settings = velmora_core::settings::load_settings();
  auto answer = bridge::call_local_ai(request.value(), settings.ornivel_url, settings.ornivel_model);
  if (!answer.ok()) return failure(answer.error().message());
  return success(velmora_json::to_json(answer.value()));
}

}  // namespace velmora_lib::commands
