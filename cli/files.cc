#include "cli/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cli/terminal.h"
#include "engine/container.h"

namespace hshield::cli {
namespace {

constexpr std::size_t kStdoutMemoryLimit = 4u << 20;

extern "C" void onTerminatingSignal(int sig) {
  removePendingFilesFromSignal();
  restoreTerminalFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void installSignalCleanup() {
  struct sigaction sa {};
  sa.sa_handler = onTerminatingSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

Result<Input> openInput(const std::string& path) {
  Input in;
  in.fd = Fd(path == kStdio ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

FdReader inputReader(const Input& in, const std::string& name,
                     std::function<void(std::size_t)> onRead) {
  FdReader reader(in.fd.get(), name, std::move(onRead));
  reader.lendRegularFile();
  if (in.state) reader.holdTo(*in.state);
  return reader;
}

Result<void> HeldOutput::write(ByteView data) {
  if (!file_ && memory_.size() + data.size() <= kStdoutMemoryLimit) {
    memory_.insert(memory_.end(), data.begin(), data.end());
    return {};
  }
  if (!file_) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (!unnamedFilesRefusedForTests())
      file_ = Fd(open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // Where TMPDIR cannot hold an unnamed file, anonymous memory (swappable) holds it.
    if (!file_) file_ = Fd(memfd_create("hshield-held", MFD_CLOEXEC));
    if (!file_) return systemError(dir);
    if (auto r = FdWriter(file_.get(), dir).write(memory_); !r) return r;
    memory_.clear();
    memory_.shrink_to_fit();
  }
  return FdWriter(file_.get(), "temporary file").write(data);
}

Result<void> HeldOutput::copyTo(int fd, const std::string& name) {
  FdWriter out(fd, name);
  if (!file_) return out.write(memory_);
  if (lseek(file_.get(), 0, SEEK_SET) != 0) return systemError("temporary file");
  SecureBytes buf(kChunkSize);
  FdReader in(file_.get(), "temporary file");
  for (;;) {
    auto n = in.read(buf);
    if (!n) return std::move(n).takeError();
    if (*n == 0) return {};
    if (auto r = out.write(ByteView(buf).first(*n)); !r) return r;
  }
}

Result<SecureBytes> readAll(const std::string& path) {
  auto in = openInput(path);
  if (!in) return std::move(in).takeError();
  SecureBytes data;
  data.reserve(static_cast<std::size_t>(in->size));
  FdReader reader = inputReader(*in, path == kStdio ? "stdin" : path);
  SecureBytes buf(kChunkSize);
  for (;;) {
    auto n = reader.read(buf);
    if (!n) return std::move(n).takeError();
    if (*n == 0) return data;
    data.insert(data.end(), buf.begin(), buf.begin() + static_cast<long>(*n));
  }
}

Line readLine(int fd) {
  Line line;
  line.text.reserve(256);
  // One byte at a time, so that nothing after the line is taken from a shared descriptor.
  for (;;) {
    std::uint8_t c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      line.error = errno;
      break;
    }
    if (n == 0) break;
    line.nothing = false;
    if (c == '\n') break;
    line.text.push_back(c);
  }
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  return line;
}

}  // namespace hshield::cli
