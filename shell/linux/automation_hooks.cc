// The hooks of automation_hooks.h in a build with automation, for the test suites and benchmarks.

#include "linux/automation_hooks.h"

#include <cstdlib>
#include <utility>

namespace hshield::linux_shell::automation {

// The driver (WebKitWebDriver) starts the program with its inspector variables set, the channel
// its session talks over.
void prepareProcess() {}

bool startedByDriver() { return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

namespace {

struct Sessions {
  const app::AppSettings& settings;
  std::function<WebKitWebView*()> mainView;
};

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto* sessions = static_cast<const Sessions*>(data);
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, sessions->settings.productName.c_str());
  webkit_application_info_set_version(info, static_cast<guint64>(sessions->settings.version.major),
                                      static_cast<guint64>(sessions->settings.version.minor),
                                      static_cast<guint64>(sessions->settings.version.patch));
  webkit_automation_session_set_application_info(session, info);
  // The session drives the window users see, not a new one.
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer owner) {
                     return static_cast<const Sessions*>(owner)->mainView();
                   }),
                   data);
}

}  // namespace

void allowSessions(WebKitWebContext* context, const app::AppSettings& settings,
                   std::function<WebKitWebView*()> mainView) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Kept for the context's life, which is the program's.
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(onAutomationStarted),
      new Sessions{settings, std::move(mainView)},
      +[](gpointer data, GClosure*) { delete static_cast<Sessions*>(data); }, GConnectFlags{});
}

std::optional<std::string> chooserAnswer() {
  const char* path = std::getenv("HS_TEST_CHOOSER_FILE");
  if (path == nullptr || *path == '\0') return std::nullopt;
  return std::string(path);
}

}  // namespace hshield::linux_shell::automation
