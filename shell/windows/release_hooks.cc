// What users run has no test hooks.

#include "windows/missing_runtime_dialog.h"

namespace hshield::windows {

void noteTaskDialogTexts(const DialogTexts&) {}

}  // namespace hshield::windows
