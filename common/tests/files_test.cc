// FdReader reading a regular file by position and lending it from a mapping, a file cut short by
// someone else while it is mapped, and SIGBUS elsewhere; a file held to its state while it is
// read, and a cancel; a source read twice only as it was the first time; hidden temporary files
// removed on a signal.
#include "common/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <time.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/change_time.h"
#include "common/tests/test_files.h"
#include "engine/container.h"
#include "engine/messages.h"

namespace hshield {
namespace {

using fixtures::openFile;
namespace fs = std::filesystem;

#if defined(_WIN32)
const std::size_t kPage = [] {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return static_cast<std::size_t>(info.dwPageSize);
}();
#else
const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif

Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
  return b;
}

// A file of its own in a fresh folder, removed with the folder.
class TempFile {
 public:
  explicit TempFile(ByteView contents) {
    dir_ = fixtures::makeTempDir("hs-files-test-");
    path_ = (dir_ / "f").string();
    Fd out = openFile(path_, O_CREAT | O_WRONLY);
    EXPECT_TRUE(out);
    EXPECT_TRUE(FdWriter(out.get(), path_).write(contents).ok());
  }
  ~TempFile() { fs::remove_all(dir_); }
  const std::string& path() const { return path_; }
  Fd open() const { return openFile(path_, O_RDONLY); }

 private:
  fs::path dir_;
  std::string path_;
};

// Overwrites `n` bytes at `at` with their complement, and puts the modification time back.
void rewriteKeepingTime(const std::string& path, std::uint64_t at, std::size_t n) {
  Fd fd = openFile(path, O_RDWR);
  ASSERT_TRUE(fd);
#if defined(_WIN32)
  const HANDLE h = windows::handleOf(fd.get());
  FILETIME written{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
#else
  struct stat st {};
  ASSERT_EQ(fstat(fd.get(), &st), 0);
#endif
  Bytes b(n);
  ASSERT_EQ(fixtures::readAt(fd.get(), b.data(), n, at), static_cast<long long>(n));
  for (auto& x : b) x = static_cast<std::uint8_t>(~x);
  ASSERT_EQ(fixtures::writeAt(fd.get(), b.data(), n, at), static_cast<long long>(n));
#if defined(_WIN32)
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
#else
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(futimens(fd.get(), times), 0);
#endif
}

void append(const std::string& path, std::size_t n) {
  Fd fd = openFile(path, O_WRONLY | O_APPEND);
  ASSERT_TRUE(fd);
  ASSERT_TRUE(FdWriter(fd.get(), path).write(pattern(n)).ok());
}

class Recording final : public Writer {
 public:
  Result<void> write(ByteView data) override {
    got.insert(got.end(), data.begin(), data.end());
    return {};
  }
  Bytes got;
};

// A reader that only reads, as the engine reads a pipe.
class OnlyReads final : public Reader {
 public:
  explicit OnlyReads(Reader& inner) : inner_(inner) {}
  Result<std::size_t> read(std::span<std::uint8_t> buf) override { return inner_.read(buf); }

 private:
  Reader& inner_;
};

// Everything from where the descriptor stood when the reader was made, by read() and lending
// mixed, told in full to the progress; the descriptor's own offset never moves (another reader of
// it starts where it stood), and a rewind reads it all again.
TEST(FdReader, LendsARegularFileByPositionFromWhereItsDescriptorStood) {
  struct Case {
    std::size_t size;
    std::size_t start;      // the descriptor's offset when the reader is made
    std::size_t readFirst;  // bytes read() takes before the lending starts (an unaligned offset)
    std::size_t max;
  };
  for (const Case c : {Case{0, 0, 0, 100}, Case{1, 0, 0, 100}, Case{kPage - 1, 0, 3, 5000},
                       Case{3 * kPage + 5, 0, 7, kPage}, Case{3 * kPage + 5, 9, kPage + 1, 1},
                       Case{kChunkSize + 17, kPage + 3, 41, kChunkSize}}) {
    SCOPED_TRACE(testing::Message()
                 << c.size << " " << c.start << " " << c.readFirst << " " << c.max);
    const Bytes contents = pattern(c.size);
    const Bytes expected(contents.begin() + static_cast<long>(c.start), contents.end());
    TempFile file(contents);
    Fd fd = file.open();
    ASSERT_EQ(fixtures::seekTo(fd.get(), c.start), static_cast<long long>(c.start));
    std::size_t told = 0;
    FdReader reader(fd.get(), file.path(), [&](std::size_t n) { told += n; });
    ASSERT_TRUE(reader.canLend());

    const auto readAll = [&](Bytes& got) {
      ASSERT_EQ(*readFull(reader, got), got.size());
      for (;;) {
        const std::size_t before = got.size();
        auto n = reader.lend(c.max, [&](ByteView view) -> Result<void> {
          got.insert(got.end(), view.begin(), view.end());
          return {};
        });
        ASSERT_TRUE(n.ok()) << n.error();
        ASSERT_EQ(*n, got.size() - before);
        // Short only at the end.
        if (*n < c.max) break;
      }
      std::uint8_t more = 0;
      EXPECT_EQ(*reader.read({&more, 1}), 0u);  // nothing is left
    };
    Bytes got(std::min(c.readFirst, expected.size()));
    readAll(got);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(told, expected.size());
    EXPECT_EQ(fixtures::offsetOf(fd.get()), static_cast<long long>(c.start));

    Bytes fromOther(expected.size());
    FdReader other(fd.get(), file.path());
    EXPECT_EQ(*readFull(other, fromOther), expected.size());
    EXPECT_EQ(fromOther, expected);

    reader.rewind();
    Bytes again;
    readAll(again);
    EXPECT_EQ(again, expected);
  }
}

TEST(FdReader, PipesAndUseErrorsKeepTheirUsualPath) {
  int p[2];
  ASSERT_TRUE(fixtures::makePipe(p));
  Fd readEnd(p[0]);
  Fd writeEnd(p[1]);
  FdReader fromPipe(readEnd.get(), "pipe");
  EXPECT_FALSE(fromPipe.canLend());

  const Bytes contents = pattern(3 * kPage);
  TempFile file(contents);
  Fd fd = file.open();
  FdReader reader(fd.get(), file.path());
  auto n = reader.lend(kPage, [](ByteView) -> Result<void> { return Error{"cipher failed"}; });
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error(), "cipher failed");
}

// A mapping's fault (SIGBUS) and fork() are POSIX's: Windows refuses to cut a file short while a
// view of it is mapped, and its reader lends copies.
#if !defined(_WIN32)

// Another process truncates the file between the mapping and the use of its pages.
TEST(FdReader, AFileCutShortWhileLentIsAnErrorNotACrash) {
  const Bytes contents = pattern(8 * kPage);
  TempFile file(contents);
  for (int round = 0; round < 2; ++round) {  // the second shows the guard was put back
    SCOPED_TRACE(round);
    ASSERT_EQ(truncate(file.path().c_str(), 0), 0);
    {
      Fd out(open(file.path().c_str(), O_WRONLY | O_CLOEXEC));
      ASSERT_TRUE(FdWriter(out.get(), file.path()).write(contents).ok());
    }
    Fd fd = file.open();
    FdReader reader(fd.get(), file.path());
    auto n = reader.lend(contents.size(), [&](ByteView view) -> Result<void> {
      EXPECT_EQ(truncate(file.path().c_str(), static_cast<off_t>(kPage)), 0);
      const volatile std::uint8_t* bytes = view.data();
      for (std::size_t i = 0; i < view.size(); i += kPage) (void)bytes[i];
      return {};
    });
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error(), file.path() + ": the file was cut short while it was being read");
  }

