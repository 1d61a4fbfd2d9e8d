// The JSON reader: never crashes, never recurses past its limit, and every string it returns is
// well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/json.h"
#include "engine/utf8.h"

namespace {
void check(const hshield::json::Value& v) {
  if (!hshield::utf8::isWellFormed(v.text)) std::abort();
  for (const auto& item : v.items) check(item);
  for (const auto& m : v.members) {
    if (!hshield::utf8::isWellFormed(m.name)) std::abort();
    check(m.value);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto v = hshield::json::parse({reinterpret_cast<const char*>(data), size});
  if (v) check(*v);
  return 0;
}
