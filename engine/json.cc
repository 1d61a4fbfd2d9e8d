/*
 * A strict JSON reader that walks the text with a single read position, plus a string writer.
 * document builds a full Value tree, while objectStrings and flatObject walk one top-level object
 * through members and keep only what their callbacks take. value dispatches on the first character
 * to object, array, string, number or a literal. object and array add one level of depth, and
 * members and array refuse anything past kMaxDepth. A null output pointer throughout means the
 * input is checked and discarded. Each free function builds a fresh Parser, so no state carries
 * from one text to the next.
 */
#include "engine/json.h"

#include <algorithm>

#include "engine/hex.h"
#include "engine/secure.h"
#include "engine/utf8.h"

namespace hshield::json {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // Text after the value fails the check on pos_. For example "1 2" reads 1, skips the space and
  // stops at '2'.
  std::optional<Value> document() {
    Value v;
    skipSpace();
    if (!value(&v, 0)) return std::nullopt;
    skipSpace();
    if (pos_ != s_.size()) return std::nullopt;
    return v;
  }

  // There is one slot per wanted name, and names are matched linearly. The top object is depth 1,
  // as it is when document reaches it through value(…, 0).
  std::optional<std::vector<std::optional<std::string>>> objectStrings(
      std::initializer_list<std::string_view> names) {
    std::vector<std::optional<std::string>> found(names.size());
    skipSpace();
    if (atEnd() || peek() != '{') return std::nullopt;
    const bool ok = members(1, [&](std::string&& name) {
      std::size_t i = 0;
      for (const std::string_view wanted : names) {
        if (name == wanted) break;
        ++i;
      }
      if (i == names.size()) return value(nullptr, 1);
      // As with Value::stringMember, the last occurrence counts, string or not.
      found[i].reset();
      if (atEnd() || peek() != '"') return value(nullptr, 1);
      std::string text;
      if (!string(&text)) return false;
      found[i] = std::move(text);
      return true;
    });
    skipSpace();
    if (!ok || pos_ != s_.size()) return std::nullopt;
    return found;
  }

