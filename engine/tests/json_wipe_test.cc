// Whether reading JSON leaves a secret behind in memory it gives back. This binary replaces the
// global operator new and delete: while a secret is watched, every block given back is searched
// for the start of it before it is freed. Its own executable, since no other test should run
// with these operators.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/json.h"

namespace {

const char* watched = nullptr;  // the secret's first bytes, while watched
std::size_t watchedSize = 0;
int found = 0;

// How many bytes the block at `p` really has, its slack included.
std::size_t usableSize(void* p) {
#if defined(_WIN32)
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}

void giveBack(void* p) noexcept {
  if (p != nullptr && watched != nullptr) {
    const auto* block = static_cast<const char*>(p);
    const auto* end = block + usableSize(p);
    if (std::search(block, end, watched, watched + watchedSize) != end) ++found;
  }
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { giveBack(p); }
void operator delete[](void* p) noexcept { giveBack(p); }
void operator delete(void* p, std::size_t) noexcept { giveBack(p); }
void operator delete[](void* p, std::size_t) noexcept { giveBack(p); }

namespace hshield::json {
namespace {

// Reads `text` and lets the tree go; how many blocks given back meanwhile held `secret`'s first
// eight bytes.
int blocksHoldingSecret(const std::string& text, const char* secret, bool parses) {
  found = 0;
  watched = secret;
  watchedSize = 8;
  bool parsed = false;
  {
    auto tree = parse(text);
    parsed = tree.has_value();
  }
  watched = nullptr;
  EXPECT_EQ(parsed, parses);
  return found;
}

TEST(JsonWipe, NoBlockGivenBackHoldsAParsedSecret) {
  // A password short enough to sit inside a string object, among enough members that the tree's
  // vectors move it around as they grow; a long one built piece by piece from escapes; and a text
  // that fails after the password was read.
  const std::string members = R"("a":"1","b":"2","c":"3","d":"4","e":"5","f":"6","g":"7",)";
  const struct {
    const char* what;
    std::string text;
    const char* secret;
    bool parses;
  } cases[] = {
      {"short", "{" + members + R"("password":"Zq8#kW2!pL"})", "Zq8#kW2!", true},
      {"short, first", R"({"password":"Zq8#kW2!pL",)" + members + R"("z":"0"})", "Zq8#kW2!", true},
      {"long with escapes",
       "{" + members +
           R"("password":"Zq8#kW2!\u00e9\"quoted\"\\ and a good deal more text to grow the buffer \ud83d\ude00 several times over"})",
       "Zq8#kW2!", true},
      {"broken after it", "{" + members + R"("password":"Zq8#kW2!pL","x":)", "Zq8#kW2!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(blocksHoldingSecret(c.text, c.secret, c.parses), 0);
  }
}

}  // namespace
}  // namespace hshield::json
