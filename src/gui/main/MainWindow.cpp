#include "gui/main/MainWindow.h"

#include "analysis/ExportTables.h"
#include "analysis/LeakageIndicators.h"
#include "files/ProjectFile.h"
#include "files/ProjectLoad.h"
#include "files/ProjectStorage.h"
#include "files/SettingsPath.h"
#include "gui/balance/WaterBalanceWindow.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "gui/common/SpreadsheetExport.h"
#include "gui/common/ZoneTableModel.h"
#include "gui/help/HelpWindow.h"
#include "gui/league/LeagueTableWindow.h"
#include "gui/leakage/PressureManagementDialog.h"
#include "gui/logger/LoggerImportDialog.h"
#include "gui/main/CommandToolBars.h"
#include "gui/main/ContextHelp.h"
#include "gui/main/ZoneTableHeader.h"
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
#include "model/ZoneTable.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

namespace nivlaro {

namespace {
const QString GridHint = QStringLiteral("Right mouse button to edit");
const QString UserGuideFile = QStringLiteral("user-guide.html");

// The focused cell is drawn like the rest of the selection, and the whole table, empty
// parts included, shows the one tooltip.
class ZoneGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }

public:
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip) {
            // A row whose calculation failed says why; elsewhere the table's own hint.
            const QString failure = index.data(Qt::ToolTipRole).toString();
            QToolTip::showText(event->globalPos(), failure.isEmpty() ? GridHint : failure, view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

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

template <class F> void MainWindow::guard(F&& f) {
    guarded(prompts_, this, std::forward<F>(f));
}

void MainWindow::buildUi() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(CommandIcons::appIcon());
    setWindowTitle(QString::fromUtf8(ProgramVersionText));

    model_ = new ZoneTableModel(project_, this);
    zoneTable_ = new QTableView;
    zoneTable_->setObjectName(QStringLiteral("zoneTable"));
    zoneTable_->setAccessibleName(QStringLiteral("Zone table"));
    zoneTable_->setAccessibleDescription(GridHint);
    zoneTable_->setToolTip(GridHint);
    tableHeader_ = new ZoneTableHeader(zoneTable_);
    zoneTable_->setHorizontalHeader(tableHeader_);
    zoneTable_->setModel(model_);
    zoneTable_->setItemDelegate(new ZoneGridDelegate(zoneTable_));
    zoneTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    zoneTable_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    zoneTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    zoneTable_->setShowGrid(true);
    zoneTable_->setWordWrap(false);
    zoneTable_->setCornerButtonEnabled(false);
    zoneTable_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    zoneTable_->setMouseTracking(true);
    zoneTable_->viewport()->setMouseTracking(true);

    QFont gridFont(QStringLiteral("Segoe UI"));
    gridFont.setPixelSize(12);
    zoneTable_->setFont(gridFont);
    QPalette palette = zoneTable_->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::ButtonText, Qt::blue);
    zoneTable_->setPalette(palette);

    QHeaderView* header = zoneTable_->horizontalHeader();
    header->setFont(gridFont);
    // The header keeps the height of the grid font whatever font the headings fit in.
    header->setMinimumHeight(header->sizeHint().height());
    header->setPalette(palette);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    QHeaderView* rows = zoneTable_->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);

    zoneTable_->installEventFilter(this);
    zoneTable_->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);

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

