#pragma once

#include <optional>
#include <string>

namespace hshield::windows {

// The version of the WebView2 Runtime registered for this user, as the web view's loader finds
// it: the "pv" value of the runtime's client key, per user and per machine, in the 64- and 32-bit
// registry views. None when no value names a version above 0.0.0.0.
std::optional<std::wstring> registeredWebViewRuntime();

}  // namespace hshield::windows
