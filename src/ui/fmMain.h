#pragma once
// The main window: the zone table, the commands of the menu, toolbar, keys and mouse, and
// the owner of every other window.

#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/Settings.h"
#include "ui/dmMain.h"
#include "ui/fmSplash.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QDialog;
class QTableView;

namespace nivlaro {

class ElidedLabel;
class HelpWindow;
class RandomGenerator;
class ZoneGridHeader;
class ZoneTableModel;
class TfrmZoneVariables;
class TfrmZoneConstants;
class TfrmBackgroundLosses;
class TfrmNormalNightUse;
class TdlgMeteredEditor;
class TdlgUnMeteredEditor;
class TfrmGraph;
class TfrmReport;
class TfrmStats;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(Project& project, Prompts& prompts, RandomGenerator& random,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Set before the window is first shown. The executable whose path decides the settings
    // file (default: the running program), the user's configuration folder that takes the
    // settings when that file can't be written (default: the application's), and a project
    // to open instead of the last one.
    void SetExecutablePath(const QString& path) { executablePath_ = path; }
    void SetConfigFolder(const QString& folder) { configFolder_ = folder; }
    void SetStartupFile(const QString& path) { startupFile_ = path; }
    // The clock of the about box (tests).
    void SetSplashTicks(TfrmSplash::TickSource ticks) { splashTicks_ = std::move(ticks); }

    const QString& iniFileName() const { return iniFileName_; }
    const Settings& settings() const { return settings_; }

    // The table as the commands count its rows: heading rows 0 and 1, zones from row 2.
    QTableView* MainGrid() const { return MainGrid_; }
    ZoneTableModel& Model() const { return *model_; }
    int SelectedRow() const;
    QString StatusPanelText(int panel) const;

    // The windows, created once and owned here.
    TfrmZoneVariables& ZoneVariables() const { return *frmZoneVariables; }
    TfrmZoneConstants& ZoneConstantsWindow() const { return *frmZoneConstants; }
    TfrmBackgroundLosses& BackgroundLosses() const { return *frmBackgroundLosses; }
    TfrmNormalNightUse& NormalNightUse() const { return *frmNormalNightUse; }
    TfrmGraph& Graph() const { return *frmGraph; }
    TfrmReport& Report() const { return *frmReport; }
    TfrmStats& Stats() const { return *frmStats; }
    // The user guide's window, created when help is first asked for (null until then).
    HelpWindow* helpWindow() const { return helpWindow_.get(); }
    // The project file that Save offers: the one loaded or last saved; empty after New.
    const QString& projectFile() const { return projectFile_; }

    // Commands; each handler of the window runs them inside the error guard. An action, a
    // key or a click on the table runs its command once the event that asked for it has
    // returned (queued), so that nobody who triggers a command waits on the window it opens.
    void actItemExecute(QAction* sender);
    void NewProject(); // the model's NewProject with the table, no prompt
    void NewCommand(); // New: offers to save unsaved changes first
    void AddZone();
    void DeleteZone();
    void LocateCurrentZone();
    void OpenProject();
    void SaveProject();
    void LoadProject(const QString& path);
    void EditZoneConstants();
    void EditZoneVariables();
    void EditBackgroundLosses();
    void EditNormalNightUse();
    void ShowSensitivity();
    void ShowReport();
    void ShowGraphs();
    void HelpContents();
    void ShowAbout();
    void RefreshDisplay();

    // The table's mouse: tableRow counts the heading rows; a negative row is outside every cell.
    void MainGridMouseDown(Qt::MouseButton button, int tableRow, int column);
    // Enter, the menu key and Shift+F10 on the table: the right button on the focused cell.
    void editFocusedCell();
    void MainGridMouseMove(int column);
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormClose(); // true when the window may close
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateWindows();
    void SetupGridHeadings();
    // The save prompt of Open, Close and New. Returns false when the command is to stop;
    // cancelling the save dialog stops it only when saveDialogCancelStops.
    bool OfferToSave(bool saveDialogCancelStops);
    // Makes the selected row's zone current, shows the window modally, then refreshes.
    void ShowForCurrentZone(QDialog& window);
    bool HaveZone() const { return !project_.Zones.empty(); }
    void SelectFirstRow();
    // Where the save dialog starts: the project's file, or the folder it was in after New.
    QString saveSuggestion() const;
    QString openFolder() const;
    template <class F> void Guard(F&& f);
    // Runs f (guarded) after the current event has been handled. While a command it started
    // has a modal window open, further queued commands are dropped, as the blocked window
    // would drop their clicks.
    template <class F> void runQueued(F&& f);

    Project& project_;
    Prompts& prompts_;
    RandomGenerator& random_;
    TdtmMain dtmMain;
    Settings settings_;
    QString iniFileName_;
    QString executablePath_;
    QString configFolder_;
    QString startupFile_;
    TfrmSplash::TickSource splashTicks_;
    bool shown_ = false;
    bool commandRunning_ = false;
    QString projectFile_;
    QString projectFolder_;

    ZoneTableModel* model_ = nullptr;
    QTableView* MainGrid_ = nullptr;
    ZoneGridHeader* gridHeader_ = nullptr;
    ElidedLabel* statusPanel0_ = nullptr;
    ElidedLabel* statusPanel1_ = nullptr;

public:
    QAction* actNew = nullptr;
    QAction* actOpen = nullptr;
    QAction* actSave = nullptr;
    QAction* actExit = nullptr;
    QAction* actZoneConstants = nullptr;
    QAction* actZoneVariables = nullptr;
    QAction* actNewLine = nullptr;
    QAction* actNormalNightUse = nullptr;
    QAction* actBackgroundLosses = nullptr;
    QAction* actReports = nullptr;
    QAction* actGraphs = nullptr;
    QAction* actSensitivity = nullptr;
    QAction* actHelpContents = nullptr;
    QAction* actHelpAbout = nullptr;

private:
    std::unique_ptr<TfrmZoneVariables> frmZoneVariables;
    std::unique_ptr<TfrmZoneConstants> frmZoneConstants;
    std::unique_ptr<TfrmBackgroundLosses> frmBackgroundLosses;
    std::unique_ptr<TfrmNormalNightUse> frmNormalNightUse;
    std::unique_ptr<TdlgMeteredEditor> dlgMeteredEditor;
    std::unique_ptr<TdlgUnMeteredEditor> dlgUnMeteredEditor;
    std::unique_ptr<TfrmGraph> frmGraph;
    std::unique_ptr<TfrmReport> frmReport;
    std::unique_ptr<TfrmStats> frmStats;
    std::unique_ptr<HelpWindow> helpWindow_;
};

} // namespace nivlaro
