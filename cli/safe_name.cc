/*
 * Keeps what follows the last '/' or '\' and drops one trailing kExtension. A name that is only
 * the extension keeps it, since the extension is removed only from longer names.
 */
#include "cli/safe_name.h"

#include "engine/container.h"

namespace hshield::cli {
namespace {

std::string_view afterLastSeparator(std::string_view s) {
  const std::size_t cut = s.find_last_of("/\\");
  return cut == std::string_view::npos ? s : s.substr(cut + 1);
}

}  // namespace

std::string containerStem(std::string_view containerPath) {
  std::string_view base = afterLastSeparator(containerPath);
  if (base.size() > kExtension.size() && base.ends_with(kExtension)) {
    base.remove_suffix(kExtension.size());
  }
  return std::string(base);
}

}  // namespace hshield::cli
