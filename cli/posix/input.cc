// Opening the tool's inputs on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/files.h"

namespace hshield::cli {

Fd openForReading(const std::string& path) { return Fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

Result<Input> openInput(const std::string& path) {
  Input in;
  in.fd = path == kStdio ? Fd(dup(STDIN_FILENO)) : openForReading(path);
  if (!in.fd) return systemError(path == kStdio ? "stdin" : path);
  struct stat st {};
  if (fstat(in.fd.get(), &st) != 0) return systemError(path);
  if (S_ISDIR(st.st_mode)) return Error{path + ": is a folder"};
  if (S_ISREG(st.st_mode)) {
    in.state = FileState::capture(in.fd.get());
    if (!in.state) return systemError(path);
    in.size = in.state->size;
    // Only a hint for a larger readahead: a refusal changes nothing but the speed.
    (void)posix_fadvise(in.fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  return in;
}

}  // namespace hshield::cli
