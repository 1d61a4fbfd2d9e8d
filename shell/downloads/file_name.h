#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/result.h"

// A suggested name is reduced by hshield::safeFileName (engine/safe_name.h) first; this keeps the
// reduced name from replacing a file already in the folder.
namespace hshield::downloads {

// "name.ext" with " (n)" put before the extension; n == 0 gives the name unchanged.
std::string numberedName(std::string_view name, std::size_t n);

// Tries one name in the folder: true when it is now this caller's, false when it is taken, an
// error when the folder takes no new name at all.
using ClaimName = std::function<Result<bool>(const std::string& name)>;

// The first of `name`, "name (1).ext", "name (2).ext", … that `claim` gets, or `claim`'s error;
// after a bounded number of taken names, an error naming `name`. Every download and every saved
// result is named by this one rule.
Result<std::string> claimNumberedName(std::string_view name, const ClaimName& claim);

}  // namespace hshield::downloads
