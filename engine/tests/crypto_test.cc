// Key derivation, AES-GCM (including IVs beyond OpenSSL's streaming limit) and the text block's
// own encryption side; decryption is covered by the golden vectors.
#include <gtest/gtest.h>

#include "engine/aead.h"
#include "engine/hex.h"
#include "engine/kdf.h"
#include "engine/messages.h"
#include "engine/password.h"
#include "engine/text_block.h"

namespace hshield {
namespace {

// Derives one key from fixed inputs with a single iteration, so each test that needs a key gets
// the same one quickly. EXPECT_TRUE is used instead of ASSERT_TRUE because gtest's ASSERT macros
// can only be used in functions that return void.
Key fixedKey() {
  auto k = deriveKey("pw", asBytes("salt"), 1);
  EXPECT_TRUE(k.ok());
  return std::move(k).value();
}

TEST(Kdf, MatchesTheStandardCheckValue) {
  auto key = deriveKey("password", asBytes("salt"), 1);
  ASSERT_TRUE(key.ok());
  // All Key::kSize bytes are compared as hex against a fixed digest, so any change to the hash,
  // the salt handling or the iteration count fails here.
  EXPECT_EQ(toHex({key->data(), Key::kSize}),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  EXPECT_TRUE(deriveKey("", {}, 1).ok());  // empty password and empty salt are allowed
}

TEST(Gcm, SoftwarePathAgreesWithOpenSsl) {
  const Key key = fixedKey();
  const Bytes plain(100, 0x5A);
  // The IV lengths are one byte, the usual 12, one past that, and two much longer ones. Each IV is
  // filled with its own length so the cases differ, and the two seal paths must give identical
  // bytes for every one.
  for (const std::size_t ivLen : {1u, 12u, 13u, 60u, 128u}) {
    SCOPED_TRACE(ivLen);
    const Bytes iv(ivLen, static_cast<std::uint8_t>(ivLen));
    auto viaSsl = gcmSeal(key, iv, plain);
    auto viaSoft = detail::softwareGcmSeal(key, iv, plain);
    ASSERT_TRUE(viaSsl.ok() && viaSoft.ok());
    EXPECT_EQ(*viaSsl, *viaSoft);
  }
}

TEST(Gcm, LongIvsRoundTripAndFailClosed) {
  const Key key = fixedKey();
  const Bytes iv(300, 7);
  const Bytes plain = {1, 2, 3, 4, 5};
  auto sealed = gcmSeal(key, iv, plain);
  ASSERT_TRUE(sealed.ok());
  auto opened = gcmOpen(key, iv, *sealed);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(Bytes(opened->begin(), opened->end()), plain);
  Bytes damaged = *sealed;
  // Flipping a single bit of the last sealed byte must make opening fail instead of returning
  // altered plaintext.
  damaged.back() ^= 1;
  EXPECT_FALSE(gcmOpen(key, iv, damaged).ok());
}

TEST(Gcm, RefusesEmptyIvAndShortInput) {
  const Key key = fixedKey();
  const Bytes iv(12, 0);
  auto sealed = gcmSeal(key, iv, {});
  ASSERT_TRUE(sealed.ok());
  // With empty plaintext the sealed output is exactly the tag, and that output still opens.
  EXPECT_EQ(sealed->size(), kTagSize);
  EXPECT_TRUE(gcmOpen(key, iv, *sealed).ok());
  // Both an empty IV and an input one byte shorter than a tag must be refused.
  EXPECT_FALSE(gcmOpen(key, {}, *sealed).ok());
  EXPECT_FALSE(gcmOpen(key, iv, ByteView(*sealed).first(kTagSize - 1)).ok());
}

TEST(TextBlock, EncryptsToTheNineLineFormAndBack) {
  for (const std::string_view plain :
       {std::string_view(""), std::string_view("Grüße, 世界 🙂"),
        std::string_view("a\nb\r\nc")}) {
    SCOPED_TRACE(std::string(plain));
    // The same non-ASCII password with a trailing space is used for encryption and decryption.
    auto block = encryptText(plain, "pässword ");
    ASSERT_TRUE(block.ok()) << block.error();
    std::vector<std::string> lines;
    // Splits on '\n' and keeps the piece after the last newline: when find returns npos, substr
    // takes the rest, so "a\nb" gives "a" and "b". A trailing newline would add a tenth, empty
    // piece, so the count of nine also rules one out.
    for (std::size_t start = 0;;) {
      const auto end = block->find('\n', start);
      lines.push_back(block->substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], kBeginLine);
    EXPECT_EQ(lines[1], "Version: 1.0");
    EXPECT_EQ(lines[2], "Algorithm: AES-GCM-256");
    EXPECT_EQ(lines[3], "KDF: PBKDF2-HMAC-SHA256 (100000 iter)");
    EXPECT_EQ(lines[4].size(), 6u + 32u);
    EXPECT_EQ(lines[5].size(), 4u + 24u);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7].size(), 2 * (plain.size() + kTagSize));
    EXPECT_EQ(lines[8], kEndLine);
    auto back = decryptText(*block, "pässword ");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, plain);
  }
}

TEST(TextBlock, FreshSaltAndIvEachTime) {
  auto a = encryptText("same", "pw");
  auto b = encryptText("same", "pw");
  ASSERT_TRUE(a.ok() && b.ok());
  // Compares everything before the first blank line, so two encryptions of the same text with the
  // same password must differ in their header.
  EXPECT_NE(a->substr(0, a->find("\n\n")), b->substr(0, b->find("\n\n")));
}

TEST(TextBlock, RefusesIllFormedUtf8Text) {
  EXPECT_EQ(encryptText("bad \xFF", "pw").error(), msg::kTextNotUtf8);
  EXPECT_EQ(encryptText("ok", "bad \xED\xA0\x80").error(), msg::kPasswordNotUtf8);
  // "anything" is not a block, yet the password error is what comes back, so the password is
  // checked before the input is parsed.
  EXPECT_EQ(decryptText("anything", "\xC0").error(), msg::kPasswordNotUtf8);
}

TEST(TextBlock, IllFormedInputIsReadWithReplacementCharacters) {
  // Junk bytes before the block are read as U+FFFD, the way the page reads a text file.
  auto block = encryptText("hi", "pw");
  ASSERT_TRUE(block.ok());
  // An ill-formed prefix and a junk line before the block must not stop the block from being found
  // and opened.
  auto back = decryptText("\xFF\xFE junk\n" + *block, "pw");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, "hi");
}

TEST(Password, GeneratesSixteenCharactersOfTheAlphabet) {
  auto a = generatePassword();
  auto b = generatePassword();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->size(), kGeneratedLength);
  // Every character must come from kPasswordAlphabet, two successive calls must differ, and the
  // result must score at least 2.
  EXPECT_EQ(a->find_first_not_of(kPasswordAlphabet), std::string::npos);
  EXPECT_NE(*a, *b);
  EXPECT_GE(assessPassword(*a).score, 2);
}

}  // namespace
}  // namespace hshield
