// A result file from its temporary to its name: a taken name refused with both files intact, the
// temporary hidden until it is named and gone when it is not, a file's identity under its names,
// a name outside ASCII and bytes a text mode would change, output held until it is verified, and
// paths split into folder and name.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/tests/test_files.h"

#if defined(_WIN32)
#include <windows.h>

#include "common/windows/wide.h"
#endif

namespace fs = std::filesystem;

namespace hshield {
namespace {

using fixtures::listing;
using fixtures::openFile;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

void writeFile(const std::string& path, ByteView contents) {
  Fd out = openFile(path, O_CREAT | O_WRONLY | O_TRUNC);
  ASSERT_TRUE(out) << path;
  ASSERT_TRUE(FdWriter(out.get(), path).write(contents).ok());
}

// All of a descriptor, by read() from where it stands.
Bytes readAll(int fd) {
  Bytes out;
  FdReader reader(fd, "file");
  std::uint8_t buf[4096];
  for (;;) {
    auto n = reader.read(buf);
    if (!n.ok() || *n == 0) return out;
    out.insert(out.end(), buf, buf + *n);
  }
}

Bytes contentsOf(const std::string& path) {
  Fd fd = openFile(path, O_RDONLY);
  return fd ? readAll(fd.get()) : Bytes{};
}

class InFolder : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = fixtures::makeTempDir("hs-atomic-test-"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return dir_.string() + "/" + name; }
  fs::path dir_;
};

TEST_F(InFolder, ATakenNameIsRefusedUnlessReplacingAndBothFilesStayAsTheyWere) {
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "replacing" : "not replacing");
    writeFile(path("taken"), bytesOf("old"));
    auto file = AtomicFile::create(dir_.string());
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(FdWriter(file->fd(), "new").write(bytesOf("new")).ok());

    // Another name never replaces anything either.
    auto linked = file->addLink("taken");
    ASSERT_TRUE(linked.ok()) << linked.error();
    EXPECT_FALSE(*linked);

    const auto committed = file->commit("taken", overwrite);
    if (overwrite) {
      ASSERT_TRUE(committed.ok()) << committed.error();
      EXPECT_EQ(contentsOf(path("taken")), bytesOf("new"));
      EXPECT_EQ(listing(dir_), std::vector<std::string>{"taken"});
    } else {
      ASSERT_FALSE(committed.ok());
      EXPECT_EQ(committed.failure().kind, ErrorKind::kExists);
      EXPECT_EQ(committed.error(), path("taken") + ": already exists");
      EXPECT_EQ(contentsOf(path("taken")), bytesOf("old"));
      auto again = file->openForReading();
      ASSERT_TRUE(again.ok()) << again.error();
      EXPECT_EQ(readAll(again->get()), bytesOf("new"));
      // Still the object's to name elsewhere.
      ASSERT_TRUE(file->commit("free", false).ok());
      EXPECT_EQ(contentsOf(path("free")), bytesOf("new"));
      EXPECT_EQ(listing(dir_), (std::vector<std::string>{"free", "taken"}));
    }
    fs::remove(path("free"));
  }
}

// Where the folder's file system has no unnamed files (always on Windows).
TEST_F(InFolder, TheTemporaryIsHiddenUntilNamedAndGoesWhenNotNamed) {
#if !defined(_WIN32)
  if (!testSwitchesBuiltIn()) GTEST_SKIP() << "needs a build with test switches (HS_AUTOMATION)";
#endif
  fixtures::setEnv("HSHIELD_TEST_NO_TMPFILE", "1");
  const auto hidden = [&](const std::string& name) {
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesW(toWide(path(name)).c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << name;
    return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
#else
    return name.starts_with(".");
#endif
  };
  {
    auto named = AtomicFile::create(dir_.string());
    ASSERT_TRUE(named.ok()) << named.error();
    // A reader of a temporary keeps it neither from being named nor from going.
    Fd readingDropped;
    {
      auto dropped = AtomicFile::create(dir_.string());
      ASSERT_TRUE(dropped.ok()) << dropped.error();
      const auto temporaries = listing(dir_);
      ASSERT_EQ(temporaries.size(), 2u);
      for (const auto& name : temporaries) {
        EXPECT_TRUE(name.starts_with(".hshield-") && name.ends_with(".part")) << name;
        EXPECT_TRUE(hidden(name)) << name;
      }
      auto reading = dropped->openForReading();
      ASSERT_TRUE(reading.ok()) << reading.error();
      readingDropped = std::move(*reading);
      // A name added stays, shown, when the temporary goes.
      auto linked = dropped->addLink("kept");
      ASSERT_TRUE(linked.ok()) << linked.error();
      EXPECT_TRUE(*linked);
      EXPECT_FALSE(hidden("kept"));
    }
    auto reading = named->openForReading();
    ASSERT_TRUE(reading.ok()) << reading.error();
    ASSERT_TRUE(named->commit("done", false).ok());
    EXPECT_FALSE(hidden("done"));
  }
  fixtures::unsetEnv("HSHIELD_TEST_NO_TMPFILE");
  EXPECT_EQ(listing(dir_), (std::vector<std::string>{"done", "kept"}));
}

TEST_F(InFolder, ANonAsciiNameAndBinaryBytesComeBackExactly) {
  const std::string name = "Größe ✓.txt";
  // A text mode would make "\r\n" of the line feed and stop reading at the \x1a.
  const Bytes bytes = bytesOf(std::string_view("a\nb\x1a c", 6));
  auto file = AtomicFile::create(dir_.string());
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(FdWriter(file->fd(), name).write(bytes).ok());
  EXPECT_EQ(file->size(), bytes.size());
  ASSERT_TRUE(file->commit(name, false).ok());

  EXPECT_EQ(listing(dir_), std::vector<std::string>{name});
  EXPECT_TRUE(exists(path(name)));
  EXPECT_FALSE(exists(path("Grosse ✓.txt")));
  Fd fd = openFile(path(name), O_RDONLY);
  ASSERT_TRUE(fd);
  EXPECT_EQ(FileState::capture(fd.get())->size, bytes.size());
  EXPECT_EQ(readAll(fd.get()), bytes);
  Bytes lent;
  FdReader reader(fd.get(), name);
  auto n = reader.lend(100, [&](ByteView view) -> Result<void> {
    lent.assign(view.begin(), view.end());
    return {};
  });
  ASSERT_TRUE(n.ok()) << n.error();
  EXPECT_EQ(lent, bytes);

#if defined(_WIN32)
  // A name that is not UTF-8 reaches no file (POSIX names are bytes, any but "/" and NUL).
  EXPECT_FALSE(openFile(path("bad\xff"), O_CREAT | O_WRONLY));
  EXPECT_EQ(listing(dir_), std::vector<std::string>{name});
#endif
}

// Positions and sizes past 4 GiB (a sparse file: only its last bytes take room).
TEST_F(InFolder, AFileBeyondFourGibIsReadAtItsTruePositions) {
  constexpr std::uint64_t kAt = (5ull << 30) + 3;
  const Bytes tail = bytesOf("tail");
  {
    Fd out = openFile(path("big"), O_CREAT | O_WRONLY);
    ASSERT_TRUE(out);
    ASSERT_EQ(fixtures::writeAt(out.get(), tail.data(), tail.size(), kAt), 4);
  }
  Fd fd = openFile(path("big"), O_RDONLY);
  ASSERT_TRUE(fd);
  const auto state = FileState::capture(fd.get());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->size, kAt + tail.size());
  ASSERT_EQ(fixtures::seekTo(fd.get(), kAt - 2), static_cast<long long>(kAt - 2));
  for (const bool lend : {false, true}) {
    SCOPED_TRACE(lend ? "lent" : "read");
    FdReader reader(fd.get(), "big");
    reader.holdTo(*state);
    Bytes got(6);
    if (lend) {
      got.clear();
      auto n = reader.lend(100, [&](ByteView view) -> Result<void> {
        got.assign(view.begin(), view.end());
        return {};
      });
      ASSERT_TRUE(n.ok()) << n.error();
    } else {
      ASSERT_EQ(*readFull(reader, got), got.size());
    }
    EXPECT_EQ(got, (Bytes{0, 0, 't', 'a', 'i', 'l'}));
  }
}

