#include <string>
#include <vector>

#include "shell_state.h"
#include "velmora/shell/launch_args.h"

namespace velmora_lib {
namespace {

// Drags of files from other programs are taken away from the web view (which would otherwise
// navigate to a dropped file) and reported to the page with their paths.
bool is_external_file_drag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list) return true;
  }
  return false;
}

std::string position_json(GtkWidget* widget, gint x, gint y) {
  int scale = gtk_widget_get_scale_factor(widget);
  return "{\"x\":" + std::to_string(x * scale) + ",\"y\":" + std::to_string(y * scale) + "}";
}

void emit_drag(ShellState& state, const char* type, const std::string& paths_json,
               const std::string& position) {
  std::string payload = std::string("{\"type\":\"") + type + "\"";
  if (!paths_json.empty()) payload += ",\"paths\":" + paths_json;
  if (!position.empty()) payload += ",\"position\":" + position;
  emit_to_page(state, "vm://drag-drop", payload + "}");
}

void request_paths(GtkWidget* widget, GdkDragContext* context, guint time) {
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                        gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  if (!is_external_file_drag(context)) return FALSE;
  if (!state->drag_active) {
    if (state->leave_source != 0) {  // left and came back before the page heard of it
      g_source_remove(state->leave_source);
      state->leave_source = 0;
    }
    state->drag_active = true;
    state->drop_pending = false;
    request_paths(widget, context, time);  // "enter" goes out when the paths arrive
  } else {
    emit_drag(*state, "over", "", position_json(widget, x, y));
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  g_signal_stop_emission_by_name(widget, "drag-motion");
  return TRUE;
}

gboolean emit_leave_later(gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  state->leave_source = 0;
  emit_drag(*state, "leave", "", "");
  return G_SOURCE_REMOVE;
}

// GTK sends a leave just before every drop; the leave is held back until the main loop is idle
// so that a drop can take it back and the page sees enter, over …, drop.
void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  if (!is_external_file_drag(context)) return;
  if (state->drag_active && state->leave_source == 0) {
    state->leave_source = g_idle_add(emit_leave_later, state);
  }
  state->drag_active = false;
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                      gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  if (!is_external_file_drag(context)) return FALSE;
  if (state->leave_source != 0) {
    g_source_remove(state->leave_source);
    state->leave_source = 0;
  }
  state->drop_pending = true;
  request_paths(widget, context, time);
  g_signal_stop_emission_by_name(widget, "drag-drop");
  return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                           GtkSelectionData* selection, guint, guint time, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  if (!is_external_file_drag(context)) return;
  std::vector<std::string> urls;
  gchar** uris = gtk_selection_data_get_uris(selection);
  for (gchar** u = uris; u != nullptr && *u != nullptr; ++u) urls.emplace_back(*u);
  g_strfreev(uris);
  std::vector<std::string> dropped = file_urls_to_paths(urls);
  std::string paths = paths_to_json(dropped);
  std::string position = position_json(widget, x, y);
  if (state->drop_pending) {
    state->drop_pending = false;
    state->drag_active = false;
    state->dropped = std::move(dropped);
    emit_drag(*state, "drop", paths, position);
    gtk_drag_finish(context, TRUE, FALSE, time);
  } else if (state->drag_active) {
    emit_drag(*state, "enter", paths, position);
  }
  g_signal_stop_emission_by_name(widget, "drag-data-received");
}

}  // namespace

void install_file_drop(ShellState& state) {
  GtkWidget* view = GTK_WIDGET(state.view);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), &state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), &state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), &state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), &state);
}

}  // namespace velmora_lib