void MainWindow::createActions() {
    struct ActionDef {
        QAction** action;
        const char* name;
        const char* category;
        const char* caption;
        const char* hint;
        int image;
        const char* shortcut;
    };
    const ActionDef defs[] = {
        {&newAction_, "newAction", "File", "New", nullptr, 1, "Ctrl+N"},
        {&openAction_, "openAction", "File", "Open", nullptr, 3, "Ctrl+O"},
        {&saveAction_, "saveAction", "File", "Save", nullptr, 5, "Ctrl+S"},
        {&exitAction_, "exitAction", "File", "Exit", nullptr, 2, "Ctrl+X"},
        {&zoneConstantsAction_, "zoneConstantsAction", "Edit", "Zone constants", "Zonal constants",
         0, nullptr},
        {&zoneVariablesAction_, "zoneVariablesAction", "Edit", "Zone variables", "Zonal variables",
         0, nullptr},
        {&addZoneAction_, "addZoneAction", "Edit", "Add Zone", nullptr, 0, nullptr},
        {&nightUseAction_, "nightUseAction", "Edit", "Normal night use", "Zonal normal night flow",
         0, nullptr},
        {&backgroundLossesAction_, "backgroundLossesAction", "Edit", "Background losses",
         "Zonal background losses", 0, nullptr},
        {&reportAction_, "reportAction", "Tools", "Reports", "Preview report", 8, nullptr},
        {&graphAction_, "graphAction", "Tools", "Graphs", "Graph data", 8, nullptr},
        {&sensitivityAction_, "sensitivityAction", "Tools", "Sensitivity analysis", nullptr, 8,
         nullptr},
        {&helpContentsAction_, "helpContentsAction", "Help", "Help contents", "View Help File", -1,
         nullptr},
        {&aboutAction_, "aboutAction", "Help", "Help about", nullptr, -1, nullptr},
        {&openZonesAction_, "openZonesAction", "File", "Open zones\u2026",
         "League table of several projects", -1, nullptr},
        {&exportCsvAction_, "exportCsvAction", "File", "Export CSV\u2026",
         "Zone table as a CSV file", -1, nullptr},
        {&exportWorkbookAction_, "exportWorkbookAction", "File", "Export Excel workbook\u2026",
         "Zone table as an Excel workbook", -1, nullptr},
        {&alarmSettingsAction_, "alarmSettingsAction", "Edit", "Alarm settings\u2026",
         "When a row's night flow raises an alarm, and the costs of a survey and of water", -1,
         nullptr},
        {&surveyDoneAction_, "surveyDoneAction", "Edit", "Survey done\u2026",
         "Record the date of the zone's last leak detection survey", -1, nullptr},
    };
    for (const ActionDef& def : defs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setProperty("category", QString::fromLatin1(def.category));
        action->setProperty("imageIndex", def.image);
        if (def.image >= 0)
            action->setIcon(icons_.image(def.image));
        if (def.hint) {
            action->setStatusTip(QString::fromUtf8(def.hint));
            action->setToolTip(QString::fromUtf8(def.hint));
        }
        if (def.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        addAction(action); // shortcuts work wherever the focus is in the window
        *def.action = action;
    }
    connectGuarded(newAction_, this, &MainWindow::newProject, commands_);
    connectGuarded(openAction_, this, &MainWindow::openProject, commands_);
    connectGuarded(saveAction_, this, &MainWindow::saveProject, commands_);
    connectGuarded(exitAction_, this, &MainWindow::close, commands_);
    connectGuarded(zoneConstantsAction_, this, &MainWindow::editZoneConstants, commands_);
    connectGuarded(zoneVariablesAction_, this, &MainWindow::editZoneVariables, commands_);
    connectGuarded(addZoneAction_, this, &MainWindow::addZone, commands_);
    connectGuarded(nightUseAction_, this, &MainWindow::editNormalNightUse, commands_);
    connectGuarded(backgroundLossesAction_, this, &MainWindow::editBackgroundLosses, commands_);
    connectGuarded(reportAction_, this, &MainWindow::showReport, commands_);
    connectGuarded(graphAction_, this, &MainWindow::showGraphs, commands_);
    connectGuarded(sensitivityAction_, this, &MainWindow::showSensitivity, commands_);
    connectGuarded(helpContentsAction_, this, &MainWindow::helpContents, commands_);
    connectGuarded(aboutAction_, this, &MainWindow::showAbout, commands_);
    importLoggerAction_ = new QAction(QStringLiteral("Import logger data…"), this);
    importLoggerAction_->setObjectName(QStringLiteral("importLoggerAction"));
    importLoggerAction_->setProperty("category", QStringLiteral("File"));
    importLoggerAction_->setStatusTip(
        QStringLiteral("Append the nights of a flow logger's export as new rows"));
    connectGuarded(importLoggerAction_, this, &MainWindow::showLoggerImport, commands_);
    addAction(importLoggerAction_);
    pressureManagementAction_ = new QAction(QStringLiteral("Pressure management"), this);
    pressureManagementAction_->setObjectName(QStringLiteral("pressureManagementAction"));
    pressureManagementAction_->setProperty("category", QStringLiteral("Tools"));
    pressureManagementAction_->setStatusTip(QStringLiteral("Step test and pressure reduction"));
    pressureManagementAction_->setToolTip(pressureManagementAction_->statusTip());
    connectGuarded(pressureManagementAction_, this, &MainWindow::showPressureManagement, commands_);
    addAction(pressureManagementAction_);
    waterBalanceAction_ = new QAction(QStringLiteral("Water balance\u2026"), this);
    waterBalanceAction_->setObjectName(QStringLiteral("waterBalanceAction"));
    waterBalanceAction_->setProperty("category", QStringLiteral("Tools"));
    waterBalanceAction_->setStatusTip(
        QStringLiteral("A system's annual water balance, checked against the zones"));
    waterBalanceAction_->setToolTip(waterBalanceAction_->statusTip());
    connectGuarded(waterBalanceAction_, this, &MainWindow::showWaterBalance, commands_);
    addAction(waterBalanceAction_);
    connectGuarded(openZonesAction_, this, &MainWindow::openZones, commands_);
    connectGuarded(exportCsvAction_, this, &MainWindow::exportZoneTableCsv, commands_);
    connectGuarded(exportWorkbookAction_, this, &MainWindow::exportZoneTableWorkbook, commands_);
    connectGuarded(alarmSettingsAction_, this, &MainWindow::editAlarmSettings, commands_);
    connectGuarded(surveyDoneAction_, this, &MainWindow::recordSurvey, commands_);
    // The help contents entry is hidden; F1 still opens the guide.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, helpContentsAction_, &QAction::trigger);
}

void MainWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addActions({newAction_, openAction_, saveAction_});
    file->addSeparator();
    file->addAction(importLoggerAction_);
    file->addActions({openZonesAction_, exportCsvAction_, exportWorkbookAction_});
    file->addSeparator();
    file->addAction(exitAction_);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addActions(
        {zoneConstantsAction_, zoneVariablesAction_, alarmSettingsAction_, surveyDoneAction_});
    edit->addSeparator();
    edit->addActions({nightUseAction_, backgroundLossesAction_});
    edit->addSeparator();
    edit->addAction(addZoneAction_);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    tools->addActions({reportAction_, graphAction_, sensitivityAction_});
    tools->addAction(pressureManagementAction_);
    tools->addAction(waterBalanceAction_);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addAction(helpContentsAction_);
    help->addSeparator();
    help->addAction(aboutAction_);
    // The entry stays in the menu but is not shown. Hiding the action itself would also
    // stop it from being triggered, so the menu hides its own copy.
    auto* hidden = new QAction(helpContentsAction_->text(), help);
    hidden->setObjectName(QStringLiteral("helpContentsMenuAction"));
    hidden->setVisible(false);
    help->insertAction(helpContentsAction_, hidden);
    help->removeAction(helpContentsAction_);
    connect(hidden, &QAction::triggered, helpContentsAction_, &QAction::trigger);
}

