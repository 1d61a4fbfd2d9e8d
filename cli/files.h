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

// File handling of the tool beyond common/files.h: stdin and stdout, its naming, password lines.
namespace hshield::cli {

// The path that stands for stdin or stdout.
inline constexpr std::string_view kStdio = "-";

// An input ("-" is stdin) as opened: a regular file also with its size and its state then, to
// which its reader is held.
struct Input {
  Fd fd;
  std::uint64_t size = 0;
  std::optional<FileState> state;  // regular files only
};
Result<Input> openInput(const std::string& path);

// A file opened for reading by its path, not inherited by programs this one starts (binary on
// Windows, its path converted from UTF-8 there); empty with errno set on failure.
Fd openForReading(const std::string& path);

// A reader of `in`, held to its state when it is a regular file (see FdReader::holdTo).
FdReader inputReader(const Input& in, const std::string& name,
                     std::function<void(std::size_t)> onRead = {});

// The whole of an input ("-" is stdin).
Result<SecureBytes> readAll(const std::string& path);

// The container's own name without ".hshield": what encryption stores when reading from stdin
// into a file. Either separator ends a folder, as in a name made on Windows.
std::string containerStem(std::string_view containerPath);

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
