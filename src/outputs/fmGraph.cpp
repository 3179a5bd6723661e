/*
 * Shows a project's night flow graph page by page, and prints, exports or copies it. Each time the
 * window is shown, FormShow rebuilds data_ from the project and ShowPage draws the current page's
 * points into the chart on screen. Next and Prev only move page_ and call ShowPage again. Printing
 * and PDF export build a second chart with the same MakeChart and FillChart, so paper and screen
 * match, while copying takes the points of all pages. data_ and page_ are the state these steps
 * share.
 */
#include "outputs/fmGraph.h"

#include "analysis/ChartSummary.h"
#include "analysis/GraphAxes.h"
#include "model/uGlobals.h"
#include "outputs/DataCopy.h"
#include "outputs/Printing.h"
#include "ui/Guard.h"
#include "ui/uiCommon.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace nivlaro {

namespace {

// One colour for each filled area, in the order of the series.
const std::array<QColor, 3> AreaColours = {QColor(255, 255, 0), QColor(255, 0, 0),
                                           QColor(0, 128, 0)};
const QColor Lime(0, 255, 0);
const QColor Blue(0, 0, 255);
constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;

// The start of that day in local time, in milliseconds since 1970, which is the unit the date axis
// works in.
qint64 DateMs(double date) {
    const CalendarDate d = DecodeDate(date);
    return QDate(d.Year, d.Month, d.Day).startOfDay().toMSecsSinceEpoch();
}

// A date value with a fraction of a day (an axis end).
qint64 DateTimeMs(double date) {
    // Rounding down keeps the fraction from 0 up to 1, also before day 0: 45000.25 gives the start
    // of day 45000 plus 21,600,000 ms, which is six hours.
    const double day = std::floor(date);
    return DateMs(day) + std::llround((date - day) * DayMs);
}

// Today as a day number, on the same scale as the points' dates.
double Today() {
    const QDate today = QDate::currentDate();
    return EncodeDate(today.year(), today.month(), today.day());
}

void SetAxis(QValueAxis* axis, const AxisRange& range) {
    axis->setRange(range.Min, range.Max);
    // The tick count includes both ends: 6 ticks over 0 to 10 stand 2 apart.
    axis->setTickCount(range.TickCount);
    axis->setLabelFormat(Q(range.LabelFormat));
}

QPushButton* MakeButton(QWidget* owner, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(name);
    QString accessible = text;
    // remove changes the string in place, hence the copy: "&Close" keeps its shortcut mark on the
    // button but is read out as "Close".
    button->setAccessibleName(accessible.remove(QLatin1Char('&')));
    button->setAutoDefault(false); // Enter presses nothing, as in a plain window
    return button;
}

} // namespace

TfrmGraph::TfrmGraph(Project& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Window), project_(project), prompts_(prompts) {
    setObjectName(QStringLiteral("frmGraph"));
    setWindowTitle(QStringLiteral("Night Flow Analysis Graph"));
    resize(747, 414);

    chart_ = MakeChart();
    // The view takes ownership of the chart; chart_ keeps plain pointers into it that are valid as
    // long as the view lives.
    LeakageChart = new QChartView(chart_.Chart, this);
    LeakageChart->setObjectName(QStringLiteral("LeakageChart"));
    LeakageChart->setRenderHint(QPainter::Antialiasing);
    // Axis labels move when the ranges change; partial updates leave the old ones behind.
    LeakageChart->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);

    PrevBtn = MakeButton(this, QStringLiteral("PrevBtn"), QStringLiteral("Prev"));
    NextBtn = MakeButton(this, QStringLiteral("NextBtn"), QStringLiteral("Next"));
    PrintBtn = MakeButton(this, QStringLiteral("PrintBtn"), QStringLiteral("Print"));
    ExportPdfBtn = MakeButton(this, QStringLiteral("ExportPdfBtn"), QStringLiteral("Export PDF…"));
    CopyDataBtn = MakeButton(this, QStringLiteral("CopyDataBtn"), QStringLiteral("Copy data"));
    CloseBtn = MakeButton(this, QStringLiteral("CloseBtn"), QStringLiteral("&Close"));

    auto* strip = new QWidget(this);
    strip->setFixedHeight(35);
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(6, 4, 6, 4);
    for (QPushButton* button : {PrevBtn, NextBtn, PrintBtn, ExportPdfBtn, CopyDataBtn})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(CloseBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(LeakageChart, 1);
    layout->addWidget(strip);

    connect(PrevBtn, &QPushButton::clicked, this, &TfrmGraph::PrevBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TfrmGraph::NextBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TfrmGraph::PrintBtnClick);
    connect(ExportPdfBtn, &QPushButton::clicked, this, &TfrmGraph::ExportPdfBtnClick);
    connect(CopyDataBtn, &QPushButton::clicked, this, &TfrmGraph::CopyDataBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TfrmGraph::CloseBtnClick);
    // Escape presses the Close button instead of taking the dialog's own reject path, so both ways
    // of closing run the same code.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, CloseBtn, &QPushButton::click);
    // data_ is still empty here; this gives the chart its axes and accessible texts before the
    // window is first shown.
    ShowPage();
}

