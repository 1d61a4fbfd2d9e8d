// The built hshield.exe on Windows, run through CreateProcessW with pipes: UTF-16 arguments, binary
// bytes through files and pipes, refusals, and nothing left behind. The POSIX suite
// (end_to_end_test.cc) needs fork, pseudo-terminals and signals, which Windows has not.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "common/tests/test_files.h"
#include "common/windows/wide.h"
#include "engine/container.h"
#include "engine/messages.h"

namespace fs = std::filesystem;

namespace hshield::cli {
namespace {

using fixtures::listing;
using fixtures::readFile;
using fixtures::writeFile;

constexpr const char* kPassword = "correct horse 7!";

// UTF-8 in the tests, as in the tool; fs::path holds UTF-16 on Windows.
std::string u8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}
fs::path fromU8(std::string_view s) { return fs::path(std::u8string(s.begin(), s.end())); }

// hshield.exe is built beside this program.
fs::path hshieldExe() {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return fs::path(self).parent_path() / L"hshield.exe";
}

// One argument quoted as the C runtime splits a command line.
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    q.push_back(c);
  }
  q.append(2 * backslashes, L'\\');
  return q + L"\"";
}

struct Outcome {
  DWORD status = 0xFFFFFFFF;
  std::string out;
  std::string err;
};

struct Spawn {
  std::vector<std::string> args;
  std::string input;
  fs::path cwd;
  HANDLE stdoutHandle = nullptr;  // instead of a pipe (a console in one test)
  bool console = false;           // share this program's console instead of running without one
  // Called once the tool runs, while its output is read.
  std::function<void(const PROCESS_INFORMATION&)> whileRunning = {};
  HANDLE stderrHandle = nullptr;  // instead of a pipe (a console in one test)
  bool holdInput = false;    // keep stdin open until whileRunning returns, the tool still reading
  bool closeOutput = false;  // the reader of stdout goes away before the tool writes
};

std::string drain(HANDLE h) {
  std::string s;
  char buf[65536];
  for (DWORD n = 0; ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0;) s.append(buf, n);
  return s;
}

Outcome run(const Spawn& spec) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  EXPECT_TRUE(CreatePipe(&inRead, &inWrite, &inherit, 0) &&
              CreatePipe(&outRead, &outWrite, &inherit, 0) &&
              CreatePipe(&errRead, &errWrite, &inherit, 0));
  for (HANDLE own : {inWrite, outRead, errRead}) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inRead;
  start.hStdOutput = spec.stdoutHandle ? spec.stdoutHandle : outWrite;
  start.hStdError = spec.stderrHandle ? spec.stderrHandle : errWrite;
  const fs::path exe = hshieldExe();
  std::wstring command = quoted(exe.wstring());
  for (const auto& a : spec.args) command += L" " + quoted(toWide(a));
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(
      exe.c_str(), command.data(), nullptr, nullptr, TRUE, spec.console ? 0 : DETACHED_PROCESS,
      nullptr, spec.cwd.empty() ? nullptr : spec.cwd.c_str(), &start, &child);
  for (HANDLE theirs : {inRead, outWrite, errWrite}) CloseHandle(theirs);
  Outcome r;
  EXPECT_TRUE(started) << "CreateProcessW failed: " << GetLastError();
  if (!started) {
    for (HANDLE mine : {inWrite, outRead, errRead}) CloseHandle(mine);
    return r;
  }
  // Each pipe has its own thread, so that no full pipe can stop the others.
  std::thread writer([&] {
    std::string_view rest = spec.input;
    for (DWORD n = 0; !rest.empty() && WriteFile(inWrite, rest.data(),
                                                 static_cast<DWORD>(rest.size()), &n, nullptr);) {
      rest.remove_prefix(n);
    }
    if (!spec.holdInput) CloseHandle(inWrite);
  });
  if (spec.closeOutput) {
    CloseHandle(outRead);
    outRead = nullptr;
  }
  std::thread errors([&] { r.err = drain(errRead); });
  if (spec.whileRunning) spec.whileRunning(child);
  if (spec.holdInput) {
    writer.join();
    CloseHandle(inWrite);
  }
  if (outRead) r.out = drain(outRead);
  if (writer.joinable()) writer.join();
  errors.join();
  WaitForSingleObject(child.hProcess, INFINITE);
  GetExitCodeProcess(child.hProcess, &r.status);
  for (HANDLE mine : {outRead, errRead, child.hProcess, child.hThread}) {
    if (mine) CloseHandle(mine);
  }
  return r;
}

