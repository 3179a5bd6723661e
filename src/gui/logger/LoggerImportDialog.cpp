/*
 * Lets the user read logger files, look through the nights found and append the ticked ones to the
 * project. The controls are built group by group and wired afterwards, most of them through a
 * wrapper that runs the handler under guarded. Changed columns, units, stamp options or further
 * series lead to optionsChanged, while the night window and the weekly and data checks lead
 * straight to findNights. Reading has its own thread, which shares reading_ with the dialog and
 * has to end before the dialog is destroyed. The project is written to in accept, after its checks
 * have passed.
 */
#include "gui/logger/LoggerImportDialog.h"

#include "analysis/LoggerImport.h"
#include "analysis/NightTable.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/FlowForm.h"
#include "gui/logger/FlowSeriesList.h"
#include "model/Error.h"

#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace nivlaro {

LoggerImportDialog::LoggerImportDialog(Project& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts) {
    setObjectName(QStringLiteral("loggerImportDialog"));
    setWindowTitle(QStringLiteral("Import logger data"));
    buildUi();
}

LoggerImportDialog::~LoggerImportDialog() {
    if (worker_) {
        // The flag is raised before the wait; the other way round the destructor would block until
        // the whole read was done. Without the wait the thread could outlive the state it shares
        // with the dialog.
        reading_->stop = true;
        worker_->wait();
    }
}

void LoggerImportDialog::buildUi() {
    QGroupBox* files = buildFilesGroup();
    seriesList_ = new FlowSeriesList;
    QGroupBox* columns = buildColumnsGroup();
    QGroupBox* night = buildNightsGroup();
    QHBoxLayout* progressRow = buildProgressRow();
    QSplitter* splitter = buildNightsPanel();

    exportPdfButton_ =
        makeDialogButton(this, QStringLiteral("exportPdfButton"), QStringLiteral("Export P&DF…"),
                         QStringLiteral("The nights table as a PDF"));
    copyDataButton_ =
        makeDialogButton(this, QStringLiteral("copyDataButton"), QStringLiteral("&Copy data"),
                         QStringLiteral("The nights table for a spreadsheet"));
    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"),
                                 QStringLiteral("Append the ticked nights as new rows"));
    cancelButton_ = makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("Cancel"),
                                     QStringLiteral("Close without changing the project"));
    auto* buttons = buttonStrip(okButton_, cancelButton_);
    // Inserting at 0 and then at 1 puts these two at the front of the strip, Export PDF first,
    // ahead of what buttonStrip placed there.
    buttons->insertWidget(0, exportPdfButton_);
    buttons->insertWidget(1, copyDataButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files);
    layout->addWidget(seriesList_);
    layout->addWidget(columns);
    layout->addWidget(night);
    layout->addLayout(progressRow);
    // The one item with a stretch factor, so spare height goes to the nights panel and not to the
    // groups above.
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(1220, 800); // on a small screen the window is fitted to it

    // The tab order is spelled out in full; a control added to the dialog needs its place here
    // too.
    setTabChain({flowFileEdit_,
                 browseFlowButton_,
                 pressureFileEdit_,
                 browsePressureButton_,
                 readButton_,
                 seriesList_->table(),
                 seriesList_->addButton(),
                 seriesList_->removeButton(),
                 flowColumnCombo_,
                 flowUnitCombo_,
                 pressureColumnCombo_,
                 pressureUnitCombo_,
                 timeZoneEdit_,
                 windowEdit_,
                 pressureOffsetEdit_,
                 prefixEdit_,
                 monthFirstCheck_,
                 stampAtEndCheck_,
                 weeklyCheck_,
                 checkDataCheck_,
                 stopButton_,
                 nightsTable_,
                 chartView_,
                 exportPdfButton_,
                 copyDataButton_,
                 okButton_,
                 cancelButton_});

    // Follows the building of the controls, as it dereferences them; values set while building do
    // not reach the handlers connected here.
    connectControls();
    letEnterPressOk(okButton_);
    // On a small or scaled screen every box keeps its height and the page scrolls.
    keepControlsReachable(*this, okButton_);
}

