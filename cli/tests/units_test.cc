// The container stem, the media type table, password lines, and encryption and decryption of an
// input that changes while it is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "cli/commands.h"
#include "cli/files.h"
#include "cli/password_source.h"
#include "common/files.h"
#include "common/media_type.h"
#include "engine/container.h"
#if !defined(_WIN32)
#include "common/tests/change_time.h"
#endif

namespace fs = std::filesystem;

namespace hshield::cli {
namespace {

TEST(SafeName, ContainerStem) {
  EXPECT_EQ(containerStem("dir/report.pdf.hshield"), "report.pdf");
  EXPECT_EQ(containerStem("plain.bin"), "plain.bin");
  EXPECT_EQ(containerStem(".hshield"), ".hshield");
  EXPECT_EQ(containerStem("a/b\\report.pdf.hshield"), "report.pdf");  // a name made on Windows
}

TEST(MediaType, FromTheExtensionOrEmpty) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"index.html", "text/html"},
      {"PHOTO.JPG", "image/jpeg"},
      {"a.tar.gz", "application/gzip"},
      {"dir.d/notes", ""},
      {".bashrc", ""},
      {"x.unknownext", ""},
      {"doc.pdf", "application/pdf"},
      {"trailing.", ""},
      {"a.zip", "application/zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(mediaTypeFor(c.name), c.type) << c.name;
}

// A pipe's two ends (the C runtime's own call on Windows, in binary mode).
int makePipe(int fds[2]) {
#if defined(_WIN32)
  return _pipe(fds, 65536, _O_BINARY);
#else
  return pipe(fds);
#endif
}

TEST(PasswordLine, FirstLineWithoutItsEnding) {
  const struct {
    std::string written;
    std::string expected;
  } cases[] = {
      {"secret\nsecond line", "secret"},
      {"secret\r\n", "secret"},
      {"  spaced pw \n", "  spaced pw "},
      {"no newline", "no newline"},
      {"", ""},
      {"\n", ""},
  };
  for (const auto& c : cases) {
    int fds[2];
    ASSERT_EQ(makePipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.written.data(), static_cast<unsigned>(c.written.size())),
              static_cast<ssize_t>(c.written.size()));
    close(fds[1]);
    auto got = readPasswordLine(fds[0], "pipe");
    close(fds[0]);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(std::string(got->begin(), got->end()), c.expected);
  }
}

// The inputs changed while they are read below are rewritten with their times put back (pwrite,
// futimens) and the tool switched through setenv: POSIX calls. The file layer's own tests check
// its change detection on Windows.
#if !defined(_WIN32)

// A folder of its own with a password file, removed with it.
class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/hs-cli-units-XXXXXX";
    root_ = mkdtemp(tmpl);
    fs::create_directories(root_ / "out");
    write("pw", "units pw\n");
  }
  ~Folder() { fs::remove_all(root_); }
  fs::path path(const std::string& name) const { return root_ / name; }
  void write(const std::string& name, const std::string& data) const {
    std::ofstream(root_ / name, std::ios::binary) << data;
  }
  std::set<std::string> names(const std::string& dir = "") const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(root_ / dir)) out.insert(e.path().filename());
    return out;
  }
  PasswordSource password() const { return {(root_ / "pw").string(), std::nullopt}; }

 private:
  fs::path root_;
};

std::string bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + (i >> 11));
  return s;
}

// Overwrites a byte at `at` and puts the modification time back.
void rewriteKeepingTime(const fs::path& path, off_t at) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  char b = 0;
  ASSERT_EQ(pread(fd, &b, 1, at), 1);
  b = static_cast<char>(~b);
  ASSERT_EQ(pwrite(fd, &b, 1, at), 1);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(futimens(fd, times), 0);
  close(fd);
}

