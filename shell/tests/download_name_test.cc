#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "downloads/destination.h"
#include "downloads/file_name.h"
#include "engine/safe_name.h"
#include "tests/temp_folder.h"

namespace hshield::downloads {
namespace {

namespace fs = std::filesystem;

// The name rule itself is checked against its golden table in the engine's tests; these are the
// suggestions a download gets that the table does not hold.
TEST(SafeFileName, ReducesSuggestedNames) {
  const struct {
    std::string_view suggested;
    std::string_view expected;
  } cases[] = {
      {"report.pdf.hshield", "report.pdf.hshield"},
      {"..\\..\\Windows\\win.ini", "win.ini"},
      {"/abs/path/name.txt", "name.txt"},
      {"bad\nname\t\x7f.txt", "bad_name__.txt"},
      {"\x01\x02", "decrypted-file"},
      {" spaced name.txt ", " spaced name.txt"},
      {".profile", "_profile"},
      {"ni\xC3\xB1o \xE2\x82\xAC.txt", "ni\xC3\xB1o \xE2\x82\xAC.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safeFileName(c.suggested), c.expected) << "suggested: " << c.suggested;
  }
}

TEST(SafeFileName, CapsLengthKeepingTheExtension) {
  const std::string longStem(300, 'x');
  const std::string name = safeFileName(longStem + ".hshield");
  EXPECT_EQ(name.size(), 255u);
  EXPECT_TRUE(name.ends_with("x.hshield"));

  // A multi-byte character is never split.
  std::string euros;
  for (int i = 0; i < 100; ++i) euros += "\xE2\x82\xAC";
  const std::string cut = safeFileName(euros);
  EXPECT_LE(cut.size(), 255u);
  EXPECT_EQ(cut.size() % 3, 0u);

  // Bytes that are not UTF-8 become one "_" each and are cut like the rest; with nothing else
  // in the name, it is the fallback.
  EXPECT_EQ(safeFileName(std::string(300, '\x80')), "decrypted-file");
  EXPECT_EQ(safeFileName("." + std::string(300, '\x80')), std::string(255, '_'));
  EXPECT_EQ(safeFileName(".." + std::string(300, '\x80')), "_." + std::string(253, '_'));
}

TEST(NumberedName, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(numberedName("a.txt", 0), "a.txt");
  EXPECT_EQ(numberedName("a.txt", 1), "a (1).txt");
  EXPECT_EQ(numberedName("photo.png.hshield", 2), "photo.png (2).hshield");
  EXPECT_EQ(numberedName("README", 3), "README (3)");
  EXPECT_EQ(numberedName(".profile", 1), ".profile (1)");
  EXPECT_LE(numberedName(std::string(250, 'y') + ".txt", 12).size(), 255u);
}

class ClaimDestination : public testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir / name);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  const fixtures::TempFolder folder{"hs-downloads"};
  const fs::path& dir = folder.path();
};

TEST_F(ClaimDestination, NeverReplacesAnExistingFile) {
  write("note.txt", "first");
  write("note (1).txt", "second");

  const auto third = claimDestination(dir, "../note.txt");
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(*third, dir / "note (2).txt");
  EXPECT_EQ(read("note.txt"), "first");
  EXPECT_EQ(read("note (1).txt"), "second");

  // The claimed name is taken at once, so the next download gets another one.
  const auto fourth = claimDestination(dir, "note.txt");
  ASSERT_TRUE(fourth.has_value());
  EXPECT_EQ(*fourth, dir / "note (3).txt");
}

TEST_F(ClaimDestination, StaysInsideTheFolder) {
  // Also names that Windows would read as a drive, a device or a stream.
  for (const char* suggested : {"../../escape.txt", "..", "/tmp/x", "sub/dir/", "C:\\x\\..\\y.txt",
                                "C:", "CON", "nul.txt", "a:stream.txt", "end. "}) {
    const auto target = claimDestination(dir, suggested);
    ASSERT_TRUE(target.has_value()) << suggested;
    EXPECT_EQ(target->parent_path(), dir) << suggested;
    EXPECT_TRUE(fs::is_regular_file(*target)) << suggested;
  }
}

TEST_F(ClaimDestination, ReportsAFolderThatTakesNoFiles) {
  EXPECT_FALSE(claimDestination(dir / "missing", "a.txt").has_value());
}

}  // namespace
}  // namespace hshield::downloads
