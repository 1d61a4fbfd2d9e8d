/*
 * Opens the files the user gives and files them under fresh random handles. openSource opens the
 * path as a regular file and captures its state. It takes a UTF-8 display name and a media type
 * from the base name, and it flags a file whose first bytes equal the container signature. Handles
 * then keeps FILE sources shared and RESULT files owned, and newHandle draws hex handles that
 * neither map uses.
 */
#include "bridge/handles.h"

#include <array>

#include "bridge/system.h"
#include "common/media_type.h"
#include "common/paths.h"
#include "engine/container.h"
#include "engine/hex.h"
#include "engine/random.h"
#include "engine/utf8.h"

namespace hshield::bridge {
namespace {

// A name from the file system as UTF-8: each ill-formed part becomes U+FFFD.
std::string displayName(std::string_view name) {
  std::string out;
  // utf8::next advances pos itself, so the loop has no increment of its own; each decoded code
  // point, or its replacement, is appended.
  for (std::size_t pos = 0; pos < name.size();) utf8::append(out, utf8::next(name, pos));
  return out;
}

}  // namespace

std::optional<SourceFile> openSource(const std::string& path, std::optional<std::uint64_t> size) {
  Fd fd = openRegularFile(path);
  if (!fd) return std::nullopt;
  const auto state = FileState::capture(fd.get());
  // A size given by the caller must match exactly: a drop matched at 1000 bytes refuses a file
  // that now has 1001.
  if (!state || (size && state->size != *size)) return std::nullopt;

  SourceFile file;
  file.name = displayName(baseName(path));
  file.type = mediaTypeFor(file.name);
  file.state = *state;
  std::array<char, kSignature.size()> head{};
  // A file shorter than the signature fails readStart and is simply not a container.
  file.container =
      readStart(fd.get(), head) && std::string_view(head.data(), head.size()) == kSignature;
  file.fd = std::move(fd);
  return file;
}

std::optional<std::string> Handles::newHandle() const {
  for (;;) {
    std::array<std::uint8_t, 16> bytes{};
    if (!randomBytes(bytes)) return std::nullopt;
    std::string handle = toHex(bytes);
    // Redraws on a collision with either kind, so one handle never names both a source and a
    // result.
    if (!files_.contains(handle) && !results_.contains(handle)) return handle;
  }
}

std::optional<std::string> Handles::addFile(SourceFile file) {
  auto handle = newHandle();
  if (handle) files_.emplace(*handle, std::make_shared<const SourceFile>(std::move(file)));
  return handle;
}

std::optional<std::string> Handles::addResult(std::unique_ptr<ResultFile> result) {
  auto handle = newHandle();
  if (handle) results_.emplace(*handle, std::move(result));
  return handle;
}

std::shared_ptr<const SourceFile> Handles::file(const std::string& handle) const {
  const auto it = files_.find(handle);
  return it == files_.end() ? nullptr : it->second;
}

ResultFile* Handles::result(const std::string& handle) {
  const auto it = results_.find(handle);
  return it == results_.end() ? nullptr : it->second.get();
}

}  // namespace hshield::bridge
