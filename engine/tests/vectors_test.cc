// Every golden vector of tests/vectors/, failures included, against the C++ engine.
#include <gtest/gtest.h>

#include "engine/container.h"
#include "engine/hex.h"
#include "engine/password.h"
#include "engine/text_block.h"
#include "vector_reader.h"

namespace hshield {
namespace {

using testing::text;

// Throws when the group is missing or is not an array, so a renamed group fails instead of
// silently running zero cases.
const json::Value& group(const json::Value& file, std::string_view name) {
  const json::Value* g = file.member(name);
  if (g == nullptr || g->kind != json::Value::Kind::kArray) throw std::runtime_error("no group");
  return *g;
}

// A case's id is used as the trace label for every failure inside its loop.
std::string id(const json::Value& c) { return text(*c.member("id")); }

// Checks a text-valued outcome: {"plaintext": ...} or {"error": ...}.
void expectTextOutcome(const json::Value& c, const Result<std::string>& got) {
  const json::Value& expect = *c.member("expect");
  if (const json::Value* e = expect.member("error")) {
    // ASSERT_FALSE stops before the error is compared, and the value is streamed only when the
    // call unexpectedly succeeded. The error text must then match exactly.
    ASSERT_FALSE(got.ok()) << "succeeded with: " << got.value();
    EXPECT_EQ(got.error(), text(*e));
  } else {
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), text(*expect.member("plaintext")));
  }
}

TEST(Vectors, FromHex) {
  const auto file = testing::loadVectorFile("hex.json");
  const auto& cases = group(file, "fromHex").items;
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(id(c));
    const auto got = fromHex(text(*c.member("input")));
    const json::Value& expect = *c.member("expect");
    if (const json::Value* e = expect.member("error")) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error(), text(*e));
    } else {
      ASSERT_TRUE(got.ok()) << got.error();
      // The expected bytes are stored as hex, so the result is compared by re-encoding it with
      // toHex.
      EXPECT_EQ(toHex(*got), text(*expect.member("bytesHex")));
    }
  }
}

TEST(Vectors, ToHex) {
  const auto file = testing::loadVectorFile("hex.json");
  for (const auto& c : group(file, "toHex").items) {
    SCOPED_TRACE(id(c));
    Bytes bytes;
    for (const auto& b : c.member("bytes")->items) {
      // Each byte is a JSON number, read through its text and narrowed to uint8_t.
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(b.text)));
    }
    EXPECT_EQ(toHex(bytes), text(*c.member("expect")->member("hex")));
  }
}

class TextVectors : public ::testing::TestWithParam<const char*> {};

TEST_P(TextVectors, DecryptText) {
  const auto file = testing::loadVectorFile(GetParam());
  const auto& cases = group(file, "decryptText").items;
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(id(c));
    // Each instantiated file supplies its own decryptText group, and every case goes through the
    // shared outcome check.
    expectTextOutcome(c, decryptText(text(*c.member("input")), text(*c.member("password"))));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TextVectors, ::testing::Values("text-block.json", "text-json.json"),
                         [](const auto& p) {
                           // Gives each instantiation a readable suffix: "Armored" for
                           // text-block.json and "Record" for the other file. gtest parameter
                           // names allow only letters, digits and underscores, so the file names
                           // themselves cannot be used.
                           return std::string(p.param).starts_with("text-block") ? "Armored"
                                                                                 : "Record";
                         });

TEST(Vectors, DecryptTextParts) {
  const auto file = testing::loadVectorFile("text-parts.json");
  for (const auto& c : group(file, "decryptTextParts").items) {
    SCOPED_TRACE(id(c));
    // The salt, IV and payload are passed as separate strings, with no surrounding block.
    expectTextOutcome(c, decryptTextParts(text(*c.member("salt")), text(*c.member("iv")),
                                          text(*c.member("payload")), text(*c.member("password"))));
  }
}

TEST(Vectors, DecryptFile) {
  const auto file = testing::loadVectorFile("container.json");
  const auto& cases = group(file, "decryptFile").items;
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(id(c));
    const Bytes container = testing::bytesFromHex(text(*c.member("containerHex")));
    const auto got = decryptFile(container, text(*c.member("password")));
    const json::Value& expect = *c.member("expect");
    if (const json::Value* e = expect.member("error")) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error(), text(*e));
      // Failure cases end here, so the file checks below run only for successful decryptions.
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error();
    const json::Value& f = *expect.member("file");
    EXPECT_EQ(got->info.name, text(*f.member("name")));
    EXPECT_EQ(got->info.type, text(*f.member("type")));
    // Contents are checked by size and SHA-256 instead of by stored bytes.
    EXPECT_EQ(got->contents.size(), std::stoull(f.member("size")->text));
    EXPECT_EQ(testing::sha256Hex(got->contents), text(*f.member("sha256Hex")));
  }
}

TEST(Vectors, Metadata) {
  const auto file = testing::loadVectorFile("metadata.json");
  for (const auto& c : group(file, "metadata").items) {
    SCOPED_TRACE(id(c));
    const std::string written = writeMetadata(text(*c.member("name")), text(*c.member("type")));
    const std::string expected = text(*c.member("expect")->member("json"));
    if (c.member("utf16Input") == nullptr) {
      // Cases without utf16Input must write the expected JSON byte for byte.
      EXPECT_EQ(written, expected);
      continue;
    }
    // An unpaired surrogate cannot reach this engine (its texts are UTF-8), so the page's
    // "\ud800" escape has no byte-for-byte twin here. What must hold is that both texts read
    // back as the same name and type.
    const auto mine = readMetadata(asBytes(written));
    const auto theirs = readMetadata(asBytes(expected));
    ASSERT_TRUE(mine.ok() && theirs.ok());
    EXPECT_EQ(mine->name, theirs->name);
    EXPECT_EQ(mine->type, theirs->type);
  }
}

TEST(Vectors, AssessPassword) {
  const auto file = testing::loadVectorFile("password.json");
  for (const auto& c : group(file, "assessPassword").items) {
    SCOPED_TRACE(id(c));
    const auto got = assessPassword(text(*c.member("password")));
    // The score is compared as text, because the file stores it as a JSON number whose text holds
    // the digits.
    EXPECT_EQ(std::to_string(got.score), c.member("expect")->member("score")->text);
    EXPECT_EQ(got.feedback, text(*c.member("expect")->member("feedback")));
  }
}

TEST(Vectors, GeneratePasswordFromWords) {
  const auto file = testing::loadVectorFile("password.json");
  // The file's alphabet must match the engine's before any word-to-password case is run.
  EXPECT_EQ(text(*file.member("alphabet")), kPasswordAlphabet);
  for (const auto& c : group(file, "generatePassword").items) {
    SCOPED_TRACE(id(c));
    std::uint32_t words[kGeneratedLength] = {};
    const auto& items = c.member("words")->items;
    // Each case must give exactly kGeneratedLength words, the size of the array that
    // passwordFromWords reads.
    ASSERT_EQ(items.size(), kGeneratedLength);
    for (std::size_t i = 0; i < kGeneratedLength; ++i) {
      words[i] = static_cast<std::uint32_t>(std::stoul(items[i].text));
    }
    EXPECT_EQ(passwordFromWords(words), text(*c.member("expect")->member("password")));
  }
}

}  // namespace
}  // namespace hshield
