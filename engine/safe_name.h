#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A file name that came from outside (stored in a container, suggested by the page) is reduced to
// a plain name that is safe to create in the chosen folder: it cannot leave the folder, hide or
// configure anything (".gitconfig"), read as an option ("-rf"), disguise itself with invisible or
// direction-changing characters, or be a name that Windows refuses. tests/vectors/safe-names.json
// holds the rule's golden cases; the page's reduction reads the same table.
namespace hshield {

inline constexpr std::string_view kFallbackFileName = "decrypted-file";
inline constexpr std::size_t kMaxFileNameBytes = 255;  // NAME_MAX of the common file systems

// Never empty, ".", "..", never longer than kMaxFileNameBytes, always well-formed UTF-8 (each byte
// of an ill-formed sequence becomes "_").
std::string safeFileName(std::string_view name);

// The longest prefix of `s` of at most `limit` bytes that splits no character: a name cut to fit
// stays well-formed. An ill-formed part counts as the characters the decoder makes of it.
std::string_view cutAtCharacter(std::string_view s, std::size_t limit);

}  // namespace hshield
