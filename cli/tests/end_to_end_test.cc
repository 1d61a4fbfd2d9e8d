// The built `hshield` in a temporary folder: round trips, password sources, refusals, and no
// output left behind by failed, interrupted or killed runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/files.h"
#include "common/tests/test_files.h"
#include "engine/container.h"
#include "engine/messages.h"

namespace fs = std::filesystem;

namespace hshield::cli {
namespace {

using fixtures::listing;
using fixtures::readFile;
using fixtures::writeFile;

// Written with a trailing line feed into the pw file by SetUp. Tests that call the engine directly
// pass it without one.
constexpr const char* kPassword = "correct horse 7!";

// What run() gathers from one child. Both pipes are read to their ends before wait4, so status and
// peakKb describe the finished child.
struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  long peakKb = 0;  // the child's peak resident set
};

// Tests build this positionally in member order (args, input, cwd, stdoutFd, fileSizeLimit, env,
// wrapper), so reordering the fields changes what those calls mean.
struct Spawn {
  std::vector<std::string> args;
  std::string input;
  fs::path cwd;
  int stdoutFd = -1;         // instead of a pipe (a terminal in one test)
  rlim_t fileSizeLimit = 0;  // RLIMIT_FSIZE, to make writes fail as on a full disk
  std::vector<std::pair<std::string, std::string>> env = {};  // added to the environment
  // A program that runs the tool itself (its arguments come first), instead of the tool.
  std::vector<std::string> wrapper = {};
};

// Appends until read returns 0 or an error, so a failing read just ends the string with what
// arrived so far.
std::string slurp(int fd) {
  std::string s;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

Outcome run(const Spawn& spec) {
  int in[2], out[2], err[2];
  EXPECT_EQ(pipe(in) | pipe(out) | pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(spec.stdoutFd >= 0 ? spec.stdoutFd : out[1], 1);
    dup2(err[1], 2);
    // The child's copies are closed after dup2 so that, once the child exits, the parent's read
    // ends see end of input and slurp returns.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!spec.cwd.empty() && chdir(spec.cwd.c_str()) != 0) _exit(126);
    if (spec.fileSizeLimit > 0) {
      // With SIGXFSZ ignored, a write past the limit fails with an error the tool can report,
      // instead of the signal killing it.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{spec.fileSizeLimit, spec.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const auto& [name, value] : spec.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    // Wrapper arguments come first. With "sh -c '... \"$0\" \"$@\"'" the tool path becomes $0 and
    // the tool's arguments $@.
    for (const auto& a : spec.wrapper) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(const_cast<char*>(HS_HSHIELD_PATH));
    for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execvp searches PATH, so wrappers named "sh" or "unshare" resolve. Status 127 marks a failed
    // exec and 126 a failed chdir.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Inputs here are small enough for the pipe buffer; larger ones would need a writer thread.
  EXPECT_EQ(write(in[1], spec.input.data(), spec.input.size()),
            static_cast<ssize_t>(spec.input.size()));
  close(in[1]);
  Outcome r;
  r.out = slurp(out[0]);
  r.err = slurp(err[0]);
  close(out[0]);
  close(err[0]);
  int st = 0;
  rusage usage{};
  // ru_maxrss is in kilobytes on Linux, the unit the memory bounds below are written in.
  wait4(pid, &st, 0, &usage);
  // Example: a child killed by SIGKILL (9) reports 137, which keeps signals apart from the tool's
  // own statuses 0, 1 and 2.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  r.peakKb = usage.ru_maxrss;
  return r;
}

// Each step advances a linear congruential state and keeps bits 16 to 23 as the byte. The same n
// and seed therefore always give the same bytes, and restored output can be compared byte for
// byte.
std::string randomish(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = static_cast<char>(seed >> 16);
  }
  return s;
}

// Each test gets a fresh folder under /tmp holding work/ (the default working folder), out/ (the
// decryption target, whose listing is checked) and the password file. TearDown removes all of it.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hshield-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "out");
    // readPasswordLine drops the line ending, so the password read from this file equals
    // kPassword.
    writeFile(root_ / "pw", std::string(kPassword) + "\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path work() const { return root_ / "work"; }
  fs::path out() const { return root_ / "out"; }
  std::string pwFile() const { return (root_ / "pw").string(); }

  // The working folder defaults to work(), so relative file arguments name files there.
  Outcome hs(std::vector<std::string> args, std::string input = "", fs::path cwd = {}) {
    return run({std::move(args), std::move(input), cwd.empty() ? work() : cwd});
  }

  fs::path root_;
};

TEST_F(Cli, FilesRoundTripBesideTheInputAndIntoAFolder) {
  const struct {
    std::string name;
    std::string data;
    std::string restored;  // the stored name made safe: '"' is refused on Windows
  } files[] = {
      {"photo.png", randomish(700000, 1), "photo.png"},
      {"empty", "", "empty"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \"quoted\".txt",
       "text\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e _quoted_.txt"},
  };
  for (const auto& f : files) writeFile(work() / f.name, f.data);

  std::vector<std::string> args = {"encrypt", "--password-file", pwFile()};
  for (const auto& f : files) args.push_back(f.name);
  Outcome enc = hs(args);
  ASSERT_EQ(enc.status, 0) << enc.err;

  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const fs::path container = work() / (f.name + ".hshield");
    ASSERT_TRUE(fs::exists(container));
    // Containers are created readable and writable by their owner only, with no group or other
    // bits.
    EXPECT_EQ(fs::status(container).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string bytes = readFile(container);
    // Every container starts with this 12-byte signature.
    EXPECT_EQ(bytes.substr(0, 12), "HELIONSHIELD");

    // The stored metadata is what the window program writes.
    auto opened = decryptFile(asBytes(bytes), kPassword);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened->info.name, f.name);
    // The type is chosen from the name's extension; a name without one is stored as
    // application/octet-stream.
    EXPECT_EQ(opened->info.type, f.name == "photo.png" ? "image/png"
                                 : f.name == "empty"   ? "application/octet-stream"
                                                       : "text/plain");

    Outcome dec = hs({"decrypt", "--password-file", pwFile(), "-C", out().string(), container});
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(readFile(out() / f.restored), f.data);
  }

  // Without -C the file is restored in the current folder.
  fs::remove(work() / "empty");
  Outcome here = hs({"decrypt", "--password-file", pwFile(), "empty.hshield"});
  ASSERT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(readFile(work() / "empty"), "");
}

TEST_F(Cli, StdinStdoutAndTypeOverride) {
  // "-" as input and as output means stdin and stdout. --name and --type replace the name and type
  // that would otherwise be stored.
  Outcome enc = run(
      {{"encrypt", "-", "-o", "-", "--type", "x/y", "--name", "n.bin", "--password-file", pwFile()},
       "streamed bytes",
       work()});
  ASSERT_EQ(enc.status, 0) << enc.err;
  auto opened = decryptFile(asBytes(enc.out), kPassword);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened->info.name, "n.bin");
  EXPECT_EQ(opened->info.type, "x/y");

  Outcome dec = hs({"decrypt", "-", "-o", "-", "--password-file", pwFile()}, enc.out);
  ASSERT_EQ(dec.status, 0) << dec.err;
  EXPECT_EQ(dec.out, "streamed bytes");

  // Beyond what is held in memory, stdout output goes through a temporary file first.
  const std::string large = randomish(6 << 20, 5);
  writeFile(work() / "large.bin", large);
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "large.bin"}).status, 0);
  Outcome big = hs({"decrypt", "-o", "-", "--password-file", pwFile(), "large.bin.hshield"});
  ASSERT_EQ(big.status, 0) << big.err;
  EXPECT_TRUE(big.out == large);
  std::string damaged = readFile(work() / "large.bin.hshield");
  // One bit near the end is flipped, so most of the output would already decrypt before the
  // failure. Still, none of it may reach stdout.
  damaged[damaged.size() - 20] ^= 1;
  writeFile(work() / "damaged.hshield", damaged);
  Outcome bad = hs({"decrypt", "-o", "-", "--password-file", pwFile(), "damaged.hshield"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out.size(), 0u);

  Outcome wrong = hs({"decrypt", "-", "-o", "-", "--password-fd", "3"}, enc.out);
  EXPECT_NE(wrong.status, 0);  // fd 3 is not open
  EXPECT_EQ(wrong.out, "");
}