// An input that changes once its first piece is read: no container under any name, exit status
// 1, and the reason naming the file. Also where the output first has a hidden temporary name.
TEST(Encrypt, AnInputThatChangesWhileReadLeavesNothing) {
  enum class Change { none, cut, grow, rewrite };
  const struct {
    const char* what;
    Change change;
    const char* message;  // after the path; empty: the encryption succeeds
  } cases[] = {
      {"untouched", Change::none, ""},
      {"cut short", Change::cut, ": the file got shorter while it was read"},
      {"grown", Change::grow, ": the file grew while it was read"},
      {"rewritten", Change::rewrite, ": the file was rewritten while it was read"},
  };
  const std::string data = bytes(3 * kChunkSize + 100);
  for (const bool named : {false, true}) {
    if (named && !testSwitchesBuiltIn()) continue;
    if (named) setenv("HSHIELD_TEST_NO_TMPFILE", "1", 1);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (named ? ", named temporary" : ""));
      Folder dir;
      dir.write("in.bin", data);
      const fs::path in = dir.path("in.bin");
      fixtures::letChangeTimePass(in);
      EncryptOptions o;
      o.inputs = {in.string()};
      o.password = dir.password();
      bool changed = false;
      o.onRead = [&](std::size_t) {
        if (changed) return;
        changed = true;
        switch (c.change) {
          case Change::none:
            break;
          case Change::cut:
            fs::resize_file(in, kChunkSize + kChunkSize / 2);
            break;
          case Change::grow:
            std::ofstream(in, std::ios::binary | std::ios::app) << "more";
            break;
          case Change::rewrite:
            rewriteKeepingTime(in, 2 * kChunkSize);
            break;
        }
      };
      testing::internal::CaptureStderr();
      const int status = runEncrypt(o);
      const std::string err = testing::internal::GetCapturedStderr();
      if (c.message[0] == '\0') {
        EXPECT_EQ(status, kExitOk) << err;
        EXPECT_EQ(dir.names(), (std::set<std::string>{"in.bin", "in.bin.hshield", "out", "pw"}));
      } else {
        EXPECT_EQ(status, kExitFailure);
        EXPECT_EQ(err, "hshield: " + in.string() + c.message + "\n");
        EXPECT_EQ(dir.names(), (std::set<std::string>{"in.bin", "out", "pw"}));
      }
    }
    unsetenv("HSHIELD_TEST_NO_TMPFILE");
  }
}

// A container that changes while it is read (its modification time put back) is not decrypted:
// exit status 1, the reason, and no file under any name. Where the output can only have a hidden
// temporary name, the container is checked in full, then decrypted again: changed in between, the
// second reading stops at the changed piece.
TEST(Decrypt, AContainerThatChangesWhileReadLeavesNothing) {
  Folder dir;
  const std::string data = bytes(4 * kChunkSize);
  auto sealed = encryptFile({"in.bin", ""}, asBytes(data), "units pw");
  ASSERT_TRUE(sealed.ok());
  const fs::path container = dir.path("in.bin.hshield");
  const std::size_t size = sealed->size();
  const struct {
    const char* what;
    bool named;               // no unnamed files: checked, then decrypted again
    std::size_t changeAfter;  // bytes read when the container changes; 0: never
    const char* message;      // after the path; empty: the decryption succeeds
  } cases[] = {
      {"untouched", false, 0, ""},
      {"untouched, read twice", true, 0, ""},
      {"changed while read", false, kChunkSize, ": the file was rewritten while it was read"},
      {"changed between the readings", true, size,
       ": the file changed after it was checked, so it was not decrypted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.named && !testSwitchesBuiltIn()) continue;
    if (c.named) setenv("HSHIELD_TEST_NO_TMPFILE", "1", 1);
    dir.write("in.bin.hshield", std::string(sealed->begin(), sealed->end()));
    fixtures::letChangeTimePass(container);
    fs::remove_all(dir.path("out"));
    fs::create_directories(dir.path("out"));
    DecryptOptions o;
    o.inputs = {container.string()};
    o.directory = dir.path("out").string();
    o.password = dir.password();
    std::uint64_t read = 0;
    o.onRead = [&](std::size_t n) {
      const bool reached = read < c.changeAfter && read + n >= c.changeAfter;
      read += n;
      if (reached) rewriteKeepingTime(container, 2 * kChunkSize + 9);
    };
    testing::internal::CaptureStderr();
    const int status = runDecrypt(o);
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("HSHIELD_TEST_NO_TMPFILE");
    if (c.message[0] == '\0') {
      EXPECT_EQ(status, kExitOk) << err;
      EXPECT_EQ(dir.names("out"), std::set<std::string>{"in.bin"});
    } else {
      EXPECT_EQ(status, kExitFailure);
      EXPECT_EQ(err, "hshield: " + container.string() + c.message + "\n");
      EXPECT_TRUE(dir.names("out").empty());
    }
  }
}

#endif  // !defined(_WIN32)

}  // namespace
}  // namespace hshield::cli
