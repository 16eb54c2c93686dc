#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "scheme_transfer.h"
#include "shell_state.h"
#include "velmora/shell/asset_server.h"
#include "velmora/shell/shell_permissions.h"

#if VELMORA_HAVE_COMMANDS
#include "velmora/commands/dispatcher.h"
#endif

namespace velmora_lib {
namespace {

// One call of the page waiting for its answer.
struct PendingCall {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string name;
};

struct Answer {
  PendingCall* call;
  bool ok;
  std::string text;
};

void deliver(PendingCall* call, bool ok, std::string text) {
  if (!ok) g_debug("%s failed: %s", call->name.c_str(), text.c_str());
  GBytes* bytes = bytes_of(marked_answer(ok, std::move(text)));
  JSCValue* value = jsc_value_new_string_from_bytes(call->context, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(call->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(call->reply);
  g_object_unref(call->context);
  delete call;
}

gboolean deliver_on_main(gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  deliver(answer->call, answer->ok, std::move(answer->text));
  delete answer;
  return G_SOURCE_REMOVE;
}

// Task commands answer from a worker thread; WebKit is only touched on the main thread.
void answer_from_any_thread(PendingCall* call, bool ok, std::string text) {
  if (g_main_context_is_owner(g_main_context_default())) {
    deliver(call, ok, std::move(text));
    return;
  }
  call_on_main_loop(deliver_on_main, new Answer{call, ok, std::move(text)});
}

void answer_shell_operation(void* data, bool ok, std::string text) {
  answer_from_any_thread(static_cast<PendingCall*>(data), ok, std::move(text));
}

// The interface language a settings save stores; nothing for any other command.
std::optional<std::string> saved_language(std::string_view name, std::string_view args) {
  if (name != "save_settings_cmd") return std::nullopt;
  nlohmann::json parsed = nlohmann::json::parse(args, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  auto settings = parsed.find("settings");
  if (settings == parsed.end() || !settings->is_object()) return std::nullopt;
  auto language = settings->find("language");
  if (language == settings->end() || !language->is_string()) return std::nullopt;
  return language->get<std::string>();
}

gboolean follow_language_on_main(gpointer data) {
  std::unique_ptr<std::string> language(static_cast<std::string*>(data));
  follow_ui_language(*language);
  return G_SOURCE_REMOVE;
}

void run_command(std::string_view name, std::string_view args, PendingCall* call) {
#if VELMORA_HAVE_COMMANDS
  auto started = std::chrono::steady_clock::now();
  std::optional<KeepOpened> keep = keep_opened_asked(name, args);
  if (keep) expect_opened(*keep);
  std::optional<std::string> language = saved_language(name, args);
  commands::invoke_command(name, args, [call, started, in = args.size(), keep, language](commands::CommandReply reply) {
    log_command_time(call->name, started, in, reply.text.size());
    // Before the answer, so that whatever the page shows next is in the new language.
    if (language && reply.ok) {
      if (g_main_context_is_owner(g_main_context_default())) {
        follow_ui_language(*language);
      } else {
        call_on_main_loop(follow_language_on_main, new std::string(*language));
      }
    }
    // The workbook's text is taken before the answer gives the reply away; cut and read after it.
    InflatedText opened;
    if (keep) {
      if (reply.ok) opened = opened_argument_text(reply.text);
      else opened.error = "the open failed";
    }
    answer_from_any_thread(call, reply.ok, std::move(reply.text));
    if (keep) hold_opened(*keep, std::move(opened));
  });
#else
  (void)args;
  answer_from_any_thread(call, false, "Command " + std::string(name) + " not found");
#endif
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  auto* call = new PendingCall{webkit_script_message_reply_ref(reply),
                               JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))), ""};
  if (!jsc_value_is_string(value)) {
    answer_from_any_thread(call, false, "invalid message");
    return TRUE;
  }
  // Read where it is: a large workbook's argument is not copied here (a task copies it once).
  std::unique_ptr<gchar, decltype(&g_free)> raw(jsc_value_to_string(value), g_free);
  std::string_view message = raw != nullptr ? std::string_view(raw.get()) : std::string_view();
  size_t newline = message.find('\n');
  std::string_view name = message.substr(0, newline);
  std::string_view args = newline == std::string::npos ? std::string_view("{}") : message.substr(newline + 1);

  call->name = std::string(name);
  g_debug("call %s", call->name.c_str());
  if (!is_shell_operation(name)) {
    run_command(name, args, call);
    return TRUE;
  }
  std::string_view operation = name.substr(kShellOperationPrefix.size());
  const char* page = state->view != nullptr ? webkit_web_view_get_uri(state->view) : nullptr;
  if (page == nullptr || !is_own_page(page, std::string(kShellScheme) + "://localhost")) {
    answer_from_any_thread(call, false, shell_refusal(operation));
    return TRUE;
  }
  run_shell_operation(*state, operation, args, answer_shell_operation, call);
  return TRUE;
}

}  // namespace

void log_command_time(std::string_view name, std::chrono::steady_clock::time_point started,
                      std::size_t in, std::size_t out) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  started);
  g_debug("%.*s answered: %s ms, %s bytes in, %s out", static_cast<int>(name.size()), name.data(),
          std::to_string(ms.count()).c_str(), std::to_string(in).c_str(), std::to_string(out).c_str());
}

void install_page_bridge(ShellState& state, WebKitUserContentManager* content) {
  g_signal_connect(content, "script-message-with-reply-received::velmora",
                   G_CALLBACK(on_message), &state);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "velmora",
                                                                         nullptr);
}

}  // namespace velmora_lib