std::string randomish(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = static_cast<char>(seed >> 16);
  }
  return s;
}

bool contains(const std::string& s, std::string_view part) {
  return s.find(part) != std::string::npos;
}

// Bytes that text mode would change: line endings both ways, Ctrl+Z (text mode's end of file),
// NUL and bytes that are not UTF-8.
const std::string kAwkward = std::string(
    "a\r\nb\nc\x1a"
    "d\0e\xFF\r",
    11);

class WindowsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    root_ = fs::temp_directory_path() / ("hshield-e2e-" + std::to_string(GetCurrentProcessId()) +
                                         "-" + std::to_string(++count));
    fs::remove_all(root_);
    fs::create_directories(work());
    fs::create_directories(out());
    writeFile(root_ / "pw", std::string(kPassword) + "\r\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path work() const { return root_ / "work"; }
  fs::path out() const { return root_ / "out"; }
  std::string pwFile() const { return u8(root_ / "pw"); }

  Outcome hs(std::vector<std::string> args, std::string input = "") {
    return run({std::move(args), std::move(input), work()});
  }

  fs::path root_;
};

TEST_F(WindowsCli, BinaryFileWithANonAsciiNameRoundTripsThroughFilesAndPipes) {
  const std::string name =
      "Gr\xC3\xB6\xC3\x9F"
      "e \xE2\x9C\x93 \xD0\xB4.bin";  // "Größe ✓ д.bin"
  const std::string data = kAwkward + randomish(300000, 1) + kAwkward;
  writeFile(work() / fromU8(name), data);

  Outcome enc = hs({"encrypt", "--password-file", pwFile(), name});
  ASSERT_EQ(enc.status, 0u) << enc.err;
  const fs::path container = work() / fromU8(name + ".hshield");
  ASSERT_TRUE(fs::exists(container)) << ::testing::PrintToString(listing(work()));
  auto opened = decryptFile(asBytes(readFile(container)), kPassword);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened->info.name, name);
  EXPECT_TRUE(asText(opened->contents) == data);

  Outcome dec = hs({"decrypt", "--password-file", pwFile(), "-C", u8(out()), u8(container)});
  ASSERT_EQ(dec.status, 0u) << dec.err;
  EXPECT_EQ(listing(out()), std::vector<std::string>{name});
  EXPECT_TRUE(readFile(out() / fromU8(name)) == data);
  EXPECT_TRUE(contains(dec.err, name)) << dec.err;  // the message names it in UTF-8

  // The same bytes through stdin and stdout.
  Outcome piped =
      hs({"encrypt", "-", "-o", "-", "--name", name, "--password-file", pwFile()}, data);
  ASSERT_EQ(piped.status, 0u) << piped.err;
  auto fromPipe = decryptFile(asBytes(piped.out), kPassword);
  ASSERT_TRUE(fromPipe.ok()) << fromPipe.error();
  EXPECT_EQ(fromPipe->info.name, name);
  Outcome back = hs({"decrypt", "-", "-o", "-", "--password-file", pwFile()}, piped.out);
  ASSERT_EQ(back.status, 0u) << back.err;
  EXPECT_TRUE(back.out == data) << back.out.size() << " bytes back of " << data.size();
  // From a pipe into a folder: read once, held until verified, then named.
  fs::remove(out() / fromU8(name));
  Outcome intoFolder =
      hs({"decrypt", "-", "-C", u8(out()), "--password-file", pwFile()}, piped.out);
  ASSERT_EQ(intoFolder.status, 0u) << intoFolder.err;
  EXPECT_EQ(listing(out()), std::vector<std::string>{name});
  EXPECT_TRUE(readFile(out() / fromU8(name)) == data);

  // Texts: the block through a pipe, the text back through a file.
  Outcome block =
      hs({"encrypt-text", "--password-file", pwFile()}, "line 1\r\nline 2 \xE2\x9C\x93");
  ASSERT_EQ(block.status, 0u) << block.err;
  writeFile(work() / "block.txt", block.out);
  ASSERT_EQ(
      hs({"decrypt-text", "--password-file", pwFile(), "-i", "block.txt", "-o", name + ".txt"})
          .status,
      0u);
  EXPECT_EQ(readFile(work() / fromU8(name + ".txt")), "line 1\r\nline 2 \xE2\x9C\x93");
}

