#pragma once
// What the running desktop shell holds for the life of the process.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app_context.h"
#include "velmora/shell/close_gate.h"
#include "velmora/shell/opened_workbooks.h"
#include "velmora/shell/pending_opens.h"

namespace velmora_lib {

// A close request the page has not answered within this time no longer blocks the next one.
inline constexpr gint64 kCloseAnswerMicros = 3 * G_USEC_PER_SEC;
// The page prints a PDF's pictures within this time of a printer taking no PDF being chosen.
inline constexpr gint64 kHeldPrintMicros = 120 * G_USEC_PER_SEC;

// The printer and options chosen in the PDF's print dialog for a printer that takes no PDF: the
// page's print that follows goes there without asking again.
struct HeldPrint {
  GtkPrintSettings* settings = nullptr;
  GtkPageSetup* page_setup = nullptr;
  gint64 until = 0;  // monotonic time past which it is no longer the page's answer to the dialog
};

struct ShellState {
  AppContext context;
  PendingOpens pending;
  GtkApplication* app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool setup_done = false;
  bool close_allowed = false;
  CloseGate close_gate{kCloseAnswerMicros};
  bool drag_active = false;
  bool drop_pending = false;
  guint leave_source = 0;  // a held-back drag leave
  std::vector<std::string> dropped;  // the files of the last drop: the page may read their pictures
  HeldPrint held_print;
};

// Forgets the held print choice; hands its settings and page setup to the caller (who unrefs them)
// when it is still fresh, else unrefs them and answers nulls.
HeldPrint take_held_print(ShellState& state);
void hold_print(ShellState& state, GtkPrintSettings* settings, GtkPageSetup* page_setup);

ShellState& shell_state();

// The window "main" with its web view showing the embedded front end.
void create_main_window(ShellState& state);

// Hands an event with a JSON payload to the page's shell object; failures are ignored.
void emit_to_page(ShellState& state, std::string_view event, std::string_view payload_json);

// The user (or the page) asks to close the window: the page may veto it.
void request_window_close(ShellState& state);
void destroy_main_window(ShellState& state);

// Installs the script message handler "velmora" that carries commands and shell operations.
void install_page_bridge(ShellState& state, WebKitUserContentManager* content);

// Commands that the page's workers post to the page scheme (velmora://localhost/__velmora/invoke);
// false when the request is for anything else.
bool serve_scheme_command(WebKitURISchemeRequest* request);

// An open that asked to keep its workbook for the page's worker (opened_workbooks.h): that worker's
// next body waits from now until hold_opened, which holds `text` (opened_argument_text of the
// open's reply, an error for a failed one) for it and reads its cells on a thread of its own.
void expect_opened(const KeepOpened& keep);
void hold_opened(const KeepOpened& keep, InflatedText text);

// Logs (debug) a command's own time from `started` and its sizes, for benchmarks to set the page's
// round trip beside.
void log_command_time(std::string_view name, std::chrono::steady_clock::time_point started,
                      std::size_t in, std::size_t out);

// Runs one shell operation ("dialog.open", "window.destroy", …) with its JSON arguments; the
// answer is "1" + reply JSON or "0" + failure message.
using AnswerFn = void (*)(void* data, bool ok, std::string text);
void run_shell_operation(ShellState& state, std::string_view operation, std::string_view args,
                         AnswerFn answer, void* data);

// Files dragged from other programs onto the view reach the page as "vm://drag-drop" events.
void install_file_drop(ShellState& state);

// Test hooks: VELMORA_SHELL_TEST_PROBE=<port> checks the page's content-security policy once the
// page has loaded and prints the outcome; VELMORA_SHELL_TEST_DOWNLOAD and VELMORA_SHELL_TEST_CLICK
// start a download or click an element of the page; VELMORA_SHELL_TEST_PDF_PROBE=<seconds> reports
// whether the PDF view painted its page with PDF.js's worker (src/test_probe.cpp).
void install_test_probe(ShellState& state);
// With a test script, prints the file dialog's type filter and offered name as it is shown.
void note_file_dialog_for_test(GtkFileChooser* chooser);

// The webview's own context menu without its browser entries (context_menu.cpp); installed before
// the test hooks, which read the menu as it is shown.
void install_context_menu(ShellState& state);

// The toolkit's and the webview's own texts follow the interface language (ui_language.cpp): set
// at start, before GTK starts and before any other thread runs; changed on the main thread when
// the page saves settings with another language.
void follow_ui_language_at_start(std::string_view ui_language);
void follow_ui_language(std::string_view ui_language);
// The webview checks the spelling of typed text (the text editor asks it to) in the session's
// languages and the interface language; set on the web context at its making and again when the
// interface language changes.
void follow_spelling_languages(WebKitWebContext* web);
// Whether the language has changed since the start, and with it since the web process started.
bool ui_language_changed_since_start();
// For other programs the shell starts (a link's browser, the file manager): the session's own
// language, not the window's. The caller unrefs it.
GAppLaunchContext* new_session_launch_context();

// Saves the page's downloads in the user's download folder (downloads.cpp).
void install_downloads(WebKitWebContext* web);

}  // namespace velmora_lib
