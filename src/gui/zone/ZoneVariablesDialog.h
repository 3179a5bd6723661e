#pragma once

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace nivlaro {

// The measurement and infrastructure fields of the current zone. The date picker keeps its
// own date between showings; an empty picker means the zone has no date.
class ZoneVariablesDialog : public EditorDialog {
    Q_OBJECT
public:
    ZoneVariablesDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    void save();
    void cancel();

    // The picker's day number, or none while it shows no date.
    std::optional<double> pickerDay() const;
    void setPickerDay(double day);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* referenceBox_ = nullptr;
    QDateEdit* dateBox_ = nullptr;
    QLineEdit* pressureBox_ = nullptr;
    QLineEdit* minimumNightFlowBox_ = nullptr;
    QLineEdit* mainsLengthBox_ = nullptr;
    QLineEdit* connectionsBox_ = nullptr;
    QLineEdit* propertiesBox_ = nullptr;
    QLineEdit* populationBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
