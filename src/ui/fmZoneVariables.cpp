#include "ui/fmZoneVariables.h"

namespace nivlaro {

TfrmZoneVariables::TfrmZoneVariables(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
}

} // namespace nivlaro