TEST_F(Cli, TextsRoundTripThroughPipesAndFiles) {
  const std::string plain = "Attack at dawn.\nL\xC3\xADnea 2 \xF0\x9F\x99\x82";
  Outcome enc = hs({"encrypt-text", "--password-file", pwFile()}, plain);
  ASSERT_EQ(enc.status, 0) << enc.err;
  // Text output is an armored block: a begin line, header lines, a blank line, then the body.
  EXPECT_TRUE(enc.out.starts_with("-----BEGIN HELION SHIELD TEXT-----\nVersion: 1.0\n"));
  Outcome dec = hs({"decrypt-text", "--password-file", pwFile()}, enc.out);
  ASSERT_EQ(dec.status, 0) << dec.err;
  EXPECT_EQ(dec.out, plain);

  writeFile(work() / "plain.txt", plain);
  ASSERT_EQ(hs({"encrypt-text", "-i", "plain.txt", "-o", "block.txt", "--password-file", pwFile()})
                .status,
            0);
  ASSERT_EQ(
      hs({"decrypt-text", "-i", "block.txt", "-o", "back.txt", "--password-file", pwFile()}).status,
      0);
  EXPECT_EQ(readFile(work() / "back.txt"), plain);

  // These bytes are not valid UTF-8, and text encryption refuses input that is not.
  Outcome bad = hs({"encrypt-text", "--password-file", pwFile()}, "binary \xFF\xFE");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find(msg::kTextNotUtf8), std::string::npos);

  // With --password-fd 0 the password comes from stdin, so the text is read from -i. "not it" is a
  // wrong password that must fail without output.
  Outcome wrong = hs({"decrypt-text", "--password-fd", "0", "-i", "block.txt"}, "not it\n");
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find(msg::kTextDecryptFailed), std::string::npos) << wrong.err;
  EXPECT_EQ(wrong.out, "");
}