  // The same through decryption: the source is cut inside the cipher's second use of its view.
  const Bytes plain = pattern(3 * kChunkSize);
  auto sealed = encryptFile({"f", ""}, plain, "pw");
  ASSERT_TRUE(sealed.ok());
  TempFile container(*sealed);
  class CutOnSecondLend final : public Reader {
   public:
    CutOnSecondLend(FdReader& inner, const std::string& path) : inner_(inner), path_(path) {}
    Result<std::size_t> read(std::span<std::uint8_t> buf) override { return inner_.read(buf); }
    bool canLend() const override { return true; }
    Result<std::size_t> lend(std::size_t max, const Use& use) override {
      return inner_.lend(max, [&](ByteView view) {
        if (++lends_ == 2) {
          EXPECT_EQ(truncate(path_.c_str(), static_cast<off_t>(kChunkSize + 100)), 0);
        }
        return use(view);
      });
    }

   private:
    FdReader& inner_;
    const std::string& path_;
    int lends_ = 0;
  };
  Fd fd = container.open();
  FdReader reader(fd.get(), container.path());
  CutOnSecondLend cutting(reader, container.path());
  Recording plainOut;
  const auto r = decryptFileStream(cutting, "pw", plainOut);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), container.path() + ": the file was cut short while it was being read");
}

