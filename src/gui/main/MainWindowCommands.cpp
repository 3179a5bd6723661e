// The main window's actions, menus and toolbar.
#include "gui/main/MainWindow.h"

#include "gui/main/CommandToolBars.h"

#include <QAction>
#include <QMenuBar>
#include <QShortcut>

namespace nivlaro {

// Creates the window's QAction objects, connects each to the member function that does its work,
// and hands them out to the menu bar and the tool bars. createActions has to run first, because
// createMenus and createToolBar read the action members, which are null until then. Menus and tool
// buttons share the same action objects, so a change to one action's text, icon or enabled state
// shows in both places. Triggering an action reaches its command through connectGuarded and
// commands_, whichever way the user asked for it.
void MainWindow::createActions() {
    struct ActionDef {
        // Address of the member pointer rather than its value: the loop stores the new action
        // through it, so each row names the member it fills.
        QAction** action;
        const char* name;
        const char* category;
        const char* caption;
        const char* hint;
        // Negative means no icon. Zero counts as an index: the "Zone constants" row with 0 asks
        // icons_ for image 0, while "Help about" with -1 gets no icon.
        int image;
        // Null leaves the action without a key; otherwise the text is parsed by QKeySequence, so
        // it has to be written in that form, as in "Ctrl+N".
        const char* shortcut;
    };
    // Captions and hints are decoded as UTF-8 because some hold an ellipsis, which Latin-1 lacks.
    // Names, categories and shortcuts are decoded as Latin-1 and should stay plain ASCII.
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
    // After this loop every member named in the table is set. The connections below pass those
    // members by value, so moving one above the loop would connect a null pointer.
    for (const ActionDef& def : defs) {
        // The window is the parent and so deletes the action; the raw pointers kept in the members
        // must not be deleted.
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        // Category and image index are dynamic properties, found by their string names, so a
        // misspelt name compiles and simply yields an invalid value when read.
        action->setProperty("category", QString::fromLatin1(def.category));
        action->setProperty("imageIndex", def.image);
        if (def.image >= 0)
            action->setIcon(icons_.image(def.image));
        // Without a hint the status tip stays empty, and Qt derives the tool tip from the caption.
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
    // Exit calls close(), which sends the window a close event, so it takes the same route through
    // closeEvent as the title bar's close button.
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
    // This action and the next two are built by hand, outside the table, so each needs its own
    // connection and its own addAction call. This one gets no tool tip, so Qt shows the caption
    // there and the longer sentence only as the status tip.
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
    // Copied from the status tip, which therefore has to be set first; the two texts then can't
    // drift apart.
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
    // Triggers the action instead of calling helpContents() directly, so that the key goes through
    // the same guarded connection as the menu entry.
    connect(help, &QShortcut::activated, helpContentsAction_, &QAction::trigger);
}

// Adds the existing actions in display order. The menus don't own them, so taking an action out of
// a menu leaves it alive and its shortcut working.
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
    // With the entry above it hidden, this separator comes first among the visible items, where
    // QMenu by default doesn't draw it.
    help->addSeparator();
    help->addAction(aboutAction_);
    // The entry stays in the menu but is not shown. Hiding the action itself would also
    // stop it from being triggered, so the menu hides its own copy.
    auto* hidden = new QAction(helpContentsAction_->text(), help);
    // The copy belongs to the help menu and has its own object name, so a search by name can tell
    // it from the real action.
    hidden->setObjectName(QStringLiteral("helpContentsMenuAction"));
    hidden->setVisible(false);
    // The copy is inserted before the original while that is still in the menu, because
    // insertAction needs it there to mark the position. Removing the original first would put the
    // copy at the end, below "Help about".
    help->insertAction(helpContentsAction_, hidden);
    help->removeAction(helpContentsAction_);
    // Triggering the hidden copy from code still opens the guide, by way of the real action.
    connect(hidden, &QAction::triggered, helpContentsAction_, &QAction::trigger);
}

// Each group gives an object name, a title and its buttons, and each button an action, a caption
// and an object name. The letters marked with & are O, Z, N, A, R, B, P, G and S; they differ from
// one another and from F, E, T and H of the menus, so a new caption needs a letter that is still
// free.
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

} // namespace nivlaro
