#include "gui/main/MainWindow.h"

#include "gui/balance/WaterBalanceWindow.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/common/ZoneTableModel.h"
#include "gui/help/HelpWindow.h"
#include "gui/league/LeagueTableWindow.h"
#include "gui/leakage/PressureManagementDialog.h"
#include "gui/logger/LoggerImportDialog.h"
#include "gui/main/ContextHelp.h"
#include "gui/nightuse/MeteredEntryDialog.h"
#include "gui/nightuse/NightUseDialog.h"
#include "gui/nightuse/UnmeteredEntryDialog.h"
#include "gui/outputs/GraphWindow.h"
#include "gui/outputs/ReportWindow.h"
#include "gui/outputs/SensitivityWindow.h"
#include "gui/zone/AlarmSettingsDialog.h"
#include "gui/zone/BackgroundLossesDialog.h"
#include "gui/zone/SurveyDoneDialog.h"
#include "gui/zone/ZoneConstantsDialog.h"
#include "gui/zone/ZoneVariablesDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace nivlaro {

namespace {
const QString UserGuideFile = QStringLiteral("user-guide.html");

QString userGuidePath() {
    const QStringList folders = {
        // Beside the program first: a package installs under its own prefix (/usr), not the
        // build's, and a moved tree keeps its guide.
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(NIVLARO_DOCS_BESIDE)),
        QStringLiteral(NIVLARO_DOCS_INSTALLED),
        QStringLiteral(NIVLARO_DOCS_SOURCE),
    };
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(UserGuideFile);
        if (QFileInfo(file).isFile())
            return QFileInfo(file).absoluteFilePath();
    }
    return {};
}
} // namespace

