#pragma once

#include <array>
#include <string_view>

namespace hshield::app {

// The environment variables through which WebKitGTK opens its remote inspector, the channel
// automation runs over: whoever sets one can drive the window without any authentication.
inline constexpr std::array<std::string_view, 2> kInspectorVariables = {
    "WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"};

// Removes every inspector variable from this process's environment, so that neither WebKit nor
// its helper processes (which inherit it) listen for a remote inspector. Call it before any
// thread starts and before WebKit is loaded.
void removeInspectorVariables();

}  // namespace hshield::app
