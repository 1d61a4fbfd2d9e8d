// The text block reader on any bytes, and a round trip through all of its forms.
//
// Every input is first read as a block (or a record) with the fuzzing password: a success must
// give well-formed UTF-8. The seeds are blocks and records sealed with that password in a fuzzing
// build (one derivation round), so the mutations of them reach the decryption and beyond.
// Then the same bytes pick a salt, an IV (past 128 bytes the software GCM path seals and opens)
// and a text, which is sealed and must come back exactly from the block, from the record form
// and from the parts; the block with a changed tag must fail.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/hex.h"
#include "engine/text_block.h"
#include "engine/utf8.h"

namespace {

constexpr std::string_view kPassword = "pw";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void require(bool condition) {
  if (!condition) std::abort();
}

// The block's lines: the salt is line 4, the IV line 5, the payload line 7 (counting from 0).
std::vector<std::string_view> lines(std::string_view block) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t end = block.find('\n', start);
    out.push_back(block.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

void roundTrip(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // The block form needs a salt line with something on it, so the salt has at least one byte.
  auto salt =
      provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange<std::size_t>(1, 24));
  auto iv =
      provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange<std::size_t>(1, 160));
  salt.resize(std::max<std::size_t>(salt.size(), 1));
  iv.resize(std::max<std::size_t>(iv.size(), 1));
  const std::string raw = provider.ConsumeRemainingBytesAsString();

  // Ill-formed text is refused; its decoded form is what the round trip seals.
  const bool wellFormed = hshield::utf8::isWellFormed(raw);
  if (!wellFormed) require(!hshield::encryptTextWith(raw, kPassword, salt, iv).ok());
  const std::string text = wellFormed ? raw : hshield::utf8::decode(hshield::asBytes(raw));

  const auto block = hshield::encryptTextWith(text, kPassword, salt, iv);
  require(block.ok());
  // Reading drops one leading byte-order mark, as the page's decoder does.
  std::string_view expected = text;
  if (expected.starts_with(kByteOrderMark)) expected.remove_prefix(kByteOrderMark.size());

  const auto opened = hshield::decryptText(*block, kPassword);
  require(opened.ok() && *opened == expected);

  const auto parts = lines(*block);
  require(parts.size() == 9);
  const std::string saltHex = hshield::toHex(salt);
  const std::string ivHex = hshield::toHex(iv);
  const std::string_view payload = parts[7];
  require(parts[4] == "Salt: " + saltHex && parts[5] == "IV: " + ivHex);

  const auto fromParts = hshield::decryptTextParts(saltHex, ivHex, payload, kPassword);
  require(fromParts.ok() && *fromParts == expected);

  const std::string record = "{\"salt\":\"" + saltHex + "\",\"iv\":\"" + ivHex +
                             "\",\"ciphertext\":\"" + std::string(payload) + "\"}";
  const auto fromRecord = hshield::decryptText(record, kPassword);
  require(fromRecord.ok() && *fromRecord == expected);

  // The payload's last digit is in the tag: any other digit there must fail the check.
  std::string damaged = *block;
  char& digit = damaged[damaged.size() - parts[8].size() - 2];
  digit = digit == '0' ? '1' : '0';
  require(!hshield::decryptText(damaged, kPassword).ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto got = hshield::decryptText(input, kPassword); got.ok()) {
    require(hshield::utf8::isWellFormed(*got));
  }
  roundTrip(data, size);
  return 0;
}