// The handler takes only faults in a mapping being lent; any other SIGBUS ends the process as
// before it was installed.
TEST(FdReader, OtherBusErrorsStillEndTheProcess) {
  const Bytes contents = pattern(2 * kPage);
  TempFile file(contents);
  for (const bool sent : {true, false}) {
    SCOPED_TRACE(sent ? "sent" : "fault");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      Fd fd = file.open();
      FdReader reader(fd.get(), file.path());
      // The first lend installs the handler: the SIGBUS below must get past it.
      if (!reader.lend(kPage, [](ByteView) -> Result<void> { return {}; }).ok()) _exit(4);
      struct sigaction now {};
      if (sigaction(SIGBUS, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) == 0 ||
          now.sa_sigaction == nullptr) {
        _exit(5);
      }
      if (sent) {
        raise(SIGBUS);
      } else {
        void* m = mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, fd.get(), 0);
        if (m == MAP_FAILED || ftruncate(Fd(open(file.path().c_str(), O_WRONLY)).get(), 0) != 0) {
          _exit(3);
        }
        const volatile std::uint8_t* p = static_cast<const std::uint8_t*>(m);
        (void)p[kPage];
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGBUS);
  }
}

#endif

// A file cut short, grown or rewritten (its modification time put back) after the first piece
// was read: the encryption fails with the one message that says which, by read() and by lending.
TEST(FdReader, HeldFileThatChangesWhileReadFails) {
  enum class Change { none, cut, grow, rewrite, cancel };
  const struct {
    const char* what;
    Change change;
    const char* message;  // after the path; empty: the encryption succeeds
    ErrorKind kind = ErrorKind::kRead;
  } cases[] = {
      {"untouched", Change::none, ""},
      {"cut short", Change::cut, ": the file got shorter while it was read"},
      {"grown", Change::grow, ": the file grew while it was read"},
      {"rewritten", Change::rewrite, ": the file was rewritten while it was read"},
      {"cancelled", Change::cancel, "", ErrorKind::kCancelled},
  };
  const Bytes contents = pattern(3 * kChunkSize + 100);
  for (const auto& c : cases) {
    for (const bool lend : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (lend ? ", lent" : ", read"));
      TempFile file(contents);
      fixtures::letChangeTimePass(file.path());
      Fd fd = file.open();
      const auto opened = FileState::capture(fd.get());
      ASSERT_TRUE(opened);
      bool changed = false;
      std::atomic<bool> cancel{false};
      FdReader reader(fd.get(), file.path(), [&](std::size_t) {
        if (changed) return;
        changed = true;
        switch (c.change) {
          case Change::none:
            break;
          case Change::cut:
            EXPECT_TRUE(fixtures::truncateTo(file.path(), kChunkSize + kChunkSize / 2));
            break;
          case Change::grow:
            append(file.path(), 10);
            break;
          case Change::rewrite:
            rewriteKeepingTime(file.path(), 2 * kChunkSize, 4);
            break;
          case Change::cancel:
            cancel = true;
            break;
        }
      });
      reader.holdTo(*opened);
      reader.cancelOn(cancel);
      OnlyReads unlent(reader);
      Recording sealed;
      const auto r =
          encryptFileStream({"f", ""}, lend ? static_cast<Reader&>(reader) : unlent, sealed, "pw");
      if (c.change == Change::none) {
        ASSERT_TRUE(r.ok()) << r.error();
        auto back = decryptFile(sealed.got, "pw");
        ASSERT_TRUE(back.ok());
        EXPECT_TRUE(std::equal(back->contents.begin(), back->contents.end(), contents.begin(),
                               contents.end()));
      } else {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.change == Change::cancel ? "cancelled" : file.path() + c.message);
        EXPECT_EQ(r.failure().kind, c.kind);
      }
    }
  }
}

