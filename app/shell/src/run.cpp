#include "run.h"

#include <string>
#include <vector>

#include "shell_state.h"
#include "startup_log.h"
#include "velmora/shell/launch_args.h"
#include "velmora/shell/text_codec.h"

#if VELMORA_HAVE_COMMANDS
#include "velmora/commands/dispatcher.h"
#include "velmora/core/settings.h"
#endif

namespace velmora_lib {
namespace {

void on_activate(GApplication*, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  if (state->window != nullptr) {
    gtk_window_present(state->window);
    return;
  }
  create_main_window(*state);
  if (!state->setup_done) {
    state->setup_done = true;
    log_shell_started();
    g_debug("set-up step done");
  }
}

// The operating system's (or a second launch's) request to open documents.
void on_open(GApplication* app, gpointer files, gint count, gchar*, gpointer data) {
  auto* state = static_cast<ShellState*>(data);
  std::vector<std::string> urls;
  auto** list = static_cast<GFile**>(files);
  for (gint i = 0; i < count; ++i) {
    gchar* uri = g_file_get_uri(list[i]);
    if (uri != nullptr) urls.emplace_back(uri);
    g_free(uri);
  }
  std::vector<std::string> paths = file_urls_to_paths(urls);
  g_debug("open request: %s", paths_to_json(paths).c_str());
  if (state->window == nullptr) on_activate(app, data);
  gtk_window_present(state->window);
  if (paths.empty()) return;
  state->pending.append(paths);
  emit_to_page(*state, "vm://open-files", paths_to_json(paths));
}

// A launch argument as an absolute path, a relative one taken from the folder the launch ran in
// (a tab and the recent files keep the path, and the same file opened later by its full path
// must find that tab); a file URL as its path. Empty when it names no local file.
std::string absolute_launch_path(const std::string& arg) {
  if (arg.empty()) return {};
  GFile* file = g_file_new_for_commandline_arg(arg.c_str());
  gchar* path = g_file_get_path(file);
  std::string absolute = path == nullptr ? std::string() : to_valid_utf8(path);
  g_free(path);
  g_object_unref(file);
  return absolute;
}

// Hands this launch's files to the instance that already runs: GApplication sends them as an
// open request when it is given absolute paths.
int forward_to_primary(GApplication* app, const char* argv0, const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  for (const auto& p : paths) {
    std::string path = absolute_launch_path(p);
    if (!path.empty()) absolute.push_back(std::move(path));
  }
  std::vector<char*> args = {const_cast<char*>(argv0)};
  for (auto& p : absolute) args.push_back(p.data());
  args.push_back(nullptr);
  return g_application_run(app, static_cast<int>(args.size() - 1), args.data());
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> paths = filter_launch_args(argc, argv);
  ShellState& state = shell_state();
#if VELMORA_HAVE_COMMANDS
  // Before GTK reads the locale and before any thread could read the environment.
  follow_ui_language_at_start(velmora_core::settings::load_settings().language);
#endif
  state.context = build_app_context_on_large_stack();

  g_set_prgname("velmora");
  g_set_application_name(state.context.product_name.c_str());
  state.app = gtk_application_new(state.context.identifier.c_str(), G_APPLICATION_HANDLES_OPEN);
  GApplication* app = G_APPLICATION(state.app);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &state);
  g_signal_connect(app, "open", G_CALLBACK(on_open), &state);

  GError* error = nullptr;
  if (!g_application_register(app, nullptr, &error)) {
    g_printerr("building the application failed: %s\n", error->message);
    g_error_free(error);
    return 101;
  }
  if (g_application_get_is_remote(app)) {
    int status = forward_to_primary(app, argv[0], paths);
    g_object_unref(app);
    return status;
  }

  // What names no local file stays as given: its open fails with the reader's own message.
  for (auto& p : paths) {
    std::string path = absolute_launch_path(p);
    if (!path.empty()) p = std::move(path);
  }
  state.pending.append(paths);
#if VELMORA_HAVE_COMMANDS
  commands::set_pending_opens_taker([&state] { return state.pending.take(); });
#endif
  // The arguments are ours: GApplication would reject unknown options and turn paths into
  // absolute URIs.
  char* own_argv[] = {argv[0], nullptr};
  int status = g_application_run(app, 1, own_argv);
  g_object_unref(app);
  return status;
}

}  // namespace velmora_lib
