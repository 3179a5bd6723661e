#pragma once

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/uiCommon.h"

#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace nivlaro {

// The measurement and infrastructure fields of the current zone. The date picker keeps its
// own date between showings; an empty picker means the zone has no date.
class TfrmZoneVariables : public EditorDialog {
    Q_OBJECT
public:
    TfrmZoneVariables(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void FormShow();
    void SaveBtnClick();
    void CancelBtnClick();

    // The picker's day number, or none while it shows no date.
    std::optional<double> pickerDay() const;
    void setPickerDay(double day);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* Reference = nullptr;
    QDateEdit* edDate = nullptr;
    QLineEdit* AZNP = nullptr;
    QLineEdit* MeasuredMinNF = nullptr;
    QLineEdit* MainLength = nullptr;
    QLineEdit* Connections = nullptr;
    QLineEdit* Properties = nullptr;
    QLineEdit* Pop = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

} // namespace nivlaro
