#pragma once
// The main window: the zone table, the commands of the menu, toolbar, keys and mouse, and
// the owner of every other window.

#include "gui/common/CommandRunner.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Prompts.h"
#include "gui/common/Settings.h"
#include "gui/main/CommandIcons.h"
#include "gui/main/SplashScreen.h"
#include "model/Project.h"

#include <QMainWindow>
#include <memory>
#include <utility>

class QAction;
class QDialog;
class QTableView;

namespace nivlaro {

class ElidedLabel;
class HelpWindow;
class RandomGenerator;
class ZoneTableHeader;
class ZoneTableModel;
class ZoneVariablesDialog;
class ZoneConstantsDialog;
class BackgroundLossesDialog;
class NightUseDialog;
class MeteredEntryDialog;
class UnmeteredEntryDialog;
class GraphWindow;
class ReportWindow;
class SensitivityWindow;
class LoggerImportDialog;
class PressureManagementDialog;
class LeagueTableWindow;
class WaterBalanceWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Project& project, Prompts& prompts, RandomGenerator& random,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Set before the window is first shown. The executable whose path decides the settings
    // file (default: the running program), the user's configuration folder that takes the
    // settings when that file can't be written (default: the application's), and a project
    // to open instead of the last one.
    void setExecutablePath(const QString& path) { executablePath_ = path; }
    void setConfigFolder(const QString& folder) { configFolder_ = folder; }
    void setStartupFile(const QString& path) { startupFile_ = path; }
    // The clock of the about box (tests).
    void setSplashTicks(SplashScreen::TickSource ticks) { splashTicks_ = std::move(ticks); }

    const QString& iniFileName() const { return iniFileName_; }
    const Settings& settings() const { return settings_; }

    // The table as the commands count its rows: heading rows 0 and 1, zones from row 2.
    QTableView* zoneTable() const { return zoneTable_; }
    ZoneTableModel& tableModel() const { return *model_; }
    int selectedRow() const;
    QString statusPanelText(int panel) const;

    // The windows, created once and owned here.
    ZoneVariablesDialog& zoneVariablesDialog() const { return *zoneVariablesDialog_; }
    ZoneConstantsDialog& zoneConstantsDialog() const { return *zoneConstantsDialog_; }
    BackgroundLossesDialog& backgroundLossesDialog() const { return *backgroundLossesDialog_; }
    NightUseDialog& nightUseDialog() const { return *nightUseDialog_; }
    GraphWindow& graphWindow() const { return *graphWindow_; }
    ReportWindow& reportWindow() const { return *reportWindow_; }
    SensitivityWindow& sensitivityWindow() const { return *sensitivityWindow_; }
    PressureManagementDialog& pressureManagementDialog() const {
        return *pressureManagementDialog_;
    }
    // The user guide's window, created when help is first asked for (null until then).
    HelpWindow* helpWindow() const { return helpWindow_.get(); }
    // The project file that Save offers: the one loaded or last saved; empty after New.
    const QString& projectFile() const { return projectFile_; }

    // Commands, one per action: each action is connected to its own with connectGuarded, so
    // it runs inside the error guard once the event that asked for it has returned (queued);
    // a key or a click on the table runs its command the same way.
    void resetProject(); // the model's resetProject with the table, no prompt
    void newProject();   // New: offers to save unsaved changes first
    void addZone();
    void deleteZone();
    void locateCurrentZone();
    void openProject();
    void saveProject();
    void loadProject(const QString& path);
    void editZoneConstants();
    void editZoneVariables();
    void editBackgroundLosses();
    void editNormalNightUse();
    void showSensitivity();
    void showPressureManagement();
    void showReport();
    void showGraphs();
    // File > Import logger data…: the logger import dialog for the selected row.
    void showLoggerImport();
    // File > Open zones...: the league table of the project files chosen.
    void openZones();
    // A project chosen in the league table, opened here after the usual save prompt.
    void openProjectFromList(const QString& path);
    void exportZoneTableCsv();
    void exportZoneTableWorkbook();
    void editAlarmSettings();
    void recordSurvey();
    // The league table's window, created when zones are first opened (null until then).
    LeagueTableWindow* leagueTableWindow() const { return leagueTableWindow_.get(); }
    // Tools > Water balance…: the balance window, created when first asked for.
    void showWaterBalance();
    WaterBalanceWindow* waterBalanceWindow() const { return waterBalanceWindow_.get(); }
    void helpContents();
    void showAbout();
    void refreshTable();