TEST_F(Cli, HostileRecordsStaySmall) {
  // The record form needs three top-level strings; the rest of a record is checked, not kept.
  const std::string plain = "still readable";
  Outcome enc = hs({"encrypt-text", "--password-file", pwFile()}, plain);
  ASSERT_EQ(enc.status, 0) << enc.err;
  // Returns the rest of the line after the label in the armored output, for example the value
  // after "Salt: ".
  const auto line = [&](std::string_view label) {
    const std::size_t at = enc.out.find(label) + label.size();
    return enc.out.substr(at, enc.out.find('\n', at) - at);
  };
  // The body follows the blank line that ends the headers. Its first line is used as the
  // ciphertext string.
  const std::size_t body = enc.out.find("\n\n") + 2;
  // The three members every record needs, rebuilt from the armored block, so each case below
  // decrypts to plain when the reader accepts it.
  const std::string strings = "\"salt\":\"" + line("Salt: ") + "\",\"iv\":\"" + line("IV: ") +
                              "\",\"ciphertext\":\"" +
                              enc.out.substr(body, enc.out.find('\n', body) - body) + "\"";
  const auto repeat = [](std::string_view part, std::size_t n) {
    std::string s;
    s.reserve(part.size() * n);
    for (std::size_t i = 0; i < n; ++i) s += part;
    return s;
  };
  const std::string deepest = std::string(126, '[') + std::string(126, ']');  // depth 128 in all

  const struct {
    const char* what;
    std::string record;
    bool opens;
  } cases[] = {
      {"small", "{" + strings + "}", true},
      {"a million items", "{" + strings + ",\"pad\":[" + repeat("0,", 1000000) + "0]}", true},
      {"a million members", "{" + repeat("\"m\":{},", 1000000) + strings + "}", true},
      {"a million strings",
       "{\"pad\":[" + repeat("\"abcdefgh\",", 1000000) + "\"\"]," + strings + "}", true},
      {"deep nesting, many times",
       "{\"pad\":[" + repeat(deepest + ",", 20000) + "[]]," + strings + "}", true},
      {"too deep", "{" + strings + ",\"pad\":" + std::string(1000000, '[') + "}", false},
  };
  long baselineKb = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(work() / "record.json", c.record);
    Outcome r = hs({"decrypt-text", "--password-file", pwFile(), "-i", "record.json"});
    if (c.opens) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, plain);
    } else {
      // Nesting past the reader's depth limit is refused as a bad signature, not run until memory
      // runs out.
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(msg::kTextBadSignature), std::string::npos) << r.err;
    }
    // The first case, the small record, sets the baseline that the larger records are measured
    // against.
    if (baselineKb == 0) baselineKb = r.peakKb;
    // The record itself is read whole; what the reader adds must not grow with the record.
    const long recordKb = static_cast<long>(c.record.size() / 1024);
    // Example: "a million items" is about 2,000,000 bytes, so recordKb is 1953 and the allowed
    // growth is 2 * 1953 + 8192 = 12098 KiB over the baseline.
    EXPECT_LE(r.peakKb - baselineKb, 2 * recordKb + 8 * 1024)
        << "record of " << recordKb << " KiB, peak " << r.peakKb << " KiB";
  }
}

