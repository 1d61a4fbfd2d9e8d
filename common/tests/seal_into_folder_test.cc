// Sealing into a folder and opening into one, with real files and OpenSSL, with and without
// unnamed files: what comes back (the result or the kind of failure), that nothing is named in the
// folder before the caller names it, and the progress a job reports.
#include "common/seal_into_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/tests/test_files.h"
#include "engine/messages.h"

namespace fs = std::filesystem;

namespace hshield {
namespace {

using fixtures::listing;

// The password each case seals with; the wrong-password case hands the job another one, so
// decryption of the very same container fails.
constexpr std::string_view kPassword = "correct horse";

// Byte i is i * 7 plus i >> 11, kept to 8 bits; the added term shifts the run every 2048 bytes, so
// byte 2048 is 14336 + 1 = 1 mod 256 rather than the 0 that i * 7 alone would give.
Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + (i >> 11));
  return b;
}

// Reads by position from offset 0 in 64 KiB steps until a read gives 0 or fails, so the
// descriptor's own offset does not matter; a failed read ends with what was read so far.
Bytes readBack(int fd) {
  Bytes out;
  std::uint8_t buf[65536];
  for (std::uint64_t at = 0;;) {
    const long long n = fixtures::readAt(fd, buf, sizeof buf, at);
    if (n <= 0) return out;
    out.insert(out.end(), buf, buf + n);
    at += static_cast<std::uint64_t>(n);
  }
}

// A file case hands the job the source's own descriptor; a pipe case hands it the read end of a
// pipe fed by a thread, with no file state to hold it to.
enum class Source { file, pipe };
// Each outcome chooses how the case builds its input or job, and which message and kind a failure
// must carry.
enum class Outcome {
  ok,
  wrongPassword,
  notContainer,
  tooSmall,
  grewBeforeStart,
  changedBetweenPasses,
  cancelled,
  noFolder
};

// The default kind is never compared for a success, and every failing case in the table names its
// own.
struct Case {
  const char* what;
  bool encrypt;
  Outcome outcome;
  Source source = Source::file;
  ErrorKind kind = ErrorKind::kRefused;  // when the outcome is a failure
};

// The parameter chooses hidden temporaries (true) or unnamed files, and each test gets a fresh
// root holding an "in" and an "out" folder.
class SealIntoFolder : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    hidden_ = GetParam();
#if !defined(_WIN32)
    // Skipping here leaves root_ empty, which TearDown checks before removing anything.
    if (hidden_ && !testSwitchesBuiltIn()) {
      GTEST_SKIP() << "needs a build with test switches (HS_AUTOMATION)";
    }
#endif
    // Set before any job runs; TearDown unsets it whether or not it was set.
    if (hidden_) fixtures::setEnv("HSHIELD_TEST_NO_TMPFILE", "1");
    root_ = fixtures::makeTempDir("hs-seal-test-");
    fs::create_directory(root_ / "in");
    fs::create_directory(root_ / "out");
  }
  void TearDown() override {
    fixtures::unsetEnv("HSHIELD_TEST_NO_TMPFILE");
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Each call overwrites in/<name>, so every case starts from its own source; the stream is
  // flushed and closed at the end of the statement.
  fs::path write(const std::string& name, ByteView bytes) {
    const fs::path p = root_ / "in" / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return p;
  }

  bool hidden_ = false;
  fs::path root_;
};

