// save_recovery_cmd, list_recovery_cmd, load_recovery_cmd and clear_recovery_cmd.
#include "command_table.h"

namespace velmora_lib::commands {

CommandReply save_recovery_cmd(const CommandArgs& args) {
  if (auto v = args.text("id"); !v.ok()) return failure(v.error());
  return failure("save_recovery_cmd: not yet");
}
CommandReply list_recovery_cmd(const CommandArgs&) { return success("[]"); }
CommandReply load_recovery_cmd(const CommandArgs& args) {
  if (auto v = args.text("id"); !v.ok()) return failure(v.error());
  return success("null");
}
CommandReply clear_recovery_cmd(const CommandArgs& args) {
  if (auto v = args.text("id"); !v.ok()) return failure(v.error());
  return success("null");
}

}  // namespace velmora_lib::commands
