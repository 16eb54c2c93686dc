#include <libsoup/soup.h>

#include <string>

#include "shell_state.h"
#include "velmora/shell/asset_server.h"
#include "velmora/shell/download_names.h"
#include "velmora/shell/render_policy.h"
#include "velmora/shell/shell_scripts.h"

namespace velmora_lib {
namespace {

std::string own_origin() { return std::string(kShellScheme) + "://localhost"; }

void serve_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  if (serve_scheme_command(request)) return;
  auto* state = static_cast<ShellState*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::string path = asset_path_from_url(uri != nullptr ? uri : "");
  AssetResponse r = serve_asset_path(state->context.frontend, path);
  if (r.status != 200) {
    g_critical("%s", r.body.c_str());
  } else if (r.key != "/" + path && !(path.empty() && r.key == "/index.html")) {
    g_debug("no file %s: answered with %s", path.c_str(), r.key.c_str());
  }

  gsize size = r.body.size();
  gpointer bytes = g_malloc(size > 0 ? size : 1);
  if (size > 0) memcpy(bytes, r.body.data(), size);
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes, static_cast<gssize>(size),
                                                             g_free);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, r.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", r.content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", own_origin().c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  if (r.content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                r.content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

bool is_external_link(const char* uri) {
  return g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://") ||
         g_str_has_prefix(uri, "mailto:") || g_str_has_prefix(uri, "tel:");
}

void open_externally(const char* uri) {
  GError* error = nullptr;
  GAppLaunchContext* context = new_session_launch_context();
  bool launched = g_app_info_launch_default_for_uri(uri, context, &error);
  g_object_unref(context);
  if (!launched) {
    g_warning("cannot open %s: %s", uri, error != nullptr ? error->message : "");
    g_clear_error(&error);
  }
}

// The view only ever shows the embedded front end. Web, mail and telephone links that would
// open a new window or are clicked with Ctrl or Shift go to the system's default handler.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (uri == nullptr) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  guint modifiers = webkit_navigation_action_get_modifiers(action);
  bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  bool modified = (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
  if (is_external_link(uri)) {
    if (new_window || modified) open_externally(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  bool own = g_str_has_prefix(uri, (own_origin() + "/").c_str()) ||
             g_strcmp0(uri, own_origin().c_str()) == 0;
  bool inner = g_str_has_prefix(uri, "blob:") || g_str_has_prefix(uri, "data:") ||
               g_str_has_prefix(uri, "about:");
  if (new_window || !(own || inner)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  webkit_policy_decision_use(decision);
  return TRUE;
}

// alert and confirm as native message boxes; confirm answers true for "OK".
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  GtkWidget* box = gtk_message_dialog_new(
      state->window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
      confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), state->context.window.title.c_str());
  int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
  return TRUE;
}

// Printed to a file, a document is offered under its own name, not the toolkit's "output". The
// page's title names the active document as the window's does. The pictures of a PDF's pages that
// the page prints for a printer taking no PDF go where the PDF's own dialog said, without another.
gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  HeldPrint held = take_held_print(*state);
  if (held.settings != nullptr) {
    webkit_print_operation_set_print_settings(operation, held.settings);
    if (held.page_setup != nullptr) webkit_print_operation_set_page_setup(operation, held.page_setup);
    g_object_unref(held.settings);
    if (held.page_setup != nullptr) g_object_unref(held.page_setup);
    webkit_print_operation_print(operation);
    return TRUE;
  }
  const char* title = webkit_web_view_get_title(view);
  const std::string base = velmora_lib::print_file_base(title != nullptr ? title : "", state->context.product_name);
  if (base.empty()) return FALSE;
  GtkPrintSettings* given = webkit_print_operation_get_print_settings(operation);
  GtkPrintSettings* settings = given != nullptr ? gtk_print_settings_copy(given) : gtk_print_settings_new();
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, base.c_str());
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  // The view's own handler still shows the dialog.
  return FALSE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  if (state->close_allowed) return FALSE;
  request_window_close(*state);
  return TRUE;
}

void on_window_destroyed(GtkWidget* widget, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  if (state->window == GTK_WINDOW(widget)) {
    state->window = nullptr;
    state->view = nullptr;
  }
}

// The folder "web-process" beside the executable, or null when there is none.
gchar* web_process_extensions_dir() {
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (exe == nullptr) return nullptr;
  gchar* bin = g_path_get_dirname(exe);
  gchar* dir = g_build_filename(bin, "web-process", nullptr);
  g_free(bin);
  g_free(exe);
  if (g_file_test(dir, G_FILE_TEST_IS_DIR)) return dir;
  g_warning("no web process extensions in %s: the page's own texts keep their language until a restart", dir);
  g_free(dir);
  return nullptr;
}

WebKitWebContext* make_web_context(ShellState& state) {
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), "Dranvik", "Velmora", "webview",
                                     nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "Dranvik", "Velmora", "webview",
                                      nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);
  WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  gchar* extensions = web_process_extensions_dir();
  if (extensions != nullptr) webkit_web_context_set_web_extensions_directory(web, extensions);
  g_free(extensions);

  std::string scheme(kShellScheme);
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), serve_scheme_request, &state,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  install_downloads(web);
  follow_spelling_languages(web);
  return web;
}

}  // namespace

void create_main_window(ShellState& state) {
  const WindowConfig& config = state.context.window;
  GtkWidget* window = gtk_application_window_new(state.app);
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  GdkGeometry geometry{};
  geometry.min_width = config.min_width;
  geometry.min_height = config.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_widget_set_name(window, config.label.c_str());
  GdkPixbuf* icon = gdk_pixbuf_new_from_data(state.context.icon_rgba.data(), GDK_COLORSPACE_RGB,
                                             TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
  gtk_window_set_icon(GTK_WINDOW(window), icon);
  g_object_unref(icon);

  WebKitWebContext* web = make_web_context(state);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string bootstrap = std::string(desktop_transport_script()) + "\n" +
                          std::string(shell_object_script());
  WebKitUserScript* script = webkit_user_script_new(
      bootstrap.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web,
                                            "user-content-manager", content, nullptr));
  g_object_unref(web);
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, TRUE);
  // Without a GPU, WebKit's compositor renders in software (llvmpipe, on every core) and the window
  // takes each frame whole: under X11 the X server is handed a new window-sized image per frame
  // (about 50 ms each on a busy machine), and the shell's main loop, which also carries the page's
  // commands, waits for it. Drawn in the web process instead, a frame sends only what changed.
  // With a GPU the compositor stays: there it is the faster way.
  if (renders_in_software("/dev/dri", g_getenv("LIBGL_ALWAYS_SOFTWARE"))) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_debug("no GPU: frames are drawn without the compositor");
  }

  state.window = GTK_WINDOW(window);
  state.view = view;
  state.close_allowed = false;
  state.close_gate = CloseGate(kCloseAnswerMicros);
  install_page_bridge(state, webkit_web_view_get_user_content_manager(view));
  install_file_drop(state);
  install_context_menu(state);
  install_test_probe(state);

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &state);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), &state);
  g_signal_connect(view, "print", G_CALLBACK(on_print), &state);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), &state);
  g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), &state);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  std::string start = own_origin() + "/" + config.start_page;
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace velmora_lib
