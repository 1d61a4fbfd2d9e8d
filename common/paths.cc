#include "common/paths.h"

namespace hshield {
namespace {

// Where the base name starts: after the last separator, and on Windows after a drive ("C:name"
// names a file in drive C's current folder).
std::size_t baseStart(std::string_view path) {
#if defined(_WIN32)
  const std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) {
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
  }
#else
  const std::size_t cut = path.rfind('/');
  if (cut == std::string_view::npos) return 0;
#endif
  return cut + 1;
}

}  // namespace

std::string_view baseName(std::string_view path) { return path.substr(baseStart(path)); }

Split splitPath(const std::string& path) {
  const std::size_t start = baseStart(path);
  if (start == 0) return {".", path};
  std::string dir = path.substr(0, start);
  // The separator goes, unless it is the root's ("/", "C:\\") or there is none ("C:").
#if defined(_WIN32)
  const bool keep = start == 1 || (start == 3 && dir[1] == ':') || dir.back() == ':';
#else
  const bool keep = start == 1;
#endif
  if (!keep) dir.pop_back();
  return {dir, path.substr(start)};
}

}  // namespace hshield
