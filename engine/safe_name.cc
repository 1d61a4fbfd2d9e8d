#include "engine/safe_name.h"

#include <array>

#include "engine/utf8.h"

namespace hshield {
namespace {

// The extension kept when a long name is cut; a longer "extension" is cut with the rest.
constexpr std::size_t kMaxKeptExtensionBytes = 32;

bool isReplaced(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;  // C0, DEL, C1
  // Bidirectional controls and invisible format characters: they disguise what a name says.
  if (cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
      (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF) {
    return true;
  }
  // Refused in names by Windows.
  return cp == '<' || cp == '>' || cp == ':' || cp == '"' || cp == '|' || cp == '?' || cp == '*';
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, in any ASCII case: device names on Windows, with or
// without an extension.
bool isDeviceName(std::string_view stem) {
  std::string upper;
  for (const char c : stem) upper += asciiUpper(c);
  constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view d : kPlain) {
    if (upper == d) return true;
  }
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '0' && upper[3] <= '9';
}

}  // namespace

std::string_view cutAtCharacter(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return s;
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    utf8::next(s, pos);
    if (pos > limit) break;
    end = pos;
  }
  return s.substr(0, end);
}

std::string safeFileName(std::string_view name) {
  if (const std::size_t cut = name.find_last_of("/\\"); cut != std::string_view::npos) {
    name.remove_prefix(cut + 1);
  }

  std::string out;
  bool anyKept = false;
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t start = pos;
    bool illFormed = false;
    const char32_t cp = utf8::next(name, pos, &illFormed);
    if (illFormed) {
      out.append(pos - start, '_');  // each byte of the sequence
    } else if (isReplaced(cp)) {
      out += '_';
    } else {
      out.append(name.substr(start, pos - start));
      anyKept = true;
    }
  }

  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // With trailing dots gone, "." and ".." end up empty.
  if (out.empty() || !anyKept) return std::string(kFallbackFileName);

  if (out.front() == '.' || out.front() == '-') out.front() = '_';
  if (isDeviceName(std::string_view(out).substr(0, out.find('.')))) out.insert(0, 1, '_');

  if (out.size() <= kMaxFileNameBytes) return out;
  const std::size_t dot = out.rfind('.');
  if (dot != std::string::npos && dot > 0 && out.size() - dot <= kMaxKeptExtensionBytes) {
    const std::string ext = out.substr(dot);
    return std::string(cutAtCharacter(std::string_view(out).substr(0, dot),
                                      kMaxFileNameBytes - ext.size())) +
           ext;
  }
  // What the cut leaves is a name to reduce again: it may end in dots or spaces (which Windows
  // would drop), be nothing but those, or be a device name that the rest of the name hid.
  return safeFileName(cutAtCharacter(out, kMaxFileNameBytes));
}

}  // namespace hshield
