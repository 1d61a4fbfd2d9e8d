#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/settings.h"

namespace hshield::platform {

// The seam between the program and the platform's window and web view. Each platform has one
// backend that implements it (linux/: GTK 3 + WebKit2GTK).
class WindowShell {
 public:
  virtual ~WindowShell() = default;

  // Opens every window of `settings`, each showing its page from the page set, and runs the
  // event loop on the calling thread until the windows are closed. Returns an error text when
  // the toolkit, a window or its web view cannot start. `launchFile`, a file named on the command
  // line, is offered to the page once (through its file bridge).
  virtual std::optional<std::string> run(const app::AppSettings& settings,
                                         std::optional<std::string> launchFile) = 0;
};

// Defined by the platform's backend.
std::unique_ptr<WindowShell> makeWindowShell();

}  // namespace hshield::platform
