/*
 * Builds the dialog that edits a project's burst alarm rule, its limits and the survey costs, and
 * writes them back on OK or Enter. The numeric boxes sit in an array indexed by AlarmSettingsBox,
 * so the fill, the checks and the read-back run as loops over the same index. Each edit re-reads
 * the boxes to switch OK, while leaving a box or saving goes through checkBox, which restores the
 * last valid text and shows the message. The project is touched only in save, after every numeric
 * box has passed.
 */
#include "gui/zone/AlarmSettingsDialog.h"

#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Prompts.h"
#include "model/Error.h"
#include "model/Project.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nivlaro {

namespace {

// One row of the table the constructor builds a caption and an edit box from.
struct BoxLook {
    AlarmSettingsBox box;
    const char* objectName;
    const char* caption; // with its mnemonic
    const char* hint;
};

// Needs one entry for each AlarmSettingsBox value: a box without one stays a null pointer in
// boxes_, which the fill and the check loops use without testing. The order here sets the order of
// the rows on screen; the place in boxes_ comes from the box member.
const std::array<BoxLook, AlarmSettingsBoxCount> Looks = {{
    {AlarmSettingsBox::ThresholdPercent, "thresholdBox", "Alarm &threshold (%):",
     "Fixed percentage: a row is a burst when its minimum night flow is this much above the "
     "lowest of the ten earlier rows not in an alarm (0 to 1000)"},
    {AlarmSettingsBox::SpreadMultiple, "spreadMultipleBox", "&Spread multiple:",
     "Noise-aware: a row is a burst when it rises this many times the zone's night-to-night "
     "spread above its expected level (above 0, at most 20)"},
    {AlarmSettingsBox::MinimumBursts, "minimumBurstsBox", "&Minimum burst size (bursts):",
     "Noise-aware: the smallest rise taken for a burst, in burst equivalents at the row's "
     "pressure, however quiet the zone (0 to 100)"},
    {AlarmSettingsBox::SurveyCost, "surveyCostBox",
     "Survey &cost:", "What one leak detection survey of the zone costs; empty when not known"},
    {AlarmSettingsBox::WaterCost, "waterCostBox", "&Water cost (per m\u00b3):",
     "The marginal cost of a cubic metre of water lost; empty when not known"},
}};

} // namespace