    // The table's mouse: tableRow counts the heading rows; a negative row is outside every cell.
    void zoneTableMousePress(Qt::MouseButton button, int tableRow, int column);
    // Enter, the menu key and Shift+F10 on the table: the right button on the focused cell.
    void editFocusedCell();
    void zoneTableMouseMove(int column);
    void fitColumns();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildZoneTable();
    void fillFromProject();
    bool confirmClose(); // true when the window may close
    void createActions();
    void createMenus();
    void createToolBar();
    void createWindows();
    void setUpTableHeadings();
    // The save prompt of Open, Close and New. Returns false when the command is to stop;
    // cancelling the save dialog stops it only when saveDialogCancelStops.
    bool offerToSave(bool saveDialogCancelStops);
    // Makes the selected row's zone current, shows the window modally, then refreshes.
    void showForCurrentZone(QDialog& window);
    bool hasZone() const { return !project_.zones.empty(); }
    void selectFirstRow();
    // Where the save dialog starts: the project's file, or the folder it was in after New.
    QString saveSuggestion() const;
    QString openFolder() const;
    template <class F> void guard(F&& f) { guarded(prompts_, this, std::forward<F>(f)); }

    Project& project_;
    Prompts& prompts_;
    RandomGenerator& random_;
    CommandRunner commands_;
    CommandIcons icons_;
    Settings settings_;
    QString iniFileName_;
    QString executablePath_;
    QString configFolder_;
    QString startupFile_;
    SplashScreen::TickSource splashTicks_;
    bool shown_ = false;
    QString projectFile_;
    QString projectFolder_;

    ZoneTableModel* model_ = nullptr;
    QTableView* zoneTable_ = nullptr;
    ZoneTableHeader* tableHeader_ = nullptr;
    ElidedLabel* statusPanel0_ = nullptr;
    ElidedLabel* statusPanel1_ = nullptr;
    QAction* newAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* zoneConstantsAction_ = nullptr;
    QAction* zoneVariablesAction_ = nullptr;
    QAction* addZoneAction_ = nullptr;
    QAction* nightUseAction_ = nullptr;
    QAction* backgroundLossesAction_ = nullptr;
    QAction* reportAction_ = nullptr;
    QAction* graphAction_ = nullptr;
    QAction* sensitivityAction_ = nullptr;
    QAction* pressureManagementAction_ = nullptr;
    QAction* helpContentsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* importLoggerAction_ = nullptr;
    QAction* openZonesAction_ = nullptr;
    QAction* exportCsvAction_ = nullptr;
    QAction* exportWorkbookAction_ = nullptr;
    QAction* alarmSettingsAction_ = nullptr;
    QAction* surveyDoneAction_ = nullptr;
    std::unique_ptr<LeagueTableWindow> leagueTableWindow_;
    QAction* waterBalanceAction_ = nullptr;
    std::unique_ptr<WaterBalanceWindow> waterBalanceWindow_;
    std::unique_ptr<ZoneVariablesDialog> zoneVariablesDialog_;
    std::unique_ptr<ZoneConstantsDialog> zoneConstantsDialog_;
    std::unique_ptr<BackgroundLossesDialog> backgroundLossesDialog_;
    std::unique_ptr<NightUseDialog> nightUseDialog_;
    std::unique_ptr<MeteredEntryDialog> meteredEntryDialog_;
    std::unique_ptr<UnmeteredEntryDialog> unmeteredEntryDialog_;
    std::unique_ptr<GraphWindow> graphWindow_;
    std::unique_ptr<ReportWindow> reportWindow_;
    std::unique_ptr<SensitivityWindow> sensitivityWindow_;
    std::unique_ptr<PressureManagementDialog> pressureManagementDialog_;
    std::unique_ptr<HelpWindow> helpWindow_;
    // F1 in any window: the guide at that window's section.
    void helpAt(QWidget* window, const QString& section);
    std::unique_ptr<LoggerImportDialog> loggerImportDialog_;
};

} // namespace nivlaro
