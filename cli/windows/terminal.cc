// The Windows console: the password prompt without echo (CONIN$/CONOUT$, as /dev/tty elsewhere),
// binary standard streams and messages in UTF-16.
#include "cli/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "cli/files.h"
#include "cli/windows/console.h"
#include "common/windows/wide.h"

namespace hshield::cli {
namespace {

using SecureWide = std::vector<wchar_t, CleansingAllocator<wchar_t>>;

// Saved for the console control handler (it runs on a thread of its own): the console input and
// its mode before echo was turned off.
std::atomic<HANDLE> echoOffConsole{nullptr};
std::atomic<DWORD> savedMode{0};

// The console handle behind a C runtime descriptor, or nothing when it is not a console.
HANDLE consoleOf(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  if (handle == -1) return nullptr;
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) ? reinterpret_cast<HANDLE>(handle)
                                                                 : nullptr;
}

// UTF-8 to UTF-16 for showing: a byte that is not UTF-8 shows as U+FFFD rather than stopping the
// message.
std::wstring forDisplay(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int length = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), n);
  return out;
}

void writeConsole(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
    if (!WriteConsoleW(console, text.data(), n, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

// The length of the longest start of `s` that ends at a character boundary: a character cut by
// the caller's writes waits for its rest.
std::size_t wholeCharacters(const std::string& s) {
  for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto c = static_cast<unsigned char>(s[s.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return needed > back ? s.size() - back : s.size();
  }
  return s.size();
}

// A stream buffer that writes UTF-8 text to a console as UTF-16.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_.push_back(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    const std::size_t whole = wholeCharacters(pending_);
    writeConsole(console_, forDisplay(std::string_view(pending_).substr(0, whole)));
    pending_.erase(0, whole);
    return 0;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

void toConsole(std::ostream& stream, int fd) {
  if (HANDLE console = consoleOf(fd)) {
    // Never freed: the streams flush into it until the very end of the process.
    stream.rdbuf(new ConsoleBuffer(console));
  }
}

HANDLE openConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// An owned console handle.
struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

Error noConsole() {
  return Error{"no terminal to ask for the password (use --password-file or --password-fd)"};
}

// One line typed on the console, without its line ending; nothing when input ended first.
std::optional<SecureWide> readConsoleLine(HANDLE in) {
  SecureWide line;
  line.reserve(256);
  SecureWide chunk(256);
  for (;;) {
    DWORD n = 0;
    if (!ReadConsoleW(in, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr) || n == 0) {
      break;
    }
    line.insert(line.end(), chunk.begin(), chunk.begin() + n);
    if (line.back() == L'\n') break;
  }
  // Ctrl+Z is the console's end of input, as Ctrl+D is a terminal's.
  if (line.empty() || line.front() == L'\x1a') return std::nullopt;
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  return line;
}

}  // namespace

std::vector<std::string> utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(toUtf8(argv[i]));
  return args;
}

void prepareStdio() {
  for (int fd : {0, 1, 2}) (void)_setmode(fd, _O_BINARY);
  toConsole(std::cout, 1);
  toConsole(std::cerr, 2);
}

bool isTerminal(int fd) { return consoleOf(fd) != nullptr; }

Result<SecureBytes> promptPassword(const std::string& prompt) {
  const Handle in(openConsole(L"CONIN$"));
  const Handle out(openConsole(L"CONOUT$"));
  DWORD mode = 0;
  if (in.h == INVALID_HANDLE_VALUE || out.h == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(in.h, &mode)) {
    return noConsole();
  }
  savedMode = mode;
  echoOffConsole = in.h;
  // The password must not be shown as it is typed: without echo off there is no prompt. Ctrl+C
  // stays a signal, whose handler puts the mode back.
  if (!SetConsoleMode(in.h, (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT |
                                ENABLE_PROCESSED_INPUT)) {
    echoOffConsole = nullptr;
    return Error{"the console's echo could not be turned off"};
  }
  writeConsole(out.h, forDisplay(prompt));

  std::optional<SecureWide> line = readConsoleLine(in.h);
  // Nothing more can be done when the mode cannot be put back; the prompt's answer still counts.
  (void)SetConsoleMode(in.h, mode);
  echoOffConsole = nullptr;
  writeConsole(out.h, L"\r\n");  // the Enter that was not echoed
  if (!line) return Error{"no password was entered"};
  if (line->empty()) return SecureBytes{};

  const int length = static_cast<int>(line->size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, line->data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return Error{"the password could not be read as text"};
  SecureBytes password(static_cast<std::size_t>(n));
  WideCharToMultiByte(CP_UTF8, 0, line->data(), length, reinterpret_cast<char*>(password.data()), n,
                      nullptr, nullptr);
  return password;
}

void tellTerminal(const std::string& line) {
  const Handle out(openConsole(L"CONOUT$"));
  if (out.h != INVALID_HANDLE_VALUE) writeConsole(out.h, forDisplay(line + "\n"));
}

void restoreTerminalFromSignal() {
  if (HANDLE console = echoOffConsole.load()) (void)SetConsoleMode(console, savedMode.load());
}

}  // namespace hshield::cli