AlarmSettingsDialog::AlarmSettingsDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("dlgAlarmSettings"));
    setWindowTitle(QStringLiteral("Alarm settings"));

    auto* alarmGroup = new QGroupBox(QStringLiteral("Burst alarm"), this);
    alarmGroup->setObjectName(QStringLiteral("alarmGroup"));
    auto* alarmGrid = new QGridLayout(alarmGroup);
    auto* ruleCaption = new QLabel(QStringLiteral("Alarm &rule:"), this);
    ruleCaption->setObjectName(QStringLiteral("ruleCaption"));
    // The rule travels as item data, so the order of the items need not follow the values of
    // AlarmRule.
    ruleBox_ = new QComboBox(this);
    ruleBox_->setObjectName(QStringLiteral("ruleBox"));
    ruleBox_->addItem(QStringLiteral("Noise-aware"), static_cast<int>(AlarmRule::NoiseAware));
    ruleBox_->addItem(QStringLiteral("Fixed percentage"),
                      static_cast<int>(AlarmRule::FixedPercentage));
    describe(ruleCaption, ruleBox_,
             QStringLiteral("Noise-aware judges each night against the zone's own "
                            "night-to-night spread; fixed percentage against the lowest of the "
                            "recent nights"));
    alarmGrid->addWidget(ruleCaption, 0, 0);
    alarmGrid->addWidget(ruleBox_, 0, 1);

    auto* surveyGroup = new QGroupBox(QStringLiteral("Survey interval"), this);
    surveyGroup->setObjectName(QStringLiteral("surveyGroup"));
    auto* surveyGrid = new QGridLayout(surveyGroup);
    for (const BoxLook& look : Looks) {
        // Read as UTF-8 because a caption can hold characters outside ASCII, such as the raised 3
        // of the water cost; object names are plain ASCII.
        auto* caption = new QLabel(QString::fromUtf8(look.caption), this);
        caption->setObjectName(QString::fromLatin1(look.objectName) + QStringLiteral("Caption"));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(look.objectName));
        describe(caption, edit, QString::fromUtf8(look.hint));
        // Lets eventFilter see the box lose the focus, which is when its text is checked with a
        // message.
        edit->installEventFilter(this);
        boxes_[static_cast<int>(look.box)] = edit;
        const bool survey =
            look.box == AlarmSettingsBox::SurveyCost || look.box == AlarmSettingsBox::WaterCost;
        QGridLayout* grid = survey ? surveyGrid : alarmGrid;
        // An empty QGridLayout already reports one row. The alarm boxes therefore follow the rule
        // in row 0 as rows 1 to 3, and the survey costs take rows 1 and 2, leaving row 0 of that
        // grid empty.
        const int row = grid->rowCount();
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        connect(edit, &QLineEdit::textChanged, this, &AlarmSettingsDialog::updateOk);
    }
    auto* currencyCaption = new QLabel(QStringLiteral("C&urrency:"), this);
    currencyCaption->setObjectName(QStringLiteral("currencyCaption"));
    // Kept out of boxes_, so the currency is free text: it has no last valid value and no say in
    // whether OK is on.
    currencyBox_ = new QLineEdit(this);
    currencyBox_->setObjectName(QStringLiteral("currencyBox"));
    currencyBox_->setMaxLength(16);
    describe(currencyCaption, currencyBox_,
             QStringLiteral("The text shown after a sum of money, such as GBP or \u20ac"));
    const int currencyRow = surveyGrid->rowCount();
    surveyGrid->addWidget(currencyCaption, currencyRow, 0);
    surveyGrid->addWidget(currencyBox_, currencyRow, 1);
    // The boxes of both groups line up.
    int captionWidth = 0;
    // Each group has its own grid, so the widest caption is sought over both and set as the least
    // width of both caption columns: widths of 90 and 120 give 120 in each. Row 0 of the survey
    // grid holds no item, hence the null test.
    for (QGridLayout* grid : {alarmGrid, surveyGrid})
        for (int row = 0; row < grid->rowCount(); ++row)
            if (QLayoutItem* item = grid->itemAtPosition(row, 0))
                captionWidth = std::max(captionWidth, item->sizeHint().width());
    for (QGridLayout* grid : {alarmGrid, surveyGrid}) {
        grid->setColumnMinimumWidth(0, captionWidth);
        grid->setColumnStretch(1, 1);
    }

    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(alarmGroup);
    layout->addWidget(surveyGroup);
    layout->addStretch(1);
    layout->addLayout(buttonStrip(okButton_, cancelButton_));
    setTabChain({ruleBox_, box(AlarmSettingsBox::ThresholdPercent),
                 box(AlarmSettingsBox::SpreadMultiple), box(AlarmSettingsBox::MinimumBursts),
                 box(AlarmSettingsBox::SurveyCost), box(AlarmSettingsBox::WaterCost), currencyBox_,
                 okButton_, cancelButton_});
    connect(ruleBox_, &QComboBox::currentIndexChanged, this, &AlarmSettingsDialog::showRule);
    connect(okButton_, &QPushButton::clicked, this, &AlarmSettingsDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the buttons and all boxes exist, since setting the texts fires updateOk,
    // which uses okButton_ and reads every box.
    fillFromProject();
    setMinimumWidth(420);
    keepControlsReachable(*this, okButton_);
}

void AlarmSettingsDialog::fillFromProject() {
    const AlarmSettingsTexts texts = alarmSettingsFill(project_.extension);
    // Looks the item up by its data.
    ruleBox_->setCurrentIndex(ruleBox_->findData(static_cast<int>(texts.rule)));
    for (int i = 0; i < AlarmSettingsBoxCount; ++i) {
        // Stored before the text is set, so that each box has a value to go back to from the
        // start.
        lastValid_[i] = QString::fromStdString(texts.boxes[i]);
        boxes_[i]->setText(lastValid_[i]);
    }
    currencyBox_->setText(QString::fromStdString(texts.currency));
    // Called outright because the combo box signals only a change of index: with the first item
    // already current, choosing Noise-aware again would leave the boxes of both rules enabled.
    showRule();
    updateOk();
    ruleBox_->setFocus();
}

