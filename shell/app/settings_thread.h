#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "app/settings.h"

namespace hshield::app {

// The settings are built on their own thread with an 8 MiB stack while the caller waits.
inline constexpr std::size_t kSettingsThreadStack = 8 * 1024 * 1024;

using SettingsOrError = std::variant<AppSettings, std::string>;

// Runs buildAppSettings() on that thread. The error text is the line to print.
SettingsOrError buildSettingsOnThread();

// The same for any builder and stack size: what the tests drive.
SettingsOrError buildOnThreadWith(SettingsOrError (*build)(), std::size_t stackBytes);

}  // namespace hshield::app