TEST_F(WindowsCli, WrongPasswordOrTamperedContainerLeavesNothing) {
  writeFile(work() / "a.bin", kAwkward + randomish(100000, 2));
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "a.bin"}).status, 0u);
  std::string damaged = readFile(work() / "a.bin.hshield");
  damaged[damaged.size() / 2] ^= 1;
  writeFile(work() / "damaged.hshield", damaged);
  writeFile(root_ / "wrong", "Correct horse 7!\n");

  const struct {
    std::string container;
    std::string password;
    std::string message;
  } cases[] = {
      {"a.bin.hshield", u8(root_ / "wrong"), msg::kFileDecryptFailed},
      {"damaged.hshield", pwFile(), msg::kFileDecryptFailed},
      {"a.bin", pwFile(), msg::kFileBadSignature},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.container);
    Outcome r = hs({"decrypt", "--password-file", c.password, "-C", u8(out()), c.container});
    EXPECT_EQ(r.status, 1u);
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    Outcome named =
        hs({"decrypt", "--password-file", c.password, "-o", u8(out() / "x.bin"), c.container});
    EXPECT_EQ(named.status, 1u);
    EXPECT_TRUE(listing(out()).empty()) << ::testing::PrintToString(listing(out()));
    Outcome toStdout = hs({"decrypt", "--password-file", c.password, "-o", "-", c.container});
    EXPECT_EQ(toStdout.status, 1u);
    EXPECT_EQ(toStdout.out, "");  // nothing unverified reaches stdout
  }
}

TEST_F(WindowsCli, AnExistingOutputIsKeptWithoutForce) {
  writeFile(work() / "a.txt", "new contents");
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "a.txt"}).status, 0u);
  const std::string container = readFile(work() / "a.txt.hshield");
  writeFile(work() / "a.txt", "changed");
  writeFile(out() / "a.txt", "precious");

  Outcome again = hs({"encrypt", "--password-file", pwFile(), "a.txt"});
  EXPECT_EQ(again.status, 1u);
  EXPECT_TRUE(contains(again.err, "already exists (use --force to replace it)")) << again.err;
  EXPECT_TRUE(readFile(work() / "a.txt.hshield") == container);
  EXPECT_EQ(listing(work()), (std::vector<std::string>{"a.txt", "a.txt.hshield"}));

  Outcome dec = hs({"decrypt", "--password-file", pwFile(), "-C", u8(out()), "a.txt.hshield"});
  EXPECT_EQ(dec.status, 1u);
  EXPECT_TRUE(contains(dec.err, "already exists")) << dec.err;
  EXPECT_EQ(readFile(out() / "a.txt"), "precious");
  EXPECT_EQ(listing(out()), std::vector<std::string>{"a.txt"});  // no temporary left beside it

  Outcome forced =
      hs({"decrypt", "--force", "--password-file", pwFile(), "-C", u8(out()), "a.txt.hshield"});
  EXPECT_EQ(forced.status, 0u) << forced.err;
  EXPECT_EQ(readFile(out() / "a.txt"), "new contents");
  EXPECT_EQ(listing(out()), std::vector<std::string>{"a.txt"});
}

// The reader of stdout going away is a write error the tool names, not "Invalid argument".
TEST_F(WindowsCli, AClosedOutputPipeIsNamed) {
  writeFile(work() / "a.bin", randomish(1 << 20, 3));
  Outcome r = run({.args = {"encrypt", "-o", "-", "--password-file", pwFile(), "a.bin"},
                   .input = "",
                   .cwd = work(),
                   .closeOutput = true});
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(r.err, "hshield: a.bin: stdout: Broken pipe\n");
}

