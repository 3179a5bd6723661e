#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

namespace nivlaro {

// Placeholder until the window is built.
class TfrmBackgroundLosses : public EditorDialog {
    Q_OBJECT
public:
    TfrmBackgroundLosses(Project& project, Prompts& prompts, QWidget* parent = nullptr);

private:

};

} // namespace nivlaro
