/*
 * Turns the page's JSON text into a Request in two passes. Members::read accepts only a flat
 * object whose member names are in kNames, each at most once, and moves each value into a fixed
 * array of Members that wipe themselves on destruction. readRequest then finds the op's form in
 * kForms, requires exactly that form's members with their JSON kinds, and converts and checks the
 * numbers, the chooser kind, the job id and the handle. Any breach gives an Error whose message is
 * for the page.
 */
#include "bridge/request.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>

#include "engine/json.h"
#include "engine/secure.h"

namespace hshield::bridge {
namespace {

using Kind = json::Value::Kind;

struct Field {
  std::string_view name;
  Kind kind;
  bool optional = false;
};

struct OpForm {
  std::string_view name;
  Op op;
  std::initializer_list<Field> fields;  // besides "op"
};

// Each form lists its members besides "op"; of them, only "accept" is optional.
const OpForm kForms[] = {
    {"choose", Op::kChoose, {{"accept", Kind::kString, true}}},
    {"matchDrop",
     Op::kMatchDrop,
     {{"name", Kind::kString}, {"size", Kind::kNumber}, {"lastModified", Kind::kNumber}}},
    {"launchFile", Op::kLaunchFile, {}},
    {"encrypt",
     Op::kEncrypt,
     {{"job", Kind::kString}, {"file", Kind::kString}, {"password", Kind::kString}}},
    {"decrypt",
     Op::kDecrypt,
     {{"job", Kind::kString}, {"file", Kind::kString}, {"password", Kind::kString}}},
    {"progress", Op::kProgress, {{"job", Kind::kString}}},
    {"cancel", Op::kCancel, {{"job", Kind::kString}}},
    {"save", Op::kSave, {{"result", Kind::kString}}},
    {"release", Op::kRelease, {{"handle", Kind::kString}}},
};

// A job id is 1 to 64 ASCII letters, digits, '_' or '-': "job-1" passes, while "" and "job 1"
// fail.
bool isJobId(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (const char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A JSON number that is a whole number from 0 to 2^53 (exactly representable in the page).
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
  std::uint64_t value = 0;
  // from_chars takes no sign or space and sets ec on overflow; text such as "1.0" or "1e3" stops
  // early and fails the end check.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 2^53 itself, 9007199254740992, is accepted; one more is refused.
  if (ec != std::errc() || end != text.data() + text.size() || value > (1ull << 53)) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> anyNumber(const std::string& text) {
  char* end = nullptr;
  // strtod must use the whole text, and infinities and NaN are refused, so "1e999" fails.
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Every member name any op has: nothing else is kept while the text is read.
constexpr std::string_view kNames[] = {"op",     "job",  "file", "password",     "result",
                                       "handle", "name", "size", "lastModified", "accept"};

// A member as read, wiped when it goes (the password is one).
struct Member {
  std::string_view name;  // one of kNames
  Kind kind = Kind::kString;
  std::string value;
  Member() = default;
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;
  // Runs for every slot of the array, the unused ones with their empty values included.
  ~Member() { wipe(value); }
};

class Members {
 public:
  // The text's members, or the reason it is refused.
  std::optional<std::string> read(std::string_view text) {
    std::optional<std::string> refusal;
    const bool ok =
        json::flatObject(text, [&](std::string_view name, Kind kind, std::string& value) {
          const auto known = std::find(std::begin(kNames), std::end(kNames), name);
          if (known == std::end(kNames)) {
            refusal = "unexpected member";
            return false;
          }
          if (find(name) != nullptr) {
            refusal = "repeated member \"" + std::string(name) + "\"";
            return false;
          }
          // count_ cannot pass the array's size: every name is from kNames and repeats are
          // refused, so at most ten members are stored.
          Member& m = members_[count_++];
          m.name = *known;
          m.kind = kind;
          m.value = std::move(value);  // the string's own buffer: no copy
          return true;
        });
    if (ok) return std::nullopt;
    // With no refusal set, the JSON reader itself refused the text: not an object, nested, or
    // malformed.
    return refusal ? *refusal
                   : std::string("a request is one flat JSON object of strings and numbers");
  }
  const Member* find(std::string_view name) const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (members_[i].name == name) return &members_[i];
    }
    return nullptr;
  }
  std::span<const Member> all() const { return {members_.data(), count_}; }

 private:
  std::array<Member, std::size(kNames)> members_;
  std::size_t count_ = 0;
};

Result<Request> readRequest(const Members& members) {
  const auto refuse = [](std::string why) { return Error{std::move(why)}; };
  const Member* op = members.find("op");
  if (op == nullptr || op->kind != Kind::kString) return refuse("a request needs a string \"op\"");
  const OpForm* form = nullptr;
  for (const auto& f : kForms) {
    // The names in kForms are distinct, so at most one form matches.
    if (f.name == op->value) form = &f;
  }
  if (form == nullptr) return refuse("unknown op");

  // Only the op's own members, each of its type.
  for (const Member& member : members.all()) {
    // A member stands only as "op" or as a field of this form of the same kind:
    // {"op":"progress","file":…} is refused as unexpected in progress.
    bool known = member.name == "op";
    for (const auto& field : form->fields) {
      if (field.name != member.name) continue;
      if (member.kind != field.kind) {
        return refuse("wrong type of \"" + std::string(member.name) + "\"");
      }
      known = true;
    }
    if (!known) return refuse("unexpected member in " + std::string(form->name));
  }
  for (const auto& field : form->fields) {
    if (!field.optional && members.find(field.name) == nullptr) {
      return refuse("missing \"" + std::string(field.name) + "\"");
    }
  }

  Request r;
  r.op = form->op;
  const auto text = [&](std::string_view name) -> const std::string& {
    // Called only for names known to be present: a required field, or one find has just checked.
    return members.find(name)->value;
  };
  switch (r.op) {
    case Op::kMatchDrop: {
      r.name = text("name");
      const auto size = wholeNumber(text("size"));
      const auto modified = anyNumber(text("lastModified"));
      // A size that is fractional, negative or beyond 2^53 is refused; lastModified may be any
      // finite number.
      if (!size || !modified) return refuse("matchDrop needs a size and a time");
      r.size = *size;
      r.lastModified = *modified;
      break;
    }
    case Op::kEncrypt:
    case Op::kDecrypt: {
      r.handle = text("file");
      const std::string& password = text("password");
      // The password is copied into the request's SecureBytes; the Member holding its text is
      // wiped when Members goes.
      r.password.assign(password.begin(), password.end());
      break;
    }
    case Op::kChoose:
      // A closed set: the page names what the chooser is for, never a pattern or a path.
      if (members.find("accept") != nullptr) {
        const std::string& accept = text("accept");
        if (accept == "image") {
          r.accept = ChooserKind::kImage;
        } else if (accept == "container") {
          r.accept = ChooserKind::kContainer;
        } else {
          return refuse("\"accept\" is \"image\" or \"container\"");
        }
      }
      break;
    case Op::kSave:
      r.handle = text("result");
      break;
    case Op::kRelease:
      r.handle = text("handle");
      break;
    default:
      break;
  }
  // Every form with "job" requires it, so this checks the id for encrypt, decrypt, progress and
  // cancel.
  if (members.find("job") != nullptr) {
    r.job = text("job");
    if (!isJobId(r.job)) return refuse("a job id is 1 to 64 of A-Z a-z 0-9 _ -");
  }
  if (!r.handle.empty() || members.find("file") || members.find("result") ||
      members.find("handle")) {
    // Only the shape is checked here: 32 lowercase hex digits, the form newHandle gives.
    if (!isHandle(r.handle)) return refuse("unknown handle");
  }
  return r;
}

}  // namespace

bool isHandle(std::string_view s) {
  if (s.size() != 32) return false;
  for (const char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

Result<Request> parseRequest(std::string_view text) {
  // Refused on length before any parsing, so an oversized text is never read into Members.
  if (text.size() > kMaxRequestSize) return Error{"request too long"};
  Members members;
  // read returns a reason only when it refuses the text.
  if (auto refusal = members.read(text)) return Error{std::move(*refusal)};
  return readRequest(members);
}

}  // namespace hshield::bridge