TEST_F(Cli, RefusesToOverwriteUnlessForced) {
  writeFile(work() / "a.txt", "new contents");
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "a.txt"}).status, 0);
  // A file with the name decryption would restore already sits in out/.
  writeFile(out() / "a.txt", "precious");

  // The container from the first run now exists, so encrypting again without --force is refused.
  Outcome again = hs({"encrypt", "--password-file", pwFile(), "a.txt"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos);

  Outcome dec = hs({"decrypt", "--password-file", pwFile(), "-C", out().string(), "a.txt.hshield"});
  EXPECT_EQ(dec.status, 1);
  EXPECT_EQ(readFile(out() / "a.txt"), "precious");
  // Only the earlier file remains, with no partial or temporary file beside it.
  EXPECT_EQ(listing(out()), std::vector<std::string>{"a.txt"});

  Outcome forced = hs(
      {"decrypt", "--force", "--password-file", pwFile(), "-C", out().string(), "a.txt.hshield"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(readFile(out() / "a.txt"), "new contents");
}

TEST_F(Cli, FailedDecryptionLeavesNothing) {
  writeFile(work() / "a.txt", randomish(100000, 2));
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "a.txt"}).status, 0);
  std::string damaged = readFile(work() / "a.txt.hshield");
  // One bit in the middle is flipped, so the failure comes part way through the data.
  damaged[damaged.size() / 2] ^= 1;
  writeFile(work() / "damaged.hshield", damaged);
  // Differs from kPassword only in the case of its first letter.
  writeFile(root_ / "wrong", "Correct horse 7!\n");

  const struct {
    std::string container;
    std::string password;
    std::string message;
  } cases[] = {
      {"a.txt.hshield", (root_ / "wrong").string(), msg::kFileDecryptFailed},
      {"damaged.hshield", pwFile(), msg::kFileDecryptFailed},
      {"a.txt", pwFile(), msg::kFileBadSignature},
  };
  // The third case passes the plaintext a.txt as a container, so it fails the signature check
  // before any decryption.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.container);
    Outcome r = hs({"decrypt", "--password-file", c.password, "-C", out().string(), c.container});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(listing(out()).empty());
    Outcome toStdout = hs({"decrypt", "--password-file", c.password, "-o", "-", c.container});
    EXPECT_EQ(toStdout.status, 1);
    EXPECT_EQ(toStdout.out, "");  // nothing unverified reaches stdout
  }
}

TEST_F(Cli, AWriteFailureLeavesNothing) {
  // A file-size limit makes writes fail part way, as a full disk does.
  writeFile(work() / "big.bin", randomish(3 << 20, 3));
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "big.bin"}).status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"decrypt", "--password-file", pwFile(), "-C", out().string(),
                                 (work() / "big.bin.hshield").string()},
        std::vector<std::string>{"encrypt", "--password-file", pwFile(), "-o",
                                 (out() / "x.hshield").string(), (work() / "big.bin").string()}}) {
    // Positional fields: stdoutFd -1 keeps the pipe, and the 1 MiB size limit lies below the 3 MiB
    // each run must write.
    Outcome r = run({args, "", work(), -1, 1 << 20});
    EXPECT_EQ(r.status, 1) << r.err;
    // The error from writing past the size limit must be reported, and out/ must hold nothing
    // afterwards.
    EXPECT_NE(r.err.find("too large"), std::string::npos) << r.err;
    EXPECT_TRUE(listing(out()).empty());
  }
}

