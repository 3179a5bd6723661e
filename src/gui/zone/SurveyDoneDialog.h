#pragma once
// "Survey done...": records the date of the project's last leak detection survey, from which
// the league table counts the months to the next one.

#include "gui/common/EditorDialog.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QPushButton;

namespace nivlaro {

class SurveyDoneDialog : public EditorDialog {
    Q_OBJECT
public:
    // today: the date the picker offers when no survey is recorded yet.
    SurveyDoneDialog(Project& project, Prompts& prompts, QWidget* parent = nullptr,
                     QDate today = QDate::currentDate());

    void fillFromProject();
    // Records the picked date and closes.
    void save();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDate today_;
    QLabel* recordedLabel_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace nivlaro
