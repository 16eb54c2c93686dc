#include <nlohmann/json.hpp>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "shell_state.h"
#include "velmora/shell/shell_permissions.h"
#include "velmora/shell/text_codec.h"

namespace velmora_lib {

void run_file_dialog(ShellState& state, bool save, const nlohmann::json& options, AnswerFn answer,
                     void* data);
void reveal_item_in_dir(const std::string& path);
void read_clipboard_text(AnswerFn answer, void* data);
void print_pdf_file(ShellState& state, const nlohmann::json& args, AnswerFn answer, void* data);

namespace {

using nlohmann::json;

std::string json_bool(bool value) { return value ? "true" : "false"; }

std::string string_arg(const json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool bool_arg(const json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

// The largest picture a drop hands to the page, as the page's own picture button takes.
constexpr gsize kPictureMaxBytes = 25 * 1024 * 1024;

// The picture's type by its first bytes, whatever its name says; empty for anything else.
std::string picture_type(std::string_view bytes) {
  auto starts = [&](std::string_view magic, std::size_t at = 0) {
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xff\xd8\xff")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  if (starts("RIFF") && starts("WEBP", 8)) return "image/webp";
  std::string_view head = bytes.substr(0, 4096);
  if (head.find("<svg") != std::string_view::npos) return "image/svg+xml";
  return "";
}

// A file of the last drop as a data URL, for the page to put a dropped picture in its document.
// Only the dropped files: the page reads nothing else of the disk this way.
void read_dropped_picture(const ShellState& state, const std::string& path, AnswerFn answer,
                          void* data) {
  if (std::find(state.dropped.begin(), state.dropped.end(), path) == state.dropped.end()) {
    answer(data, false, path + " was not dropped on the window");
    return;
  }
  // Refused before it is read, and said so: the page tells the user why the picture did not go in.
  GStatBuf stat_buf;
  if (g_stat(path.c_str(), &stat_buf) == 0 && static_cast<guint64>(stat_buf.st_size) > kPictureMaxBytes) {
    answer(data, false, "too large: " + path);
    return;
  }
  gchar* contents = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &size, &error)) {
    answer(data, false, error != nullptr ? error->message : "cannot read " + path);
    g_clear_error(&error);
    return;
  }
  std::string type = size <= kPictureMaxBytes ? picture_type(std::string_view(contents, size)) : "";
  if (type.empty()) {
    g_free(contents);
    answer(data, false, path + " is not a picture");
    return;
  }
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(contents), size);
  g_free(contents);
  std::string url = "data:" + type + ";base64," + encoded;
  g_free(encoded);
  answer(data, true, json_quote(url));
}

}  // namespace

void run_shell_operation(ShellState& state, std::string_view operation, std::string_view args_text,
                         AnswerFn answer, void* data) {
  json args = json::parse(args_text, nullptr, /*allow_exceptions=*/false);
  if (!args.is_object()) args = json::object();
  std::string op(operation);

  // The page's answer to a close request it vetoed; not a grantable operation of its own.
  if (op == "window.close_vetoed") {
    state.close_gate.answered();
    answer(data, true, "null");
    return;
  }
  if (!shell_operation_granted(op)) {
    answer(data, false, shell_refusal(op));
    return;
  }
  GtkWindow* window = state.window;
  if (op == "dialog.open" || op == "dialog.save") {
    run_file_dialog(state, op == "dialog.save", args, answer, data);
  } else if (op == "print.pdf") {
    print_pdf_file(state, args, answer, data);
  } else if (op == "drop.read_picture") {
    read_dropped_picture(state, string_arg(args, "path"), answer, data);
  } else if (op == "file.writable") {
    // A file its owner made read-only: the atomic save would put a new file in its place.
    const std::string path = string_arg(args, "path");
    const bool refused = !path.empty() && g_access(path.c_str(), W_OK) != 0 && errno != ENOENT;
    answer(data, true, json_bool(!refused));
  } else if (op == "clipboard.read_text") {
    read_clipboard_text(answer, data);
  } else if (op == "window.destroy") {
    answer(data, true, "null");
    destroy_main_window(state);
  } else if (op == "window.close") {
    answer(data, true, "null");
    request_window_close(state);
  } else if (op == "opener.reveal_item_in_dir") {
    reveal_item_in_dir(string_arg(args, "path"));
    answer(data, true, "null");
  } else if (op == "app.name") {
    answer(data, true, json_quote(state.context.product_name));
  } else if (op == "app.version") {
    answer(data, true, json_quote(state.context.version));
  } else if (op == "app.identifier") {
    answer(data, true, json_quote(state.context.identifier));
  } else if (window == nullptr) {
    answer(data, false, "the window is closed");
  } else if (op == "window.set_title") {
    gtk_window_set_title(window, string_arg(args, "title").c_str());
    answer(data, true, "null");
  } else if (op == "window.title") {
    const char* title = gtk_window_get_title(window);
    answer(data, true, json_quote(title != nullptr ? title : ""));
  } else if (op == "window.set_focus") {
    gtk_window_present(window);
    answer(data, true, "null");
  } else if (op == "window.set_fullscreen") {
    if (bool_arg(args, "fullscreen")) {
      gtk_window_fullscreen(window);
    } else {
      gtk_window_unfullscreen(window);
    }
    answer(data, true, "null");
  } else if (op == "window.is_fullscreen" || op == "window.is_maximized") {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    GdkWindowState flags = gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState{};
    bool set = (flags & (op == "window.is_fullscreen" ? GDK_WINDOW_STATE_FULLSCREEN
                                                      : GDK_WINDOW_STATE_MAXIMIZED)) != 0;
    answer(data, true, json_bool(set));
  } else if (op == "window.is_focused") {
    answer(data, true, json_bool(gtk_window_is_active(window)));
  } else if (op == "window.is_visible") {
    answer(data, true, json_bool(gtk_widget_get_visible(GTK_WIDGET(window))));
  } else if (op == "window.scale_factor") {
    answer(data, true, std::to_string(gtk_widget_get_scale_factor(GTK_WIDGET(window))));
  } else if (op == "window.inner_size") {
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(state.view != nullptr ? GTK_WIDGET(state.view)
                                                               : GTK_WIDGET(window)),
                              &a);
    answer(data, true,
           "{\"width\":" + std::to_string(a.width * scale) + ",\"height\":" +
               std::to_string(a.height * scale) + "}");
  } else {
    answer(data, false, op + " is not available in this shell");
  }
}

}  // namespace velmora_lib
