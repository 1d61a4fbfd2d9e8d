#pragma once

#include <string>
#include <variant>

#include "app/settings.h"

namespace hshield::app {

// The settings are built on their own thread with an 8 MiB stack while the caller waits.
inline constexpr std::size_t kSettingsThreadStack = 8 * 1024 * 1024;

// Runs buildAppSettings() on that thread. The error text is the line to print.
std::variant<AppSettings, std::string> buildSettingsOnThread();

}  // namespace hshield::app
