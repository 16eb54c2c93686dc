#include "velmora/shell/shell_permissions.h"

#include <gtest/gtest.h>

namespace velmora_lib {
namespace {

TEST(ShellPermissions, GrantsOnlyTheListedShellOperations) {
  for (const char* op : {"dialog.open", "dialog.save", "window.destroy", "window.close",
                         "window.set_title", "window.set_focus", "window.set_fullscreen",
                         "window.inner_size", "opener.reveal_item_in_dir", "event.listen",
                         "clipboard.read_text", "drop.read_picture", "print.pdf",
                         "file.writable"}) {
    EXPECT_TRUE(shell_operation_granted(op)) << op;
  }
  for (const char* op : {"opener.open_url", "opener.open_path", "dialog.message", "dialog.ask",
                         "dialog.confirm", "window.set_size", "window.maximize", "window.create",
                         "webview.create_webview_window", "app.exit", ""}) {
    EXPECT_FALSE(shell_operation_granted(op)) << op;
  }
  EXPECT_TRUE(is_shell_operation("shell:dialog.open"));
  EXPECT_FALSE(is_shell_operation("open_document_cmd"));
}

TEST(ShellPermissions, OnlyTheApplicationsOwnPagesMayCallTheShell) {
  const char* origin = "velmora://localhost";
  EXPECT_TRUE(is_own_page("velmora://localhost/", origin));
  EXPECT_TRUE(is_own_page("velmora://localhost", origin));
  EXPECT_TRUE(is_own_page("velmora://localhost/index.html?x#y", origin));
  EXPECT_FALSE(is_own_page("velmora://localhost.evil.com/", origin));
  EXPECT_FALSE(is_own_page("https://example.com/", origin));
  EXPECT_FALSE(is_own_page("", origin));
}

}  // namespace
}  // namespace velmora_lib
