#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

namespace nivlaro {

// Placeholder until the window is built.
class TdlgUnMeteredEditor : public EditorDialog {
    Q_OBJECT
public:
    TdlgUnMeteredEditor(Project& project, Prompts& prompts, QWidget* parent = nullptr);

private:

};

} // namespace nivlaro
