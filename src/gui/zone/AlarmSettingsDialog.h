#pragma once
// "Alarm settings...": how a row's night flow is judged a burst, and the survey costs the
// league table works out the economic survey interval from. A box left holding what is not a
// number in its range is refused with its message and gets its last valid value back; OK stays
// off while any box is invalid. Enter accepts.

#include "analysis/AlarmSettingsTexts.h"
#include "gui/common/EditorDialog.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nivlaro {

class AlarmSettingsDialog : public EditorDialog {
    Q_OBJECT
public:
    AlarmSettingsDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    // Takes the settings into the project and closes; an invalid box is refused and the
    // dialog stays open.
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* box(AlarmSettingsBox which) const { return boxes_[static_cast<int>(which)]; }
    AlarmSettingsTexts texts() const;
    // Enables the boxes the chosen rule uses.
    void showRule();
    // OK only while every box reads.
    void updateOk();
    // A box that does not read gets its last valid text back and its message is shown;
    // returns whether it read.
    bool checkBox(AlarmSettingsBox which);

    QComboBox* ruleBox_ = nullptr;
    std::array<QLineEdit*, AlarmSettingsBoxCount> boxes_{};
    std::array<QString, AlarmSettingsBoxCount> lastValid_;
    QLineEdit* currencyBox_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