// Windows names one file in many ways: any case, "/" or "\", "." and ".." in between.
TEST_F(WindowsCli, InputAndOutputUnderTwoSpellingsAreRefused) {
  fs::create_directories(work() / "sub");
  writeFile(work() / "sub" / "a.txt", "data");
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "sub/a.txt"}).status, 0u);
  const std::string container = readFile(work() / "sub" / "a.txt.hshield");

  const struct {
    std::vector<std::string> args;
    DWORD status;
  } cases[] = {
      {{"encrypt", "--force", "-o", "SUB\\A.TXT", "sub/a.txt"}, 1},
      {{"encrypt", "--force", "-o", "sub\\a.txt", "sub/a.txt"}, 1},
      {{"encrypt", "--force", "-o", ".\\sub\\..\\sub/A.txt", "sub\\a.txt"}, 1},
      {{"decrypt", "--force", "-o", "Sub\\A.TXT.HSHIELD", "sub/a.txt.hshield"}, 1},
      {{"encrypt-text", "--force", "-i", "sub/a.txt", "-o", "SUB\\a.TXT"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"--password-file", pwFile()});
    Outcome r = hs(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(contains(r.err, "input and output are the same file")) << r.err;
    EXPECT_EQ(readFile(work() / "sub" / "a.txt"), "data");
    EXPECT_TRUE(readFile(work() / "sub" / "a.txt.hshield") == container);
    EXPECT_EQ(listing(work() / "sub"), (std::vector<std::string>{"a.txt", "a.txt.hshield"}));
  }
}

// "/folder/file" names a file from the current drive's root, as in any other Windows program; it
// is no option ("/o" style). (wine reads such a path as one of the build machine's, so the test
// looks at how a missing one is reported.)
TEST_F(WindowsCli, APathFromTheDriveRootIsAFile) {
  for (const char* command : {"encrypt", "decrypt"}) {
    Outcome r = hs({command, "--password-file", pwFile(), "/no-such-folder/a.txt"});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, "hshield: /no-such-folder/a.txt: No such file or directory\n");
  }
}

// Run without a console (as a service or a scheduled task runs it), there is no one to ask.
TEST_F(WindowsCli, WithoutAConsoleThePasswordMustComeFromAFile) {
  writeFile(work() / "a.txt", "data");
  Outcome r = hs({"encrypt", "a.txt"});
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(
      r.err,
      "hshield: no terminal to ask for the password (use --password-file or --password-fd)\n");
  EXPECT_EQ(listing(work()), std::vector<std::string>{"a.txt"});

  // stdin carries the password line instead.
  Outcome fromStdin =
      hs({"encrypt", "--password-fd", "0", "a.txt"}, std::string(kPassword) + "\r\n");
  EXPECT_EQ(fromStdin.status, 0u) << fromStdin.err;
  auto opened = decryptFile(asBytes(readFile(work() / "a.txt.hshield")), kPassword);
  EXPECT_TRUE(opened.ok()) << opened.error();
}

// The tests with a console: wine makes one only with a display, so the build runs this suite on
// its own, under Xvfb (cli/tests/CMakeLists.txt).
class WindowsConsole : public WindowsCli {};

// This program's console, or a new one; nothing when neither can be had. Inheritable, for a
// child's standard handles.
HANDLE console(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  for (int attempt = 0; attempt < 2; ++attempt) {
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) return h;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    // Attached to a console that cannot be opened (wine's stand-in without a window when the
    // standard handles are not a terminal): a real one instead.
    if (attempt == 0 && !AllocConsole() && !(FreeConsole() && AllocConsole())) break;
  }
  return nullptr;
}

TEST_F(WindowsConsole, BinaryOutputIsRefused) {
  HANDLE screen = console(L"CONOUT$");
  if (!screen) GTEST_SKIP() << "machine-cannot: no console (wine makes one with a display only)";
  writeFile(work() / "a.txt", "data");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"encrypt", "-o", "-", "--password-file", pwFile(), "a.txt"},
        std::vector<std::string>{"decrypt", "-o", "-", "--password-file", pwFile(), "-"}}) {
    SCOPED_TRACE(args[0]);
    Outcome r = run({args, "", work(), screen, true});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err,
              "hshield: refusing to write binary data to a terminal (redirect stdout, or use -o "
              "FILE)\n");
  }
  CloseHandle(screen);
}

