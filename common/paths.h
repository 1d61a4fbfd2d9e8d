#pragma once

#include <string>
#include <string_view>

// Paths as text.
namespace hshield {

// A path cut at its last "/" (on Windows also "\" or a drive's "C:"): the folder ("." when there
// is none; a root or a drive keeps its separator, "/" or "C:\") and the base name.
struct Split {
  std::string dir;
  std::string base;
};
Split splitPath(const std::string& path);

// What follows the last separator of a path, as above (all of it when there is none).
std::string_view baseName(std::string_view path);

}  // namespace hshield
