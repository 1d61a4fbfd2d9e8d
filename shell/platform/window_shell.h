#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/settings.h"
#include "engine/result.h"

namespace hshield::platform {

// The seam between the program and the platform's window and web view. Each platform has one
// backend that implements it (linux/: GTK 3 + WebKit2GTK).
class WindowShell {
 public:
  virtual ~WindowShell() = default;

  // Opens every window of `settings`, each showing its page from the page set, and runs the
  // event loop on the calling thread until the windows are closed. Fails, saying why, when the
  // toolkit, a window or its web view cannot start. `launchFile`, a file named on the command
  // line, is offered to the page once (through its file bridge).
  virtual Result<void> run(const app::AppSettings& settings,
                           std::optional<std::string> launchFile) = 0;
};

// Defined by the platform's backend.
std::unique_ptr<WindowShell> makeWindowShell();
// Readies this process for the platform's web view; the first thing main() does, before any
// thread starts (a build without automation closes the web view's remote control here).
void prepareProcess();

}  // namespace hshield::platform