MainWindow::MainWindow(Project& project, Prompts& prompts, RandomGenerator& random, QWidget* parent)
    : QMainWindow(parent), project_(project), prompts_(prompts), random_(random),
      commands_(prompts, this) {
    buildUi();
    createWindows();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildUi() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(CommandIcons::appIcon());
    setWindowTitle(QString::fromUtf8(ProgramVersionText));

    buildZoneTable();

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(zoneTable_);
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // A screen reader reads each panel's text as its name (a label without a name of its own
    // speaks its text); what the panel holds is its description. Both cut their text with
    // "…" where it has no room, so a narrow window never lays one over the other.
    statusPanel0_ = new ElidedLabel(QString());
    statusPanel0_->setObjectName(QStringLiteral("fileStatusPanel"));
    statusPanel0_->setFixedWidth(400);
    statusPanel0_->setAccessibleDescription(QStringLiteral("Data file"));
    statusPanel1_ = new ElidedLabel(QString());
    statusPanel1_->setObjectName(QStringLiteral("columnStatusPanel"));
    statusPanel1_->setAccessibleDescription(QStringLiteral("Column description"));
    bar->addWidget(statusPanel0_);
    bar->addWidget(statusPanel1_, 1);

    createActions();
    new ContextHelp([this](QWidget* window, const QString& section) { helpAt(window, section); },
                    this);
    createMenus();
    createToolBar();

    // New without the save prompt: there is nothing to save yet. Dates need no set-up here,
    // since the core's date texts are DD/MM/YYYY whatever the locale.
    resetProject();
    setUpTableHeadings();
    resize(960, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    // On a small or scaled screen the designed size would put the menu bar out of reach.
    fitToScreen(*this);
}

void MainWindow::createWindows() {
    zoneVariablesDialog_ = std::make_unique<ZoneVariablesDialog>(project_, prompts_, this);
    zoneConstantsDialog_ = std::make_unique<ZoneConstantsDialog>(project_, prompts_, this);
    backgroundLossesDialog_ = std::make_unique<BackgroundLossesDialog>(project_, prompts_, this);
    nightUseDialog_ = std::make_unique<NightUseDialog>(project_, prompts_, this);
    meteredEntryDialog_ = std::make_unique<MeteredEntryDialog>(project_, prompts_, this);
    unmeteredEntryDialog_ = std::make_unique<UnmeteredEntryDialog>(project_, prompts_, this);
    nightUseDialog_->setEditors(meteredEntryDialog_.get(), unmeteredEntryDialog_.get());
    graphWindow_ = std::make_unique<GraphWindow>(project_, prompts_, this);
    graphWindow_->setWindowFlag(Qt::Window, true); // its own window, not a part of this one
    reportWindow_ = std::make_unique<ReportWindow>(project_, prompts_, this);
    sensitivityWindow_ = std::make_unique<SensitivityWindow>(project_, prompts_, random_, this);
    pressureManagementDialog_ =
        std::make_unique<PressureManagementDialog>(project_, prompts_, this);

    const std::pair<QWidget*, const char*> names[] = {
        {zoneVariablesDialog_.get(), "zoneVariablesDialog"},
        {zoneConstantsDialog_.get(), "zoneConstantsDialog"},
        {backgroundLossesDialog_.get(), "backgroundLossesDialog"},
        {nightUseDialog_.get(), "nightUseDialog"},
        {meteredEntryDialog_.get(), "meteredEntryDialog"},
        {unmeteredEntryDialog_.get(), "unmeteredEntryDialog"},
        {graphWindow_.get(), "graphWindow"},
        {reportWindow_.get(), "reportWindow"},
        {sensitivityWindow_.get(), "sensitivityWindow"},
    };
    for (const auto& [window, name] : names) {
        if (window->objectName().isEmpty())
            window->setObjectName(QString::fromLatin1(name));
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        fitToScreen(*this); // again, now that the window's frame is known

        guard([this] { fillFromProject(); });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A balance with unsaved changes asks first; its Cancel keeps the program open.
    if (waterBalanceWindow_ && !waterBalanceWindow_->close()) {
        event->ignore();
        return;
    }
    bool mayClose = false;
    guard([&] { mayClose = confirmClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The windows that stay open on their own go with the main window, which ends the program.
    for (QWidget* window : {static_cast<QWidget*>(graphWindow_.get()),
                            static_cast<QWidget*>(meteredEntryDialog_.get()),
                            static_cast<QWidget*>(unmeteredEntryDialog_.get()),
                            static_cast<QWidget*>(helpWindow_.get()),
                            static_cast<QWidget*>(leagueTableWindow_.get())})
        if (window)
            window->close();
    event->accept();
}

bool MainWindow::confirmClose() {
    return offerToSave(true);
}

void MainWindow::editZoneConstants() {
    prompts_.execModal(*zoneConstantsDialog_);
    refreshTable();
}

void MainWindow::showForCurrentZone(QDialog& window) {
    if (!hasZone())
        return;
    locateCurrentZone();
    prompts_.execModal(window);
    refreshTable();
}

void MainWindow::editZoneVariables() {
    showForCurrentZone(*zoneVariablesDialog_);
}

void MainWindow::editBackgroundLosses() {
    showForCurrentZone(*backgroundLossesDialog_);
}

void MainWindow::editNormalNightUse() {
    showForCurrentZone(*nightUseDialog_);
}

void MainWindow::showSensitivity() {
    showForCurrentZone(*sensitivityWindow_);
}

void MainWindow::showPressureManagement() {
    showForCurrentZone(*pressureManagementDialog_);
}

void MainWindow::showReport() {
    if (!hasZone())
        return;
    int top = selectedRow();
    int bottom = top;
    const QItemSelection selection = zoneTable_->selectionModel()->selection();
    if (!selection.isEmpty()) {
        top = model_->tableRowCount();
        bottom = -1;
        for (const QItemSelectionRange& range : selection) {
            top = std::min(top, range.top() + HeadingRows);
            bottom = std::max(bottom, range.bottom() + HeadingRows);
        }
    }
    reportWindow_->firstZone = top - HeadingRows;
    reportWindow_->lastZone = bottom - HeadingRows;
    prompts_.execModal(*reportWindow_);
    refreshTable();
}

void MainWindow::showGraphs() {
    if (graphWindow_->isVisible()) {
        // To the front means out of the taskbar too; the contents stay as they were.
        if (graphWindow_->isMinimized())
            graphWindow_->setWindowState(graphWindow_->windowState() & ~Qt::WindowMinimized);
        graphWindow_->raise();
        graphWindow_->activateWindow();
        return;
    }
    graphWindow_->show();
}

void MainWindow::showLoggerImport() {
    if (!hasZone())
        return;
    locateCurrentZone();
    // A fresh dialog each time, so that Cancel leaves nothing behind.
    loggerImportDialog_ = std::make_unique<LoggerImportDialog>(project_, prompts_, this);
    loggerImportDialog_->setSourceRow(project_.currentZone.value_or(0));
    if (prompts_.execModal(*loggerImportDialog_) != QDialog::Accepted)
        return;
    const int row = selectedRow();
    model_->resetRows();
    zoneTable_->selectionModel()->setCurrentIndex(model_->index(std::max(0, row - HeadingRows), 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    refreshTable();
}

void MainWindow::helpContents() {
    const QString guide = userGuidePath();
    if (guide.isEmpty())
        throw Error("The user guide " + UserGuideFile.toStdString() + " was not found");
    // The program's own window: help must not depend on the desktop having a browser.
    if (!helpWindow_)
        helpWindow_ = std::make_unique<HelpWindow>(this);
    helpWindow_->showGuide(guide);
}

void MainWindow::helpAt(QWidget* window, const QString& section) {
    guarded(prompts_, window, [this, window, &section] {
        const QString guide = userGuidePath();
        if (guide.isEmpty())
            throw Error("The user guide " + UserGuideFile.toStdString() + " was not found");
        // Over a modal dialog only a window of its own takes input: it closes with the dialog.
        if (QApplication::activeModalWidget() == window && window != this) {
            auto* help = new HelpWindow(window);
            help->setAttribute(Qt::WA_DeleteOnClose);
            help->showGuide(guide, section);
            return;
        }
        if (!helpWindow_)
            helpWindow_ = std::make_unique<HelpWindow>(this);
        helpWindow_->showGuide(guide, section);
    });
}

void MainWindow::showAbout() {
    // A new window each time, closed by a click only: okToClose stays false.
    SplashScreen about(this, splashTicks_);
    prompts_.execModal(about);
}

void MainWindow::openZones() {
    const QStringList paths = prompts_.openZoneFiles(this, openFolder());
    if (paths.isEmpty())
        return;
    if (!leagueTableWindow_) {
        leagueTableWindow_ = std::make_unique<LeagueTableWindow>(prompts_, this);
        connect(leagueTableWindow_.get(), &LeagueTableWindow::projectChosen, this,
                &MainWindow::openProjectFromList);
    }
    leagueTableWindow_->openFiles(paths);
    leagueTableWindow_->show();
    leagueTableWindow_->raise();
    leagueTableWindow_->activateWindow();
}

void MainWindow::showWaterBalance() {
    if (!waterBalanceWindow_)
        waterBalanceWindow_ = std::make_unique<WaterBalanceWindow>(prompts_, this);
    waterBalanceWindow_->show();
    waterBalanceWindow_->raise();
    waterBalanceWindow_->activateWindow();
}

void MainWindow::editAlarmSettings() {
    AlarmSettingsDialog dialog(project_, prompts_, this);
    prompts_.execModal(dialog);
    refreshTable();
}

void MainWindow::recordSurvey() {
    SurveyDoneDialog dialog(project_, prompts_, this);
    prompts_.execModal(dialog);
}

} // namespace nivlaro
