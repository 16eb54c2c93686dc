// load_settings_cmd and save_settings_cmd.
#include "command_table.h"
#include "record_replies.h"
#include "velmora/core/settings.h"

namespace velmora_lib::commands {

namespace settings = velmora_core::settings;

CommandReply load_settings_cmd(const CommandArgs&) {
  return success(app_settings_json(settings::load_settings()));
}

CommandReply save_settings_cmd(const CommandArgs& args) {
  auto value = args.record<settings::AppSettings>("settings", read_app_settings_arg);
  if (!value.ok()) return failure(value.error());
  auto saved = settings::save_settings(std::nullopt, value.value());
  if (!saved.ok()) return failure(saved.error().message());
  return success("null");
}

}  // namespace velmora_lib::commands
