#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

namespace nivlaro {
class TdlgMeteredEditor;
class TdlgUnMeteredEditor;
// Placeholder until the window is built.
class TfrmNormalNightUse : public EditorDialog {
    Q_OBJECT
public:
    TfrmNormalNightUse(Project& project, Prompts& prompts, QWidget* parent = nullptr);
    void setEditors(TdlgMeteredEditor* metered, TdlgUnMeteredEditor* unmetered);
private:

};

} // namespace nivlaro
