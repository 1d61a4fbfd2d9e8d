// The hooks of automation_hooks.h in a build without automation: nobody drives this program.

#include "app/automation.h"
#include "linux/automation_hooks.h"

namespace hshield::linux_shell::automation {

void prepareProcess() { app::removeInspectorVariables(); }

bool startedByDriver() { return false; }

void allowSessions(WebKitWebContext*, const app::AppSettings&, std::function<WebKitWebView*()>) {}

std::optional<std::string> chooserAnswer() { return std::nullopt; }

}  // namespace hshield::linux_shell::automation
