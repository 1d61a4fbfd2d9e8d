#include "windows/missing_runtime_dialog.h"

#include <windows.h>
// windows.h first: the task dialog's declarations depend on it.
#include <commctrl.h>
#include <shellapi.h>

namespace hshield::windows {
namespace {

constexpr const wchar_t* kDownloadPage =
    L"https://developer.microsoft.com/microsoft-edge/webview2/";

HRESULT CALLBACK onDialogEvent(HWND, UINT notification, WPARAM, LPARAM lParam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    // The link's target is ours (the texts above), never text from elsewhere.
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(lParam), nullptr, nullptr,
                  SW_SHOWNORMAL);
  }
  return S_OK;
}

}  // namespace

DialogTexts missingRuntimeTexts() {
  return DialogTexts{
      .windowTitle = L"Helion Shield",
      .mainInstruction = L"Could not find the WebView2 Runtime.",
      .content = std::wstring(L"Make sure it is installed, or download it from <A HREF=\"") +
                 kDownloadPage +
                 L"\">the WebView2 download page</A>.\n\n"
                 L"You may have it installed on another user account, but it is not available "
                 L"for this one.",
  };
}

void showMissingRuntimeDialog() {
  const DialogTexts texts = missingRuntimeTexts();
  noteTaskDialogTexts(texts);

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = texts.windowTitle.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszMainInstruction = texts.mainInstruction.c_str();
  config.pszContent = texts.content.c_str();
  config.pfCallback = onDialogEvent;
  // The outcome is the same however it is dismissed, and a dialog that cannot show changes
  // nothing either: start-up fails after it in every case.
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace hshield::windows
