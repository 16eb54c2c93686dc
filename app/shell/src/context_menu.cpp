#include "shell_state.h"

// The webview's own menu, where the page shows none of its own (a text field, a plain stretch of
// the window), less its browser entries: there is one page, so Back and Forward lead nowhere, and
// Reload would throw away every open document's unsaved work.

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
  // Nothing left: no menu at all rather than an empty one.
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

}  // namespace

void install_context_menu(ShellState& state) {
  g_signal_connect(state.view, "context-menu", G_CALLBACK(on_context_menu), &state);
}

}  // namespace velmora_lib
