// helion-shield.exe: the window program for Windows. A GUI program: nothing it writes to the
// standard error stream is shown, but a caller that gives it one (a test, a terminal) reads there
// why it did not start.

#include <windows.h>
// windows.h first: shellapi.h depends on it.
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/settings_thread.h"
#include "common/core_dumps.h"
#include "common/windows/wide.h"
#include "platform/window_shell.h"

namespace {

// Every start-up failure ends the process with this status.
constexpr int kStartupFailure = 101;

int reportStartupFailure(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  return kStartupFailure;
}

// FILE: the first argument that is no option, as on Linux.
std::optional<std::string> launchFile() {
  int argc = 0;
  const std::unique_ptr<wchar_t*, HLOCAL (*)(HLOCAL)> argv(
      CommandLineToArgvW(GetCommandLineW(), &argc), [](HLOCAL p) { return LocalFree(p); });
  if (!argv) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    const wchar_t* arg = argv.get()[i];
    if (arg[0] != L'-' && arg[0] != L'\0') return hshield::toUtf8(arg);
  }
  return std::nullopt;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // No crash box and no report of a process that holds the page's passwords and texts.
  hshield::process::disableCoreDumps();
  hshield::platform::prepareProcess();

  const auto shell = hshield::platform::makeWindowShell();

  auto settings = hshield::app::buildSettingsOnThread();
  if (const auto* error = std::get_if<std::string>(&settings)) return reportStartupFailure(*error);

  if (const auto ran = shell->run(std::get<hshield::app::AppSettings>(settings), launchFile());
      !ran) {
    return reportStartupFailure("error while running the application: " + ran.error());
  }
  return 0;
}
