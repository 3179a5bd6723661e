#include "ui/fmBackgroundLosses.h"

namespace nivlaro {

TfrmBackgroundLosses::TfrmBackgroundLosses(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent, true) {
}

} // namespace nivlaro