// Typing on the console: each answer is put into the console's input as key presses before the
// tool runs, and read from there by the tool's prompts.
void type(HANDLE input, std::wstring_view line) {
  std::vector<INPUT_RECORD> keys;
  for (const wchar_t c : std::wstring(line) + L"\r") {
    for (const BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD key{};
      key.EventType = KEY_EVENT;
      key.Event.KeyEvent.bKeyDown = down;
      key.Event.KeyEvent.wRepeatCount = 1;
      key.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
      key.Event.KeyEvent.uChar.UnicodeChar = c;
      keys.push_back(key);
    }
  }
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(input, keys.data(), static_cast<DWORD>(keys.size()), &written));
  ASSERT_EQ(written, keys.size());
}

// Everything the console's screen shows.
std::wstring screenText(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return {};
  std::wstring text(
      static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), {0, 0}, &read);
  text.resize(read);
  return text;
}

TEST_F(WindowsConsole, PromptsWithoutEcho) {
  HANDLE input = console(L"CONIN$");
  HANDLE screen = console(L"CONOUT$");
  if (!input || !screen) {
    GTEST_SKIP() << "machine-cannot: no console (wine makes one with a display only)";
  }
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(input, &before));
  ASSERT_TRUE(FlushConsoleInputBuffer(input));
  // Outside ASCII, so that only a UTF-16 read converted to UTF-8 gives the same key.
  const std::string secret = "P\xC3\xA4ssw\xC3\xB6rd \xE2\x9C\x93 7!";
  writeFile(work() / "plain.txt", "typed");

  type(input, toWide(secret));
  type(input, toWide(secret));
  Outcome enc =
      run({{"encrypt-text", "-i", "plain.txt", "-o", "block.txt"}, "", work(), nullptr, true});
  ASSERT_EQ(enc.status, 0u) << enc.err;
  Outcome dec = hs({"decrypt-text", "--password-fd", "0", "-i", "block.txt"}, secret + "\n");
  EXPECT_EQ(dec.status, 0u) << dec.err;
  EXPECT_EQ(dec.out, "typed");

  const std::wstring shown = screenText(screen);
  EXPECT_NE(shown.find(L"Repeat password: "), std::wstring::npos) << toUtf8(shown);
  EXPECT_NE(shown.find(L"Strength "), std::wstring::npos) << toUtf8(shown);
  EXPECT_EQ(shown.find(toWide(secret)), std::wstring::npos)
      << "the password was shown as it was typed";
  DWORD after = 0;
  ASSERT_TRUE(GetConsoleMode(input, &after));
  EXPECT_EQ(after, before) << "the console's mode was not put back";

  // Two answers that differ: nothing is written.
  type(input, toWide(secret));
  type(input, L"other");
  Outcome mismatch =
      run({{"encrypt-text", "-i", "plain.txt", "-o", "other.txt"}, "", work(), nullptr, true});
  EXPECT_EQ(mismatch.status, 1u);
  EXPECT_EQ(mismatch.err, "hshield: the two passwords do not match\n");
  EXPECT_FALSE(fs::exists(work() / "other.txt"));
  CloseHandle(input);
  CloseHandle(screen);
}

// Messages on a console show any name as it is, whatever the console's code page.
TEST_F(WindowsConsole, MessagesShowNamesAsTheyAre) {
  HANDLE screen = console(L"CONOUT$");
  if (!screen) GTEST_SKIP() << "machine-cannot: no console (wine makes one with a display only)";
  const std::string name =
      "Gr\xC3\xB6\xC3\x9F"
      "e \xE2\x9C\x93 \xD0\xB4.txt";  // "Größe ✓ д.txt"
  Outcome r = run({.args = {"encrypt", "--password-file", pwFile(), name},
                   .input = "",
                   .cwd = work(),
                   .console = true,
                   .stderrHandle = screen});
  EXPECT_EQ(r.status, 1u);
  const std::wstring shown = screenText(screen);
  EXPECT_NE(shown.find(toWide("hshield: " + name + ": No such file or directory")),
            std::wstring::npos)
      << toUtf8(shown);
  CloseHandle(screen);
}

