#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/files.h"
#include "engine/result.h"
#include "engine/secure.h"
#include "engine/stream.h"

// File handling of the tool beyond common/files.h: stdin and stdout, output held back until it is
// verified, password lines.
namespace hshield::cli {

// The path that stands for stdin or stdout.
inline constexpr std::string_view kStdio = "-";

// Removes named temporary files and restores the terminal when SIGINT or SIGTERM arrives, then
// lets the signal end the process as it would have.
void installSignalCleanup();

// An input ("-" is stdin) as opened: a regular file also with its size and its state then, to
// which its reader is held.
struct Input {
  Fd fd;
  std::uint64_t size = 0;
  std::optional<FileState> state;  // regular files only
};
Result<Input> openInput(const std::string& path);

// A reader of `in` that lends a regular file's bytes and fails when the file changes while it
// is read (see FdReader::holdTo).
FdReader inputReader(const Input& in, const std::string& name,
                     std::function<void(std::size_t)> onRead = {});

// The whole of an input ("-" is stdin).
Result<SecureBytes> readAll(const std::string& path);

// Keeps small outputs in memory and moves larger ones to an unnamed temporary file (O_TMPFILE in
// TMPDIR, or anonymous memory where TMPDIR refuses it), so that a decryption can be verified
// completely before anything is written to its destination.
class HeldOutput final : public Writer {
 public:
  Result<void> write(ByteView data) override;
  // `name` names `fd` in messages.
  Result<void> copyTo(int fd, const std::string& name = "stdout");

 private:
  SecureBytes memory_;
  Fd file_;
};

// One line from a descriptor, up to the first line feed or the end, without its line ending
// ("\n" or "\r\n"). `nothing` tells that not even a line feed came; `error` is the errno of a
// failed read (the line then holds what came before it).
struct Line {
  SecureBytes text;
  bool nothing = true;
  int error = 0;
};
Line readLine(int fd);

}  // namespace hshield::cli
