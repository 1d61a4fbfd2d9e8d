#pragma once

// Every way the test suites and benchmarks reach into the window program. A build with automation
// (HS_AUTOMATION, the builds the tests and benchmarks make) links automation_hooks.cc; every other
// build, what users install among them, links release_hooks.cc, whose hooks do what a program
// nobody drives does: nothing that lets anyone drive the window is compiled into it.

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "app/settings.h"

namespace hshield::linux_shell::automation {

// First in the process, before any thread or WebKit starts. Without automation, WebKit's
// inspector variables are removed, so that neither WebKit nor its helper processes listen for
// remote control.
void prepareProcess();

// Whether a WebDriver session started this program: its web views are then made to be driven.
bool startedByDriver();

// Lets the driver's sessions drive the window users see: `mainView` answers a session that asks
// for a view.
void allowSessions(WebKitWebContext* context, const app::AppSettings& settings,
                   std::function<WebKitWebView*()> mainView);

// The path a test gives as the answer of the file bridge's chooser, which then shows no dialog.
std::optional<std::string> chooserAnswer();

}  // namespace hshield::linux_shell::automation
