#pragma once
// The shell's own operations the page may call (dialogs, window, link opener, …). The
// application's commands are not in this table: they always pass.
#include <string>
#include <string_view>

namespace velmora_lib {

// Shell operations travel over the same channel as commands, named "shell:<group>.<op>".
inline constexpr std::string_view kShellOperationPrefix = "shell:";

bool is_shell_operation(std::string_view name);

// Whether the granted table holds the operation ("dialog.open", "window.destroy", …).
bool shell_operation_granted(std::string_view operation);

// The refusal text for an operation without a grant.
std::string shell_refusal(std::string_view operation);

// Only the application's own pages may call the shell: "velmora://localhost/…" in the desktop
// window, or the test host's own origin.
bool is_own_page(std::string_view page_url, std::string_view own_origin);

}  // namespace velmora_lib