void LoggerImportDialog::connectControls() {
    progressTimer_ = new QTimer(this);
    // While the timer runs, progress is refreshed about 20 times a second.
    progressTimer_->setInterval(50);
    connect(progressTimer_, &QTimer::timeout, this, &LoggerImportDialog::updateProgress);

    // Wraps a member function for connect, so that an Error thrown in it reaches guarded instead
    // of escaping through Qt's signal delivery. The inner lambda takes no arguments, so it fits
    // signals of any signature.
    const auto run = [this](void (LoggerImportDialog::*handler)()) {
        return
            [this, handler] { guarded(prompts_, this, [this, handler] { (this->*handler)(); }); };
    };
    connect(browseFlowButton_, &QPushButton::clicked, this, run(&LoggerImportDialog::browseFlow));
    // textEdited reports typing but not setText, so a path filled in by code does not come through
    // here.
    for (QLineEdit* file : {flowFileEdit_, pressureFileEdit_})
        connect(file, &QLineEdit::textEdited, this, &LoggerImportDialog::askForRead);
    connect(browsePressureButton_, &QPushButton::clicked, this,
            run(&LoggerImportDialog::browsePressure));
    connect(readButton_, &QPushButton::clicked, this, run(&LoggerImportDialog::detectAndRead));
    connect(stopButton_, &QPushButton::clicked, this, &LoggerImportDialog::stopReading);
    for (QComboBox* combo :
         {flowColumnCombo_, pressureColumnCombo_, flowUnitCombo_, pressureUnitCombo_})
        connect(combo, &QComboBox::activated, this, run(&LoggerImportDialog::optionsChanged));
    // A new column brings its header's unit.
    connect(flowColumnCombo_, &QComboBox::activated, this, [this] { chooseFlowColumnUnit(); });
    for (QCheckBox* box : {monthFirstCheck_, stampAtEndCheck_})
        connect(box, &QCheckBox::toggled, this, run(&LoggerImportDialog::optionsChanged));
    connect(weeklyCheck_, &QCheckBox::toggled, this, run(&LoggerImportDialog::findNights));
    connect(checkDataCheck_, &QCheckBox::toggled, this, run(&LoggerImportDialog::findNights));
    connect(seriesList_, &FlowSeriesList::addRequested, this,
            run(&LoggerImportDialog::browseSeries));
    connect(seriesList_, &FlowSeriesList::changed, this, run(&LoggerImportDialog::optionsChanged));
    // editingFinished also comes when the focus merely leaves the box, so the modified flag tells
    // whether anything was typed: Enter followed by Tab runs the handler once. The flag is cleared
    // first because a prompt opened by the handler can take the focus and raise the signal again.
    for (QLineEdit* edit : {timeZoneEdit_, pressureOffsetEdit_})
        connect(edit, &QLineEdit::editingFinished, this, [edit, run] {
            if (edit->isModified()) {
                edit->setModified(false);
                run (&LoggerImportDialog::optionsChanged)();
            }
        });
    connect(windowEdit_, &QLineEdit::editingFinished, this, [this, run] {
        if (windowEdit_->isModified()) {
            windowEdit_->setModified(false);
            run (&LoggerImportDialog::findNights)();
        }
    });
    // Listening to the current cell rather than to clicks makes the arrow keys work as well.
    connect(nightsTable_, &QTableWidget::currentCellChanged, this,
            run(&LoggerImportDialog::showSelectedNight));
    connect(exportPdfButton_, &QPushButton::clicked, this, &LoggerImportDialog::exportPdf);
    connect(copyDataButton_, &QPushButton::clicked, this, &LoggerImportDialog::copyData);
    // Connected without the wrapper, since accept does its own guarding.
    connect(okButton_, &QPushButton::clicked, this, &LoggerImportDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &LoggerImportDialog::reject);
}

void LoggerImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        // Set before fitToScreen, so that a resize it causes is answered by resizeEvent with
        // another fitForms. Later shows skip the block and keep the size and place the user gave
        // the window.
        placed_ = true;
        fitForms(); // first, so that the window may be as narrow as the screen
        fitToScreen(*this);
    }
}

void LoggerImportDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (placed_)
        fitForms();
}

void LoggerImportDialog::fitForms() {
    // The room a group has: the window's width, or the screen's where that is less, without
    // the margins and the scroll bar around the groups.
    int room = width();
    // The difference of the two geometries is the width of the window's frame. With a window 1220
    // wide, a screen of 1024 and a frame of 16, room becomes 1008.
    if (const QScreen* screen = this->screen())
        room = std::min(room, screen->availableGeometry().width() -
                                  (frameGeometry().width() - geometry().width()));
    const QMargins margins = layout()->contentsMargins();
    // The scroll bar's width comes off whether or not the bar is showing, so the result does not
    // jump as it appears and goes.
    room -= margins.left() + margins.right() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (const auto* area = findChild<QScrollArea*>(QStringLiteral("contentsScrollArea"));
        area && area->widget() && area->widget()->layout()) {
        // Inside the scroll area the groups lose its inner margins and the frame on both sides:
        // margins of 9 and 9 and a frame of 1 take off 20 more.
        const QMargins inner = area->widget()->layout()->contentsMargins();
        room -= inner.left() + inner.right() + 2 * area->frameWidth();
    }
    columnsForm_->fit(room);
    nightsForm_->fit(room);
    placeSplitter(room, false);
}

void LoggerImportDialog::accept() {
    guarded(prompts_, this, [this] {
        // The three checks come before any change to the project, and a throw skips the rest of
        // the lambda, so the dialog stays open for another try. The last one also makes the use of
        // *data_ below valid.
        if (isReading())
            throw Error("The logger file is still being read");
        if (!unitsChosen())
            throw Error("Choose the units of the logger's columns first");
        if (!data_)
            throw Error("Read a logger file first");
        const LoggerImportResult result = appendLoggerNights(
            project_, sourceRow_, tickedNights(), *data_, toStdString(prefixEdit_->text()));
        // Needs the result of the append, so it comes second; the dialog closes once both have
        // succeeded.
        recordLoggerRows(project_, result);
        // The base class is named because a plain accept() would enter this override again and
        // append the nights twice.
        QDialog::accept();
    });
}

void LoggerImportDialog::reject() {
    stopReading();
    QDialog::reject();
}

// QDialog's own handler calls reject on a visible dialog, so stopReading has to bear a second
// call, as well as one with no reading under way.
void LoggerImportDialog::closeEvent(QCloseEvent* event) {
    stopReading();
    QDialog::closeEvent(event);
}

} // namespace nivlaro
