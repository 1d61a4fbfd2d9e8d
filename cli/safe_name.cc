#include "cli/safe_name.h"

#include "engine/container.h"
#include "engine/utf8.h"
#include "engine/whitespace.h"

namespace hshield::cli {
namespace {

constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX of the common file systems

std::string_view afterLastSeparator(std::string_view s) {
  const std::size_t cut = s.find_last_of("/\\");
  return cut == std::string_view::npos ? s : s.substr(cut + 1);
}

// Cuts to at most `limit` bytes without splitting a character.
std::string_view cutAtCharacter(std::string_view s, std::size_t limit) {
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    utf8::next(s, pos);
    if (pos > limit) break;
    end = pos;
  }
  return s.substr(0, end);
}

std::string reduce(std::string_view stored) {
  std::string clean;
  const std::string_view base = afterLastSeparator(stored);
  for (std::size_t pos = 0; pos < base.size();) {
    const std::size_t start = pos;
    const char32_t cp = utf8::next(base, pos);
    if (cp < 0x20 || cp == 0x7F) {
      clean += '_';
    } else if (cp == utf8::kReplacement) {
      utf8::append(clean, cp);  // ill-formed bytes never reach the file system as they are
    } else {
      clean.append(base.substr(start, pos - start));
    }
  }
  std::string_view name = trim(clean);
  if (name.empty() || name == "." || name == "..") return {};
  if (name.size() <= kMaxNameBytes) return std::string(name);

  const std::size_t dot = name.rfind('.');
  const std::string_view ext =
      dot != std::string_view::npos && dot > 0 && name.size() - dot <= 16 ? name.substr(dot) : "";
  return std::string(
             cutAtCharacter(name.substr(0, name.size() - ext.size()), kMaxNameBytes - ext.size())) +
         std::string(ext);
}

}  // namespace

std::string safeBaseName(std::string_view stored, std::string_view fallback) {
  if (std::string name = reduce(stored); !name.empty()) return name;
  if (std::string name = reduce(fallback); !name.empty()) return name;
  return std::string(kFallbackName);
}

std::string containerStem(std::string_view containerPath) {
  std::string_view base = afterLastSeparator(containerPath);
  if (base.size() > kExtension.size() && base.ends_with(kExtension)) {
    base.remove_suffix(kExtension.size());
  }
  return std::string(base);
}

}  // namespace hshield::cli