  // Only string and number values are read. For any other first character read stays false, so the
  // callback is skipped and members fails.
  bool flatObject(const std::function<bool(std::string_view, Value::Kind, std::string&)>& member) {
    skipSpace();
    if (atEnd() || peek() != '{') return false;
    const bool ok = members(1, [&](std::string&& name) {
      if (atEnd()) return false;
      std::string value;
      Value::Kind kind = Value::Kind::kString;
      bool read = false;
      if (peek() == '"') {
        read = string(&value);
      } else if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
        kind = Value::Kind::kNumber;
        read = number(&value);
      }
      const bool kept = read && member(name, kind, value);
      wipe(value);  // also what a string that failed halfway had read
      return kept;
    });
    skipSpace();
    return ok && pos_ == s_.size();
  }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }

  // Only JSON's four white-space characters are skipped. Other Unicode spaces are syntax errors.
  void skipSpace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      ++pos_;
    }
  }

  // substr is clamped at the end of the text, so a truncated "tru" compares unequal and fails
  // without moving pos_.
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // `out` null: the value is checked and nothing of it is kept.
  bool value(Value* out, std::size_t depth) {
    if (atEnd()) return false;
    // ignored absorbs the kind and boolean writes when nothing is kept, so the switch can set them
    // unconditionally.
    Value ignored;
    Value& v = out != nullptr ? *out : ignored;
    switch (peek()) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"':
        v.kind = Value::Kind::kString;
        return string(out != nullptr ? &v.text : nullptr);
      case 't':
        v.kind = Value::Kind::kBool;
        v.boolean = true;
        return literal("true");
      case 'f':
        v.kind = Value::Kind::kBool;
        return literal("false");
      case 'n':
        v.kind = Value::Kind::kNull;
        return literal("null");
      // Any other first character is tried as a number. number rejects it unless it is '-' or a
      // digit, which is also how "[1,]" fails.
      default:
        v.kind = Value::Kind::kNumber;
        return number(out != nullptr ? &v.text : nullptr);
    }
  }

  // When out is null, names are dropped and values only checked. Otherwise members are appended in
  // document order with duplicates kept.
  bool object(Value* out, std::size_t depth) {
    return members(
        depth,
        [&](std::string&& name) -> bool {
          if (out == nullptr) return value(nullptr, depth);
          Member m{std::move(name), {}};
          if (!value(&m.value, depth)) return false;
          out->members.push_back(std::move(m));
          return true;
        },
        out);
  }

  // Reads "{...}" calling `member(name)` with the read position at each member's value; the
  // callback reads the value. Names are read into one buffer when `out` keeps nothing.
  template <typename OnMember>
  bool members(std::size_t depth, OnMember&& member, Value* out = nullptr) {
    // The check comes before '{' is consumed. With kMaxDepth at 128, the 129th nested bracket
    // fails without recursing further.
    if (depth > kMaxDepth) return false;
    if (out != nullptr) out->kind = Value::Kind::kObject;
    // Every caller has already seen '{' at pos_.
    ++pos_;  // {
    skipSpace();
    if (!atEnd() && peek() == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      skipSpace();
      std::string name;
      // Names must be quoted strings. For example {"a":1,} finds '}' where a quote is required and
      // fails.
      if (atEnd() || peek() != '"' || !string(&name)) return false;
      skipSpace();
      if (atEnd() || peek() != ':') return false;
      ++pos_;
      skipSpace();
      // The callback must consume exactly one value and leave pos_ just after it.
      if (!member(std::move(name))) return false;
      skipSpace();
      if (atEnd()) return false;
      if (peek() == '}') {
        ++pos_;
        return true;
      }
      if (peek() != ',') return false;
      ++pos_;
    }
  }

  bool array(Value* out, std::size_t depth) {
    if (depth > kMaxDepth) return false;
    if (out != nullptr) out->kind = Value::Kind::kArray;
    ++pos_;  // [
    skipSpace();
    if (!atEnd() && peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (out == nullptr) {
        if (!value(nullptr, depth)) return false;
      } else {
        Value item;
        if (!value(&item, depth)) return false;
        out->items.push_back(std::move(item));
      }
      skipSpace();
      if (atEnd()) return false;
      if (peek() == ']') {
        ++pos_;
        return true;
      }
      if (peek() != ',') return false;
      ++pos_;
    }
  }

  bool digits() {
    const std::size_t start = pos_;
    while (!atEnd() && peek() >= '0' && peek() <= '9') ++pos_;
    return pos_ > start;
  }

  // Follows the JSON grammar and keeps the text as written. "-0.5e+3" is accepted, "1." and "+1"
  // fail, and "01" reads only "0", leaving "1" for the caller to reject.
  bool number(std::string* out) {
    const std::size_t start = pos_;
    if (!atEnd() && peek() == '-') ++pos_;
    if (atEnd()) return false;
    if (peek() == '0') {
      ++pos_;
    } else if (!digits()) {
      return false;
    }
    if (!atEnd() && peek() == '.') {
      ++pos_;
      if (!digits()) return false;
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++pos_;
      if (!digits()) return false;
    }
    if (out != nullptr) out->assign(s_.substr(start, pos_ - start));
    return true;
  }

  bool hex4(char32_t& unit) {
    // Fewer than four bytes left fails before anything is read. Otherwise four hex digits are
    // shifted in, so "00e9" gives 0xE9.
    if (s_.size() - pos_ < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // The bytes from the read position to the string's closing quote (or the end of the text).
  std::size_t sourceLength() const {
    // Escapes are skipped two bytes at a time so an escaped quote does not end the scan. For a\"b"
    // the result is 4, and min clamps the case where a final backslash steps past the end.
    std::size_t at = pos_;
    while (at < s_.size() && s_[at] != '"') at += s_[at] == '\\' ? 2u : 1u;
    return std::min(at, s_.size()) - pos_;
  }

  // `out` null: the string is checked and not kept.
  bool string(std::string* out) {
    const auto put = [out](std::string_view part) {
      if (out != nullptr) out->append(part);
    };
    const auto putCode = [out](char32_t cp) {
      if (out != nullptr) utf8::append(*out, cp);
    };
    // The caller leaves pos_ on the opening quote.
    ++pos_;  // opening quote
    // The decoded string is never longer than its source, and a string of more than 15 bytes
    // lives outside the string object: with room for all of it up front, its bytes are never
    // moved (neither while it grows nor when the tree around it grows), so no copy of a secret
    // is left behind in freed memory.
    if (out != nullptr) out->reserve(std::max<std::size_t>(sourceLength(), 16));
    for (;;) {
      if (atEnd()) return false;
      const char c = peek();
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Raw bytes below 0x20, such as a literal newline, must be escaped in JSON, so they fail
      // here.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        bool ill = false;
        const std::size_t start = pos_;
        // One whole UTF-8 sequence is read and copied unchanged. Ill-formed bytes fail the text,
        // which keeps the output well-formed.
        utf8::next(s_, pos_, &ill);
        if (ill) return false;
        put(s_.substr(start, pos_ - start));
        continue;
      }
      ++pos_;
      if (atEnd()) return false;
      const char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          putCode(static_cast<char32_t>(e));
          break;
        case 'b':
          put("\b");
          break;
        case 'f':
          put("\f");
          break;
        case 'n':
          put("\n");
          break;
        case 'r':
          put("\r");
          break;
        case 't':
          put("\t");
          break;
        case 'u': {
          char32_t unit = 0;
          if (!hex4(unit)) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
            // A high surrogate pairs only with an escaped low surrogate right after it.
            const std::size_t save = pos_;
            pos_ += 2;
            char32_t low = 0;
            if (!hex4(low)) return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
              putCode(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
              break;
            }
            pos_ = save;  // the next escape stands on its own
          }
          // A lone surrogate of either half, including a low one met first, becomes
          // utf8::kReplacement.
          putCode(unit >= 0xD800 && unit <= 0xDFFF ? utf8::kReplacement : unit);
          break;
        }
        // Any other escape letter, such as \x, is a syntax error.
        default:
          return false;
      }
    }
  }

  // Only a view is held, so the text must outlive the Parser.
  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

// The search runs from the back, so the last duplicate wins. For example {"a":1,"a":2} gives 2.
const Value* Value::member(std::string_view name) const {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

std::optional<std::string_view> Value::stringMember(std::string_view name) const {
  const Value* v = member(name);
  if (v == nullptr || v->kind != Kind::kString) return std::nullopt;
  // The view points into this tree's storage and is valid only while the Value lives.
  return std::string_view(v->text);
}

// The string's buffer goes to wipe before it is freed. Nested items and members run this same
// destructor when their vectors go.
Value::~Value() { wipe(text); }

std::optional<Value> parse(std::string_view text) { return Parser(text).document(); }

std::optional<std::vector<std::optional<std::string>>> objectStrings(
    std::string_view text, std::initializer_list<std::string_view> names) {
  return Parser(text).objectStrings(names);
}

bool flatObject(std::string_view text,
                const std::function<bool(std::string_view, Value::Kind, std::string&)>& member) {
  return Parser(text).flatObject(member);
}

void appendString(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          const auto byte = static_cast<std::uint8_t>(c);
          appendHex(out, ByteView(&byte, 1));
        } else {
          out += c;  // "/", U+007F and everything beyond ASCII stay as they are
        }
    }
  }
  out += '"';
}

}  // namespace hshield::json
