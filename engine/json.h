#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON as the formats and the window's file bridge use it: a strict RFC 8259 reader and the
// metadata's string writer. Three kinds of text come from outside, and none of them is read into a
// tree: the text block's record form and the container's metadata need only a few top-level
// strings (objectStrings checks the whole text and keeps just those), and the window's file
// requests, which a page writes, are read one member at a time (flatObject). A hostile text costs
// memory by its nesting depth, not by its size. Nesting depth is bounded and the reader never
// recurses deeper than that. parse() keeps the whole tree (numbers are checked, not converted),
// for trusted texts only: the tests' vectors, and the bridge's replies read back by its tests.
//
// Strings come out as well-formed UTF-8. An escaped lone surrogate ("\uD800") becomes U+FFFD,
// which is what the page's engine gets when it encodes such a string as UTF-8.
namespace hshield::json {

struct Member;

struct Value {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // the string's value, or the number as written
  std::vector<Value> items;
  std::vector<Member> members;  // in document order, duplicates kept

  Value() = default;
  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;
  // A string read may be a secret (a vector's password): its buffer is wiped when the value goes,
  // parsed in full or left behind by a text that failed halfway.
  ~Value();

  // The value of the member `name`; when a name is repeated the last one counts.
  const Value* member(std::string_view name) const;
  // That member's string, or nothing when it is absent or not a string.
  std::optional<std::string_view> stringMember(std::string_view name) const;
};

struct Member {
  std::string name;
  Value value;
};

inline constexpr std::size_t kMaxDepth = 128;

// The whole text must be one JSON value with only JSON white space around it. The input must be
// UTF-8; ill-formed bytes are a syntax error.
std::optional<Value> parse(std::string_view text);

// The whole text must be one JSON object, checked as parse() checks it. Gives, for each of
// `names`, that top-level member's string; nothing when the member is absent or its last
// occurrence is not a string (as Value::stringMember). Nothing else of the text is kept.
std::optional<std::vector<std::optional<std::string>>> objectStrings(
    std::string_view text, std::initializer_list<std::string_view> names);

// A flat object read without a tree, for texts from an untrusted sender that may be large: the
// whole text must be one JSON object, checked as parse() checks it, whose member values are strings
// or numbers only (an object, array, true, false or null is refused). `member` gets each member in
// document order: its name, its kind (kString or kNumber) and its value (the string's value, or
// the number as written); it returns false to refuse the text and may move the value out. What it
// leaves of a value is wiped. One member's value is held at a time.
bool flatObject(std::string_view text,
                const std::function<bool(std::string_view, Value::Kind, std::string&)>& member);

// Appends `s` as a JSON string: quotes, backslash and the control characters escaped by the
// formats' table (the short forms where JSON has them, \u00XX for the rest); "/", U+007F and
// everything beyond ASCII stay as they are. `s` must be well-formed UTF-8.
void appendString(std::string& out, std::string_view s);

}  // namespace hshield::json
