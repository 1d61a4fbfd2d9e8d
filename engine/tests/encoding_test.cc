// UTF-8 decoding, UTF-16 counting, the white-space set and the JSON reader.
#include <gtest/gtest.h>

#include "engine/json.h"
#include "engine/utf8.h"
#include "engine/whitespace.h"

namespace hshield {
namespace {

// Runs the engine's byte decoder on a string's bytes, so cases can be written as string literals.
std::string decodeText(std::string_view bytes) { return utf8::decode(asBytes(bytes)); }

TEST(Utf8, DecodeReplacesEachMaximalSubpartOnce) {
  // r is the three-byte sequence that the cases expect the decoder to emit for each rejected
  // subpart.
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string_view in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"\xEF\xBB\xBF"
       "bom",
       "bom"},                                       // leading mark removed
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},            // only a leading one
      {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},  // only one
      {"\x80", r},                                   // lone continuation
      {"\xE2\x82", r},                               // truncated at the end: one subpart
      {"\xE2\x82x", r + "x"},                        // the breaking byte starts anew
      {"\xF0\x80\x80", r + r + r},                   // overlong lead: each byte alone
      {"\xED\xA0\x80", r + r + r},                   // encoded surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},           // above U+10FFFF
      {"\xF0\x9F\x98", r},                           // three of four bytes
      {"\xC0\xAF", r + r},                           // never-valid lead
      {"\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},      // U+1F642 intact
  };
  // Each case also checks that decode's output is well-formed, so no input can make it emit bytes
  // that isWellFormed would reject.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(decodeText(c.in), c.out);
    EXPECT_TRUE(utf8::isWellFormed(decodeText(c.in)));
  }
}

TEST(Utf8, CountsUtf16Units) {
  EXPECT_EQ(utf8::utf16Length(""), 0u);
  EXPECT_EQ(utf8::utf16Length("abc"), 3u);
  EXPECT_EQ(utf8::utf16Length("\xC3\xA9"), 1u);          // é
  EXPECT_EQ(utf8::utf16Length("\xE2\x82\xAC"), 1u);      // €
  EXPECT_EQ(utf8::utf16Length("\xF0\x9F\x99\x82"), 2u);  // above U+FFFF
  // isWellFormed rejects the same sequence that decode turns into three replacements, so
  // validation and decoding agree on it.
  EXPECT_FALSE(utf8::isWellFormed("\xED\xA0\x80"));
}

TEST(WhiteSpace, TrimsExactlyTheFormatSet) {
  // Leading and trailing runs are stripped in one call, while the space inside "x y" is kept.
  EXPECT_EQ(trim(" \t\xC2\xA0x y\xE3\x80\x80\xEF\xBB\xBF\xE2\x80\xA8"), "x y");
  EXPECT_EQ(trim("\xC2\x85x"), "\xC2\x85x");          // U+0085 is not white space
  EXPECT_EQ(trim("x\xE2\x80\x8B"), "x\xE2\x80\x8B");  // nor is U+200B
  // A string made only of white space trims to empty.
  EXPECT_EQ(trim(" \r\n "), "");
}

