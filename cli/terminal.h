#pragma once

#include <string>

#include "engine/result.h"
#include "engine/secure.h"

// The controlling terminal (the console on Windows): password prompts without echo. One
// implementation per system: posix/terminal.cc, windows/terminal.cc.
namespace hshield::cli {

bool isTerminal(int fd);

// Asks on /dev/tty (the console's CONIN$ and CONOUT$ on Windows) with echo off and returns the line
// typed, without its line ending.
Result<SecureBytes> promptPassword(const std::string& prompt);

// Writes a line to the terminal (used for the strength grade between the two prompts).
void tellTerminal(const std::string& line);

// Puts echo back if a prompt was interrupted; async-signal-safe (on Windows, safe on the console
// control handler's thread).
void restoreTerminalFromSignal();

}  // namespace hshield::cli
