/*
 * Builds every reply as one JSON object through the Object builder, which writes members in call
 * order and escapes names and string values through json::appendString. A nested object is closed
 * first and then inserted with raw. Error kinds are mapped to the names the page tells apart, and
 * a cancellation becomes a plain {"cancelled":true} rather than an error.
 */
#include "bridge/replies.h"

#include "engine/json.h"

namespace hshield::bridge::replies {
namespace {

// One JSON object, member by member.
class Object {
 public:
  Object& string(std::string_view name, std::string_view value) {
    key(name);
    json::appendString(out_, value);
    return *this;
  }
  Object& number(std::string_view name, std::int64_t value) {
    key(name);
    out_ += std::to_string(value);
    return *this;
  }
  Object& boolean(std::string_view name, bool value) {
    key(name);
    out_ += value ? "true" : "false";
    return *this;
  }
  // `value` is JSON already.
  Object& raw(std::string_view name, std::string_view value) {
    key(name);
    out_ += value;
    return *this;
  }
  // Returns a copy with the closing brace; the builder itself is left unchanged.
  std::string close() { return out_ + "}"; }

 private:
  void key(std::string_view name) {
    // out_ is just "{" before the first member, so commas go only between members, as in
    // {"a":1,"b":2}.
    out_ += out_.size() == 1 ? "" : ",";
    json::appendString(out_, name);
    out_ += ':';
  }
  std::string out_ = "{";
};

std::int64_t milliseconds(const struct timespec& t) {
  // Whole milliseconds with the rest truncated: 12 s and 999999999 ns give 12999.
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::int64_t count(std::uint64_t n) { return static_cast<std::int64_t>(n); }

// How the page tells failures apart; the message is for the person.
std::string_view kindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kRefused:
      return "refused";
    case ErrorKind::kTooSmall:
      return "tooSmall";
    case ErrorKind::kNotContainer:
      return "notContainer";
    case ErrorKind::kUnsupportedVersion:
      return "unsupportedVersion";
    case ErrorKind::kWrongPassword:
      return "wrongPassword";
    case ErrorKind::kRead:
      return "read";
    case ErrorKind::kCancelled:  // answered as cancelled() before this
    case ErrorKind::kExists:     // the bridge's names never replace anything: it numbers them
    case ErrorKind::kWrite:
      break;
  }
  // Every kind without a name of its own, and any value outside the enum, is reported as "write".
  return "write";
}

std::string error(std::string_view kind, std::string_view message) {
  // For busy, for example, this gives {"error":{"kind":"busy","message":"…"}}.
  return Object()
      .raw("error", Object().string("kind", kind).string("message", message).close())
      .close();
}

}  // namespace

std::string file(const std::string& handle, const SourceFile& source) {
  const std::string ref = Object()
                              .string("handle", handle)
                              .string("name", source.name)
                              .number("size", count(source.state.size))
                              .string("type", source.type)
                              .number("lastModified", milliseconds(source.state.modified))
                              .boolean("container", source.container)
                              .close();
  // The FileRef is nested, as in
  // {"file":{"handle":…,"name":"a.bin","size":3,"type":"","lastModified":…,"container":false}}.
  return Object().raw("file", ref).close();
}

std::string noFile() { return Object().raw("file", "null").close(); }

std::string result(const std::string& handle, const ResultFile& result) {
  const std::string ref = Object()
                              .string("handle", handle)
                              .string("name", result.name)
                              .number("size", count(result.size))
                              .string("type", result.type)
                              .close();
  // Like file() but with no lastModified or container, since a result is not yet a named file.
  return Object().raw("result", ref).close();
}

std::string progress(std::uint64_t done, std::uint64_t total, bool running) {
  return Object()
      .number("done", count(done))
      .number("total", count(total))
      .boolean("running", running)
      .close();
}

std::string saved(std::string_view name) { return Object().string("saved", name).close(); }

// Closing an empty builder just adds the brace, giving "{}".
std::string done() { return Object().close(); }

std::string cancelled() { return Object().boolean("cancelled", true).close(); }

std::string failure(const Error& e) {
  // Checked first, so a cancel never carries an error kind.
  if (e.kind == ErrorKind::kCancelled) return cancelled();
  Object body;
  body.string("kind", kindName(e.kind)).string("message", e.message);
  // Only this kind adds "version", the container's version taken from the error.
  if (e.kind == ErrorKind::kUnsupportedVersion) body.number("version", e.version);
  return Object().raw("error", body.close()).close();
}

std::string badRequest(std::string_view message) { return error("badRequest", message); }

std::string busy(std::string_view message) { return error("busy", message); }

}  // namespace hshield::bridge::replies
