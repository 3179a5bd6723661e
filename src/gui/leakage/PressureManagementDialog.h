#pragma once
// Pressure management for the current row: the step test with its leakage exponent N1 worked
// out as it is typed, and what a lower night pressure would save.

#include "analysis/PressureManagementFigures.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;

namespace nivlaro {

class PressureManagementDialog : public EditorDialog {
    Q_OBJECT
public:
    PressureManagementDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    void addStep();
    void updateExponent();
    void calculate();
    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    StepTestTexts stepTexts() const;
    void clearWhatIf();
    void setStepRows(const StepTestTexts& texts);
    const ZoneRecord& zone() const;

    QLineEdit* referenceBox_ = nullptr;
    QLineEdit* nightPressureBox_ = nullptr;
    QLineEdit* nightUseBox_ = nullptr;
    QLineEdit* nightLeakageBox_ = nullptr;
    QTableWidget* stepGrid_ = nullptr;
    QPushButton* addStepButton_ = nullptr;
    QLineEdit* exponentBox_ = nullptr;
    QLabel* exponentNote_ = nullptr;
    QLineEdit* targetBox_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QLineEdit* predictedBox_ = nullptr;
    QLineEdit* dailyNowBox_ = nullptr;
    QLineEdit* dailyTargetBox_ = nullptr;
    QLineEdit* savingBox_ = nullptr;
    QLabel* exponentsNote_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
