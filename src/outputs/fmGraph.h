#pragma once
// The night-flow graph: three running-sum bands and the burst line over the measurement
// dates, ten dates a page. Not modal; a snapshot of the project until it is shown again.
// A dialog in its own window, so a screen reader reads it as one.

#include "analysis/GraphData.h"
#include "model/Project.h"
#include "ui/Prompts.h"

#include <QDialog>
#include <array>
#include <span>

class QAreaSeries;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QPushButton;
class QValueAxis;

namespace nivlaro {

struct PrintJob;

class TfrmGraph : public QDialog {
    Q_OBJECT
public:
    TfrmGraph(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    QChartView* LeakageChart = nullptr;
    QPushButton* PrevBtn = nullptr;
    QPushButton* NextBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* ExportPdfBtn = nullptr;
    QPushButton* CopyDataBtn = nullptr;
    QPushButton* CloseBtn = nullptr;

    void FormShow();
    void NextBtnClick();
    void PrevBtnClick();
    void PrintBtnClick();
    void ExportPdfBtnClick();
    void CopyDataBtnClick();
    void CloseBtnClick();

    int Page() const { return page_; }
    int PageCount() const;
    const GraphData& Data() const { return data_; }
    std::span<const GraphPoint> PagePoints() const; // the points the chart shows
    QString CopyText() const;                       // every point, not only the page's

    // The chart and its series, once for the screen and once per print-out.
    struct Chart {
        QChart* Chart = nullptr;
        std::array<QLineSeries*, 3> Upper{};
        std::array<QAreaSeries*, 3> Areas{};
        QLineSeries* Bursts = nullptr;
        QDateTimeAxis* DateAxis = nullptr;
        QValueAxis* FlowAxis = nullptr;
        QValueAxis* BurstAxis = nullptr;
    };
    Chart ScreenChart() const { return chart_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static Chart MakeChart();
    static void FillChart(const Chart& chart, const QString& title,
                          std::span<const GraphPoint> points);
    void ShowPage();
    PrintJob Job() const;

    Project& project_;
    Prompts& prompts_;
    GraphData data_;
    Chart chart_;
    int page_ = 1;
    bool placed_ = false;
};

} // namespace nivlaro
