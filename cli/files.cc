/*
 * These helpers cover reading inputs and placing names for the tool. inputReader ties a reader to
 * the state the regular file had when opened. readAll collects a whole input into SecureBytes
 * chunk by chunk through that reader, containerStem derives a stored name from a container path,
 * and readLine reads one password line without taking bytes past it.
 */
#include "cli/files.h"

#include <unistd.h>

#include <cerrno>

#include "engine/container.h"

namespace hshield::cli {

FdReader inputReader(const Input& in, const std::string& name,
                     std::function<void(std::size_t)> onRead) {
  FdReader reader(in.fd.get(), name, std::move(onRead));
  if (in.state) reader.holdTo(*in.state);
  return reader;
}

std::string containerStem(std::string_view containerPath) {
  std::string_view base = baseName(containerPath);
  if (const std::size_t cut = base.rfind('\\'); cut != std::string_view::npos) {
    base.remove_prefix(cut + 1);
  }
  // The size test keeps a name that is only the extension unchanged. "dir\\notes.txt.hshield"
  // becomes "notes.txt", but ".hshield" stays ".hshield" rather than becoming empty.
  if (base.size() > kExtension.size() && base.ends_with(kExtension)) {
    base.remove_suffix(kExtension.size());
  }
  return std::string(base);
}

Result<SecureBytes> readAll(const std::string& path) {
  auto in = openInput(path);
  if (!in) return std::move(in).takeError();
  SecureBytes data;
  // The size seen at open (0 for stdin) is only a reservation hint; the loop reads until a read
  // returns 0.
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
  // One trailing carriage return is dropped, so "pw\r\n" gives "pw", as does "pw\r" at the end of
  // input.
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  return line;
}

}  // namespace hshield::cli
