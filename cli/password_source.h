#pragma once

#include <optional>
#include <string>

#include "engine/result.h"
#include "engine/secure.h"

// Where the password comes from: the terminal, a file's first line, or a descriptor. Never the
// command line or the environment, where other users and logs could see it.
namespace hshield::cli {

struct PasswordSource {
  std::string file;       // --password-file
  std::optional<int> fd;  // --password-fd
};

// Reads up to the first line feed or the end; drops the line ending ("\n" or "\r\n").
Result<SecureBytes> readPasswordLine(int fd, const std::string& name);

// For encryption the terminal asks twice and shows the strength grade after the first answer.
// An empty password is refused for encryption, as the window program refuses it.
Result<SecureBytes> obtainPassword(const PasswordSource& source, bool encrypting);

}  // namespace hshield::cli