TEST_F(InFolder, AFileIsKnownUnderEachOfItsNamesAndOnlyThose) {
  writeFile(path("a"), bytesOf("same"));
  writeFile(path("b"), bytesOf("same"));
  fs::create_hard_link(dir_ / "a", dir_ / "link");
  Fd a = openFile(path("a"), O_RDONLY);
  ASSERT_TRUE(a);

  const auto idA = fileId(path("a"));
  ASSERT_TRUE(idA);
  EXPECT_EQ(fileId(a.get()), idA);
  EXPECT_EQ(fileId(path("link")), idA);
  EXPECT_NE(fileId(path("b")), idA);
  EXPECT_FALSE(fileId(path("missing")));

  EXPECT_TRUE(sameFile(a.get(), path("link")));
  EXPECT_FALSE(sameFile(a.get(), path("b")));
  EXPECT_FALSE(sameFile(a.get(), path("missing")));
  EXPECT_TRUE(sameFileByPath(path("link"), path("a")));
  EXPECT_FALSE(sameFileByPath(path("a"), path("b")));
}

// More than it keeps in memory: the rest waits in a temporary file that nothing can find by name
// and that is gone with the output.
TEST_F(InFolder, HeldOutputGivesBackExactlyWhatItTookAndLeavesNoFile) {
  const auto held = [] {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path())) {
      n += e.path().filename().string().starts_with("hshield-held-");
    }
    return n;
  };
  const std::size_t before = held();
  Bytes data(9u << 20);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
  data[5] = '\n';
  data[6] = 0x1a;
  {
    HeldOutput out;
    for (std::size_t at = 0; at < data.size(); at += 1u << 20) {
      ASSERT_TRUE(
          out.write(ByteView(data).subspan(at, std::min<std::size_t>(1u << 20, data.size() - at)))
              .ok());
    }
    Fd file = openFile(path("out"), O_CREAT | O_WRONLY);
    ASSERT_TRUE(file);
    ASSERT_TRUE(out.copyTo(file.get(), "out").ok());
  }
  EXPECT_EQ(contentsOf(path("out")), data);
  EXPECT_EQ(held(), before);
}

TEST(Paths, SplitAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* dir;
    const char* base;
  } cases[] = {
    {"name.txt", ".", "name.txt"},
    {"a/b/name.txt", "a/b", "name.txt"},
    {"/name", "/", "name"},
    {"a/", "a", ""},
#if defined(_WIN32)
    {"a\\b\\name.txt", "a\\b", "name.txt"},
    {"a/b\\name", "a/b", "name"},
    {"C:\\name", "C:\\", "name"},
    {"C:/name", "C:/", "name"},
    {"C:name", "C:", "name"},
    {"\\name", "\\", "name"},
    {"\\\\server\\share\\name", "\\\\server\\share", "name"},
#else
    {"a\\b", ".", "a\\b"},  // a backslash is part of a name here
    {"C:name", ".", "C:name"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Split split = splitPath(c.path);
    EXPECT_EQ(split.dir, c.dir);
    EXPECT_EQ(split.base, c.base);
    EXPECT_EQ(baseName(c.path), c.base);
  }
}

}  // namespace
}  // namespace hshield
