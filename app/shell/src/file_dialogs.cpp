#include <nlohmann/json.hpp>

#include <string>

#include "shell_state.h"
#include "velmora/shell/text_codec.h"

namespace velmora_lib {
namespace {

using nlohmann::json;

// The extension a save dialog's type gives the name (its first one), kept on the filter.
constexpr const char* kFilterExtension = "velmora-extension";

struct DialogCall {
  GtkFileChooserNative* chooser;
  bool multiple;
  AnswerFn answer;
  void* data;
};

// Adds the page's filters; answers the one listing `extension` (lower case, without its dot), or
// null.
GtkFileFilter* add_filters(GtkFileChooser* chooser, const json& options, const std::string& extension) {
  GtkFileFilter* named = nullptr;
  auto filters = options.find("filters");
  if (filters == options.end() || !filters->is_array()) return named;
  for (const auto& f : *filters) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string name = f.value("name", std::string());
    gtk_file_filter_set_name(filter, name.c_str());
    auto extensions = f.find("extensions");
    if (extensions != f.end() && extensions->is_array()) {
      for (const auto& ext : *extensions) {
        if (!ext.is_string()) continue;
        if (ext.get<std::string>() != "*" && g_object_get_data(G_OBJECT(filter), kFilterExtension) == nullptr) {
          g_object_set_data_full(G_OBJECT(filter), kFilterExtension, g_strdup(ext.get<std::string>().c_str()), g_free);
        }
        if (named == nullptr && !extension.empty() &&
            g_ascii_strcasecmp(ext.get<std::string>().c_str(), extension.c_str()) == 0) {
          named = filter;
        }
        std::string pattern = "*." + ext.get<std::string>();
        if (ext.get<std::string>() == "*") pattern = "*";
        // Case-insensitive: "*.[dD][oO][cC][xX]".
        std::string folded;
        for (char c : pattern) {
          if (g_ascii_isalpha(c)) {
            folded += '[';
            folded += g_ascii_tolower(c);
            folded += g_ascii_toupper(c);
            folded += ']';
          } else {
            folded += c;
          }
        }
        gtk_file_filter_add_pattern(filter, folded.c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
  return named;
}

// "report.ODT" -> "odt"; empty without an extension.
std::string extension_of(const std::string& path) {
  gchar* base = g_path_get_basename(path.c_str());
  std::string name(base);
  g_free(base);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  std::string reply = "null";
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    std::string list = "[";
    for (GSList* it = files; it != nullptr; it = it->next) {
      auto* name = static_cast<gchar*>(it->data);
      if (list.size() > 1) list += ",";
      list += json_quote(to_valid_utf8(name));
      if (!call->multiple && it == files) reply = json_quote(to_valid_utf8(name));
    }
    g_slist_free_full(files, g_free);
    if (call->multiple) reply = list + "]";
  }
  call->answer(call->data, true, reply);
  g_object_unref(call->chooser);
  delete call;
}

// Ctrl+L (or a typed path) moves the chooser's focus to its location field before that field is
// realized; the rest of the key, such as its release, then went to an unrealized widget (a
// Gtk-CRITICAL each time). The field is realized first, and the key reaches it as usual.
gboolean realize_focus_for_key(GtkWidget* dialog, GdkEvent*, gpointer) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
  if (focus != nullptr && gtk_widget_get_realized(dialog) && !gtk_widget_get_realized(focus)) {
    gtk_widget_realize(focus);
  }
  return FALSE;
}

// Each of the toolkit's own dialogs behind a native chooser just shown over `parent`, once per
// `mark`: `wire` connects what it needs.
void for_each_new_chooser(GtkWindow* parent, const char* mark, void (*wire)(GObject* dialog)) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(w->data) || gtk_window_get_transient_for(GTK_WINDOW(w->data)) != parent ||
        g_object_get_data(G_OBJECT(w->data), mark) != nullptr) {
      continue;
    }
    g_object_set_data(G_OBJECT(w->data), mark, GINT_TO_POINTER(1));
    wire(G_OBJECT(w->data));
  }
  g_list_free(windows);
}

// The toolkit's own dialog behind a native chooser just shown over `parent`.
void guard_chooser_keys(GtkWindow* parent) {
  for_each_new_chooser(parent, "velmora-key-guard", [](GObject* dialog) {
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(realize_focus_for_key), nullptr);
    g_signal_connect(dialog, "key-release-event", G_CALLBACK(realize_focus_for_key), nullptr);
  });
}

