// FdReader lending a regular file from a mapping: the bytes and the descriptor's offset as read()
// would give them, a file cut short by someone else while it is mapped, and SIGBUS elsewhere.
#include "common/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/container.h"
#include "engine/messages.h"

namespace hshield {
namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
  return b;
}

// A file of its own in a fresh folder, removed with the folder.
class TempFile {
 public:
  explicit TempFile(ByteView contents) {
    char tmpl[] = "/tmp/hs-files-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/f";
    Fd out(::open(path_.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    EXPECT_TRUE(out);
    EXPECT_TRUE(FdWriter(out.get(), path_).write(contents).ok());
  }
  ~TempFile() {
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  const std::string& path() const { return path_; }
  Fd open() const { return Fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC)); }

 private:
  std::string dir_;
  std::string path_;
};

TEST(FdReader, LendsARegularFileFromItsOffsetOn) {
  struct Case {
    std::size_t size;
    std::size_t readFirst;  // bytes read() takes before the lending starts (an unaligned offset)
    std::size_t max;
  };
  for (const Case c :
       {Case{0, 0, 100}, Case{1, 0, 100}, Case{kPage - 1, 3, 5000}, Case{3 * kPage + 5, 7, kPage},
        Case{3 * kPage + 5, kPage + 1, 1}, Case{kChunkSize + 17, 41, kChunkSize}}) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.readFirst << " " << c.max);
    const Bytes contents = pattern(c.size);
    TempFile file(contents);
    Fd fd = file.open();
    std::size_t told = 0;
    FdReader reader(fd.get(), file.path(), [&](std::size_t n) { told += n; });
    reader.lendRegularFile();
    ASSERT_TRUE(reader.canLend());

    Bytes got(c.readFirst);
    ASSERT_EQ(*readFull(reader, got), c.readFirst);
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
    EXPECT_EQ(got, contents);
    EXPECT_EQ(told, c.size);
    // The offset moved as read() moves it: nothing is left.
    std::uint8_t more = 0;
    EXPECT_EQ(*reader.read({&more, 1}), 0u);
  }
}

TEST(FdReader, PipesAndUseErrorsKeepTheirUsualPath) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  Fd readEnd(p[0]);
  Fd writeEnd(p[1]);
  FdReader fromPipe(readEnd.get(), "pipe");
  fromPipe.lendRegularFile();
  EXPECT_FALSE(fromPipe.canLend());

  const Bytes contents = pattern(3 * kPage);
  TempFile file(contents);
  Fd fd = file.open();
  FdReader reader(fd.get(), file.path());
  reader.lendRegularFile();
  auto n = reader.lend(kPage, [](ByteView) -> Result<void> { return Error{"cipher failed"}; });
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error(), "cipher failed");
}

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
    reader.lendRegularFile();
    auto n = reader.lend(contents.size(), [&](ByteView view) -> Result<void> {
      EXPECT_EQ(truncate(file.path().c_str(), static_cast<off_t>(kPage)), 0);
      const volatile std::uint8_t* bytes = view.data();
      for (std::size_t i = 0; i < view.size(); i += kPage) (void)bytes[i];
      return {};
    });
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error(), file.path() + ": the file was cut short while it was being read");
  }

  // The same through decryption: the source shrinks as the first plaintext is written. Either the
  // mapping faults or the source ends early; either way the decryption fails and nothing crashes.
  const Bytes plain = pattern(3 * kChunkSize);
  auto sealed = encryptFile({"f", ""}, plain, "pw");
  ASSERT_TRUE(sealed.ok());
  TempFile container(*sealed);
  class Shrinking final : public Writer {
   public:
    explicit Shrinking(const std::string& path) : path_(path) {}
    Result<void> write(ByteView) override {
      if (!done_) {
        EXPECT_EQ(truncate(path_.c_str(), static_cast<off_t>(kChunkSize + 100)), 0);
      }
      done_ = true;
      return {};
    }

   private:
    const std::string& path_;
    bool done_ = false;
  } shrinking(container.path());
  Fd fd = container.open();
  FdReader reader(fd.get(), container.path());
  reader.lendRegularFile();
  const auto r = decryptFileStream(reader, "pw", shrinking);
  ASSERT_FALSE(r.ok());
  const std::string cutShort =
      container.path() + ": the file was cut short while it was being read";
  EXPECT_TRUE(r.error() == cutShort || r.error() == msg::kFileDecryptFailed) << r.error();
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
      reader.lendRegularFile();  // installs the handler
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

}  // namespace
}  // namespace hshield
