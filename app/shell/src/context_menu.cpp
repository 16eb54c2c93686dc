#include "shell_state.h"

// The webview's own menu, where the page shows none of its own (a text field, a plain stretch of
// the window), less its browser entries: there is one page, so Back and Forward lead nowhere, and
// Reload would throw away every open document's unsaved work. Its labels are in the interface
// language (ui_language.cpp).

namespace velmora_lib {
namespace {

bool browser_entry(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      return true;
    default:
      return false;
  }
}

// Separators left at either end or side by side once entries between them are gone.
void drop_stray_separators(WebKitContextMenu* menu) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  bool after_entry = false;
  WebKitContextMenuItem* pending = nullptr;
  for (GList* l = items; l != nullptr; l = l->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    if (!webkit_context_menu_item_is_separator(item)) {
      after_entry = true;
      pending = nullptr;
    } else if (!after_entry || pending != nullptr) {
      webkit_context_menu_remove(menu, item);
    } else {
      pending = item;
    }
  }
  if (pending != nullptr) webkit_context_menu_remove(menu, pending);
  g_list_free(items);
}

// Entries whose label says what they do, the same for every menu: the shell can make them anew.
// A spelling guess's label is the word.
bool fixed_label(WebKitContextMenuAction action) {
  return action != WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION && action != WEBKIT_CONTEXT_MENU_ACTION_CUSTOM &&
         action != WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS;
}

// `item` made anew with its label in the shell's current language, as enabled as it was and with
// its submenu; null when it holds a state the new one could not keep (a checked entry).
WebKitContextMenuItem* relabelled(WebKitContextMenuItem* item) {
  GAction* was = webkit_context_menu_item_get_gaction(item);
  WebKitContextMenuItem* fresh =
      webkit_context_menu_item_new_from_stock_action(webkit_context_menu_item_get_stock_action(item));
  GAction* now = webkit_context_menu_item_get_gaction(fresh);
  if (was != nullptr) {
    GVariant* state = g_action_get_state(was);
    bool kept = state == nullptr;
    if (state != nullptr && G_IS_SIMPLE_ACTION(now) && g_action_get_state_type(now) != nullptr &&
        g_variant_is_of_type(state, g_action_get_state_type(now))) {
      g_simple_action_set_state(G_SIMPLE_ACTION(now), state);
      kept = true;
    }
    if (state != nullptr) g_variant_unref(state);
    if (!kept || !G_IS_SIMPLE_ACTION(now)) {
      g_object_unref(g_object_ref_sink(fresh));
      return nullptr;
    }
    g_simple_action_set_enabled(G_SIMPLE_ACTION(now), g_action_get_enabled(was));
  }
  if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) {
    g_object_ref(submenu);
    webkit_context_menu_item_set_submenu(item, nullptr);
    webkit_context_menu_item_set_submenu(fresh, submenu);
    g_object_unref(submenu);
  }
  return fresh;
}

// The web process made the labels in the language it started with; once the user has chosen
// another, each entry that allows it is made anew here, where gettext follows the choice.
void relabel(WebKitContextMenu* menu) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  guint position = 0;
  for (GList* l = items; l != nullptr; l = l->next, ++position) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    if (webkit_context_menu_item_is_separator(item)) continue;
    WebKitContextMenuItem* fresh = fixed_label(webkit_context_menu_item_get_stock_action(item))
                                       ? relabelled(item)
                                       : nullptr;
    if (fresh != nullptr) {
      webkit_context_menu_remove(menu, item);
      webkit_context_menu_insert(menu, fresh, static_cast<gint>(position));
      item = fresh;
    }
    if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) relabel(submenu);
  }
  g_list_free(items);
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* l = items; l != nullptr; l = l->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    if (browser_entry(webkit_context_menu_item_get_stock_action(item))) {
      webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  drop_stray_separators(menu);
  if (ui_language_changed_since_start()) relabel(menu);
  // Nothing left: no menu at all rather than an empty one.
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

}  // namespace

void install_context_menu(ShellState& state) {
  g_signal_connect(state.view, "context-menu", G_CALLBACK(on_context_menu), &state);
}

}  // namespace velmora_lib
