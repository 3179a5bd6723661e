#include "ui/fmZoneConstants.h"

namespace nivlaro {

TfrmZoneConstants::TfrmZoneConstants(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
}

} // namespace nivlaro