// A container changed between the check and the decryption: the second pass hands on nothing from
// the changed piece on (and so nothing made from it reaches the writer), whatever the pieces the
// caller asked for in each pass.
TEST(TwoPassReader, RefusesInTheSecondPassWhatDiffersFromTheFirst) {
  constexpr std::size_t kPiece = TwoPassReader::kPieceSize;
  const Bytes plain = pattern(4 * kPiece + 300);
  auto sealed = encryptFile({"f", ""}, plain, "pw");
  ASSERT_TRUE(sealed.ok());
  const Bytes reversed(plain.rbegin(), plain.rend());
  auto other = encryptFile({"f", ""}, reversed, "pw");
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(other->size(), sealed->size());

  enum class Change { none, flip, cut, grow, replace };
  const struct {
    const char* what;
    Change change;
    std::size_t at;  // where the change is, in the container
  } cases[] = {
      {"untouched", Change::none, 0},
      {"first byte", Change::flip, 0},
      {"third piece", Change::flip, 2 * kPiece + 5},
      {"last byte", Change::flip, sealed->size() - 1},
      {"one byte shorter", Change::cut, sealed->size() - 1},
      {"cut to whole pieces", Change::cut, 4 * kPiece},
      {"one byte longer", Change::grow, sealed->size()},
      {"another container", Change::replace, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile container(*sealed);
    Fd fd = container.open();
    FdReader file(fd.get(), container.path());
    TwoPassReader twice(file, container.path());

    // The first pass in small odd pieces, unlike the engine's.
    std::uint8_t buf[777];
    std::size_t total = 0;
    for (;;) {
      auto n = twice.read(buf);
      ASSERT_TRUE(n.ok()) << n.error();
      if (*n == 0) break;
      total += *n;
    }
    ASSERT_EQ(total, sealed->size());

    switch (c.change) {
      case Change::none:
        break;
      case Change::flip:
        rewriteKeepingTime(container.path(), c.at, 1);
        break;
      case Change::cut:
        ASSERT_TRUE(fixtures::truncateTo(container.path(), c.at));
        break;
      case Change::grow:
        append(container.path(), 1);
        break;
      case Change::replace: {
        Fd out = openFile(container.path(), O_WRONLY);
        ASSERT_TRUE(FdWriter(out.get(), container.path()).write(*other).ok());
        break;
      }
    }
    file.rewind();
    twice.startSecondPass();
    Recording written;
    const auto r = decryptFileStream(twice, "pw", written);
    if (c.change == Change::none) {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(written.got, plain);
      continue;
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), container.path() +
                             ": the file changed after it was checked, so it was not decrypted");
    EXPECT_EQ(r.failure().kind, ErrorKind::kRead);
    // Only plaintext from whole pieces before the change, as it was.
    const std::size_t before = std::min(c.at, sealed->size() - 1) / kPiece * kPiece;
    EXPECT_LE(written.got.size(), before);
    EXPECT_TRUE(std::equal(written.got.begin(), written.got.end(), plain.begin()));
  }
}

// More named temporary files than a few at once (the window keeps finished results and runs
// jobs side by side): a terminating signal still finds them all.
#if defined(_WIN32)
// On Windows every one is a hidden temporary, and the signal a console's Ctrl+C, Ctrl+Break or
// close, whose handler removes them and ends the process at once: a file still open goes when the
// process's handles close. A child of this test does so, in the folder it is given.
TEST(AtomicFile, EveryPendingNamedFileIsRemovedOnASignal) {
  static constexpr char kChildFolder[] = "HSHIELD_TEST_PENDING_FOLDER";
  if (const char* dir = std::getenv(kChildFolder); dir != nullptr && *dir != '\0') {
    std::vector<AtomicFile> files;
    for (int i = 0; i < 24; ++i) {
      auto f = AtomicFile::create(dir);
      if (!f.ok()) ExitProcess(3);
      files.push_back(std::move(*f));
    }
    std::size_t named = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      named += static_cast<bool>(openFile(entry.path().string(), O_RDONLY));
    }
    if (named != 24) ExitProcess(4);
    removePendingFilesFromSignal();
    ExitProcess(STATUS_CONTROL_C_EXIT);  // as the console handler ends it: no destructor runs
  }

  const auto dir = fixtures::makeTempDir("hs-files-test-");
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_filter=AtomicFile.EveryPendingNamedFileIsRemovedOnASignal";
  fixtures::setEnv(kChildFolder, dir.string().c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &child);
  fixtures::unsetEnv(kChildFolder);
  ASSERT_TRUE(started);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(status, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  std::filesystem::remove_all(dir);
}
#else
TEST(AtomicFile, EveryPendingNamedFileIsRemovedOnASignal) {
  if (!testSwitchesBuiltIn()) GTEST_SKIP() << "needs a build with test switches (HS_AUTOMATION)";
  const std::string dir = fixtures::makeTempDir("hs-files-test-").string();
  fixtures::setEnv("HSHIELD_TEST_NO_TMPFILE", "1");
  {
    std::vector<AtomicFile> files;
    for (int i = 0; i < 24; ++i) {
      auto f = AtomicFile::create(dir);
      ASSERT_TRUE(f.ok()) << f.error();
      files.push_back(std::move(*f));
    }
    std::size_t named = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) named += entry.exists();
    EXPECT_EQ(named, 24u);
    removePendingFilesFromSignal();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
  }
  fixtures::unsetEnv("HSHIELD_TEST_NO_TMPFILE");
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace hshield
