#pragma once
// The language the toolkit's and the webview's own texts are shown in (file and print dialogs,
// message boxes, a text field's menu). Both translate through gettext, which follows the session's
// locale; the window follows the interface language chosen in the settings instead.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_lib {

// The name of the message that carries a new LANGUAGE from the shell to the web process.
inline constexpr const char* kLanguageMessage = "velmora.messages-language";

// The session's variables that decide gettext's language; nullopt when unset.
struct MessagesSession {
  std::optional<std::string> language;  // LANGUAGE
  std::optional<std::string> lc_all;
  std::optional<std::string> lc_messages;
  std::optional<std::string> lang;
};

struct MessagesVariables {
  // LANGUAGE: the interface language, led by the session's own variant of it ("en_GB" for
  // English in a British session) so that choosing the session's language changes nothing.
  std::string language;
  // LC_MESSAGES, set only where the session's messages locale is C or POSIX: there gettext
  // ignores LANGUAGE. C.UTF-8 translates, and reads its catalogs in UTF-8.
  std::optional<std::string> lc_messages;
};

// The interface language is "tr" or "en"; anything else counts as English, as in the page.
// An LC_ALL set by the session is left to rule.
MessagesVariables messages_variables(std::string_view ui_language, const MessagesSession& session);

// The languages the webview checks the spelling of typed text in (it underlines a word none of
// their dictionaries knows, and leaves out a language it has no dictionary for): the session's
// messages locale and LANGUAGE's entries, then the interface language, each as "lang" or
// "lang_COUNTRY" (no code set or modifier), once each. C and POSIX name no language.
std::vector<std::string> spelling_languages(std::string_view ui_language, const MessagesSession& session);

}  // namespace velmora_lib