TEST_F(Cli, KilledMidwayLeavesNothingAtTheDestination) {
  writeFile(work() / "big.bin", randomish(2 << 20, 4));
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "big.bin"}).status, 0);
  const std::string container = readFile(work() / "big.bin.hshield");

  // Also where no unnamed file can be made: the plaintext is then held until verified.
  for (const auto& [sig, noTmpfile] : std::vector<std::pair<int, bool>>{
           {SIGTERM, false}, {SIGINT, false}, {SIGKILL, false}, {SIGKILL, true}}) {
    SCOPED_TRACE(::testing::Message() << "signal " << sig << (noTmpfile ? ", no O_TMPFILE" : ""));
    if (noTmpfile && !testSwitchesBuiltIn()) continue;  // the switch is in test builds only
    // The container arrives through a FIFO that stops half way, so the run is surely midway.
    const fs::path fifo = root_ / "fifo";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      // Stderr goes to /dev/null while stdout stays inherited, so the tool's messages do not mix
      // into the test's output.
      const int err = open("/dev/null", O_WRONLY);
      dup2(err, 2);
      if (noTmpfile) setenv("HSHIELD_TEST_NO_TMPFILE", "1", 1);
      execl(HS_HSHIELD_PATH, HS_HSHIELD_PATH, "decrypt", "--password-file", pwFile().c_str(), "-C",
            out().c_str(), fifo.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Opening a FIFO for writing blocks until the tool opens it for reading, so the child is
    // running from here on.
    const int w = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(w, 0);
    // Only half the container is written and the FIFO stays open, so the tool waits for more and
    // cannot finish.
    const std::size_t half = container.size() / 2;
    ASSERT_EQ(write(w, container.data(), half), static_cast<ssize_t>(half));
    // Wait until the tool has read what it was given (the pipe is drained), then stop it.
    for (int i = 0; i < 500; ++i) {
      // FIONREAD gives the bytes still unread in the FIFO. This check is repeated up to 500 times,
      // 10 ms apart.
      int pending = 0;
      ioctl(w, FIONREAD, &pending);
      if (pending == 0) break;
      usleep(10000);
    }
    // An extra 100 ms lets the tool act on what it last read before the signal arrives.
    usleep(100000);
    kill(pid, sig);
    int st = 0;
    waitpid(pid, &st, 0);
    close(w);
    // The signal must be what ended the run; an exit would mean the tool finished or failed on its
    // own.
    EXPECT_TRUE(WIFSIGNALED(st));
    EXPECT_EQ(WTERMSIG(st), sig);
    EXPECT_TRUE(listing(out()).empty());
  }
}

// Where no unnamed file can be made (O_TMPFILE refused: FAT, NFS, old kernels; switched on here
// by HSHIELD_TEST_NO_TMPFILE), the destination folder sees no file at all until every tag is
// checked: a damaged container, from a file or a pipe, writes nothing there.
TEST_F(Cli, WithoutUnnamedFilesNothingUnverifiedGetsAName) {
  if (!testSwitchesBuiltIn()) GTEST_SKIP() << "needs a build with test switches (HS_AUTOMATION)";
  const std::string data = randomish(3 << 20, 5);
  writeFile(work() / "a.bin", data);
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "a.bin"}).status, 0);
  std::string damaged = readFile(work() / "a.bin.hshield");
  damaged.back() ^= 1;  // the last tag: everything before it would decrypt
  writeFile(work() / "damaged.hshield", damaged);

  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    bool ok;
  } cases[] = {
      {"damaged file", {"damaged.hshield"}, "", false},
      {"damaged pipe", {"-"}, damaged, false},
      {"whole file", {"a.bin.hshield"}, "", true},
      {"whole pipe", {"-"}, readFile(work() / "a.bin.hshield"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out());
    fs::create_directories(out());
    // IN_NONBLOCK makes the later read return -1 at once when no create or modify event was
    // queued.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, out().c_str(), IN_CREATE | IN_MODIFY), 0);
    std::vector<std::string> args{"decrypt", "--password-file", pwFile(), "-C", out().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A pipe input larger than the pipe buffer goes through a file named on the command line.
    std::vector<std::string> wrapper;
    if (!c.input.empty()) {
      writeFile(root_ / "piped", c.input);
      // sh makes the tool path $0 and the tool's arguments $@, and feeds the file named in
      // HS_PIPED to its stdin.
      wrapper = {"sh", "-c", "exec \"$0\" \"$@\" < \"$HS_PIPED\""};
    }
    // Positional fields: the stdin pipe stays empty, stdoutFd -1, no size limit, then the
    // environment and the wrapper.
    Outcome r = run({args,
                     "",
                     work(),
                     -1,
                     0,
                     {{"HSHIELD_TEST_NO_TMPFILE", "1"}, {"HS_PIPED", (root_ / "piped").string()}},
                     wrapper});
    char events[4096];
    const ssize_t seen = read(watch, events, sizeof events);
    close(watch);
    if (c.ok) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(listing(out()), std::vector<std::string>{"a.bin"});
      EXPECT_EQ(readFile(out() / "a.bin"), data);
      EXPECT_EQ(fs::status(out() / "a.bin").permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(msg::kFileDecryptFailed), std::string::npos) << r.err;
      // A read of -1 means the watch saw no file created or written in out/.
      EXPECT_EQ(seen, -1) << "the folder saw a file created or written";
      EXPECT_TRUE(listing(out()).empty());
    }
  }
}