TEST_P(SealIntoFolder, ResultsAndFailuresByKind) {
  const Bytes plain = pattern(3 * kChunkSize + 123);
  auto sealed = encryptFile({"report.pdf", "application/pdf"}, plain, kPassword);
  ASSERT_TRUE(sealed.ok());
  Bytes notOurs = *sealed;
  notOurs[0] ^= 1;

  const Case cases[] = {
      {"encrypts", true, Outcome::ok},
      {"encrypts a pipe", true, Outcome::ok, Source::pipe},
      {"decrypts", false, Outcome::ok},
      {"decrypts a pipe", false, Outcome::ok, Source::pipe},
      {"wrong password", false, Outcome::wrongPassword, Source::file, ErrorKind::kWrongPassword},
      {"wrong password, pipe", false, Outcome::wrongPassword, Source::pipe,
       ErrorKind::kWrongPassword},
      {"not a container", false, Outcome::notContainer, Source::file, ErrorKind::kNotContainer},
      {"too small", false, Outcome::tooSmall, Source::file, ErrorKind::kTooSmall},
      {"encrypting a file that grew", true, Outcome::grewBeforeStart, Source::file,
       ErrorKind::kRead},
      {"decrypting a file that grew", false, Outcome::grewBeforeStart, Source::file,
       ErrorKind::kRead},
      {"changed between the passes", false, Outcome::changedBetweenPasses, Source::file,
       ErrorKind::kRead},
      {"encryption cancelled", true, Outcome::cancelled, Source::file, ErrorKind::kCancelled},
      {"decryption cancelled", false, Outcome::cancelled, Source::file, ErrorKind::kCancelled},
      {"encrypting into no folder", true, Outcome::noFolder, Source::file, ErrorKind::kWrite},
      {"decrypting into no folder", false, Outcome::noFolder, Source::file, ErrorKind::kWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only a hidden temporary is read twice, so only it has a time between the passes.
    if (c.outcome == Outcome::changedBetweenPasses && !hidden_) continue;
    // Plaintext to encrypt; for "not a container" the sealed bytes with their first bit flipped;
    // otherwise the real container.
    const Bytes& input = c.encrypt ? plain : c.outcome == Outcome::notContainer ? notOurs : *sealed;
    // A too-small source keeps only the container's first 40 bytes.
    const Bytes source =
        c.outcome == Outcome::tooSmall ? Bytes(input.begin(), input.begin() + 40) : input;
    const fs::path path = write("source", source);
    const fs::path folder = c.outcome == Outcome::noFolder ? root_ / "missing" : root_ / "out";

    // The file is opened and its state captured before a pipe case swaps the descriptor, so only
    // file cases give the job a state to hold to.
    Fd fd = fixtures::openFile(path.string(), O_RDONLY);
    ASSERT_TRUE(fd);
    std::optional<FileState> opened = FileState::capture(fd.get());
    std::thread feeder;
    if (c.source == Source::pipe) {
      int p[2];
      ASSERT_TRUE(fixtures::makePipe(p));
      fd = Fd(p[0]);
      // The feeder writes on its own thread, so a write that fills the pipe waits for the job's
      // reads instead of stalling the test.
      feeder = std::thread([writeEnd = p[1], &source] {
        const Fd end(writeEnd);  // closed when written
        (void)FdWriter(end.get(), "pipe").write(source);
      });
      opened.reset();
    }
    // The byte is appended after the state was captured, so the file already differs from it
    // before the job reads anything.
    if (c.outcome == Outcome::grewBeforeStart) {
      std::ofstream(path, std::ios::binary | std::ios::app) << "x";
    }

    std::atomic<bool> cancel{false};
    std::uint64_t readBytes = 0;
    std::uint64_t lastTotal = 0;
    FolderJob job;
    job.source = fd.get();
    job.sourceName = path.string();
    job.opened = opened;
    job.folder = folder.string();
    job.resultName = folder.string();
    if (c.encrypt) job.encryptAs = FileInfo{"report.pdf", "application/pdf"};
    job.password = c.outcome == Outcome::wrongPassword ? "not it" : kPassword;
    job.cancel = &cancel;
    // For a cancel case the first progress report sets the flag, and the job must stop with
    // kCancelled rather than finish.
    job.progress = [&](std::size_t n, std::uint64_t total) {
      readBytes += n;
      lastTotal = total;
      if (c.outcome == Outcome::cancelled) cancel = true;
    };
    // Runs only between two passes; a case that flips a byte here changes the source after the
    // check and before the decryption reads it.
    job.betweenPasses = [&] {
      // Nothing of the result has a name yet, hidden or not, only the hidden temporary.
      EXPECT_EQ(listing(folder).size(), 1u);
      if (c.outcome == Outcome::changedBetweenPasses) {
        Fd w = fixtures::openFile(path.string(), O_WRONLY);
        // Flips the source byte at 2 * kChunkSize, inside the third chunk, and writes it back.
        const std::uint8_t flipped = static_cast<std::uint8_t>(source[2 * kChunkSize] ^ 1);
        ASSERT_EQ(fixtures::writeAt(w.get(), &flipped, 1, 2 * kChunkSize), 1);
      }
    };

    auto made = sealIntoFolder(job);
    if (feeder.joinable()) {
      // What a failed job left in the pipe, so that the feeder ends.
      std::uint8_t rest[65536];
#if defined(_WIN32)
      while (_read(fd.get(), rest, sizeof rest) > 0) {
      }
#else
      while (read(fd.get(), rest, sizeof rest) > 0) {
      }
#endif
      feeder.join();
    }
    // A failure must name its kind, carry the exact message and leave the output folder empty.
    if (c.outcome != Outcome::ok) {
      ASSERT_FALSE(made.ok());
      EXPECT_EQ(made.failure().kind, c.kind) << made.error();
      const std::string message = [&]() -> std::string {
        switch (c.outcome) {
          case Outcome::wrongPassword:
            return msg::kFileDecryptFailed;
          case Outcome::notContainer:
            return msg::kFileBadSignature;
          case Outcome::tooSmall:
            return msg::kFileTooSmall;
          case Outcome::grewBeforeStart:
            return path.string() + ": the file grew while it was read";
          case Outcome::changedBetweenPasses:
            return path.string() +
                   ": the file changed after it was checked, so it was not decrypted";
          case Outcome::cancelled:
            return "cancelled";
          case Outcome::noFolder:
            // In the no-folder case the job writes into root/missing, which was never made, so the
            // error names that folder.
            return folder.string() + ": No such file or directory";
          case Outcome::ok:
            break;
        }
        return {};
      }();
      EXPECT_EQ(made.error(), message);
      // Nothing is left behind, hidden or not.
      if (fs::exists(folder)) {
        EXPECT_TRUE(listing(folder).empty());
      }
      continue;
    }
    ASSERT_TRUE(made.ok()) << made.error();
    // Made, not named: an unnamed file shows nothing, a hidden one only its hidden name.
    const auto before = listing(folder);
    if (hidden_) {
      ASSERT_EQ(before.size(), 1u);
      EXPECT_TRUE(before[0].starts_with(".hshield-")) << before[0];
    } else {
      EXPECT_TRUE(before.empty());
    }
    // The result is read back through a fresh descriptor from the made file, and the size the job
    // reports must match the bytes found.
    const Bytes result = readBack(made->file.openForReading()->get());
    EXPECT_EQ(made->size, result.size());
    if (c.encrypt) {
      auto back = decryptFile(result, kPassword);
      ASSERT_TRUE(back.ok()) << back.error();
      EXPECT_TRUE(
          std::equal(back->contents.begin(), back->contents.end(), plain.begin(), plain.end()));
      EXPECT_EQ(back->info.name, "report.pdf");
    } else {
      EXPECT_EQ(result, plain);
    }
    EXPECT_EQ(made->info.name, "report.pdf");
    EXPECT_EQ(made->info.type, "application/pdf");
    // A regular file decrypted into a hidden temporary is read twice, and says so beforehand.
    const bool twice = hidden_ && !c.encrypt && c.source == Source::file;
    if (c.source == Source::file) {
      // With N source bytes a two-pass decryption reports 2N, and the last total equal to that
      // shows the total announced beforehand already counted both passes.
      EXPECT_EQ(readBytes, (twice ? 2 : 1) * source.size());
      EXPECT_EQ(lastTotal, readBytes);
    }

    // A pipe source is used up, so pipe cases only check that the commit works and remove the
    // result.
    ASSERT_TRUE(made->file.commit("result", false).ok());
    if (c.source == Source::pipe) {
      fs::remove(folder / "result");
      continue;
    }
    EXPECT_EQ(listing(folder), std::vector<std::string>{"result"});
    // The name is not replaced without being asked to; the layer says so by kind.
    job.betweenPasses = nullptr;
    // The same job runs again on the same open descriptor; only the commit onto the taken name
    // must fail.
    auto other = sealIntoFolder(job);
    ASSERT_TRUE(other.ok()) << other.error();
    const auto again = other->file.commit("result", false);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.failure().kind, ErrorKind::kExists);
    EXPECT_EQ(again.error(), folder.string() + "/result: already exists");
    fs::remove(folder / "result");
  }
}

#if defined(_WIN32)
// Windows has no unnamed files: every result there is a hidden temporary.
const auto kResultKinds = ::testing::Values(true);
#else
// Elsewhere both kinds run, unnamed and hidden.
const auto kResultKinds = ::testing::Bool();
#endif
// The parameter names the two runs Hidden and Unnamed.
INSTANTIATE_TEST_SUITE_P(UnnamedOrHidden, SealIntoFolder, kResultKinds,
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "Hidden" : "Unnamed";
                         });

}  // namespace
}  // namespace hshield
