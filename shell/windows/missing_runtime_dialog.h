#pragma once

#include <string>

namespace hshield::windows {

// What the task dialog shown when the WebView2 Runtime is missing says.
struct DialogTexts {
  std::wstring windowTitle;
  std::wstring mainInstruction;
  std::wstring content;  // with one <A HREF="..."> link, which opens in the user's browser
};

DialogTexts missingRuntimeTexts();

// Shows the dialog and returns once the user has dismissed it.
void showMissingRuntimeDialog();

// Called with the texts just before the dialog shows; the automation build records them for the
// tests (the dialog's body cannot be read from outside), the released one does nothing.
void noteTaskDialogTexts(const DialogTexts& texts);

}  // namespace hshield::windows
