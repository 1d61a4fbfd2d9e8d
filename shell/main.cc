// HelionShield: one window whose web view shows the interface page compiled into this program.

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings_thread.h"
#include "common/about.h"
#include "common/core_dumps.h"
#include "common/files.h"
#include "platform/window_shell.h"

namespace {

// Every start-up failure ends the process with this status.
constexpr int kStartupFailure = 101;

int reportStartupFailure(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kStartupFailure;
}

// The manual page lists the same options; a test holds the two together.
constexpr const char* kHelp =
    "Opens the Helion Shield window: encrypts and decrypts texts and files with a password,\n"
    "on this computer only.\n"
    "Usage: helion-shield [OPTIONS] [FILE]\n"
    "\n"
    "Positionals:\n"
    "  FILE                        Start with this file loaded: a container in Decrypt File,\n"
    "                              any other file in Encrypt File\n"
    "\n"
    "Options:\n"
    "  -h,--help                   Print this help message and exit\n"
    "  --version                   Display program version information and exit\n";

// --help and --version are answered here; other arguments are the window's (WebDriver, for one,
// starts the program with options of its own).
bool answeredArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kHelp, stdout);
      return true;
    }
    if (arg == "--version") {
      std::puts(hshield::about::versionText("helion-shield", HS_VERSION).c_str());
      return true;
    }
  }
  return false;
}

// FILE: the first argument that is no option ("./-name" names a file starting with "-").
std::optional<std::string> launchFile(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-' && argv[i][0] != '\0') return std::string(argv[i]);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (answeredArguments(argc, argv)) return 0;

  // Core files off here and in WebKit's web and network processes, which inherit the limit and
  // hold the page's passwords and texts. Not PR_SET_DUMPABLE: the kernel resets it when those
  // processes start, so it would guard only this one, and it hides this process's /proc entries
  // (exe, fd, environ) from the user's own tools, the end-to-end harness included.
  hshield::process::disableCoreDumps();
  // Every file the program and WebKit's processes (which inherit the mask, the network process
  // is started with the web context) create is the user's only: a saved download is 0600, like
  // the files the CLI restores. WebKit writes a download into a file of its own and moves it
  // over the one claimed for it, so the claim's mode alone is not enough.
  umask(077);
  // Where a file system refuses unnamed files, a result of the file bridge has a hidden name in
  // Downloads until it is released: an interrupted program removes those too.
  hshield::installSignalCleanup();

  // Before any thread or WebKit starts: a build without automation never opens the inspector.
  hshield::platform::prepareProcess();

  const auto shell = hshield::platform::makeWindowShell();

  auto settings = hshield::app::buildSettingsOnThread();
  if (const auto* error = std::get_if<std::string>(&settings)) return reportStartupFailure(*error);

  if (const auto ran =
          shell->run(std::get<hshield::app::AppSettings>(settings), launchFile(argc, argv));
      !ran) {
    return reportStartupFailure("error while running the application: " + ran.error());
  }
  return 0;
}