void MainWindow::createToolBar() {
    // Captions under the icons; the groups flow onto a second row where the window is narrow.
    new CommandToolBars(
        *this, {{"toolBar",
                 "Commands",
                 {{openAction_, "  &Open", "openToolButton"},
                  {nullptr, nullptr, nullptr},
                  {zoneConstantsAction_, "&Zone constants", "zoneConstantsToolButton"},
                  {zoneVariablesAction_, "Zo&ne variables", "zoneVariablesToolButton"},
                  {addZoneAction_, "&Add Zone", "addZoneToolButton"}}},
                {"nightUseToolBar",
                 "Night use",
                 {{nightUseAction_, "No&rmal night use", "nightUseToolButton"},
                  {backgroundLossesAction_, "&Background losses", "backgroundLossesToolButton"}}},
                {"outputsToolBar",
                 "Outputs",
                 {{reportAction_, "Re&ports", "reportToolButton"},
                  {graphAction_, "&Graphs", "graphToolButton"},
                  {sensitivityAction_, "&Sensitivity analysis", "sensitivityToolButton"}}}});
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

void MainWindow::setUpTableHeadings() {
    // The headings themselves are the model's two-line header.
    const int width = zoneTable_->width() / ZoneTableAllColumns;
    zoneTable_->horizontalHeader()->setDefaultSectionSize(width);
    tableHeader_->fitFontTo(width);
}

void MainWindow::fitColumns() {
    const int room = zoneTable_->viewport()->width() - (ZoneTableAllColumns + 3);
    const int width = room / ZoneTableAllColumns;
    if (width <= 0)
        return;
    // Dates and references whole: their columns as wide as their texts (the references of the
    // first rows), the others share what is left, a scroll bar beyond.
    const QFontMetrics cells(zoneTable_->font());
    const int padding = cells.horizontalAdvance(QStringLiteral("00"));
    const int dateWidth =
        std::max(width, cells.horizontalAdvance(QStringLiteral("00/00/0000")) + padding);
    int referenceWidth = width;
    const int sampled = std::min(model_->rowCount(), 500);
    for (int row = 0; row < sampled; ++row)
        referenceWidth = std::max(
            referenceWidth,
            cells.horizontalAdvance(model_->index(row, ReferenceColumn).data().toString()) +
                padding);
    const int others = std::max(1, (room - dateWidth - referenceWidth) / (ZoneTableAllColumns - 2));
    QHeaderView* header = zoneTable_->horizontalHeader();
    header->setDefaultSectionSize(others);
    for (int column = 0; column < ZoneTableAllColumns; ++column)
        header->resizeSection(column, column == ReferenceColumn     ? referenceWidth
                                      : column == MeasureDateColumn ? dateWidth
                                                                    : others);
    tableHeader_->fitFontTo(others);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        fitToScreen(*this); // again, now that the window's frame is known

        guard([this] { fillFromProject(); });
    }
}