// Each text must parse or fail as a whole. The failing cases cover empty input, trailing commas,
// leading zeros, incomplete numbers, bad escapes, raw control characters, ill-formed bytes,
// trailing content and non-string keys.
TEST(Json, AcceptsAndRejectsByRfc8259) {
  const struct {
    std::string_view text;
    bool ok;
  } cases[] = {
      {R"({"a":[1,-0.5e+3,true,false,null,{}],"b":""})", true},
      {" \t\r\n[] \n", true},
      {R"("\u00e9\/\b\f\n\r\t")", true},
      {"0", true},
      {"", false},
      {"{", false},
      {"[1,]", false},
      {R"({"a":1,})", false},
      {"01", false},
      {"1.", false},
      {"-", false},
      {"1e", false},
      {".5", false},
      {"+1", false},
      {"NaN", false},
      {"tru", false},
      {"'a'", false},
      {R"("\x")", false},
      {R"("\u12")", false},
      {"\"a\nb\"", false},  // raw control character
      {"\"\xFF\"", false},  // ill-formed UTF-8
      {"{} {}", false},
      {"\xC2\xA0{}", false},  // only JSON's four white-space characters
      {R"({1:2})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // Only whether parsing succeeds is checked here; the values it produces are checked in the
    // tests below.
    EXPECT_EQ(json::parse(c.text).has_value(), c.ok);
  }
}

TEST(Json, StringsDecodeEscapesAndLoneSurrogates) {
  // In order, the items are a surrogate pair, a lone high surrogate, a lone low one before x, a
  // high surrogate followed by a non-low escape, and a plain escape.
  const auto v = json::parse(R"(["\ud83d\ude42","\ud800","\udc00x","\ud800\u0041","sal\u0074"])");
  ASSERT_TRUE(v.has_value());
  // The pair joins into one four-byte character. Each unpaired half becomes a single replacement,
  // and in item 3 the escape that follows is kept as its own character.
  EXPECT_EQ(v->items[0].text, "\xF0\x9F\x99\x82");
  EXPECT_EQ(v->items[1].text, "\xEF\xBF\xBD");
  EXPECT_EQ(v->items[2].text, "\xEF\xBF\xBDx");
  EXPECT_EQ(v->items[3].text,
            "\xEF\xBF\xBD"
            "A");
  EXPECT_EQ(v->items[4].text, "salt");
}

TEST(Json, LastDuplicateMemberWins) {
  const auto v = json::parse(R"({"k":"first","k":2,"k":"last"})");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->stringMember("k"), "last");
  const auto w = json::parse(R"({"k":"first","k":2})");
  // When the last duplicate is a number, stringMember gives nothing; it does not fall back to an
  // earlier string.
  EXPECT_FALSE(w->stringMember("k").has_value());
}

// The reader the formats use keeps only named top-level strings; it must accept, reject and pick
// exactly as the whole tree does.
TEST(Json, ObjectStringsAgreeWithTheTree) {
  // The texts cover a same-named key nested deeper (which must not count), duplicates, escapes,
  // errors inside skipped values, trailing content, and tops that are not objects.
  const std::string_view texts[] = {
      R"({"k":"v","x":[1,{"k":"inner"},"s"]})",
      R"({"k":"first","k":2,"k":"last"})",
      R"({"k":"first","k":2})",
      R"({"x":{"k":"nested only"}})",
      R"({"k":"\ud83d\ude42\n\u0041"})",
      R"({"k":"v","x":[1,]})",
      R"({"k":"v","x":"\q"})",
      R"({"k":"v"} x)",
      R"(["k","v"])",
      R"("k")",
      "{\"k\":\"v\",\"x\":\"\xFF\"}",
      "{\"k\":\"v\",\"x\":\"a\nb\"}",
  };
  for (const std::string_view text : texts) {
    SCOPED_TRACE(std::string(text));
    const auto tree = json::parse(text);
    const auto strings = json::objectStrings(text, {"k", "absent"});
    const bool isObject = tree && tree->kind == json::Value::Kind::kObject;
    // objectStrings must succeed exactly when the whole tree parses as an object, so a non-object
    // top or an error anywhere gives nothing.
    ASSERT_EQ(strings.has_value(), isObject);
    if (!isObject) continue;
    // The result slots follow the order of the requested names, and "absent" never appears in any
    // text.
    EXPECT_EQ((*strings)[0], tree->stringMember("k"));
    EXPECT_FALSE((*strings)[1].has_value());
  }
  // The enclosing object adds one level to kMaxDepth arrays, which makes the value one past the
  // limit; the string reader must refuse it just as parse does.
  const std::string tooDeep = "{\"k\":\"v\",\"x\":" + std::string(json::kMaxDepth, '[') +
                              std::string(json::kMaxDepth, ']') + "}";
  EXPECT_FALSE(json::objectStrings(tooDeep, {"k"}).has_value());
}

TEST(Json, NestingIsBounded) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  // Exactly kMaxDepth levels parse and one more fails; a long run that is never closed fails as
  // well.
  EXPECT_TRUE(json::parse(nested(json::kMaxDepth)).has_value());
  EXPECT_FALSE(json::parse(nested(json::kMaxDepth + 1)).has_value());
  EXPECT_FALSE(json::parse(std::string(100000, '[')).has_value());
}

}  // namespace
}  // namespace hshield
