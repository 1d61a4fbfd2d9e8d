/*
 * Asks for a password on the controlling terminal with echo off, and writes short lines there.
 * While echo is off, promptPassword keeps the terminal's descriptor and its earlier settings in
 * file-scope variables. restoreTerminalFromSignal reads those variables to put echo back.
 * echoOffFd is -1 whenever echo is on, so the handler does nothing then.
 */
#include "cli/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "cli/files.h"

namespace hshield::cli {
namespace {

// Saved for the signal handler: the terminal and its settings before echo was turned off.
volatile sig_atomic_t echoOffFd = -1;
struct termios savedTermios {};

void writeAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool isTerminal(int fd) { return isatty(fd) == 1; }

Result<SecureBytes> promptPassword(const std::string& prompt) {
  Fd tty(open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (!tty) {
    return Error{"no terminal to ask for the password (use --password-file or --password-fd)"};
  }
  struct termios off {};
  if (tcgetattr(tty.get(), &savedTermios) != 0) return systemError("/dev/tty");
  off = savedTermios;
  off.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // ECHONL still echoes the typed line feed, so the cursor leaves the prompt line although the
  // password stays hidden.
  off.c_lflag |= ECHONL;
  // Published before echo goes off, so a signal arriving from here on restores the saved settings.
  echoOffFd = tty.get();
  tcsetattr(tty.get(), TCSAFLUSH, &off);
  writeAll(tty.get(), prompt);

  SecureBytes line;
  line.reserve(256);
  bool ended = false;
  for (;;) {
    char c = 0;
    const ssize_t n = read(tty.get(), &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (c == '\n') {
      ended = true;
      break;
    }
    line.push_back(static_cast<std::uint8_t>(c));
  }
  tcsetattr(tty.get(), TCSAFLUSH, &savedTermios);
  echoOffFd = -1;
  // End of input or a read error with nothing typed is refused. An empty line ended by Enter gives
  // an empty password.
  if (!ended && line.empty()) return Error{"no password was entered"};
  // A line typed with a "\r\n" ending loses its carriage return here, because the loop stops only
  // at '\n'.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void tellTerminal(const std::string& line) {
  Fd tty(open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (tty) writeAll(tty.get(), line + "\n");
}

void restoreTerminalFromSignal() {
  const int fd = echoOffFd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &savedTermios);
}

}  // namespace hshield::cli
