// Stored-name reduction, the media type table and password lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/media_type.h"
#include "cli/password_source.h"
#include "cli/safe_name.h"

namespace hshield::cli {
namespace {

TEST(SafeName, ReducesStoredNamesToAPlainBaseName) {
  const std::string longStem(300, 'a');
  const std::string accented300 = [] {
    std::string s;
    for (int i = 0; i < 150; ++i) s += "\xC3\xA9";  // 300 bytes of é
    return s;
  }();
  const struct {
    std::string stored;
    std::string fallback;
    std::string expected;
  } cases[] = {
      {"report.pdf", "", "report.pdf"},
      {"../../etc/passwd", "", "passwd"},
      {"/abs/path/x.txt", "", "x.txt"},
      {"C:\\Users\\me\\doc.txt", "", "doc.txt"},
      {"dir/", "c", "c"},
      {"..", "c", "c"},
      {".", "c", "c"},
      {"", "c", "c"},
      {"a/..", "", std::string(kFallbackName)},
      {"   ", "", std::string(kFallbackName)},
      {"\xE3\x80\x80 x.txt \xC2\xA0", "", "x.txt"},  // format white space trimmed
      {".hidden", "", ".hidden"},
      {"tab\there\nnul", "", "tab_here_nul"},
      {std::string("nul\0byte", 8), "", "nul_byte"},
      {"del\x7F", "", "del_"},
      {"R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x99\x82.pdf", "",
       "R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x99\x82.pdf"},
      {"bad\xFFname", "", "bad\xEF\xBF\xBDname"},
      {longStem + ".tar.gz", "", std::string(252, 'a') + ".gz"},
      {accented300, "", accented300.substr(0, 254)},  // never splits a character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    const std::string got = safeBaseName(c.stored, c.fallback);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(got.find('/'), std::string::npos);
    EXPECT_LE(got.size(), 255u);
  }
}

TEST(SafeName, ContainerStem) {
  EXPECT_EQ(containerStem("dir/report.pdf.hshield"), "report.pdf");
  EXPECT_EQ(containerStem("plain.bin"), "plain.bin");
  EXPECT_EQ(containerStem(".hshield"), ".hshield");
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
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.written.data(), c.written.size()),
              static_cast<ssize_t>(c.written.size()));
    close(fds[1]);
    auto got = readPasswordLine(fds[0], "pipe");
    close(fds[0]);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(std::string(got->begin(), got->end()), c.expected);
  }
}

}  // namespace
}  // namespace hshield::cli
