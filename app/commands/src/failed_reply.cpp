// The answer of a call that ended by an exception, in a file of its own: velmora-cli answers
// with it without linking the command table.
#include "command_table.h"

namespace velmora_lib::commands {

CommandReply failed_reply(std::string_view name, const std::exception_ptr& error) {
  std::string message = "command " + std::string(name) + " failed";
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message += ": ";
    message += e.what();
  } catch (...) {
  }
  return failure(std::move(message));
}

}  // namespace velmora_lib::commands