void MainWindow::fillFromProject() {
    const QString executable =
        executablePath_.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath_;
    iniFileName_ = QString::fromStdString(settingsFilePath(executable.toStdString()));
    settings_ = Settings(iniFileName_, Settings::fallbackFor(iniFileName_, configFolder_));
    refreshTable();
    if (!startupFile_.isEmpty()) {
        loadProject(startupFile_);
        return;
    }
    const QString last = settings_.readLastFile();
    if (!last.isEmpty() && QFileInfo(last).isFile())
        loadProject(last);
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

bool MainWindow::offerToSave(bool saveDialogCancelStops) {
    if (project_.dataSaved)
        return true;
    switch (prompts_.askSaveChanges(this)) {
    case Prompts::Answer::Yes: {
        const QString name = prompts_.saveFileName(this, saveSuggestion());
        if (name.isEmpty())
            return !saveDialogCancelStops;
        nivlaro::saveProject(project_, localPath(name));
        projectFile_ = name;
        projectFolder_ = QFileInfo(name).absolutePath();
        return true;
    }
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        break;
    }
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    QHeaderView* header = zoneTable_->horizontalHeader();
    const bool onHeader = watched == header->viewport();
    const bool onCells = watched == zoneTable_->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || !(onHeader || onCells))
            break;
        const QPoint pos = mouse->position().toPoint();
        int row = -1;
        int column = -1;
        if (onHeader) {
            column = header->logicalIndexAt(pos.x());
            row = column >= 0 ? 0 : -1;
        } else if (const QModelIndex index = zoneTable_->indexAt(pos); index.isValid()) {
            row = index.row() + HeadingRows;
            column = index.column();
        }
        if (event->type() == QEvent::MouseButtonPress)
            commands_.post(
                [this, row, column] { zoneTableMousePress(Qt::RightButton, row, column); });
        return true; // the right button neither selects nor drags here
    }
    case QEvent::MouseMove: {
        if (!(onHeader || onCells))
            break;
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        zoneTableMouseMove(onHeader ? header->logicalIndexAt(pos.x())
                                    : zoneTable_->indexAt(pos).column());
        break;
    }
    case QEvent::KeyPress: {
        if (watched != zoneTable_)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            guard([this] { deleteZone(); });
            return true;
        }
        // The keyboard's ways to the right button: Enter, the menu key and Shift+F10.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           modifiers == Qt::NoModifier;
        const bool menu = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
        if (enter || menu || shiftF10) {
            commands_.post([this] { editFocusedCell(); });
            return true;
        }
        break;
    }
    case QEvent::Resize:
        if (onCells)
            fitColumns();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::zoneTableMouseMove(int column) {
    statusPanel1_->setText(QString::fromUtf8(zoneTableColumnDescription(column)));
}

