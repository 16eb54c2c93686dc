// Printing a PDF tab as the file itself: the toolkit's print dialog, then the file (its marks as
// annotations of its pages) handed to the chosen printer, which lays out each page at its own size
// and turn with its text as text. The web view can only print what it draws, pictures of pages on
// sheets of one size; a printer that takes no PDF is left to that, with the printer and options
// chosen here, so that the person is asked once. The toolkit's print to a file
// writes the job's file as it is: the pages, sheets, order and copies chosen in the dialog are put
// into the file first.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <glib/gstdio.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <numeric>
#include <string>
#include <vector>

#include "shell_state.h"
#include "velmora/shell/download_names.h"
#include "velmora/shell/printed_pages.h"

#if VELMORA_HAVE_COMMANDS
#include "velmora/pdf/pages/rebuild.h"
#include "velmora/pdf/sign/sign.h"
#endif

namespace velmora_lib {
namespace {

struct PrintCall {
  ShellState* state;
  std::string path;  // the file handed to the printer, removed once it is sent
  std::string bytes;
  std::string title;
  AnswerFn answer;
  void* data;
};

// A new temporary file holding `bytes`: its path, or empty with `error` set.
std::string write_temp(std::string_view bytes, std::string& error) {
  gchar* path = nullptr;
  GError* failure = nullptr;
  const gint fd = g_file_open_tmp("velmora-print-XXXXXX.pdf", &path, &failure);
  bool written = fd >= 0;
  if (written) {
    for (std::size_t at = 0; written && at < bytes.size();) {
      const ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
      written = put > 0;
      if (written) at += static_cast<std::size_t>(put);
    }
    close(fd);
  }
  std::string made = path != nullptr ? path : "";
  g_free(path);
  if (written) return made;
  error = failure != nullptr ? failure->message : "the file for the printer could not be written";
  g_clear_error(&failure);
  if (!made.empty()) g_unlink(made.c_str());
  return {};
}

PrintChoice choice_of(GtkPrintSettings* settings) {
  PrintChoice choice;
  if (gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_RANGES) {
    gint count = 0;
    GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
    for (gint i = 0; i < count; ++i) choice.ranges.emplace_back(ranges[i].start, ranges[i].end);
    g_free(ranges);
  }
  switch (gtk_print_settings_get_page_set(settings)) {
    case GTK_PAGE_SET_EVEN: choice.sheets = PrintedSheets::Even; break;
    case GTK_PAGE_SET_ODD: choice.sheets = PrintedSheets::Odd; break;
    default: break;
  }
  choice.reverse = gtk_print_settings_get_reverse(settings);
  choice.copies = gtk_print_settings_get_n_copies(settings);
  choice.collate = gtk_print_settings_get_collate(settings);
  return choice;
}

// Puts the dialog's choice of pages into the call's file for a printer that writes the file as it
// is; false with `error` set when the chosen pages cannot be made.
bool apply_choice(PrintCall* call, GtkPrintSettings* settings, std::string& error) {
#if VELMORA_HAVE_COMMANDS
  auto count = velmora_pdf::sign::count_pdf_pages(call->bytes);
  if (!count.ok()) {
    error = count.error().message();
    return false;
  }
  const std::vector<std::uint32_t> order = printed_page_order(count.value(), choice_of(settings));
  std::vector<std::uint32_t> whole(count.value());
  std::iota(whole.begin(), whole.end(), 1U);
  if (order == whole) return true;
  if (order.empty()) {
    error = "no page of the document is in the chosen range";
    return false;
  }
  velmora_pdf::pages::RebuildRequest request;
  request.sources.push_back(call->bytes);
  for (std::uint32_t page : order) request.pages.emplace_back(velmora_pdf::pages::SourcePage{0, page, 0});
  auto rebuilt = velmora_pdf::pages::rebuild_pdf_pages(request);
  if (!rebuilt.ok()) {
    error = rebuilt.error().message();
    return false;
  }
  std::string path = write_temp(rebuilt.value(), error);
  if (path.empty()) return false;
  g_unlink(call->path.c_str());
  call->path = std::move(path);
  // The file now holds the choice: nothing may apply it a second time.
  gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
  gtk_print_settings_set_page_set(settings, GTK_PAGE_SET_ALL);
  gtk_print_settings_set_reverse(settings, FALSE);
  gtk_print_settings_set_n_copies(settings, 1);
#else
  (void)call;
  (void)settings;
  (void)error;
#endif
  return true;
}

void finish(PrintCall* call, bool ok, std::string text) {
  if (!call->path.empty()) g_unlink(call->path.c_str());
  call->answer(call->data, ok, std::move(text));
  delete call;
}

void on_sent(GtkPrintJob*, gpointer data, const GError* error) {
  auto* call = static_cast<PrintCall*>(data);
  if (error != nullptr) return finish(call, false, std::string("printing failed: ") + error->message);
  finish(call, true, "\"printed\"");
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<PrintCall*>(data);
  auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
  GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
  if (response != GTK_RESPONSE_OK || printer == nullptr) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
    return finish(call, true, "\"cancelled\"");
  }
  GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(print);
  // Test hook: the toolkit's only printer here, the file, takes PDF.
  if (!gtk_printer_accepts_pdf(printer) || g_getenv("VELMORA_SHELL_TEST_PRINTER_TAKES_NO_PDF") != nullptr) {
    hold_print(*call->state, settings, gtk_print_unix_dialog_get_page_setup(print));
    g_object_unref(settings);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    return finish(call, true, "\"not-pdf\"");
  }
  std::string refused;
  if (gtk_printer_is_virtual(printer) && !apply_choice(call, settings, refused)) {
    g_object_unref(settings);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    return finish(call, false, "printing failed: " + refused);
  }
  call->bytes.clear();
  GtkPrintJob* job = gtk_print_job_new(call->title.c_str(), printer, settings,
                                       gtk_print_unix_dialog_get_page_setup(print));
  g_object_unref(settings);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  GError* error = nullptr;
  if (!gtk_print_job_set_source_file(job, call->path.c_str(), &error)) {
    std::string reason = error != nullptr ? error->message : "the file cannot be read";
    g_clear_error(&error);
    g_object_unref(job);
    return finish(call, false, "printing failed: " + reason);
  }
  gtk_print_job_send(job, on_sent, call, nullptr);
  g_object_unref(job);
}

}  // namespace

