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

// tcsetattr() that waits out a signal arriving while the output drains.
bool setTerminal(int fd, int when, const struct termios& settings) {
  for (;;) {
    if (tcsetattr(fd, when, &settings) == 0) return true;
    if (errno != EINTR) return false;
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
  off.c_lflag |= ECHONL;
  echoOffFd = tty.get();
  // The password must not be shown as it is typed: without echo off there is no prompt.
  if (!setTerminal(tty.get(), TCSAFLUSH, off)) {
    echoOffFd = -1;
    return systemError("/dev/tty");
  }
  writeAll(tty.get(), prompt);

  Line line = readLine(tty.get());
  // Nothing more can be done when echo cannot be put back; the prompt's answer still counts.
  (void)setTerminal(tty.get(), TCSAFLUSH, savedTermios);
  echoOffFd = -1;
  // A failed read ends the line like the end of input does.
  if (line.nothing) return Error{"no password was entered"};
  return std::move(line.text);
}

void tellTerminal(const std::string& line) {
  Fd tty(open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (tty) writeAll(tty.get(), line + "\n");
}

void restoreTerminalFromSignal() {
  const int fd = echoOffFd;
  // A signal handler has no one to tell when this fails.
  if (fd >= 0) (void)tcsetattr(fd, TCSANOW, &savedTermios);
}

}  // namespace hshield::cli
