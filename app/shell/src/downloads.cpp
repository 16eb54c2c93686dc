// Downloads started by the page (exports of the slide editor, annotation files, …) go to the user's
// download folder. WebKit writes into a fresh hidden file there; once it has finished, the file is
// moved under the page's name without replacing anything, so a half-written or clashing file is
// never visible under that name.
#include <glib/gstdio.h>

#include <string>

#include "shell_state.h"
#include "velmora/shell/download_names.h"

namespace velmora_lib {
namespace {

struct DownloadJob {
  std::string temp;
  std::string dir;
  std::string name;
};

std::string download_folder() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (dir != nullptr && g_file_test(dir, G_FILE_TEST_IS_DIR)) return dir;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  g_mkdir_with_parents(fallback, 0700);
  std::string out = fallback;
  g_free(fallback);
  return out;
}

void forget(gpointer data) { delete static_cast<DownloadJob*>(data); }

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  std::string dir = download_folder();
  gchar* pattern = g_build_filename(dir.c_str(), ".velmora-download-XXXXXX", nullptr);
  int fd = g_mkstemp(pattern);
  if (fd < 0) {
    g_warning("cannot save a download in %s", dir.c_str());
    g_free(pattern);
    webkit_download_cancel(download);
    return TRUE;
  }
  close(fd);
  auto* job = new DownloadJob{pattern, dir, suggested != nullptr ? suggested : ""};
  g_object_set_data_full(G_OBJECT(download), "velmora-job", job, forget);
  gchar* uri = g_filename_to_uri(pattern, nullptr, nullptr);
  // The hidden file exists already (made above, so no one else can take its name).
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  g_free(pattern);
  return TRUE;
}

void on_finished(WebKitDownload* download, gpointer) {
  auto* job = static_cast<DownloadJob*>(g_object_get_data(G_OBJECT(download), "velmora-job"));
  if (job == nullptr || job->temp.empty()) return;
  std::string error;
  auto placed = place_download(job->temp, job->dir, job->name, error);
  if (placed) {
    g_message("download saved as %s", placed->c_str());
  } else {
    g_warning("%s", error.c_str());
    g_unlink(job->temp.c_str());
  }
  job->temp.clear();
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  auto* job = static_cast<DownloadJob*>(g_object_get_data(G_OBJECT(download), "velmora-job"));
  g_warning("download failed: %s", error != nullptr ? error->message : "");
  if (job != nullptr && !job->temp.empty()) {
    g_unlink(job->temp.c_str());
    job->temp.clear();  // "finished" follows "failed": nothing is left to place
  }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void install_downloads(WebKitWebContext* web) {
  g_signal_connect(web, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace velmora_lib
