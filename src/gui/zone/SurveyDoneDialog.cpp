/*
 * Lets the user record the day of the last leak detection survey. The constructor ends by filling
 * the controls with the recorded date or, without one, the fallback date it was given. The project
 * keeps the date as a day number and the picker as a QDate, so filling decodes and saving encodes.
 * OK and Enter both lead to save.
 */
#include "gui/zone/SurveyDoneDialog.h"

#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Prompts.h"
#include "model/DateText.h"
#include "model/Project.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nivlaro {

namespace {

// Tab leaves the picker at once, as every other box; the arrow keys move between its parts.
class SurveyDatePicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override {
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): past the date edit's own field stepping
        return QWidget::focusNextPrevChild(next);
    }
};

QDate toQDate(double day) {
    const CalendarDate d = decodeDate(day);
    return QDate(d.year, d.month, d.day);
}

} // namespace

// The fill happens here and not on show, so a dialog that is kept and shown again needs a call of
// fillFromProject to pick up a changed date.
SurveyDoneDialog::SurveyDoneDialog(Project& project, Prompts& prompts, QWidget* parent, QDate today)
    : EditorDialog(project, prompts, parent), today_(today) {
    setObjectName(QStringLiteral("dlgSurveyDone"));
    setWindowTitle(QStringLiteral("Survey done"));
    recordedLabel_ = new QLabel(this);
    recordedLabel_->setObjectName(QStringLiteral("recordedLabel"));
    auto* caption = new QLabel(QStringLiteral("&Date of the survey:"), this);
    caption->setObjectName(QStringLiteral("surveyDateCaption"));
    datePicker_ = new SurveyDatePicker(this);
    datePicker_->setObjectName(QStringLiteral("surveyDatePicker"));
    datePicker_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    datePicker_->setCalendarPopup(true);
    datePicker_->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    describe(caption, datePicker_,
             QStringLiteral("The day the zone's last leak detection survey was done; the league "
                            "table counts the months since it"));
    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(datePicker_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recordedLabel_);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addLayout(buttonStrip(okButton_, cancelButton_));
    setTabChain({datePicker_, okButton_, cancelButton_});
    connect(okButton_, &QPushButton::clicked, this, &SurveyDoneDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    fillFromProject();
    setMinimumWidth(340);
    keepControlsReachable(*this, okButton_);
}

void SurveyDoneDialog::fillFromProject() {
    const std::optional<double>& last = project_.extension.lastSurvey;
    recordedLabel_->setText(last ? QStringLiteral("Last survey recorded: %1")
                                       .arg(QString::fromStdString(dateToText(*last)))
                                 : QStringLiteral("No survey recorded yet."));
    recordedLabel_->setAccessibleName(recordedLabel_->text());
    // The picker holds a date even when none is recorded, so OK without an edit then records
    // today_.
    datePicker_->setDate(last ? toQDate(*last) : today_);
    datePicker_->setFocus();
    // Typing starts with the day, which it replaces.
    datePicker_->setSelectedSection(QDateTimeEdit::DaySection);
}

// Receives an Enter that the focused control did not use up and saves directly, without relying on
// a default button. Other keys, Escape among them, go on to the base class.
void SurveyDoneDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    EditorDialog::keyPressEvent(event);
}

void SurveyDoneDialog::save() {
    guarded(prompts_, this, [this] {
        const QDate date = datePicker_->date();
        const double day = encodeDate(date.year(), date.month(), date.day());
        // An empty optional differs from any number, so a first survey is stored too. An unchanged
        // date leaves dataSaved alone, and OK without an edit does not mark the project as
        // changed.
        if (project_.extension.lastSurvey != day) {
            project_.extension.lastSurvey = day;
            project_.dataSaved = false;
        }
        // Inside the guard, so an error in the lines above leaves the dialog open.
        accept();
    });
}

} // namespace nivlaro
