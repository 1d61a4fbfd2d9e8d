// The automation build's hooks: the tests' way to read what the program showed.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/windows/wide.h"
#include "windows/missing_runtime_dialog.h"

namespace hshield::windows {

// HS_TASK_DIALOG_TEXTS names a file that receives the dialog's texts, UTF-8, one per line
// (newlines inside a text written as \n).
void noteTaskDialogTexts(const DialogTexts& texts) {
  const wchar_t* path = _wgetenv(L"HS_TASK_DIALOG_TEXTS");
  if (path == nullptr || *path == L'\0') return;
  const std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path, L"wb"), std::fclose);
  if (!file) return;
  for (const auto& [name, text] :
       {std::pair{"title", &texts.windowTitle}, std::pair{"instruction", &texts.mainInstruction},
        std::pair{"content", &texts.content}}) {
    std::string line = toUtf8(*text);
    for (std::size_t at = 0; (at = line.find('\n', at)) != std::string::npos; at += 2) {
      line.replace(at, 1, "\\n");
    }
    std::fprintf(file.get(), "%s: %s\n", name, line.c_str());
  }
}

}  // namespace hshield::windows