// Uses nothing of the window, so that a print job can build a chart of its own. The caller must
// hand the chart to an owner, a view or a scene; its axes and series then go with it.
TfrmGraph::Chart TfrmGraph::MakeChart() {
    Chart c;
    c.Chart = new QChart;
    c.Chart->setBackgroundBrush(Qt::white);
    c.Chart->setBackgroundRoundness(0);
    c.Chart->layout()->setContentsMargins(0, 0, 0, 0);
    c.Chart->legend()->setAlignment(Qt::AlignBottom);
    c.Chart->legend()->setVisible(true);

    c.DateAxis = new QDateTimeAxis;
    c.DateAxis->setFormat(QStringLiteral("dd/MM/yyyy"));
    c.DateAxis->setTitleText(QStringLiteral("Date of Measurement"));
    c.FlowAxis = new QValueAxis;
    c.FlowAxis->setTitleText(QStringLiteral("Flow (m³/hr)"));
    c.BurstAxis = new QValueAxis;
    c.BurstAxis->setTitleText(QStringLiteral("Estimated Service Pipe Bursts"));
    c.BurstAxis->setGridLineVisible(false);
    // The axes must be in the chart before a series can be attached to them.
    c.Chart->addAxis(c.DateAxis, Qt::AlignBottom);
    c.Chart->addAxis(c.FlowAxis, Qt::AlignLeft);
    c.Chart->addAxis(c.BurstAxis, Qt::AlignRight);

    for (int i = 0; i < 3; ++i) {
        c.Upper[i] = new QLineSeries;
        auto* area = new QAreaSeries(c.Upper[i]);
        // An area series doesn't own its upper line, so the line is made its child and is deleted
        // with it.
        c.Upper[i]->setParent(area);
        area->setName(QString::fromUtf8(GraphSeriesTitles[i]));
        area->setBrush(AreaColours[i]);
        // The third area has a lime edge; the others have a darker shade of their own fill.
        area->setPen(QPen(i == 2 ? Lime : AreaColours[i].darker(130), 1));
        area->setPointsVisible(false);
        c.Areas[i] = area;
        // Later series are drawn over earlier ones, and each area fills down from its line, so
        // this order decides what stays visible. The bursts line is added last and lies on top.
        c.Chart->addSeries(area);
        // Attaching works only once the series is in the chart. The areas are read against the
        // flow axis on the left, the bursts against their own axis on the right.
        area->attachAxis(c.DateAxis);
        area->attachAxis(c.FlowAxis);
    }
    c.Bursts = new QLineSeries;
    c.Bursts->setName(QString::fromUtf8(GraphSeriesTitles[3]));
    c.Bursts->setPen(QPen(Blue, 2));
    c.Bursts->setPointsVisible(true);
    c.Chart->addSeries(c.Bursts);
    c.Bursts->attachAxis(c.DateAxis);
    c.Bursts->attachAxis(c.BurstAxis);
    return c;
}

// Replaces all that depends on the data, so one chart can be filled again for each page. No points
// leave the series empty, and the axes are still set.
void TfrmGraph::FillChart(const Chart& c, const QString& title,
                          std::span<const GraphPoint> points) {
    c.Chart->setTitle(title);
    std::array<QList<QPointF>, GraphSeriesCount> series;
    for (const GraphPoint& p : points) {
        // Days become milliseconds here, so points and axis ends share one scale.
        const auto x = static_cast<qreal>(DateMs(p.X));
        for (int s = 0; s < GraphSeriesCount; ++s)
            series[s].append(QPointF(x, p.Y[s]));
    }
    // A whole line is swapped at once, so the chart updates once per series and not once per
    // point.
    for (int s = 0; s < 3; ++s)
        c.Upper[s]->replace(series[s]);
    c.Bursts->replace(series[3]);

    const GraphAxes axes = computeGraphAxes(points, Today());
    // The axis ends may lie within a day, unlike the points, so they keep their fraction.
    c.DateAxis->setRange(QDateTime::fromMSecsSinceEpoch(DateTimeMs(axes.FirstDate)),
                         QDateTime::fromMSecsSinceEpoch(DateTimeMs(axes.LastDate)));
    c.DateAxis->setTickCount(axes.DateTickCount);
    SetAxis(c.FlowAxis, axes.Flow);
    SetAxis(c.BurstAxis, axes.Bursts);
}

