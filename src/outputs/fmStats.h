/*
 * Declares a dialog that works on a project, prompts and a random generator which it holds by
 * reference, so all three must outlive it. The computed points are kept in curve_, apart from the
 * Qt objects that draw them. The chart helpers are static and see only the chart and curve handed
 * to them.
 */
#pragma once
// The burst sensitivity window: the editable parameter grid, the run with its progress, the
// exceedance chart with mean and standard deviation, and the one-page print-out.

#include "analysis/Sensitivity.h"
#include "model/Project.h"
#include "ui/Prompts.h"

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

struct PrintJob;

class TfrmStats : public QDialog {
    Q_OBJECT
public:
    TfrmStats(Project& project, Prompts& prompts, RandomGenerator& random,
              QWidget* parent = nullptr);

    QTableWidget* StatDataGrid = nullptr; // row 0 of the table is the grid's heading row
    QWidget* Panel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* ExportPdfBtn = nullptr;
    QPushButton* CopyDataBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* MeanLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* StdDevLabel = nullptr;
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;

    void FormCreate();
    void FormShow();
    void StartBtnClick();
    void CalcValues();
    void PrintBtnClick();
    void ExportPdfBtnClick();
    void CopyDataBtnClick();
    void CloseBtnClick();

    ParamTable GridTable() const;
    // Hands out the member itself, not a copy, so a caller that keeps the reference sees later
    // changes and must drop it before the dialog goes.
    const std::vector<CurvePoint>& Curve() const { return curve_; }
    QString CopyText() const;

    // Qt calls this for the Escape key, while the title bar's close button arrives through
    // closeEvent first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Copies of this struct share the same Qt objects, since it holds only pointers.
    struct Chart {
        QChart* Chart = nullptr;
        QLineSeries* Series = nullptr;
        QValueAxis* Bottom = nullptr;
    };
    static Chart MakeChart();
    static void FillChart(const Chart& chart, const std::vector<CurvePoint>& curve);
    PrintJob Job() const;
    void describeChart();

    Project& project_;
    Prompts& prompts_;
    RandomGenerator& random_;
    Chart chart_;
    std::vector<CurvePoint> curve_;
    bool running_ = false;
};

} // namespace nivlaro
