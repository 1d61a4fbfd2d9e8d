#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/chooser.h"
#include "engine/result.h"
#include "engine/secure.h"

// The bridge's requests as the page sends them (one JSON object each), checked strictly: every op
// has its fixed members of fixed JSON types (a few of them optional), nothing more. Whatever fails
// here is answered with a badRequest error and does nothing.
namespace hshield::bridge {

enum class Op {
  kChoose,
  kMatchDrop,
  kLaunchFile,
  kEncrypt,
  kDecrypt,
  kProgress,
  kCancel,
  kSave,
  kRelease
};

struct Request {
  Op op = Op::kChoose;
  std::string job;     // encrypt, decrypt, progress, cancel
  std::string handle;  // encrypt and decrypt ("file"), save ("result"), release ("handle")
  SecureBytes password;
  // matchDrop
  std::string name;
  std::uint64_t size = 0;
  double lastModified = 0;
  // choose: what the chooser is for ("accept": "image" or "container"; absent: any file)
  ChooserKind accept = ChooserKind::kAnyFile;
};

// Longer request texts are refused before anything of them is read or copied. The password takes
// nearly all of it: at most this many bytes of JSON, so 65,000 or more characters of ASCII and
// fewer where they are escaped (control characters take six bytes each).
inline constexpr std::size_t kMaxRequestSize = 64 * 1024;

// A request, or the reason it is refused (ErrorKind::kRefused). Read without a tree: a flat
// object of strings and numbers, only the op's own members kept. The password's copies made
// while reading are wiped.
Result<Request> parseRequest(std::string_view text);

// A handle's form: 32 lowercase hexadecimal digits.
bool isHandle(std::string_view s);

}  // namespace hshield::bridge
