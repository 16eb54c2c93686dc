#include <charconv>
#include <string>
#include <string_view>

#include "shell_state.h"
#include "velmora/shell/text_codec.h"

// Test hook, not a user feature: with VELMORA_SHELL_TEST_PROBE=<port> set, the shell checks
// its content-security policy in the live page once it has loaded. The probe asks the page to
// fetch http://127.0.0.1:<port>/ (a listener the desktop test started) and to run an inline
// script, then prints one "csp probe: {...}" line with what happened and which directives the
// page reported as violated. With VELMORA_SHELL_TEST_DOWNLOAD=<name> the loaded page downloads a
// small text file under that name, the way the editors' exports do. With
// VELMORA_SHELL_TEST_CLICK=<selector> the loaded page clicks the first element matching the CSS
// selector once one shows, and the shell prints a "test click: ..." line. With
// VELMORA_SHELL_TEST_PDF_PROBE=<seconds> the shell waits up to that long for the PDF view to paint
// its page and prints one "pdf probe: {...}" line: whether the page canvas was painted, the page
// count shown, whether PDF.js ran its worker code on the main thread (its "fake worker") and the
// policy violations reported meanwhile. With VELMORA_SHELL_TEST_SCRIPT=<file> the loaded page runs
// the file's text as the body of an async function and the shell prints one "test script: ..."
// line with its answer (benchmarks time the page's work in the real window this way); meanwhile
// the script may post texts to window.webkit.messageHandlers.velmoraTestNote, each printed as one
// "test note: ..." line, so that a desktop test can act with real input (xdotool) where the page
// tells it to. With a test script, each context menu the view shows is printed as one "test menu:
// ..." line naming its entries' actions, as they are once the shell has tidied the menu (a menu
// the shell does away with prints nothing), and once it shows, one "test menu labels: [...]" line
// with its entries' labels as drawn (" (off)" after one that cannot be chosen); each file dialog
// shown prints one "test dialog: {...}" line with its type filter and offered name. Nothing else
// reads the variables.

namespace velmora_lib {
namespace {

// Prints the page's answer as one "<label>: ..." line (or "<label> failed: ...").
void print_answer(GObject* view, GAsyncResult* result, gpointer label) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                          result, &error);
  if (value == nullptr) {
    g_message("%s failed: %s", static_cast<const char*>(label), error != nullptr ? error->message : "");
    g_clear_error(&error);
    return;
  }
  gchar* text = jsc_value_to_string(value);
  g_message("%s: %s", static_cast<const char*>(label), text);
  g_free(text);
  g_object_unref(value);
}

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

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), data);
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "port", "i", GPOINTER_TO_INT(data));
  webkit_web_view_call_async_javascript_function(
      view, kProbeBody.data(), static_cast<gssize>(kProbeBody.size()), g_variant_dict_end(&args),
      nullptr, nullptr, nullptr, print_answer, const_cast<char*>("csp probe"));
}

constexpr std::string_view kDownloadBody = R"js(
const url = URL.createObjectURL(new Blob(["velmora download probe\n"], { type: "text/plain" }));
const link = document.createElement("a");
link.href = url;
link.download = name;
document.body.appendChild(link);
link.click();
link.remove();
setTimeout(() => URL.revokeObjectURL(url), 1000);
return "clicked";
)js";

void on_download_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_download_load_changed),
                                       data);
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "name", "s", static_cast<const char*>(data));
  webkit_web_view_call_async_javascript_function(
      view, kDownloadBody.data(), static_cast<gssize>(kDownloadBody.size()),
      g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The page starts empty and builds its tabs after load, so the target is waited for.
constexpr std::string_view kClickBody = R"js(
const deadline = Date.now() + 90000;
while (Date.now() < deadline) {
  const target = document.querySelector(selector);
  if (target !== null) {
    target.click();
    return "clicked " + selector;
  }
  await new Promise((resolve) => setTimeout(resolve, 100));
}
return "nothing matched " + selector;
)js";

void on_click_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_click_load_changed),
                                       data);
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "selector", "s", static_cast<const char*>(data));
  webkit_web_view_call_async_javascript_function(
      view, kClickBody.data(), static_cast<gssize>(kClickBody.size()), g_variant_dict_end(&args),
      nullptr, nullptr, nullptr, print_answer, const_cast<char*>("test click"));
}

constexpr std::string_view kPdfProbeBody = R"js(
const violations = [];
document.addEventListener("securitypolicyviolation",
  (e) => violations.push(e.effectiveDirective || e.violatedDirective));
const painted = () => {
  const canvas = document.querySelector('[data-testid="pdf-page-canvas"]');
  if (!canvas || canvas.width === 0) return false;
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  for (let i = 0; i < data.length; i += 4)
    if (data[i + 3] > 0 && (data[i] < 200 || data[i + 1] < 200 || data[i + 2] < 200)) return true;
  return false;
};
const deadline = Date.now() + seconds * 1000;
while (!painted() && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 250));
await new Promise((resolve) => setTimeout(resolve, 500));
const status = document.querySelector('[data-testid="pdf-status-pages"]');
return JSON.stringify({ painted: painted(), pages: status ? status.textContent.trim() : null,
                        fallback: document.querySelector('[data-testid="pdf-render-fallback"]') !== null,
                        main_thread_worker: typeof globalThis.pdfjsWorker !== "undefined", violations });
)js";

