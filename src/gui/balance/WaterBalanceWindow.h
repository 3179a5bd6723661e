#pragma once
// Tools > Water balance...: one system's annual water balance in a .nwb file, its inputs in a
// form, the standard diagram, the figures with their ranges, and the check against the zones'
// projects with a chart of both estimates. Print, Export PDF..., Copy data and the spreadsheet
// exports take every line shown.

#include "analysis/WaterBalanceZones.h"
#include "gui/common/Prompts.h"
#include "model/WaterBalanceInputs.h"

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace nivlaro {

class ToolBarRows;

class BalanceDiagram;
class BalanceForm;
struct ExportTable;
struct PrintJob;

class WaterBalanceWindow : public QWidget {
    Q_OBJECT
public:
    explicit WaterBalanceWindow(Prompts& prompts, QWidget* parent = nullptr);
    ~WaterBalanceWindow() override;

    void newBalance();
    void openBalance();
    // Opens the file after the save prompt; a refused file leaves the balance shown as it was.
    void openFile(const QString& fileName);
    // Whether the balance was written (not when cancelled or refused).
    bool saveBalance();
    bool saveBalanceAs();
    // Picks projects or a folder as Open zones... does, and reads them.
    void compareZones();
    // Reads the projects (a folder: those in it and below) on a worker thread; returns at once.
    void compareFiles(const QStringList& paths);
    bool isReading() const { return reading_; }

    void print();
    void exportPdf();
    void copyData();
    void exportCsv();
    void exportWorkbook();

    // Asks to save unsaved changes; false when the user cancels.
    bool confirmDiscard();
    bool isModified() const { return modified_; }
    const QString& fileName() const { return fileName_; }
    const WaterBalanceInputs& inputs() const { return inputs_; }
    // Every line shown (the figures, then the zones' check), label, value and range.
    QList<QStringList> shownLines() const;
    QString copyText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    QWidget* createZonesPage();
    void formEdited();
    void recalculate();
    void showZones();
    void showTitle();
    void setBalance(WaterBalanceInputs inputs, const QString& fileName);
    bool writeTo(const QString& fileName);
    void stopReading();
    void startReading();
    std::vector<BalanceLine> allLines() const;
    QChart* makeZonesChart() const;
    ExportTable exportTable() const;
    PrintJob job() const;

    Prompts& prompts_;
    WaterBalanceInputs inputs_;
    WaterBalanceFigures figures_;
    QString fileName_;
    bool modified_ = false;
    bool placed_ = false;

    ToolBarRows* toolBar_ = nullptr;
    BalanceForm* form_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    BalanceDiagram* diagram_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
    QTableWidget* figuresGrid_ = nullptr;
    QTableWidget* zonesGrid_ = nullptr;
    QChartView* zonesChart_ = nullptr;
    QProgressBar* zonesProgress_ = nullptr;
    QLabel* zonesStatus_ = nullptr;
    QTimer* periodTimer_ = nullptr;
    std::vector<QAction*> actions_;

    QStringList zoneFiles_;
    std::vector<ZoneEstimate> estimates_;
    std::vector<BalanceLine> failures_; // projects that could not be read, with why
    std::optional<ZoneReconciliation> reconciliation_;
    std::vector<BalanceLine> zoneLines_; // as the zones' grid shows them
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    int generation_ = 0;
    bool reading_ = false;
    WaterBalanceInputs readPeriodOf_; // the period the estimates were read for
};

} // namespace nivlaro
