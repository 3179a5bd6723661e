#pragma once
// The burst sensitivity window: the editable parameter grid, the run with its progress, the
// exceedance chart with mean and standard deviation, the burst count's percentiles and the 95 %
// ranges, and the one-page print-out.

#include "analysis/Sensitivity.h"
#include "analysis/SensitivitySummary.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QDialog>
#include <array>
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

class ElidedLabel;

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
    // The percentiles of the run and the ranges of the current row.
    QWidget* figuresPanel_ = nullptr;
    QWidget* percentilePanel_ = nullptr;
    std::array<QLabel*, 4> percentileCaptions_{};
    std::array<QLabel*, 4> percentileLabels_{};
    QLabel* trialLeakageCaption_ = nullptr;
    QLabel* trialLeakageLabel_ = nullptr;
    ElidedLabel* statedHeading_ = nullptr;
    std::array<QLabel*, 3> statedCaptions_{};
    std::array<QLabel*, 3> statedLabels_{};
    void buildFiguresPanel();
    void showSummary();
    void showStatedRanges();
    SensitivitySummary summary_;
    std::vector<LabelledText> stated_;
    QChartView* chartView_ = nullptr;
    QLabel* spreadLabel_ = nullptr; // which Min and Max "Measured Min NF" has
    QLineSeries* curveSeries_ = nullptr;
    struct ChartParts {
        QChart* chart = nullptr;
        QLineSeries* series = nullptr;
        QValueAxis* bottom = nullptr;
    };
    static ChartParts makeChart();
    static void fillChart(const ChartParts& chart, const std::vector<CurvePoint>& curve);
    PrintJob job() const;
    ExportTable exportTable() const;
    void describeChart();

    Project& project_;
    Prompts& prompts_;
    RandomGenerator& random_;
    ChartParts chart_;
    std::vector<CurvePoint> curve_;
    bool running_ = false;
};

} // namespace nivlaro
