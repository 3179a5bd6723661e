/*
 * Declares a dialog that shows project constants as editable text and stores them on OK. Showing
 * it fills the boxes, and saving gathers them into one ZoneConstantsTexts.
 */
#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

class QLineEdit;
class QPushButton;
class QShowEvent;

namespace nivlaro {

struct ZoneConstantsTexts;

// The project-wide constants: the zone name and the eight coefficients, each beside its
// recommended range.
class TfrmZoneConstants : public EditorDialog {
    Q_OBJECT
public:
    // The base class keeps project and prompts by reference, so both must outlive the dialog.
    TfrmZoneConstants(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void FormShow();
    void SaveBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ZoneConstantsTexts texts() const;

    // Null until the constructor creates the widgets, which their Qt parents then own and delete.
    QLineEdit* ZoneEdit = nullptr;
    QLineEdit* MainLoss = nullptr;
    QLineEdit* ConnLoss = nullptr;
    QLineEdit* PropLoss = nullptr;
    QLineEdit* ESPB = nullptr;
    QLineEdit* PCFBack = nullptr;
    QLineEdit* PCFBurst = nullptr;
    QLineEdit* ActivePop = nullptr;
    QLineEdit* UnitConsumption = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

} // namespace nivlaro
