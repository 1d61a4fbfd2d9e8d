#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace hshield {

// What went wrong, for callers that answer differently by cause (the window's page, the file
// jobs); the message stays what a person reads.
enum class ErrorKind : std::uint8_t {
  kRefused,   // input the engine will not take (a text, a name, a password): the message says why
  kTooSmall,  // a container: too small to be one
  kNotContainer,        // a container: not our signature
  kUnsupportedVersion,  // a container: a version this program does not read (Error::version says
                        // which)
  kWrongPassword,       // a container: a wrong password, or damaged
  kRead,                // a source could not be read, or changed while it was read
  kWrite,               // a result could not be written, synced or named
  kExists,              // the name is taken, and is not replaced
  kCancelled,           // stopped on request
};

// A failure: one of the fixed messages of messages.h, or a system's own description.
struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::kRefused;
  std::uint32_t version = 0;  // with kUnsupportedVersion
};

inline Error makeError(std::string_view message, ErrorKind kind = ErrorKind::kRefused) {
  return Error{std::string(message), kind};
}

// The outcome of an engine operation: a value or exactly one failure.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }

  const std::string& error() const { return std::get<1>(v_).message; }
  const Error& failure() const { return std::get<1>(v_); }
  Error takeError() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_.message; }
  const Error& failure() const { return error_; }
  Error takeError() && { return std::move(error_); }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace hshield