void on_pdf_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_pdf_load_changed), data);
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "seconds", "i", GPOINTER_TO_INT(data));
  webkit_web_view_call_async_javascript_function(
      view, kPdfProbeBody.data(), static_cast<gssize>(kPdfProbeBody.size()), g_variant_dict_end(&args),
      nullptr, nullptr, nullptr, print_answer, const_cast<char*>("pdf probe"));
}

void on_script_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_script_load_changed),
                                       data);
  const auto* body = static_cast<const std::string*>(data);
  webkit_web_view_call_async_javascript_function(view, body->data(),
                                                 static_cast<gssize>(body->size()), nullptr,
                                                 nullptr, nullptr, nullptr, print_answer,
                                                 const_cast<char*>("test script"));
}

void on_test_note(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  gchar* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  g_message("test note: %s", text);
  g_free(text);
}

// The labels of the context menu on screen, as a JSON list; empty when none shows.
std::string shown_menu_labels() {
  std::string labels;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr && labels.empty(); w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (!gtk_widget_get_visible(GTK_WIDGET(w->data)) || child == nullptr || !GTK_IS_MENU(child)) continue;
    GList* items = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* i = items; i != nullptr; i = i->next) {
      if (!GTK_IS_MENU_ITEM(i->data) || GTK_IS_SEPARATOR_MENU_ITEM(i->data)) continue;
      const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
      std::string shown = label != nullptr ? label : "";
      if (!gtk_widget_get_sensitive(GTK_WIDGET(i->data))) shown += " (off)";
      labels += labels.empty() ? "" : ",";
      labels += json_quote(shown);
    }
    g_list_free(items);
  }
  g_list_free(windows);
  return labels.empty() ? labels : "[" + labels + "]";
}

gboolean print_menu_labels(gpointer data) {
  int& tries = *static_cast<int*>(data);
  std::string labels = shown_menu_labels();
  if (labels.empty() && ++tries < 30) return G_SOURCE_CONTINUE;
  g_message("test menu labels: %s", labels.empty() ? "(none shown)" : labels.c_str());
  delete static_cast<int*>(data);
  return G_SOURCE_REMOVE;
}

// Runs after the shell's own handler, and only when that lets the menu show.
gboolean on_test_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  auto* actions = static_cast<GEnumClass*>(g_type_class_ref(WEBKIT_TYPE_CONTEXT_MENU_ACTION));
  std::string names;
  for (GList* l = webkit_context_menu_get_items(menu); l != nullptr; l = l->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    GEnumValue* value = g_enum_get_value(actions, webkit_context_menu_item_get_stock_action(item));
    if (!names.empty()) names += ' ';
    if (webkit_context_menu_item_is_separator(item)) names += '|';
    else names += value != nullptr ? value->value_nick : "?";
  }
  g_type_class_unref(actions);
  g_message("test menu: %s", names.c_str());
  g_timeout_add(100, print_menu_labels, new int(0));
  return FALSE;
}

}  // namespace

void note_file_dialog_for_test(GtkFileChooser* chooser) {
  if (g_getenv("VELMORA_SHELL_TEST_SCRIPT") == nullptr) return;
  GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
  const char* filter_name = filter != nullptr ? gtk_file_filter_get_name(filter) : nullptr;
  gchar* name = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE
                    ? gtk_file_chooser_get_current_name(chooser)
                    : nullptr;
  g_message("test dialog: {\"filter\":%s,\"name\":%s}",
            json_quote(filter_name != nullptr ? filter_name : "").c_str(),
            json_quote(name != nullptr ? name : "").c_str());
  g_free(name);
}

void install_test_probe(ShellState& state) {
  if (state.view == nullptr) return;
  if (const char* selector = g_getenv("VELMORA_SHELL_TEST_CLICK"); selector != nullptr) {
    g_signal_connect(state.view, "load-changed", G_CALLBACK(on_click_load_changed),
                     const_cast<char*>(selector));
  }
  if (const char* name = g_getenv("VELMORA_SHELL_TEST_DOWNLOAD"); name != nullptr) {
    g_signal_connect(state.view, "load-changed", G_CALLBACK(on_download_load_changed),
                     const_cast<char*>(name));
  }
  if (const char* wait = g_getenv("VELMORA_SHELL_TEST_PDF_PROBE"); wait != nullptr) {
    std::string_view text(wait);
    int seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > 600) {
      g_warning("VELMORA_SHELL_TEST_PDF_PROBE is not a number of seconds: %s", wait);
    } else {
      g_signal_connect(state.view, "load-changed", G_CALLBACK(on_pdf_load_changed), GINT_TO_POINTER(seconds));
    }
  }
  if (const char* file = g_getenv("VELMORA_SHELL_TEST_SCRIPT"); file != nullptr) {
    gchar* text = nullptr;
    gsize size = 0;
    if (g_file_get_contents(file, &text, &size, nullptr)) {
      // Kept for the life of the process: the page runs it once loaded.
      static std::string body;
      body.assign(text, size);
      g_signal_connect(state.view, "load-changed", G_CALLBACK(on_script_load_changed), &body);
      g_free(text);
      WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(state.view);
      g_signal_connect(content, "script-message-received::velmoraTestNote", G_CALLBACK(on_test_note), nullptr);
      webkit_user_content_manager_register_script_message_handler(content, "velmoraTestNote");
      g_signal_connect(state.view, "context-menu", G_CALLBACK(on_test_menu), nullptr);
    } else {
      g_warning("VELMORA_SHELL_TEST_SCRIPT cannot be read: %s", file);
    }
  }
  const char* value = g_getenv("VELMORA_SHELL_TEST_PROBE");
  if (value == nullptr) return;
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
