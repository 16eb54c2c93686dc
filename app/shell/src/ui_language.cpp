#include <libintl.h>

#include <optional>
#include <string>
#include <vector>

#include "shell_state.h"
#include "velmora/shell/messages_language.h"

// GTK and WebKit translate their own texts (the file and print dialogs, message boxes, a text
// field's menu) through gettext, which reads LANGUAGE at every lookup: setting it makes them follow
// the interface language chosen in the settings, while the session's locale keeps ruling numbers,
// dates and everything else. The web process takes the variables it starts with.

namespace velmora_lib {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// The session's own variables, as the process was started with them.
const MessagesSession& session() {
  static const MessagesSession s{variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"),
                                 variable("LANG")};
  return s;
}

std::string& start_language() {
  static std::string language;
  return language;
}

// The interface language as last chosen.
std::string& ui_language_now() {
  static std::string language;
  return language;
}

void restore(GAppLaunchContext* context, const char* name, const std::optional<std::string>& value) {
  if (value) {
    g_app_launch_context_setenv(context, name, value->c_str());
  } else {
    g_app_launch_context_unsetenv(context, name);
  }
}

}  // namespace

void follow_ui_language_at_start(std::string_view ui_language) {
  // The C library's descriptions of system errors stay untranslated: the back end's messages carry
  // them ("I/O error: No such file or directory") and the page tells a missing file from a refused
  // one by them, whatever the interface or the session language.
  bindtextdomain("libc", "/dev/null");
  ui_language_now() = ui_language;
  MessagesVariables v = messages_variables(ui_language, session());
  start_language() = v.language;
  g_setenv("LANGUAGE", v.language.c_str(), TRUE);
  if (v.lc_messages) g_setenv("LC_MESSAGES", v.lc_messages->c_str(), TRUE);
}

void follow_spelling_languages(WebKitWebContext* web) {
  std::vector<std::string> names = spelling_languages(ui_language_now(), session());
  std::vector<const gchar*> list;
  for (const std::string& name : names) list.push_back(name.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(web, list.data());
  webkit_web_context_set_spell_checking_enabled(web, TRUE);
}

void follow_ui_language(std::string_view ui_language) {
  if (ui_language_now() != ui_language) {
    ui_language_now() = ui_language;
    if (WebKitWebView* view = shell_state().view; view != nullptr)
      follow_spelling_languages(webkit_web_view_get_context(view));
  }
  MessagesVariables v = messages_variables(ui_language, session());
  const char* now = g_getenv("LANGUAGE");
  if (now != nullptr && v.language == now) return;
  // LANGUAGE is set from the start, so this only swaps the value's pointer: threads reading the
  // environment meanwhile see the old value or the new one.
  g_setenv("LANGUAGE", v.language.c_str(), TRUE);
  // gettext keeps what it has looked up until the domain is set again.
  textdomain(textdomain(nullptr));
  // The web process started with the old value: it gets the new one (web_process/).
  if (WebKitWebView* view = shell_state().view; view != nullptr) {
    webkit_web_context_send_message_to_all_extensions(
        webkit_web_view_get_context(view),
        webkit_user_message_new(kLanguageMessage, g_variant_new_string(v.language.c_str())));
  }
}

bool ui_language_changed_since_start() {
  const char* now = g_getenv("LANGUAGE");
  return !start_language().empty() && now != nullptr && start_language() != now;
}

GAppLaunchContext* new_session_launch_context() {
  GAppLaunchContext* context = g_app_launch_context_new();
  restore(context, "LANGUAGE", session().language);
  restore(context, "LC_MESSAGES", session().lc_messages);
  return context;
}

}  // namespace velmora_lib
