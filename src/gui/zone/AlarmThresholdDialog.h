#pragma once
// "Alarm threshold...": the project's threshold for flagging a row's minimum night flow, in
// per cent above the lowest of the earlier rows it is compared with.

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

class QLineEdit;
class QPushButton;

namespace nivlaro {

class AlarmThresholdDialog : public EditorDialog {
    Q_OBJECT
public:
    AlarmThresholdDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    // Takes the box's value into the project and closes; a bad value is an error and the
    // dialog stays open.
    void save();

private:
    QLineEdit* thresholdBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
