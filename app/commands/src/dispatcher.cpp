#include "velmora/commands/dispatcher.h"

#include <exception>
#include <mutex>
#include <optional>

#include "command_table.h"
#include "worker_pool.h"

namespace velmora_lib::commands {

namespace {

std::mutex taker_mutex;
std::function<std::vector<std::string>()> pending_taker;

CommandReply run_command(const CommandSpec& spec, std::string_view args, PayloadKind payload, HeldArgs* held) {
  if (payload == PayloadKind::Bytes) return spec.handler(CommandArgs(spec.name, nullptr));
  if (spec.one_pass != nullptr && !args.empty()) {
    ArgText text(args, held);
    if (auto reply = spec.one_pass(text)) return std::move(*reply);
    // A handler lets the text go only once it has read it whole, and then always answers.
    if (text.text().data() != args.data()) return failure("command " + std::string(spec.name) + " failed");
  }
  return run_from_tree(spec, args);
}

// Every call answers exactly once, also when the work ends abnormally.
CommandReply guarded_run(const CommandSpec& spec, std::string_view args, PayloadKind payload,
                         HeldArgs* held = nullptr) {
  try {
    return run_command(spec, args, payload, held);
  } catch (...) {
    return failed_reply(spec.name, std::current_exception());
  }
}

// A task owns everything it needs; the caller's buffers may be gone by the time it runs. Its
// arguments are read on the worker, so a large document never stalls the caller.
void post_task(const CommandSpec* spec, HeldArgs args, const ReplyFn& reply, PayloadKind payload) {
  std::optional<CommandReply> refused;
  try {
    task_pool().post([spec, args = std::move(args), reply, payload]() mutable {
      std::optional<CommandReply> answer;
      std::exception_ptr error;
      try {
        answer = guarded_run(*spec, args.text, payload, &args);
      } catch (...) {
        // Out of memory even for the failure's message: the argument goes first, then the
        // caller hears why, so that it never waits for an answer that does not come.
        error = std::current_exception();
      }
      if (!answer) {
        args = HeldArgs();
        answer = failed_reply(spec->name, error);
      }
      reply(std::move(*answer));
    });
  } catch (...) {
    // No memory to queue the task: it is answered as if it had failed on the worker.
    refused = failed_reply(spec->name, std::current_exception());
  }
  if (refused) reply(std::move(*refused));
}

}  // namespace

CommandReply run_from_tree(const CommandSpec& spec, std::string_view args) {
  // An empty text stands for "no arguments", as velmora-cli passes it.
  auto parsed = velmora_json::parse_value(args.empty() ? std::string_view("{}") : args);
  if (!parsed.ok()) {
    return failure("invalid args for command `" + std::string(spec.name) + "`: " + parsed.error().message());
  }
  return spec.handler(CommandArgs(spec.name, &parsed.value()));
}

std::vector<std::string> take_pending_paths() {
  std::function<std::vector<std::string>()> taker;
  {
    std::lock_guard lock(taker_mutex);
    taker = pending_taker;
  }
  return taker ? taker() : std::vector<std::string>{};
}

void set_pending_opens_taker(std::function<std::vector<std::string>()> take) {
  std::lock_guard lock(taker_mutex);
  pending_taker = std::move(take);
}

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

std::string not_found_message(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

bool is_command(std::string_view name) { return find_command(name) != nullptr; }

bool is_task_command(std::string_view name) {
  const CommandSpec* spec = find_command(name);
  return spec != nullptr && spec->runs == Runs::Task;
}


bool dispatch_command(std::string_view name, std::string_view args, const ReplyFn& reply,
                      PayloadKind payload) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) return false;
  if (spec->runs == Runs::Immediate) {
    reply(guarded_run(*spec, args, payload));
    return true;
  }
  HeldArgs held;
  try {
    held = HeldArgs::of(std::string(args));
  } catch (...) {
    reply(failed_reply(spec->name, std::current_exception()));
    return true;
  }
  post_task(spec, std::move(held), reply, payload);
  return true;
}

void invoke_command(std::string_view name, std::string_view args, const ReplyFn& reply,
                    PayloadKind payload) {
  if (!dispatch_command(name, args, reply, payload)) reply({false, not_found_message(name)});
}

void invoke_command_taking(std::string_view name, HeldArgs args, const ReplyFn& reply, PayloadKind payload) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) {
    reply({false, not_found_message(name)});
  } else if (spec->runs == Runs::Immediate) {
    reply(guarded_run(*spec, args.text, payload));
  } else {
    post_task(spec, std::move(args), reply, payload);
  }
}

}  // namespace velmora_lib::commands
