/*
 * Checks the page set built into the program. It must be sorted by path and hold "/index.html".
 * Every "/assets/" path quoted in that document must be in the set. Every file must decompress to
 * its recorded size. decompressPageFile must refuse a buffer one byte short, and also data that
 * has been damaged and cut short.
 */
#include "page/page_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hshield::page {
namespace {

// Decompresses into a buffer of exactly the recorded size. A failure is recorded, but the buffer's
// bytes are still returned, so the caller's own checks also fail.
std::string contents(const PageFile& file) {
  std::vector<std::uint8_t> out(file.size);
  EXPECT_TRUE(decompressPageFile(file, out)) << file.path;
  return {out.begin(), out.end()};
}

TEST(EmbeddedPageSet, HoldsTheBuiltPage) {
  const auto set = embeddedPageSet();
  // Later checks and lookups assume paths in ascending order, so this is a hard stop.
  ASSERT_TRUE(std::is_sorted(set.begin(), set.end(),
                             [](const PageFile& a, const PageFile& b) { return a.path < b.path; }));
  const PageFile* document = findPageFile(set, "/index.html");
  ASSERT_NE(document, nullptr);
  const std::string html = contents(*document);
  EXPECT_TRUE(html.starts_with("<!doctype html>")) << html.substr(0, 40);
  EXPECT_NE(html.find("id=\"root\""), std::string::npos);

  // Every file the document refers to is in the set...
  int references = 0;
  // Each search starts one past the last quote found, so every quoted "/assets/ occurrence is
  // visited once.
  for (std::size_t at = html.find("\"/assets/"); at != std::string::npos;
       at = html.find("\"/assets/", at + 1)) {
    // The path runs from after the opening quote to the next quote. For html `"/assets/a.js"` with
    // at 0, the closing quote is at 13, so the length is 13-0-1=12, giving "/assets/a.js".
    const std::string path = html.substr(at + 1, html.find('"', at + 1) - at - 1);
    EXPECT_NE(findPageFile(set, path), nullptr) << path;
    ++references;
  }
  EXPECT_GE(references, 2);  // at least the script and the style sheet
  // ... and every file decompresses to its recorded size.
  for (const PageFile& file : set) EXPECT_EQ(contents(file).size(), file.size) << file.path;
}

TEST(EmbeddedPageSet, RejectsAWrongSizeOrDamagedData) {
  const PageFile* document = findPageFile(embeddedPageSet(), "/index.html");
  ASSERT_NE(document, nullptr);
  // The buffer must match the recorded size exactly. One byte fewer is refused.
  std::vector<std::uint8_t> shortBuffer(document->size - 1);
  EXPECT_FALSE(decompressPageFile(*document, shortBuffer));

  std::vector<std::uint8_t> damaged(document->compressed,
                                    document->compressed + document->compressedSize);
  // Flipping bits in the middle byte and then dropping the last byte makes both the contents and
  // the length wrong.
  damaged[damaged.size() / 2] ^= 0x5A;
  damaged.resize(damaged.size() - 1);
  // broken points into damaged's storage, so it is valid only while damaged lives.
  const PageFile broken{document->path, damaged.data(), damaged.size(), document->size};
  std::vector<std::uint8_t> out(document->size);
  EXPECT_FALSE(decompressPageFile(broken, out));
  // An unknown path gives a null pointer, not an error.
  EXPECT_EQ(findPageFile(embeddedPageSet(), "/no-such-file"), nullptr);
}

}  // namespace
}  // namespace hshield::page
