// The container stem, the media type table and password lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/password_source.h"
#include "cli/safe_name.h"
#include "common/media_type.h"

namespace hshield::cli {
namespace {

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
