#include "ui/fmNormalNightUse.h"

namespace nivlaro {

TfrmNormalNightUse::TfrmNormalNightUse(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
}

} // namespace nivlaro

namespace nivlaro {
void TfrmNormalNightUse::setEditors(TdlgMeteredEditor*, TdlgUnMeteredEditor*) {}
} // namespace nivlaro
