// Opening the tool's inputs on Windows: UTF-16 paths, binary mode, 64-bit sizes.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "cli/files.h"
#include "common/windows/wide.h"

namespace hshield::cli {
namespace {

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

Fd openForReading(const std::string& path) {
  const std::wstring wide = toWide(path);
  if (wide.empty() && !path.empty()) return Fd();  // not UTF-8: errno says so
  return Fd(_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
}

Result<Input> openInput(const std::string& path) {
  Input in;
  in.fd = path == kStdio ? Fd(_dup(0)) : openForReading(path);
  if (!in.fd) {
    Error failed = systemError(path == kStdio ? "stdin" : path);
    // Windows refuses to open a folder at all: say what it is, as the other systems do.
    if (path != kStdio && isFolder(path)) return Error{path + ": is a folder"};
    return failed;
  }
  struct _stat64 st {};
  if (_fstat64(in.fd.get(), &st) != 0) return systemError(path);
  if ((st.st_mode & _S_IFMT) == _S_IFDIR) return Error{path + ": is a folder"};
  if ((st.st_mode & _S_IFMT) == _S_IFREG) {
    in.state = FileState::capture(in.fd.get());
    if (!in.state) return systemError(path);
    in.size = in.state->size;
  }
  return in;
}

}  // namespace hshield::cli
