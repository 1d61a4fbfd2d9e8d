#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings.h"

namespace hs::platform {

// The seam between the program and the platform's window and web view. Each platform has one
// backend that implements it (linux/: GTK 3 + WebKit2GTK).
class WindowShell {
 public:
  using SetupStep = std::function<std::optional<std::string>()>;

  virtual ~WindowShell() = default;

  // Replaces the step run once the toolkit is up, before any window opens. It returns an error
  // text to stop the start-up.
  void set_setup(SetupStep setup) { setup_ = std::move(setup); }

  // Opens every window of `settings`, each showing its page from the page set, and runs the
  // event loop on the calling thread until the windows are closed. Returns an error text when
  // the toolkit, a window or its web view cannot start.
  virtual std::optional<std::string> run(const app::AppSettings& settings) = 0;

 protected:
  SetupStep setup_ = [] { return std::optional<std::string>(); };
};

// Defined by the platform's backend.
std::unique_ptr<WindowShell> make_window_shell();

}  // namespace hs::platform
