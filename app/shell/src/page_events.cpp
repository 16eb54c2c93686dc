#include "shell_state.h"
#include "velmora/shell/text_codec.h"

namespace velmora_lib {
namespace {

void on_close_emitted(GObject* source, GAsyncResult* result, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result,
                                                               &error);
  bool anyone_listening = false;
  if (value != nullptr) {
    anyone_listening = jsc_value_is_number(value) && jsc_value_to_int32(value) > 0;
    g_object_unref(value);
  }
  if (error != nullptr) g_error_free(error);
  // Nobody on the page to veto (or the page is broken): close as an ordinary window would.
  if (!anyone_listening) destroy_main_window(*state);
}

}  // namespace

ShellState& shell_state() {
  static ShellState* state = new ShellState();
  return *state;
}

void emit_to_page(ShellState& state, std::string_view event, std::string_view payload_json) {
  if (state.view == nullptr) return;
  std::string script = "window.__VELMORA_SHELL__ && window.__VELMORA_SHELL__.__emit(" +
                       json_quote(event) + ", " + json_quote(payload_json) + ");";
  webkit_web_view_evaluate_javascript(state.view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void request_window_close(ShellState& state) {
  if (state.window == nullptr) return;
  switch (state.close_gate.request(g_get_monotonic_time())) {
    case CloseGate::Action::Wait:
      return;
    case CloseGate::Action::Close:
      destroy_main_window(state);
      return;
    case CloseGate::Action::AskPage:
      break;
  }
  const char* script =
      "window.__VELMORA_SHELL__ ? window.__VELMORA_SHELL__.__emit("
      "\"vm://window/close-requested\", \"{}\") : 0";
  webkit_web_view_evaluate_javascript(state.view, script, -1, nullptr, nullptr, nullptr,
                                      on_close_emitted, &state);
}

void destroy_main_window(ShellState& state) {
  if (state.window == nullptr) return;
  state.close_allowed = true;
  GtkWidget* window = GTK_WIDGET(state.window);
  state.window = nullptr;
  state.view = nullptr;
  gtk_widget_destroy(window);
}

}  // namespace velmora_lib