// Held output for stdout spills to anonymous memory where TMPDIR takes no unnamed file.
TEST_F(Cli, DecryptToStdoutWithoutUnnamedFiles) {
  const std::string data = randomish(6 << 20, 6);  // beyond what is held in memory
  writeFile(work() / "a.bin", data);
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "a.bin"}).status, 0);
  // The second environment points TMPDIR at a folder that does not exist, another way to leave no
  // unnamed temporary file.
  for (const auto& env : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"HSHIELD_TEST_NO_TMPFILE", "1"}}, {{"TMPDIR", (root_ / "missing").string()}}}) {
    SCOPED_TRACE(env[0].first);
    // The HSHIELD_TEST_ switch works only in builds with test switches, so that case is skipped in
    // other builds.
    if (env[0].first.starts_with("HSHIELD_TEST_") && !testSwitchesBuiltIn()) continue;
    Outcome r = run({{"decrypt", "--password-file", pwFile(), "-o", "-", "a.bin.hshield"},
                     "",
                     work(),
                     -1,
                     0,
                     env});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == data) << "restored " << r.out.size() << " bytes";
  }
}

// Without /proc (a mount namespace with an empty folder over it) the unnamed file cannot be
// named: decryption takes the verify-first path and still restores the file.
TEST_F(Cli, DecryptsWithoutProc) {
  // unshare -Urm makes a user and mount namespace where sh may mount an empty tmpfs over /proc. It
  // then execs the tool with $0 and $@ as run() arranges them.
  const std::vector<std::string> hideProc = {"unshare", "-Urm", "sh", "-c",
                                             "mount -t tmpfs none /proc && exec \"$0\" \"$@\""};
  // --version is a probe: a nonzero status means the namespaces could not be made on this machine.
  if (run({{"--version"}, "", work(), -1, 0, {}, hideProc}).status != 0) {
    GTEST_SKIP() << "machine-cannot: no user and mount namespaces";
  }
  const std::string data = randomish(200000, 7);
  writeFile(work() / "a.bin", data);
  ASSERT_EQ(hs({"encrypt", "--password-file", pwFile(), "a.bin"}).status, 0);
  Outcome r = run({{"decrypt", "--password-file", pwFile(), "-C", out().string(), "a.bin.hshield"},
                   "",
                   work(),
                   -1,
                   0,
                   {},
                   hideProc});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listing(out()), std::vector<std::string>{"a.bin"});
  EXPECT_EQ(readFile(out() / "a.bin"), data);
}

