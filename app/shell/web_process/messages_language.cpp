// Loaded by the web process. Its own texts (a form field's validation message, the names of a media
// control) come from gettext, which reads LANGUAGE in this process: the variable is inherited at the
// start, and the shell sends its new value here when the interface language changes.
#include <libintl.h>
#include <webkit2/webkit-web-extension.h>

#include "velmora/shell/messages_language.h"

namespace {

using velmora_lib::kLanguageMessage;

gboolean on_message(WebKitWebExtension*, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kLanguageMessage) != 0) return FALSE;
  GVariant* language = webkit_user_message_get_parameters(message);
  if (language == nullptr || !g_variant_is_of_type(language, G_VARIANT_TYPE_STRING)) return TRUE;
  // Set from the start, so this only swaps the value's pointer under threads that read it.
  g_setenv("LANGUAGE", g_variant_get_string(language, nullptr), TRUE);
  // gettext keeps what it has looked up until the domain is set again.
  textdomain(textdomain(nullptr));
  return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "user-message-received", G_CALLBACK(on_message), nullptr);
}
