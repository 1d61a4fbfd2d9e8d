// The Windows backend of the window shell, so far without its web view: this build carries no
// WebView2 binding yet (DESIGN.md is its plan). It finds the runtime as the web view's loader
// would, and shows the missing-runtime dialog where there is none. A registered runtime cannot
// be loaded by this build either, so run() fails on that path too, saying so.

#include "platform/window_shell.h"

#include <string>

#include "common/windows/wide.h"
#include "windows/missing_runtime_dialog.h"
#include "windows/webview_runtime.h"

namespace hshield::platform {
namespace {

class WebViewShell final : public WindowShell {
 public:
  Result<void> run(const app::AppSettings&, std::optional<std::string>) override {
    const auto version = windows::registeredWebViewRuntime();
    if (!version) {
      windows::showMissingRuntimeDialog();
      return makeError("the WebView2 Runtime is not installed for this user");
    }
    return makeError("the WebView2 Runtime " + toUtf8(*version) +
                     " is registered, but this build has no web view backend to load it with");
  }
};

}  // namespace

std::unique_ptr<WindowShell> makeWindowShell() { return std::make_unique<WebViewShell>(); }

// Nothing to ready before threads start here: the web view's own settings are made when it is
// created.
void prepareProcess() {}

}  // namespace hshield::platform
