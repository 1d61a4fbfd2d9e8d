// The JSON readers: they never crash, never recurse past their limit, every string they return
// is well-formed UTF-8, and the reader that keeps only top-level strings (the one the record and
// the metadata go through) agrees with the whole tree on every text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"
#include "engine/utf8.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check(const hshield::json::Value& v) {
  require(hshield::utf8::isWellFormed(v.text));
  for (const auto& item : v.items) check(item);
  for (const auto& m : v.members) {
    require(hshield::utf8::isWellFormed(m.name));
    check(m.value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = hshield::json::parse(text);
  if (tree) check(*tree);

  constexpr std::string_view kNames[] = {"name", "type", "salt", "iv", "ciphertext"};
  const auto strings =
      hshield::json::objectStrings(text, {kNames[0], kNames[1], kNames[2], kNames[3], kNames[4]});
  require(strings.has_value() == (tree && tree->kind == hshield::json::Value::Kind::kObject));
  if (!strings) return 0;
  require(strings->size() == std::size(kNames));
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    const auto expected = tree->stringMember(kNames[i]);
    const auto& got = (*strings)[i];
    require(got.has_value() == expected.has_value());
    if (got) require(*got == *expected && hshield::utf8::isWellFormed(*got));
  }
  return 0;
}
