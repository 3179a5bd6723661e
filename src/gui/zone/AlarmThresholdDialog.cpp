/*
 * Edits a single figure of the project, the alarm threshold in percent. The box is filled from the
 * project when the dialog is built, and both OK and Enter in the box lead to save. There the text
 * is read and checked before anything is stored, so a refused entry leaves the project as it was.
 */
#include "gui/zone/AlarmThresholdDialog.h"

#include "analysis/LeagueTable.h"
#include "gui/common/ErrorGuard.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace nivlaro {

AlarmThresholdDialog::AlarmThresholdDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("dlgAlarmThreshold"));
    setWindowTitle(QStringLiteral("Alarm threshold"));
    auto* caption = new QLabel(QStringLiteral("Alarm &threshold (%):"), this);
    caption->setObjectName(QStringLiteral("thresholdCaption"));
    thresholdBox_ = new QLineEdit(this);
    thresholdBox_->setObjectName(QStringLiteral("thresholdBox"));
    describe(caption, thresholdBox_,
             QStringLiteral("A row is flagged when its minimum night flow is this much above the "
                            "lowest of the ten earlier rows not flagged"));
    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(thresholdBox_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttonStrip(okButton_, cancelButton_));
    setTabChain({thresholdBox_, okButton_, cancelButton_});
    connect(okButton_, &QPushButton::clicked, this, &AlarmThresholdDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the box saves just as a click on OK does.
    connect(thresholdBox_, &QLineEdit::returnPressed, this, &AlarmThresholdDialog::save);
    fillFromProject();
}

void AlarmThresholdDialog::fillFromProject() {
    thresholdBox_->setText(
        QString::fromStdString(realToText(1, alarmThreshold(project_.extension))));
    // Selected whole, so that typing replaces the old figure.
    thresholdBox_->selectAll();
}

void AlarmThresholdDialog::save() {
    // Reading, checking and storing share one guarded call: a throw at any step skips the rest,
    // accept included, so the dialog stays open with the typed text.
    guarded(prompts_, this, [this] {
        const double value = textToReal(thresholdBox_->text().trimmed().toStdString());
        // The finite test is needed beside the sign test, because a NaN compares false with 0 and
        // would pass as not negative. 0 is accepted, -1 is refused.
        if (!std::isfinite(value) || value < 0)
            throw Error("The alarm threshold must be a percentage of 0 or more");
        // Accepting an unchanged threshold closes the dialog without marking the project unsaved.
        // The comparison uses the value alarmThreshold gives, the same one the box was filled
        // from.
        if (alarmThreshold(project_.extension) != value) {
            project_.extension.alarmThresholdPercent = value;
            project_.dataSaved = false;
        }
        accept();
    });
}

} // namespace nivlaro
