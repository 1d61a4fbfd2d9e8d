#pragma once

// The pieces the GTK backend attaches to its web context and web view.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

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

// Calls `then` with the language the page's document states (empty when it cannot be read).
void withPageLanguage(WebKitWebView* view, std::function<void(std::string)> then);
// A chooser for opening a file of that kind over the view's window: titled, with the kind's
// filter first and "All files" beside it, in `language`.
GtkFileChooserNative* newFileChooser(WebKitWebView* view, bridge::ChooserKind kind,
                                     const std::string& language);

}  // namespace hshield::linux_shell
