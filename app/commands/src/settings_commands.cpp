// load_settings_cmd and save_settings_cmd.
#include "command_table.h"

namespace velmora_lib::commands {

CommandReply load_settings_cmd(const CommandArgs&) { return failure("load_settings_cmd: not yet"); }
CommandReply save_settings_cmd(const CommandArgs& args) {
  if (auto v = args.required("settings"); !v.ok()) return failure(v.error());
  return failure("save_settings_cmd: not yet");
}

}  // namespace velmora_lib::commands