void TfrmGraph::showEvent(QShowEvent* event) {
    // Centred only the first time, so a window the user has moved stays where it was when shown
    // again.
    if (!placed_) {
        placed_ = true;
        // Centred over the parent's window while that is visible, otherwise on the free area of
        // the screen.
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        QRect area =
            over && over->isVisible() ? over->frameGeometry() : screen()->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, such as restoring a minimized window; the
    // graph isn't rebuilt for it.
    if (!event->spontaneous()) {
        CloseBtn->setFocus();
        FormShow();
    }
}

void TfrmGraph::FormShow() {
    // Cleared first, so no points of an earlier showing remain if the build fails. The title is
    // set before the build and is there even then.
    data_ = GraphData{};
    data_.Title = project_.Constants.ZoneName;
    QString error;
    try {
        BuildGraph(project_, data_);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    // Runs after a failure too, so the chart shows what data_ now holds and not the old graph.
    ShowPage();
    if (!error.isEmpty()) {
        // Shown once the window is on the screen, over it.
        QMetaObject::invokeMethod(
            this, [this, error] { prompts_.showError(this, error); }, Qt::QueuedConnection);
    }
}

int TfrmGraph::PageCount() const {
    return GraphPageCount(data_.Points.size());
}

std::span<const GraphPoint> TfrmGraph::PagePoints() const {
    // Were GraphPointsPerPage 10, page 3 of 23 points would run from 20 to 23. Both ends are
    // capped at the number of points, so a page past the last is empty. page_ must be at least 1,
    // or the subtraction wraps to a huge index.
    const std::size_t begin =
        std::min(data_.Points.size(), std::size_t(page_ - 1) * GraphPointsPerPage);
    const std::size_t end = std::min(data_.Points.size(), begin + GraphPointsPerPage);
    // A view into data_, not a copy: it is valid only until data_ is rebuilt.
    return std::span<const GraphPoint>(data_.Points).subspan(begin, end - begin);
}

void TfrmGraph::ShowPage() {
    // A rebuild may leave fewer pages than before, so the page is brought back into range before
    // anything reads it. PageCount() must be at least 1 for this.
    page_ = std::clamp(page_, 1, PageCount());
    FillChart(chart_, Q(data_.Title), PagePoints());
    // The chart draws its figures only as a picture; a screen reader reads these instead.
    LeakageChart->setAccessibleName(Q(graphChartName(data_.Title, page_, PageCount())));
    LeakageChart->setAccessibleDescription(Q(graphChartDescription(PagePoints())));
}

void TfrmGraph::NextBtnClick() {
    // After a step forward there is a page to go back to. Next is switched off on reaching the
    // last page, and PrevBtnClick mirrors this at page 1.
    PrevBtn->setEnabled(true);
    page_ = std::min(page_ + 1, PageCount());
    ShowPage();
    if (PageCount() == page_)
        NextBtn->setEnabled(false);
}

void TfrmGraph::PrevBtnClick() {
    NextBtn->setEnabled(true);
    page_ = std::max(page_ - 1, 1);
    ShowPage();
    if (page_ == 1)
        PrevBtn->setEnabled(false);
}

// Describes the current page as a job; nothing is drawn until WriteJob calls WritePages.
PrintJob TfrmGraph::Job() const {
    PrintJob job;
    job.Title = Q(project_.Constants.ZoneName);
    job.SuggestedName = SuggestedFileName(job.Title, QStringLiteral("Night Flow Analysis Graph"));
    job.Orientation = QPageLayout::Landscape;
    const QString title = Q(data_.Title);
    const std::span<const GraphPoint> points = PagePoints();
    const QSizeF screenSize = LeakageChart->size();
    // The title and size are copied, but points still refers to data_, so the job must run before
    // the graph is rebuilt. Both callers run it at once.
    job.WritePages = [title, points, screenSize](QPrinter& printer, QPainter& painter) {
        // A fresh chart, because DrawChart hands it to a scene that deletes it; the one on screen
        // belongs to its view.
        const Chart c = MakeChart();
        FillChart(c, title, points);
        // The chart fills the whole printable page; the size on screen decides how large its text
        // looks there.
        DrawChart(painter, c.Chart, QRectF(0, 0, printer.width(), printer.height()), screenSize);
    };
    return job;
}

void TfrmGraph::PrintBtnClick() {
    // Job() is called inside the guard, so an error while preparing the job is handled like one
    // while printing.
    Guarded(prompts_, this, [this] { PrintJobToDefault(prompts_, this, Job()); });
}

void TfrmGraph::ExportPdfBtnClick() {
    Guarded(prompts_, this, [this] { ExportJobToPdf(prompts_, this, Job()); });
}

// The heading has the date and then the series titles, so the titles must stand in the same order
// as the values in Y.
QString TfrmGraph::CopyText() const {
    QList<QStringList> rows;
    QStringList heading{QStringLiteral("Date of Measurement")};
    for (const char* title : GraphSeriesTitles)
        heading << QString::fromUtf8(title);
    rows << heading;
    // Goes through all points, not just the page shown.
    for (const GraphPoint& p : data_.Points) {
        QStringList row{Q(DateToStr(p.X))};
        for (double y : p.Y)
            row << CopyNumber(y);
        rows << row;
    }
    return TabSeparated(rows);
}

void TfrmGraph::CopyDataBtnClick() {
    Guarded(prompts_, this, [this] { CopyToClipboard(CopyText()); });
}

void TfrmGraph::CloseBtnClick() {
    close();
}

} // namespace nivlaro
