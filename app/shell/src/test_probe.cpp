#include <charconv>
#include <string>
#include <string_view>

#include "shell_state.h"

// Test hook, not a user feature: with VELMORA_SHELL_TEST_PROBE=<port> set, the shell checks
// its content-security policy in the live page once it has loaded. The probe asks the page to
// fetch http://127.0.0.1:<port>/ (a listener the desktop test started) and to run an inline
// script, then prints one "csp probe: {...}" line with what happened and which directives the
// page reported as violated. Nothing else reads the variable.

namespace velmora_lib {
namespace {

// Runs in the page's own world, so the fetch and the inline script element are subject to the
// page's policy (only the evaluation of this body itself is exempt).
constexpr std::string_view kProbeBody = R"js(
const violations = [];
document.addEventListener("securitypolicyviolation",
  (e) => violations.push(e.effectiveDirective || e.violatedDirective));
window.__velmoraProbeInlineRan = false;
const inline = document.createElement("script");
inline.textContent = "window.__velmoraProbeInlineRan = true;";
(document.head || document.documentElement).appendChild(inline);
let fetchOutcome;
try {
  await fetch("http://127.0.0.1:" + port + "/velmora-csp-probe",
                        { mode: "no-cors", cache: "no-store" });
  fetchOutcome = "completed";
} catch (e) {
  fetchOutcome = "refused";
}
// Violation reports are queued as tasks; give them time to arrive.
await new Promise((resolve) => setTimeout(resolve, 300));
return JSON.stringify({ fetch: fetchOutcome, inline_script_ran: window.__velmoraProbeInlineRan,
                        violations });
)js";

void on_probe_done(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                          result, &error);
  if (value == nullptr) {
    g_message("csp probe failed: %s", error != nullptr ? error->message : "");
    g_clear_error(&error);
    return;
  }
  gchar* text = jsc_value_to_string(value);
  g_message("csp probe: %s", text);
  g_free(text);
  g_object_unref(value);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), data);
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "port", "i", GPOINTER_TO_INT(data));
  webkit_web_view_call_async_javascript_function(
      view, kProbeBody.data(), static_cast<gssize>(kProbeBody.size()), g_variant_dict_end(&args),
      nullptr, nullptr, nullptr, on_probe_done, nullptr);
}

}  // namespace

void install_test_probe(ShellState& state) {
  const char* value = g_getenv("VELMORA_SHELL_TEST_PROBE");
  if (value == nullptr || state.view == nullptr) return;
  std::string_view text(value);
  int port = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    g_warning("VELMORA_SHELL_TEST_PROBE is not a port: %s", value);
    return;
  }
  g_signal_connect(state.view, "load-changed", G_CALLBACK(on_load_changed),
                   GINT_TO_POINTER(port));
}

}  // namespace velmora_lib
