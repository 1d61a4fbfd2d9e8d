#pragma once

// The pieces the GTK backend attaches to its web context and web view.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge/chooser.h"
#include "page/page_set.h"

namespace hshield::linux_shell {

// Answers "helion://app/..." from the page set; the origin is secure and CORS-enabled.
void registerPageScheme(WebKitWebContext* context, std::span<const page::PageFile> pageSet);

// Keeps the view on `origin`: only the first load of the page and same-document moves by GET
// are allowed; blob:/data: links become downloads; new windows and other addresses are refused.
// The context menu keeps text-editing actions only.
void guardNavigation(WebKitWebView* view, std::string origin);

// Saves every download into the user's Downloads folder under a safe, unused name. WebKit's
// network process writes the file: the umask main() sets makes it the user's only.
void saveDownloadsToUserFolder(WebKitWebContext* context);

// The user's Downloads folder, where downloads and the file bridge's results are saved.
std::filesystem::path downloadsFolder();

// Offers the page the file bridge ("hshieldFiles"): files chosen in the shell's own chooser or
// dropped on the view are sealed and opened by the engine. `launchFile` hands out the file given
// on the command line, once.
void attachFileBridge(WebKitWebView* view, std::function<std::optional<std::string>()> launchFile);

// Shows the platform's file chooser, always with an "All files" filter besides the page's own.
void useFileChooserWithAllFiles(WebKitWebView* view);

// What an open dialog is for: the kind of file (its title and first filter), whether several
// files may be chosen, and for a chooser of any file a filter of the page's own, shown first.
struct OpenDialog {
  bridge::ChooserKind kind = bridge::ChooserKind::kAnyFile;
  bool multiple = false;
  GtkFileFilter* pageFilter = nullptr;
};
// The chosen paths, or nothing when the dialog was dismissed.
using OpenAnswer = std::function<void(std::optional<std::vector<std::string>>)>;

// Shows the platform's open dialog over the view's window, modal, titled and filtered for
// `open.kind` with "All files" beside, in the language the page's document states.
void showOpenDialog(WebKitWebView* view, const OpenDialog& open, OpenAnswer answer);

}  // namespace hshield::linux_shell
