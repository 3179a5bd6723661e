#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

namespace nivlaro {

// Placeholder until the window is built.
class TfrmZoneVariables : public EditorDialog {
    Q_OBJECT
public:
    TfrmZoneVariables(Project& project, Prompts& prompts, QWidget* parent = nullptr);

private:

};

} // namespace nivlaro