// Gathers the widgets' contents unchecked; save calls it only once checkBox has passed every box.
AlarmSettingsTexts AlarmSettingsDialog::texts() const {
    AlarmSettingsTexts texts;
    texts.rule = static_cast<AlarmRule>(ruleBox_->currentData().toInt());
    for (int i = 0; i < AlarmSettingsBoxCount; ++i)
        texts.boxes[i] = boxes_[i]->text().toStdString();
    texts.currency = currencyBox_->text().trimmed().toStdString();
    return texts;
}

// Switches only what can be edited. A disabled box keeps its text, is still read by updateOk and
// save, and is stored with the rest.
void AlarmSettingsDialog::showRule() {
    const bool fixed =
        static_cast<AlarmRule>(ruleBox_->currentData().toInt()) == AlarmRule::FixedPercentage;
    box(AlarmSettingsBox::ThresholdPercent)->setEnabled(fixed);
    box(AlarmSettingsBox::SpreadMultiple)->setEnabled(!fixed);
    box(AlarmSettingsBox::MinimumBursts)->setEnabled(!fixed);
}

// Tries each box with the same reader checkBox uses, but silently, since it runs at every
// keystroke and a half-typed number is no reason for a message. It stops at the first box that
// fails.
void AlarmSettingsDialog::updateOk() {
    bool valid = true;
    for (int i = 0; i < AlarmSettingsBoxCount && valid; ++i) {
        try {
            readAlarmSettingsBox(static_cast<AlarmSettingsBox>(i), boxes_[i]->text().toStdString());
        } catch (const Error&) {
            valid = false;
        }
    }
    okButton_->setEnabled(valid);
}

bool AlarmSettingsDialog::checkBox(AlarmSettingsBox which) {
    const int i = static_cast<int>(which);
    QLineEdit* edit = boxes_[i];
    try {
        readAlarmSettingsBox(which, edit->text().toStdString());
        // The accepted text becomes the one a later bad entry falls back to, just as it was typed.
        lastValid_[i] = edit->text();
        return true;
    } catch (const Error& error) {
        // The old value first, so the box is valid again when the message takes the focus.
        edit->setText(lastValid_[i]);
        edit->selectAll();
        prompts_.showError(this, QString::fromStdString(error.what()));
        return false;
    }
}

bool AlarmSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Losing the focus while the dialog is hidden, as when it closes, asks for no check.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        for (int i = 0; i < AlarmSettingsBoxCount; ++i)
            if (watched == boxes_[i]) {
                // Shown after the focus has moved, not from inside the move.
                QMetaObject::invokeMethod(
                    this,
                    [this, i] {
                        // Tested again because the dialog may have closed between the queuing and
                        // this call, for instance through Cancel; a message would then appear for
                        // a dialog already dismissed.
                        if (isVisible())
                            checkBox(static_cast<AlarmSettingsBox>(i));
                    },
                    Qt::QueuedConnection);
            }
    }
    // The event is only observed, and goes on to the edit box so that it handles the focus change
    // as usual.
    return EditorDialog::eventFilter(watched, event);
}

// Enter goes straight to save, even while OK is disabled, so an invalid box is answered with its
// message.
void AlarmSettingsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    EditorDialog::keyPressEvent(event);
}

// Checks the boxes in index order and stops at the first failure, so one message is shown at a
// time. That box has its old text back by then and gets the focus, and the project is unchanged.
void AlarmSettingsDialog::save() {
    for (int i = 0; i < AlarmSettingsBoxCount; ++i)
        if (!checkBox(static_cast<AlarmSettingsBox>(i))) {
            boxes_[i]->setFocus();
            return;
        }
    // An exception from applying the settings skips accept, so the dialog does not close as if
    // they had been taken. The project is marked unsaved only when applyAlarmSettings returns
    // true.
    guarded(prompts_, this, [this] {
        if (applyAlarmSettings(project_.extension, texts()))
            project_.dataSaved = false;
        accept();
    });
}

} // namespace nivlaro
