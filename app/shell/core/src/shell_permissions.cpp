#include "velmora/shell/shell_permissions.h"

#include <algorithm>
#include <iterator>

namespace velmora_lib {
namespace {

// Granted to the main window's own pages; everything else the shell offers is refused (window
// changes other than the five below, webview creation, message boxes, opening URLs or paths).
constexpr std::string_view kGranted[] = {
    "app.bundle_type", "app.identifier", "app.name", "app.remove_listener",
    "app.register_listener", "app.supports_multiple_windows", "app.shell_version",
    "app.version",
    "clipboard.read_text",
    "dialog.open", "dialog.save",
    "drop.read_picture",
    "event.emit", "event.emit_to", "event.listen", "event.unlisten",
    "file.writable",
    "opener.reveal_item_in_dir",
    "print.pdf",
    "resources.close",
    "webview.get_all_webviews", "webview.internal_toggle_devtools", "webview.webview_position",
    "webview.webview_size",
    "window.close", "window.destroy", "window.get_all_windows", "window.inner_position",
    "window.inner_size", "window.is_closable", "window.is_decorated", "window.is_enabled",
    "window.is_focused", "window.is_fullscreen", "window.is_maximizable", "window.is_maximized",
    "window.is_minimizable", "window.is_minimized", "window.is_resizable", "window.is_visible",
    "window.is_always_on_top", "window.outer_position", "window.outer_size",
    "window.scale_factor", "window.set_focus", "window.set_fullscreen", "window.set_title",
    "window.theme", "window.title", "window.current_monitor", "window.primary_monitor",
    "window.available_monitors", "window.monitor_from_point", "window.cursor_position",
    "window.activity_name", "window.scene_identifier", "window.internal_toggle_maximize",
};

}  // namespace

bool is_shell_operation(std::string_view name) {
  return name.substr(0, kShellOperationPrefix.size()) == kShellOperationPrefix;
}

bool shell_operation_granted(std::string_view operation) {
  return std::find(std::begin(kGranted), std::end(kGranted), operation) != std::end(kGranted);
}

std::string shell_refusal(std::string_view operation) {
  return std::string(operation) + " not allowed. Permissions associated with this command: none";
}

bool is_own_page(std::string_view page_url, std::string_view own_origin) {
  if (page_url.substr(0, own_origin.size()) != own_origin) return false;
  if (page_url.size() == own_origin.size()) return true;
  char next = page_url[own_origin.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace velmora_lib
