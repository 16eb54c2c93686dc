#include "velmora/shell/messages_language.h"

#include <algorithm>

namespace velmora_lib {
namespace {

bool set(const std::optional<std::string>& v) { return v && !v->empty(); }

// The locale gettext takes its messages from, as setlocale(LC_MESSAGES, "") would find it.
std::string messages_locale(const MessagesSession& s) {
  if (set(s.lc_all)) return *s.lc_all;
  if (set(s.lc_messages)) return *s.lc_messages;
  if (set(s.lang)) return *s.lang;
  return "C";
}

bool is_c_locale(std::string_view name) {
  return name == "C" || name == "POSIX";
}

// "en_GB.UTF-8@euro" -> "en_GB@euro": a LANGUAGE entry names no code set.
std::string without_codeset(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::string(name);
  size_t at = name.find('@', dot);
  std::string out(name.substr(0, dot));
  if (at != std::string_view::npos) out.append(name.substr(at));
  return out;
}

// The session's first choice of language: LANGUAGE's first entry, else its messages locale.
std::string session_first(const MessagesSession& s) {
  if (set(s.language)) {
    std::string_view list = *s.language;
    return std::string(list.substr(0, list.find(':')));
  }
  return without_codeset(messages_locale(s));
}

bool same_language(std::string_view entry, std::string_view code) {
  return entry.substr(0, entry.find_first_of("_@.")) == code;
}

// "en_GB.UTF-8@euro" -> "en_GB": the name a dictionary goes by.
std::string dictionary_name(std::string_view name) {
  return std::string(name.substr(0, name.find_first_of(".@")));
}

}  // namespace

MessagesVariables messages_variables(std::string_view ui_language, const MessagesSession& session) {
  std::string code = ui_language == "tr" ? "tr" : "en";
  MessagesVariables out;
  std::string first = session_first(session);
  out.language = same_language(first, code) && first != code ? first + ":" + code : code;
  if (!set(session.lc_all) && is_c_locale(messages_locale(session))) out.lc_messages = "C.UTF-8";
  return out;
}

std::vector<std::string> spelling_languages(std::string_view ui_language, const MessagesSession& session) {
  std::vector<std::string> names;
  auto add = [&](std::string_view entry) {
    std::string name = dictionary_name(entry);
    if (name.empty() || is_c_locale(name) || std::find(names.begin(), names.end(), name) != names.end()) return;
    names.push_back(std::move(name));
  };
  add(messages_locale(session));
  if (set(session.language)) {
    std::string_view list = *session.language;
    for (size_t at = 0; at <= list.size();) {
      size_t end = std::min(list.find(':', at), list.size());
      add(list.substr(at, end - at));
      at = end + 1;
    }
  }
  add(ui_language == "tr" ? "tr" : "en");
  return names;
}

}  // namespace velmora_lib
