/*
 * Picks the password source in order of precedence: a file, then a descriptor, then a terminal
 * prompt. Only its first line is used. When encrypting from the terminal, the strength is shown
 * and the password must be typed again and match. An empty password is refused for encryption
 * only.
 */
#include "cli/password_source.h"

#include <algorithm>
#include <cerrno>

#include "cli/files.h"
#include "cli/terminal.h"
#include "engine/password.h"

namespace hshield::cli {

// errno is restored from the failed read so systemError can describe it under `name`. An empty
// source yields an empty password, and input without a line feed yields all of it.
Result<SecureBytes> readPasswordLine(int fd, const std::string& name) {
  Line line = readLine(fd);
  if (line.error != 0) {
    errno = line.error;
    return systemError(name);
  }
  return std::move(line.text);
}

Result<SecureBytes> obtainPassword(const PasswordSource& source, bool encrypting) {
  Result<SecureBytes> password = SecureBytes{};
  if (!source.file.empty()) {
    Fd fd = openForReading(source.file);
    if (!fd) return systemError(source.file);
    password = readPasswordLine(fd.get(), source.file);
  } else if (source.fd) {
    password = readPasswordLine(*source.fd, "password descriptor " + std::to_string(*source.fd));
  } else {
    password = promptPassword("Password: ");
    if (password && encrypting) {
      const auto grade = assessPassword(asText(*password));
      tellTerminal("Strength " + std::to_string(grade.score) + "/4: " + grade.feedback);
      auto again = promptPassword("Repeat password: ");
      if (!again) return std::move(again).takeError();
      // The two entries are compared byte by byte, lengths included, so a prefix does not match.
      if (!std::equal(password->begin(), password->end(), again->begin(), again->end())) {
        return Error{"the two passwords do not match"};
      }
    }
  }
  // Only encryption refuses an empty password, so a container sealed with one elsewhere can still
  // be opened.
  if (password && encrypting && password->empty()) return Error{"the password is empty"};
  return password;
}

}  // namespace hshield::cli