// --force replaces existing files, but never an input of the same run (a later input would be
// read from the output) and never an output the run wrote itself.
TEST_F(Cli, ForceNeverReplacesThisRunsInputsOrOutputs) {
  // Writes a container with a chosen stored name straight through the engine, so a stored name can
  // point at another file of the same run.
  const auto seal = [&](const std::string& container, const char* stored, std::string_view data) {
    auto c = encryptFile({stored, "text/plain"}, asBytes(data), kPassword);
    ASSERT_TRUE(c.ok());
    writeFile(work() / container, asText(*c));
  };
  // first.hshield restores to next.hshield, which is the very next input of the run.
  seal("first.hshield", "next.hshield", "planted");
  seal("next.hshield", "next.txt", "next's contents");
  const std::string next = readFile(work() / "next.hshield");
  // one.hshield and two.hshield both restore to same.txt, so the second would replace the first's
  // output.
  seal("one.hshield", "same.txt", "one");
  seal("two.hshield", "same.txt", "two");
  writeFile(work() / "same.txt", "older file");

  Outcome r = hs({"decrypt", "--force", "--password-file", pwFile(), "first.hshield",
                  "next.hshield", "one.hshield", "two.hshield"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("next.hshield: is an input of this run; not replaced"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("same.txt: was written by this run already; not replaced"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(work() / "next.hshield"), next);
  EXPECT_EQ(readFile(work() / "next.txt"), "next's contents");
  EXPECT_EQ(readFile(work() / "same.txt"), "one");  // the older file is replaced, as forced

  // Encryption: the same input twice, and an output that is a later input.
  writeFile(work() / "a", "a");
  writeFile(work() / "a.hshield", "an input too");
  // "a" and "./a" are one input given twice. a.hshield is both the output for "a" and a later
  // input.
  Outcome enc = hs({"encrypt", "--force", "--password-file", pwFile(), "a", "./a", "a.hshield"});
  EXPECT_EQ(enc.status, 1);
  EXPECT_NE(enc.err.find("a.hshield: is an input of this run; not replaced"), std::string::npos)
      << enc.err;
  EXPECT_EQ(readFile(work() / "a.hshield"), "an input too");
  // Refusals do not stop the run: the last input is still encrypted.
  EXPECT_TRUE(fs::exists(work() / "a.hshield.hshield"));
}

TEST_F(Cli, StoredNamesNeverPlantAFile) {
  // Each stored name comes back reduced by the file-name rule (its cases: safe-names.json).
  const struct {
    const char* stored;
    const char* restored;
  } cases[] = {
      {"../../escape.txt", "escape.txt"},  {".gitconfig", "_gitconfig"}, {"-rf", "_rf"},
      {"gnp\xE2\x80\xAE.exe", "gnp_.exe"}, {"nul.txt", "_nul.txt"},      {"..", "decrypted-file"},
  };
  std::vector<std::string> args{"decrypt", "--password-file", pwFile(), "-C", out().string()};
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto c = encryptFile({cases[i].stored, "text/plain"}, asBytes(cases[i].restored), kPassword);
    ASSERT_TRUE(c.ok());
    const std::string container = std::to_string(i) + ".hshield";
    writeFile(work() / container, asText(*c));
    args.push_back(container);
    expected.push_back(cases[i].restored);
  }
  // All six containers are decrypted in one run, and each must get a distinct restored name.
  ASSERT_EQ(hs(args).status, 0);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listing(out()), expected);
  for (const auto& c : cases) EXPECT_EQ(readFile(out() / c.restored), c.restored);
  // Checks that no file appeared in root_, one folder above out/, through the stored name's ".."
  // parts.
  EXPECT_FALSE(fs::exists(root_ / "escape.txt"));
}

TEST_F(Cli, RefusesSameFileTerminalsAndBadUsage) {
  writeFile(work() / "a.txt", "data");
  // -o naming the input itself is refused even with --force, and the input is left unchanged.
  Outcome same = hs({"encrypt", "--force", "--password-file", pwFile(), "-o", "a.txt", "a.txt"});
  EXPECT_EQ(same.status, 1);
  EXPECT_NE(same.err.find("same file"), std::string::npos);
  EXPECT_EQ(readFile(work() / "a.txt"), "data");

  // A pseudo-terminal's secondary side becomes the tool's stdout; a container must not be written
  // to a terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master) | unlockpt(master), 0);
  const int tty = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(tty, 0);
  Outcome toTty =
      run({{"encrypt", "-o", "-", "--password-file", pwFile(), "a.txt"}, "", work(), tty});
  close(tty);
  close(master);
  EXPECT_EQ(toTty.status, 1);
  EXPECT_NE(toTty.err.find("terminal"), std::string::npos);

  // Each of these must exit with 2, the status kept for usage errors, apart from 1 for failures.
  // "--password" is among them, since a password never comes from the command line.
  const std::vector<std::string> usageErrors[] = {
      {},
      {"encrypt"},
      {"encrypt", "--password", "x", "a.txt"},
      {"encrypt", "-o", "x", "a.txt", "b.txt"},
      {"decrypt", "-o", "x", "-C", "d", "a.hshield"},
      {"encrypt", "--password-file", "p", "--password-fd", "0", "a.txt"},
      {"encrypt-text", "--password-fd", "0"},
      {"encrypt", "--password-file", "p", "-"},
  };
  for (const auto& args : usageErrors) {
    EXPECT_EQ(hs(args).status, 2) << ::testing::PrintToString(args);
  }
}

// Runs the tool on a new pseudo-terminal, answering each prompt in turn; returns the exit status
// and everything the terminal showed.
std::pair<int, std::string> onTerminal(const std::vector<std::string>& args,
                                       const std::vector<std::string>& answers,
                                       const fs::path& cwd) {
  // forkpty makes the pseudo-terminal the child's stdin, stdout, stderr and controlling terminal,
  // so the tool's open of /dev/tty reaches it.
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(HS_HSHIELD_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(HS_HSHIELD_PATH, argv.data());
    _exit(127);
  }
  std::string shown;
  std::size_t answered = 0;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // Ten seconds without output, or end of output once the child closes the terminal, ends the
    // session.
    if (poll(&p, 1, 10000) <= 0) break;
    char buf[512];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    shown.append(buf, static_cast<std::size_t>(n));
    // An answer is sent only when the output so far ends in the prompt text, one answer per prompt
    // in order.
    if (answered < answers.size() && shown.ends_with("assword: ")) {
      const std::string line = answers[answered++] + "\n";
      EXPECT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
  }
  close(master);
  int st = 0;
  waitpid(pid, &st, 0);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st), shown};
}

