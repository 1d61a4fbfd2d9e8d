/*
 * Sends every download the web context starts into the user's Downloads folder. On start, each
 * download gets one handler that claims an unused name through downloads::claimDestination and
 * points WebKit at it, and another that deletes the claimed file if the download fails while that
 * file is still empty. The claimed path travels on the download object under kClaimedPath, which
 * is how the failure handler finds it.
 */
#include <glib/gstdio.h>

#include <filesystem>
#include <system_error>

#include "downloads/destination.h"
#include "linux/webkit_parts.h"

namespace hshield::linux_shell {
namespace {

constexpr char kClaimedPath[] = "hs-claimed-path";

// Returning TRUE tells WebKit the destination is settled, also after a cancel, so no further
// handler chooses one.
gboolean decideDestination(WebKitDownload* download, gchar* suggestedName, gpointer) {
  const std::filesystem::path folder = downloadsFolder();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);

  const auto target = downloads::claimDestination(folder, suggestedName ? suggestedName : "");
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
void removeClaimOnFailure(WebKitDownload* download, GError*, gpointer) {
  const auto* path = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kClaimedPath));
  GStatBuf st;
  if (path != nullptr && g_stat(path, &st) == 0 && st.st_size == 0) g_remove(path);
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(removeClaimOnFailure), nullptr);
}

}  // namespace

std::filesystem::path downloadsFolder() {
  // The XDG Downloads entry wins; with none set, the folder falls back to Downloads in the home
  // folder.
  if (const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return xdg;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

void saveDownloadsToUserFolder(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
}

}  // namespace hshield::linux_shell
