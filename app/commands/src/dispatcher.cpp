#include "velmora/commands/dispatcher.h"

#include <exception>

#include "command_table.h"
#include "worker_pool.h"

namespace velmora_lib::commands {

std::string not_found_message(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

bool is_command(std::string_view name) { return find_command(name) != nullptr; }

bool is_task_command(std::string_view name) {
  const CommandSpec* spec = find_command(name);
  return spec != nullptr && spec->runs == Runs::Task;
}

namespace {

std::function<std::vector<std::string>()>& pending_opens_taker() {
  static std::function<std::vector<std::string>()> taker;
  return taker;
}

CommandReply run_command(const CommandSpec& spec, std::string_view args, PayloadKind payload) {
  return {false, "command " + std::string(spec.name) + " is not available in this build"};
}

}  // namespace

void set_pending_opens_taker(std::function<std::vector<std::string>()> take) {
  pending_opens_taker() = std::move(take);
}

bool dispatch_command(std::string_view name, std::string_view args, const ReplyFn& reply,
                      PayloadKind payload) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) return false;
  if (spec->runs == Runs::Immediate) {
    reply(run_command(*spec, args, payload));
    return true;
  }
  task_pool().post([spec, args = std::string(args), reply, payload] {
    CommandReply answer;
    try {
      answer = run_command(*spec, args, payload);
    } catch (const std::exception& e) {
      answer = {false, "task " + std::string(spec->name) + " failed: " + e.what()};
    } catch (...) {
      answer = {false, "task " + std::string(spec->name) + " failed"};
    }
    reply(std::move(answer));
  });
  return true;
}

void invoke_command(std::string_view name, std::string_view args, const ReplyFn& reply,
                    PayloadKind payload) {
  if (!dispatch_command(name, args, reply, payload)) reply({false, not_found_message(name)});
}

}  // namespace velmora_lib::commands