void hold_print(ShellState& state, GtkPrintSettings* settings, GtkPageSetup* page_setup) {
  HeldPrint old = take_held_print(state);
  if (old.settings != nullptr) g_object_unref(old.settings);
  if (old.page_setup != nullptr) g_object_unref(old.page_setup);
  state.held_print.settings = gtk_print_settings_copy(settings);
  state.held_print.page_setup = page_setup != nullptr ? gtk_page_setup_copy(page_setup) : nullptr;
  state.held_print.until = g_get_monotonic_time() + kHeldPrintMicros;
}

HeldPrint take_held_print(ShellState& state) {
  HeldPrint held = state.held_print;
  state.held_print = HeldPrint{};
  if (held.settings != nullptr && g_get_monotonic_time() <= held.until) return held;
  if (held.settings != nullptr) g_object_unref(held.settings);
  if (held.page_setup != nullptr) g_object_unref(held.page_setup);
  return HeldPrint{};
}

void print_pdf_file(ShellState& state, const nlohmann::json& args, AnswerFn answer, void* data) {
  auto text = [&](const char* key) {
    auto it = args.find(key);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string base64 = text("pdfBase64");
  gsize size = 0;
  guchar* bytes_given = g_base64_decode(base64.c_str(), &size);
  if (size < 5 || std::string_view(reinterpret_cast<const char*>(bytes_given), 5) != "%PDF-") {
    g_free(bytes_given);
    answer(data, false, "not a PDF file");
    return;
  }
  std::string bytes(reinterpret_cast<const char*>(bytes_given), size);
  g_free(bytes_given);
  std::string reason;
  std::string path = write_temp(bytes, reason);
  if (path.empty()) {
    answer(data, false, reason);
    return;
  }
  // A choice held for an earlier print the page never made is not this one's.
  HeldPrint stale = take_held_print(state);
  if (stale.settings != nullptr) g_object_unref(stale.settings);
  if (stale.page_setup != nullptr) g_object_unref(stale.page_setup);
  auto* call = new PrintCall{&state, std::move(path), std::move(bytes), text("title"), answer, data};

  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, state.window);
  auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
  // The printer lays out the pages; printed to a file, the file is the document's, named after it,
  // holding the pages, sheets, order and copies chosen (the toolkit's file printer offers them
  // only when the program makes them).
  gtk_print_unix_dialog_set_manual_capabilities(
      print, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_COPIES |
                                               GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                                               GTK_PRINT_CAPABILITY_PAGE_SET));
  GtkPrintSettings* settings = gtk_print_settings_new();
  const std::string base = print_file_base(call->title, state.context.product_name);
  if (!base.empty()) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, base.c_str());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_unix_dialog_set_settings(print, settings);
  g_object_unref(settings);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), call);
  gtk_widget_show(dialog);
}

}  // namespace velmora_lib
