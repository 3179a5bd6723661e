#include "ui/dgMeteredEditor.h"

namespace nivlaro {

TdlgMeteredEditor::TdlgMeteredEditor(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
}

} // namespace nivlaro
