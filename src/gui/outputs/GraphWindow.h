#pragma once
// The night-flow graph: three running-sum bands (or, as an option, the daily leakage) and the
// burst line over the measurement dates, ten dates a page. Not modal; a snapshot of the project
// until it is shown again. A dialog in its own window, so a screen reader reads it as one.

#include "analysis/AlarmBand.h"
#include "analysis/GraphData.h"
#include "gui/common/Prompts.h"
#include "model/Project.h"

#include <QDialog>
#include <array>
#include <span>

class QAreaSeries;
class QCheckBox;
class QChart;
class QChartView;
class QDateTimeAxis;
class QGridLayout;
class QLineSeries;
class QGraphicsSimpleTextItem;
class QPushButton;
class QScatterSeries;
class QValueAxis;

namespace nivlaro {

struct PrintJob;

class GraphWindow : public QDialog {
    Q_OBJECT
public:
    GraphWindow(Project& project, Prompts& prompts, QWidget* parent = nullptr);

    void fillFromProject();
    void nextPage();
    void previousPage();
    void print();
    void exportPdf();
    void copyData();
    void closeWindow();
    // Plots each row's daily leakage in place of the night bands, or the bands again.
    void setDailyLeakage(bool daily);
    bool dailyLeakage() const { return dailyLeakage_; }

    int page() const { return page_; }
    int pageCount() const;
    const GraphData& data() const { return data_; }
    std::span<const GraphPoint> pagePoints() const; // the points the chart shows
    QString copyText() const;                       // every point, not only the page's

    // The chart and its series, once for the screen and once per print-out.
    struct ChartParts {
        QChart* chart = nullptr;
        std::array<QLineSeries*, 3> upper{};
        std::array<QAreaSeries*, 3> areas{};
        QLineSeries* bursts = nullptr;
        // The alarm: expected level to threshold behind the night flow's line, and its nights.
        QAreaSeries* alarmBand = nullptr;
        QLineSeries* nightFlowLine = nullptr; // the top of the stacked bands, over the band
        QScatterSeries* alarmNights = nullptr;
        QGraphicsSimpleTextItem* bandKey = nullptr; // what the band and the marks are
        QDateTimeAxis* dateAxis = nullptr;
        QValueAxis* flowAxis = nullptr;
        QValueAxis* burstAxis = nullptr;
    };
    ChartParts screenChart() const { return chart_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QChartView* chartView_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* exportPdfButton_ = nullptr;
    QPushButton* copyDataButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QCheckBox* dailyLeakageBox_ = nullptr;
    // The buttons in one row, the check box on a row of its own where they don't all fit.
    QGridLayout* strip_ = nullptr;
    void placeStrip(int room);
    static ChartParts makeChart();
    static void fillChart(const ChartParts& chart, const QString& title,
                          std::span<const GraphPoint> points, bool dailyLeakage);
    void showPage();
    // The part of the band within the dates of points.
    static void fillAlarmBand(const ChartParts& chart, const AlarmBand& band,
                              std::span<const GraphPoint> points);
    static void placeBandKey(const ChartParts& chart, const QRectF& plotArea);
    PrintJob job() const;

    Project& project_;
    Prompts& prompts_;
    GraphData data_;
    AlarmBand alarmBand_;
    ChartParts chart_;
    int page_ = 1;
    bool placed_ = false;
    bool dailyLeakage_ = false;
};

} // namespace nivlaro
