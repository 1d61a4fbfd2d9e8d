#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON as the formats use it. A strict RFC 8259 reader for the two JSON texts they read (the text
// block's record form and the container's metadata), and the string writer of the metadata. Only
// what those need is kept (numbers are checked, not converted). Hard limits keep hostile input
// cheap: nesting depth is bounded and the reader never recurses deeper than that.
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

// Appends `s` as a JSON string: quotes, backslash and the control characters escaped by the
// formats' table (the short forms where JSON has them, \u00XX for the rest); "/", U+007F and
// everything beyond ASCII stay as they are. `s` must be well-formed UTF-8.
void appendString(std::string& out, std::string_view s);

}  // namespace hshield::json