TEST_F(Cli, PromptsTwiceWithoutEchoWhenEncrypting) {
  writeFile(work() / "plain.txt", "typed");
  const std::string secret = "Tr0ub4dor&3 xyz";
  auto [status, shown] =
      onTerminal({"encrypt-text", "-i", "plain.txt", "-o", "block.txt"}, {secret, secret}, work());
  ASSERT_EQ(status, 0) << shown;
  EXPECT_NE(shown.find("Repeat password: "), std::string::npos);
  // The strength grade appears between the two prompts, written through tellTerminal.
  EXPECT_NE(shown.find("Strength 4/4: "), std::string::npos);
  EXPECT_EQ(shown.find(secret), std::string::npos);  // never echoed

  auto [decStatus, decShown] = onTerminal({"decrypt-text", "-i", "block.txt"}, {secret}, work());
  EXPECT_EQ(decStatus, 0) << decShown;
  // Without -o the decrypted text goes to stdout, which here is the terminal.
  EXPECT_NE(decShown.find("typed"), std::string::npos);

  auto [mismatch, mismatchShown] =
      onTerminal({"encrypt-text", "-i", "plain.txt", "-o", "other.txt"}, {secret, "other"}, work());
  EXPECT_EQ(mismatch, 1);
  EXPECT_NE(mismatchShown.find("do not match"), std::string::npos);
  // A mismatch fails before any output file is created.
  EXPECT_FALSE(fs::exists(work() / "other.txt"));
}

TEST_F(Cli, AssessAndGenerate) {
  // The password comes from stdin; "abcdefgh" holds lowercase letters only, so the advice lists
  // the other kinds of character.
  Outcome a = hs({"assess", "--password-fd", "0"}, "abcdefgh\n");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out,
            "Score: 1/4\nUse both uppercase and lowercase letters. Add numbers. Add special "
            "characters (#, $, %, etc.).\n");
  Outcome g = hs({"generate"});
  EXPECT_EQ(g.status, 0);
  // A generated password is 16 characters followed by a line feed.
  ASSERT_EQ(g.out.size(), 17u);
  EXPECT_EQ(g.out.back(), '\n');
}

}  // namespace
}  // namespace hshield::cli
