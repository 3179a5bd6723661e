#pragma once
// The burst sensitivity window: the editable parameter grid, the run with its progress, the
// exceedance chart with mean and standard deviation, and the one-page print-out.

#include "analysis/Sensitivity.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QDialog>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QValueAxis;

namespace nivlaro {

struct ExportTable;
struct PrintJob;

class SensitivityWindow : public QDialog {
    Q_OBJECT
public:
    SensitivityWindow(Project& project, Prompts& prompts, RandomGenerator& random,
                      QWidget* parent = nullptr);

    void buildUi();
    void fillFromProject();
    void startAnalysis();
    void runTrials();
    void print();
    void exportPdf();
    void copyData();
    void exportCsv();
    void exportWorkbook();
    void closeWindow();

    ParamTable gridTable() const;
    const std::vector<CurvePoint>& curve() const { return curve_; }
    const QLineSeries* curveSeries() const { return curveSeries_; }
    QString copyText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTableWidget* parameterTable_ = nullptr; // row 0 of the table is the grid's heading row
    QWidget* buttonPanel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* exportPdfButton_ = nullptr;
    QPushButton* copyDataButton_ = nullptr;
    QPushButton* exportCsvButton_ = nullptr;
    QPushButton* exportWorkbookButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QWidget* meanPanel_ = nullptr;
    QWidget* stdDevPanel_ = nullptr;
    QLabel* meanCaption_ = nullptr;
    QLabel* meanLabel_ = nullptr;
    QLabel* stdDevCaption_ = nullptr;
    QLabel* stdDevLabel_ = nullptr;
    QChartView* chartView_ = nullptr;
    QLineSeries* curveSeries_ = nullptr;
    struct Chart {
        QChart* Chart = nullptr;
        QLineSeries* series = nullptr;
        QValueAxis* bottom = nullptr;
    };
    static Chart makeChart();
    static void fillChart(const Chart& chart, const std::vector<CurvePoint>& curve);
    PrintJob job() const;
    ExportTable exportTable() const;
    void describeChart();

    Project& project_;
    Prompts& prompts_;
    RandomGenerator& random_;
    Chart chart_;
    std::vector<CurvePoint> curve_;
    bool running_ = false;
};

} // namespace nivlaro
