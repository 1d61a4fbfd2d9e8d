#include "bridge/request.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include "engine/json.h"

namespace hshield::bridge {
namespace {

using Kind = json::Value::Kind;

struct Field {
  std::string_view name;
  Kind kind;
};

struct OpForm {
  std::string_view name;
  Op op;
  std::initializer_list<Field> fields;  // besides "op"
};

const OpForm kForms[] = {
    {"hello", Op::kHello, {}},
    {"choose", Op::kChoose, {}},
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
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > (1ull << 53)) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> anyNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Wipes every string of a parsed tree (the password is one of them).
void wipeTree(json::Value& value) {
  wipe(value.text);
  for (auto& item : value.items) wipeTree(item);
  for (auto& member : value.members) {
    wipe(member.name);
    wipeTree(member.value);
  }
}

std::variant<Request, std::string> readRequest(const json::Value& root) {
  if (root.kind != Kind::kObject) return std::string("a request is a JSON object");
  const auto op = root.stringMember("op");
  if (!op) return std::string("a request needs a string \"op\"");
  const OpForm* form = nullptr;
  for (const auto& f : kForms) {
    if (f.name == *op) form = &f;
  }
  if (form == nullptr) return std::string("unknown op");

  // Each member exactly once, and only the op's own.
  for (const auto& member : root.members) {
    std::size_t seen = 0;
    for (const auto& other : root.members) seen += other.name == member.name ? 1u : 0u;
    if (seen != 1) return "repeated member \"" + member.name + "\"";
    bool known = member.name == "op";
    for (const auto& field : form->fields) {
      if (field.name != member.name) continue;
      if (member.value.kind != field.kind) return "wrong type of \"" + member.name + "\"";
      known = true;
    }
    if (!known) return "unexpected member in " + std::string(form->name);
  }
  for (const auto& field : form->fields) {
    if (root.member(field.name) == nullptr) return "missing \"" + std::string(field.name) + "\"";
  }

  Request r;
  r.op = form->op;
  const auto text = [&](std::string_view name) { return root.member(name)->text; };
  switch (r.op) {
    case Op::kMatchDrop: {
      r.name = text("name");
      const auto size = wholeNumber(text("size"));
      const auto modified = anyNumber(text("lastModified"));
      if (!size || !modified) return std::string("matchDrop needs a size and a time");
      r.size = *size;
      r.lastModified = *modified;
      break;
    }
    case Op::kEncrypt:
    case Op::kDecrypt: {
      r.handle = text("file");
      const std::string& password = text("password");
      r.password.assign(password.begin(), password.end());
      break;
    }
    case Op::kSave:
      r.handle = text("result");
      break;
    case Op::kRelease:
      r.handle = text("handle");
      break;
    default:
      break;
  }
  if (root.member("job") != nullptr) {
    r.job = text("job");
    if (!isJobId(r.job)) return std::string("a job id is 1 to 64 of A-Z a-z 0-9 _ -");
  }
  if (!r.handle.empty() || root.member("file") || root.member("result") || root.member("handle")) {
    if (!isHandle(r.handle)) return std::string("unknown handle");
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

std::variant<Request, std::string> parseRequest(std::string_view text) {
  if (text.size() > kMaxRequestSize) return std::string("request too long");
  auto root = json::parse(text);
  if (!root) return std::string("a request is one JSON object");
  auto request = readRequest(*root);
  wipeTree(*root);
  return request;
}

}  // namespace hshield::bridge