// While it lives, a Ctrl+C sent to the console passes this program by: it goes to every process
// on the console, the tool under test included.
struct CtrlCPassesBy {
  CtrlCPassesBy() { EXPECT_TRUE(SetConsoleCtrlHandler(pass, TRUE)); }
  ~CtrlCPassesBy() { SetConsoleCtrlHandler(pass, FALSE); }
  CtrlCPassesBy(const CtrlCPassesBy&) = delete;
  CtrlCPassesBy& operator=(const CtrlCPassesBy&) = delete;
  static BOOL WINAPI pass(DWORD) { return TRUE; }
};

// Waits until `ready` holds (or the tool has ended), then sends Ctrl+C to the console and waits
// for the tool to end. Whether `ready` held.
bool interruptWhen(const PROCESS_INFORMATION& child, const std::function<bool()>& ready) {
  while (!ready() && WaitForSingleObject(child.hProcess, 10) == WAIT_TIMEOUT) {
  }
  const bool wasReady = ready();
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    ADD_FAILURE() << "no Ctrl+C sent: " << GetLastError();
    TerminateProcess(child.hProcess, 99);
  } else if (WaitForSingleObject(child.hProcess, 60000) == WAIT_TIMEOUT) {
    ADD_FAILURE() << "the tool did not end on Ctrl+C";
    TerminateProcess(child.hProcess, 99);
  }
  return wasReady;
}

// Ctrl+C while the prompt waits: the console's mode is put back before the tool ends, with the
// status of a process ended by Ctrl+C.
TEST_F(WindowsConsole, ModeIsPutBackWhenInterrupted) {
  HANDLE input = console(L"CONIN$");
  if (!input) GTEST_SKIP() << "machine-cannot: no console (wine makes one with a display only)";
  const CtrlCPassesBy passes;
  ASSERT_TRUE(FlushConsoleInputBuffer(input));
  DWORD before = 0;
  ASSERT_TRUE(GetConsoleMode(input, &before));
  ASSERT_NE(before & ENABLE_ECHO_INPUT, 0u);
  writeFile(work() / "plain.txt", "typed");
  bool echoWentOff = false;
  Outcome r = run({{"encrypt-text", "-i", "plain.txt", "-o", "block.txt"},
                   "",
                   work(),
                   nullptr,
                   true,
                   [&](const PROCESS_INFORMATION& child) {
                     // Once the prompt has turned echo off.
                     echoWentOff = interruptWhen(child, [&] {
                       DWORD mode = before;
                       EXPECT_TRUE(GetConsoleMode(input, &mode));
                       return (mode & ENABLE_ECHO_INPUT) == 0;
                     });
                   }});
  EXPECT_TRUE(echoWentOff) << r.err;
  EXPECT_EQ(r.status, static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) << r.err;
  DWORD after = 0;
  ASSERT_TRUE(GetConsoleMode(input, &after));
  EXPECT_EQ(after, before) << "the console's mode was not put back";
  EXPECT_FALSE(fs::exists(work() / "block.txt"));
  CloseHandle(input);
}

// Ctrl+C while a result is being written: the tool ends with the Ctrl+C status and leaves no file
// under any name, its hidden temporary included. The source is a pipe held open, so that the event
// comes while the temporary exists. (Ctrl+Break and closing the console reach the same handler's
// case; wine sends neither: its GenerateConsoleCtrlEvent refuses CTRL_BREAK_EVENT.)
TEST_F(WindowsConsole, InterruptedWriteLeavesNothing) {
  HANDLE input = console(L"CONIN$");
  if (!input) GTEST_SKIP() << "machine-cannot: no console (wine makes one with a display only)";
  const CtrlCPassesBy passes;
  bool sawTemporary = false;
  Outcome r = run({.args = {"encrypt", "-", "--name", "a.bin", "-o", "a.bin.hshield",
                            "--password-file", pwFile()},
                   .input = randomish(3 << 20, 7),
                   .cwd = work(),
                   .console = true,
                   .whileRunning =
                       [&](const PROCESS_INFORMATION& child) {
                         // Once the hidden temporary shows.
                         sawTemporary =
                             interruptWhen(child, [&] { return !listing(work()).empty(); });
                       },
                   .holdInput = true});
  EXPECT_TRUE(sawTemporary) << r.err;
  EXPECT_EQ(r.status, static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) << r.err;
  EXPECT_EQ(listing(work()), std::vector<std::string>{});
  CloseHandle(input);
}

}  // namespace
}  // namespace hshield::cli
