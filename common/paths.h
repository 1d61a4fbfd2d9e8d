#pragma once

#include <string>
#include <string_view>

// Paths as text.
namespace hshield {

// A path cut at its last "/": the folder ("." when there is none) and the base name.
struct Split {
  std::string dir;
  std::string base;
};
Split splitPath(const std::string& path);

// What follows the last "/" of a path (all of it when there is none).
std::string_view baseName(std::string_view path);

}  // namespace hshield
