#include "ui/dgUnMeteredEditor.h"

namespace nivlaro {

TdlgUnMeteredEditor::TdlgUnMeteredEditor(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
}

} // namespace nivlaro