void MainWindow::zoneTableMousePress(Qt::MouseButton button, int tableRow, int column) {
    if (button != Qt::RightButton)
        return;
    if (tableRow < HeadingRows || column < 0 || tableRow >= model_->tableRowCount()) {
        addZone();
        return;
    }
    const QModelIndex index = model_->index(tableRow - HeadingRows, column);
    zoneTable_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    locateCurrentZone();
    if (column == BackgroundLossesColumn)
        prompts_.execModal(*backgroundLossesDialog_);
    else if (column == NormalNightUseColumn)
        prompts_.execModal(*nightUseDialog_);
    else
        prompts_.execModal(*zoneVariablesDialog_);
    refreshTable();
}

void MainWindow::editFocusedCell() {
    const QModelIndex current = zoneTable_->currentIndex();
    if (current.isValid())
        zoneTableMousePress(Qt::RightButton, current.row() + HeadingRows, current.column());
    else
        zoneTableMousePress(Qt::RightButton, -1, -1); // no row: as a click below the rows
}

int MainWindow::selectedRow() const {
    const QModelIndex current = zoneTable_->currentIndex();
    if (current.isValid())
        return current.row() + HeadingRows;
    return HeadingRows;
}

QString MainWindow::statusPanelText(int panel) const {
    return panel == 0 ? statusPanel0_->text() : statusPanel1_->text();
}