// Choosing another type in the save dialog turns the name's extension into that type's, as the
// office programs do: the name decided the format written, so the type chosen was otherwise lost.
// A name with an extension no type lists keeps it and gets the type's after it.
void on_save_type_changed(GObject* dialog, GParamSpec*, gpointer) {
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
  const char* wanted = filter != nullptr ? static_cast<const char*>(g_object_get_data(G_OBJECT(filter), kFilterExtension)) : nullptr;
  gchar* current = gtk_file_chooser_get_current_name(chooser);
  if (wanted == nullptr || current == nullptr || *current == '\0') return g_free(current);
  std::string name(current);
  g_free(current);
  std::string ext = extension_of(name);
  bool known = false;
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* it = filters; it != nullptr && !ext.empty(); it = it->next) {
    const char* listed = static_cast<const char*>(g_object_get_data(G_OBJECT(it->data), kFilterExtension));
    known = known || (listed != nullptr && g_ascii_strcasecmp(listed, ext.c_str()) == 0);
  }
  g_slist_free(filters);
  if (!ext.empty() && g_ascii_strcasecmp(ext.c_str(), wanted) == 0) return;
  if (known) name.resize(name.size() - ext.size() - 1);
  name += std::string(".") + wanted;
  gtk_file_chooser_set_current_name(chooser, name.c_str());
}

// The toolkit's own save dialog behind a native chooser just shown over `parent` follows the type
// chosen with its name.
void follow_save_type(GtkWindow* parent) {
  for_each_new_chooser(parent, "velmora-save-type", [](GObject* dialog) {
    g_signal_connect(dialog, "notify::filter", G_CALLBACK(on_save_type_changed), nullptr);
  });
}

}  // namespace

// The native open or save dialog; answers a path (a list with "multiple"), or null when
// cancelled.
void run_file_dialog(ShellState& state, bool save, const json& options, AnswerFn answer,
                     void* data) {
  std::string title = options.value("title", std::string());
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), state.window,
      save ? GTK_FILE_CHOOSER_ACTION_SAVE
           : (options.value("directory", false) ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                : GTK_FILE_CHOOSER_ACTION_OPEN),
      nullptr, nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  bool multiple = !save && options.value("multiple", false);
  gtk_file_chooser_set_select_multiple(fc, multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  std::string default_path = options.value("defaultPath", std::string());
  // The type shown is the one the offered name has (the document's own format on Save As), not
  // simply the first: the folder then lists the files of that type.
  GtkFileFilter* named = add_filters(fc, options, save ? extension_of(default_path) : std::string());
  if (named != nullptr) gtk_file_chooser_set_filter(fc, named);

  if (!default_path.empty()) {
    if (g_file_test(default_path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(fc, default_path.c_str());
    } else {
      gchar* dir = g_path_get_dirname(default_path.c_str());
      gchar* base = g_path_get_basename(default_path.c_str());
      if (g_path_is_absolute(default_path.c_str())) gtk_file_chooser_set_current_folder(fc, dir);
      if (save) {
        gtk_file_chooser_set_current_name(fc, base);
      } else if (g_file_test(default_path.c_str(), G_FILE_TEST_EXISTS)) {
        gtk_file_chooser_set_filename(fc, default_path.c_str());
      }
      g_free(dir);
      g_free(base);
    }
  }
  auto* call = new DialogCall{chooser, multiple, answer, data};
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), call);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  guard_chooser_keys(state.window);
  if (save) follow_save_type(state.window);
  note_file_dialog_for_test(fc);
}

// Shows the file selected in its folder through the desktop's file manager; falls back to
// opening the folder.
void reveal_item_in_dir(const std::string& path) {
  if (path.empty()) return;
  GFile* file = g_file_new_for_path(path.c_str());
  gchar* uri = g_file_get_uri(file);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  bool shown = false;
  if (bus != nullptr) {
    const gchar* uris[] = {uri, nullptr};
    GVariant* result = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (result != nullptr) {
      shown = true;
      g_variant_unref(result);
    }
    g_clear_error(&error);
    g_object_unref(bus);
  }
  if (!shown) {
    GFile* parent = g_file_get_parent(file);
    if (parent != nullptr) {
      gchar* parent_uri = g_file_get_uri(parent);
      GAppLaunchContext* context = new_session_launch_context();
      g_app_info_launch_default_for_uri(parent_uri, context, nullptr);
      g_object_unref(context);
      g_free(parent_uri);
      g_object_unref(parent);
    }
  }
  g_free(uri);
  g_object_unref(file);
}

}  // namespace velmora_lib
