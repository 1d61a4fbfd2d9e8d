#include <glib/gstdio.h>

#include <filesystem>
#include <system_error>

#include "downloads/destination.h"
#include "linux/webkit_parts.h"

namespace hs::linux_shell {
namespace {

std::filesystem::path downloads_folder() {
  if (const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return xdg;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

constexpr char kClaimedPath[] = "hs-claimed-path";

gboolean decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer) {
  const std::filesystem::path folder = downloads_folder();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);

  const auto target = downloads::claim_destination(folder, suggested_name ? suggested_name : "");
  if (!target) {
    g_warning("cannot save the download in %s", folder.c_str());
    webkit_download_cancel(download);
    return TRUE;
  }
  g_autofree gchar* uri = g_filename_to_uri(target->c_str(), nullptr, nullptr);
  g_object_set_data_full(G_OBJECT(download), kClaimedPath, g_strdup(target->c_str()), g_free);
  // The empty file claimed above is ours to replace.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  return TRUE;
}

// A failed download leaves no empty file behind under the name it claimed.
void remove_claim_on_failure(WebKitDownload* download, GError*, gpointer) {
  const auto* path = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kClaimedPath));
  GStatBuf st;
  if (path != nullptr && g_stat(path, &st) == 0 && st.st_size == 0) g_remove(path);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(remove_claim_on_failure), nullptr);
}

}  // namespace

void save_downloads_to_user_folder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace hs::linux_shell