void MainWindow::selectFirstRow() {
    if (model_->rowCount() > 0)
        zoneTable_->selectionModel()->setCurrentIndex(
            model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MainWindow::resetProject() {
    project_.reset();
    projectFile_.clear(); // Save then starts in the old project's folder, with no name

    model_->resetRows();
    selectFirstRow();
    refreshTable();
}

void MainWindow::newProject() {
    // New offers to save unsaved work, as closing does.
    if (offerToSave(true))
        resetProject();
}

void MainWindow::addZone() {
    project_.addZone();
    model_->appendRow();
    if (!zoneTable_->currentIndex().isValid())
        selectFirstRow();
    refreshTable();
}

void MainWindow::deleteZone() {
    if (project_.zones.size() <= 1)
        return;
    const int row = selectedRow();
    const int index = row > HeadingRows ? row - HeadingRows : 0;
    if (!project_.deleteZone(row))
        return;
    model_->removeRow(index);
    refreshTable();
}

void MainWindow::locateCurrentZone() {
    project_.locateCurrentZone(selectedRow());
}

void MainWindow::openProject() {
    if (!offerToSave(false))
        return;
    const QString name = prompts_.openFileName(this, openFolder());
    if (!name.isEmpty())
        loadProject(name);
}

void MainWindow::saveProject() {
    const QString name = prompts_.saveFileName(this, saveSuggestion());
    if (name.isEmpty())
        return;
    nivlaro::saveProject(project_, localPath(name));
    projectFile_ = name;
    projectFolder_ = QFileInfo(name).absolutePath();
}

QString MainWindow::saveSuggestion() const {
    return projectFile_.isEmpty() ? openFolder() : projectFile_;
}

QString MainWindow::openFolder() const {
    if (!projectFolder_.isEmpty())
        return projectFolder_;
    const QString last = settings_.readLastFile();
    if (last.isEmpty())
        return {};
    const QFileInfo folder(QFileInfo(last).absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

void MainWindow::loadProject(const QString& path) {
    const QString previousLast = settings_.readLastFile();
    const QString previousStatus = statusPanel0_->text();
    const QString previousFile = projectFile_;
    const QString previousFolder = projectFolder_;
    // The settings first: when they can't be written nothing has been released yet.
    settings_.writeLastFile(path);
    statusPanel0_->setText(QStringLiteral("Data file: ") + QFileInfo(path).fileName());
    projectFile_ = path;
    projectFolder_ = QFileInfo(path).absolutePath();

    std::exception_ptr readError;
    std::vector<std::string> notes;
    try {
        notes = loadProjectFile(project_, localPath(path));
    } catch (const nivlaro::NotAProjectFileError&) {
        // The open project stays, under its own name, so that a Save can't overwrite the file.
        projectFile_ = previousFile;
        projectFolder_ = previousFolder;
        statusPanel0_->setText(previousStatus);
        settings_.writeLastFile(previousLast);
        throw;
    } catch (...) {
        readError = std::current_exception();
    }
    if (!project_.zones.empty())
        project_.currentZone = 0;
    // Whatever was read is the project now, and the table shows exactly its zones.
    model_->resetRows();
    selectFirstRow();
    if (!readError) {
        // The notes about the extension file come over the refreshed table, before any
        // calculation error.
        std::exception_ptr refreshError;
        try {
            refreshTable();
        } catch (...) {
            refreshError = std::current_exception();
        }
        for (const std::string& note : notes)
            prompts_.showInformation(this, QString::fromStdString(note));
        if (refreshError)
            std::rethrow_exception(refreshError);
        return;
    }
    guard([this] { refreshTable(); });
    std::rethrow_exception(readError);
}

void MainWindow::refreshTable() {
    setWindowTitle(QString::fromStdString(mainCaption(project_.constants)));
    try {
        model_->refresh();
        if (shown_)
            fitColumns(); // the references may be longer now
    } catch (...) {
        // The marked row is the one to fix: bring it into view.
        if (model_->failedRow() >= 0)
            zoneTable_->scrollTo(model_->index(model_->failedRow(), 0));
        throw;
    }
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

void MainWindow::openProjectFromList(const QString& path) {
    commands_.post([this, path] {
        if (!offerToSave(false))
            return;
        raise();
        activateWindow();
        loadProject(path);
    });
}

void MainWindow::exportZoneTableCsv() {
    refreshTable(); // the figures as the table shows them now
    exportSpreadsheet(
        prompts_, this, zoneTableExport(project_),
        suggestedFileName(toQString(project_.constants.zoneName), QStringLiteral("Zone table")),
        SpreadsheetFormat::Csv);
}

void MainWindow::exportZoneTableWorkbook() {
    refreshTable();
    exportSpreadsheet(
        prompts_, this, zoneTableExport(project_),
        suggestedFileName(toQString(project_.constants.zoneName), QStringLiteral("Zone table")),
        SpreadsheetFormat::Workbook);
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
