/*
 * Draws a zone's night flow or daily leakage as a paged chart and offers that data for printing,
 * PDF and the clipboard. fillFromProject reads the project into data_ and alarmBand_, and showPage
 * then draws the part of them that page_ selects. The screen chart and the printed one are built
 * and filled by the same functions, which work on a ChartParts passed to them and not on the
 * window. fillAlarmBand has to follow fillChart, since it may widen the flow axis that fillChart
 * has just set.
 */
#include "gui/outputs/GraphWindow.h"

#include "analysis/AlarmDetector.h"
#include "analysis/ChartSummary.h"
#include "analysis/DailyLeakageSeries.h"
#include "analysis/GraphAxes.h"
#include "gui/common/ChartFit.h"
#include "gui/common/DataCopy.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace nivlaro {

namespace {

const std::array<QColor, 3> AreaColours = {QColor(255, 255, 0), QColor(255, 0, 0),
                                           QColor(0, 128, 0)};
const QColor Lime(0, 255, 0);
const QColor Blue(0, 0, 255);
constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;

// Milliseconds at the local start of the day. Graph points and alarm points both pass through
// here, so the same date gets the same x in every series.
qint64 dateMs(double date) {
    const CalendarDate d = decodeDate(date);
    return QDate(d.year, d.month, d.day).startOfDay().toMSecsSinceEpoch();
}

// A date value with a fraction of a day (an axis end).
qint64 dateTimeMs(double date) {
    // For 45000.25 the day is 45000 and the remaining 0.25 adds 21,600,000 ms, which is six hours
    // after the start of that day.
    const double day = std::floor(date);
    return dateMs(day) + std::llround((date - day) * DayMs);
}

double today() {
    const QDate today = QDate::currentDate();
    return encodeDate(today.year(), today.month(), today.day());
}

// The ticks are spread evenly between both ends, so the count has to suit the range: 0 to 50 with
// 6 ticks puts a label at every 10.
void setAxis(QValueAxis* axis, const AxisRange& range) {
    axis->setRange(range.min, range.max);
    axis->setTickCount(range.tickCount);
    axis->setLabelFormat(toQString(range.labelFormat));
}

QPushButton* makeButton(QWidget* owner, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(name);
    // remove() edits the string in place, so it works on a copy: the button keeps "&Close" with
    // its shortcut key while a screen reader gets "Close".
    QString accessible = text;
    button->setAccessibleName(accessible.remove(QLatin1Char('&')));
    button->setAutoDefault(false); // Enter presses nothing, as in a plain window
    return button;
}

} // namespace

GraphWindow::GraphWindow(Project& project, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Window), project_(project), prompts_(prompts) {
    setObjectName(QStringLiteral("graphWindow"));
    setWindowTitle(QStringLiteral("Night Flow Analysis Graph"));
    resize(747, 414);

    chart_ = makeChart();
    chartView_ = new QChartView(chart_.chart, this);
    chartView_->setObjectName(QStringLiteral("leakageChart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    // Axis labels move when the ranges change; partial updates leave the old ones behind.
    chartView_->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);

    previousButton_ = makeButton(this, QStringLiteral("previousButton"), QStringLiteral("Prev"));
    nextButton_ = makeButton(this, QStringLiteral("nextButton"), QStringLiteral("Next"));
    printButton_ = makeButton(this, QStringLiteral("printButton"), QStringLiteral("Print"));
    exportPdfButton_ =
        makeButton(this, QStringLiteral("exportPdfButton"), QStringLiteral("Export PDF…"));
    copyDataButton_ =
        makeButton(this, QStringLiteral("copyDataButton"), QStringLiteral("Copy data"));
    closeButton_ = makeButton(this, QStringLiteral("closeButton"), QStringLiteral("&Close"));
    dailyLeakageBox_ = new QCheckBox(QStringLiteral("Plot &daily leakage"), this);
    dailyLeakageBox_->setObjectName(QStringLiteral("dailyLeakageCheck"));
    dailyLeakageBox_->setAccessibleName(QStringLiteral("Plot daily leakage"));
    dailyLeakageBox_->setToolTip(
        QStringLiteral("Each row's daily leakage (m\u00b3/day) in place of the night flow bands"));
    dailyLeakageBox_->setAccessibleDescription(dailyLeakageBox_->toolTip());

    auto* strip = new QWidget(this);
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    strip_ = new QGridLayout(strip);
    strip_->setContentsMargins(6, 4, 6, 4);
    strip_->setVerticalSpacing(2);
    int column = 0;
    for (QPushButton* button :
         {previousButton_, nextButton_, printButton_, exportPdfButton_, copyDataButton_})
        strip_->addWidget(button, 0, column++);
    // After the loop column is 5: the check box takes column 5, the empty column 6 stretches, and
    // Close sits at the right in column 7. placeStrip repeats the 5 as a literal, so another
    // button in the loop means changing it there too.
    strip_->addWidget(dailyLeakageBox_, 0, column);
    strip_->setColumnStretch(column + 1, 1);
    strip_->addWidget(closeButton_, 0, column + 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(chartView_, 1);
    layout->addWidget(strip);

    connect(previousButton_, &QPushButton::clicked, this, &GraphWindow::previousPage);
    connect(nextButton_, &QPushButton::clicked, this, &GraphWindow::nextPage);
    connect(printButton_, &QPushButton::clicked, this, &GraphWindow::print);
    connect(exportPdfButton_, &QPushButton::clicked, this, &GraphWindow::exportPdf);
    connect(copyDataButton_, &QPushButton::clicked, this, &GraphWindow::copyData);
    connect(closeButton_, &QPushButton::clicked, this, &GraphWindow::closeWindow);
    connect(dailyLeakageBox_, &QCheckBox::toggled, this, &GraphWindow::setDailyLeakage);
    // Escape clicks the Close button, so the key and the mouse both end in closeWindow.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, closeButton_, &QPushButton::click);
    // Nothing has been read from the project yet; this gives the empty chart its axes and texts,
    // and showEvent brings in the data.
    showPage();
    keepControlsReachable(*this, closeButton_);
}

// Builds an empty chart and returns pointers to the parts that are filled later. It uses no window
// state, so a print job can call it for a chart of its own. Axes and series must both be in the
// chart before attachAxis can join them, which fixes the order of the steps below.
GraphWindow::ChartParts GraphWindow::makeChart() {
    ChartParts c;
    c.chart = new QChart;
    c.chart->setBackgroundBrush(Qt::white);
    c.chart->setBackgroundRoundness(0);
    c.chart->layout()->setContentsMargins(0, 0, 0, 0);
    c.chart->legend()->setAlignment(Qt::AlignBottom);
    c.chart->legend()->setVisible(true);

    c.dateAxis = new QDateTimeAxis;
    c.dateAxis->setFormat(QStringLiteral("dd/MM/yyyy"));
    c.dateAxis->setTitleText(QStringLiteral("Date of Measurement"));
    c.flowAxis = new QValueAxis;
    c.flowAxis->setTitleText(QStringLiteral("Flow (m³/hr)"));
    c.burstAxis = new QValueAxis;
    c.burstAxis->setTitleText(QStringLiteral("Estimated Service Pipe Bursts"));
    c.burstAxis->setGridLineVisible(false);
    c.chart->addAxis(c.dateAxis, Qt::AlignBottom);
    c.chart->addAxis(c.flowAxis, Qt::AlignLeft);
    c.chart->addAxis(c.burstAxis, Qt::AlignRight);
    keepChartTextsWhole(*c.chart);

    // With no lower line given, each area reaches from its upper line down to zero. Series added
    // later are painted over earlier ones, so area 1 covers the lower part of area 0, and area 2
    // that of area 1.
    for (int i = 0; i < 3; ++i) {
        c.upper[i] = new QLineSeries;
        auto* area = new QAreaSeries(c.upper[i]);
        // An area series does not own its boundary lines. Making the area their parent deletes
        // them with it, and the chart owns the area.
        c.upper[i]->setParent(area);
        area->setName(QString::fromUtf8(GraphSeriesTitles[i]));
        area->setBrush(AreaColours[i]);
        area->setPen(QPen(i == 2 ? Lime : AreaColours[i].darker(130), 1));
        area->setPointsVisible(false);
        c.areas[i] = area;
        c.chart->addSeries(area);
        area->attachAxis(c.dateAxis);
        area->attachAxis(c.flowAxis);
    }
    c.bursts = new QLineSeries;
    c.bursts->setName(QString::fromUtf8(GraphSeriesTitles[3]));
    c.bursts->setPen(QPen(Blue, 2));
    c.bursts->setPointsVisible(true);
    c.chart->addSeries(c.bursts);
    c.bursts->attachAxis(c.dateAxis);
    c.bursts->attachAxis(c.burstAxis);
    auto* bandTop = new QLineSeries;
    auto* bandFoot = new QLineSeries;
    c.alarmBand = new QAreaSeries(bandTop, bandFoot);
    bandTop->setParent(c.alarmBand);
    bandFoot->setParent(c.alarmBand);
    c.alarmBand->setName(QStringLiteral("Expected to alarm threshold"));
    // The alpha of 90 out of 255 lets the coloured areas underneath show through the band.
    c.alarmBand->setBrush(QColor(120, 120, 220, 90));
    c.alarmBand->setPen(QPen(QColor(70, 70, 180), 1, Qt::DashLine));
    c.nightFlowLine = new QLineSeries;
    c.nightFlowLine->setName(QStringLiteral("Min. night flow"));
    c.nightFlowLine->setPen(QPen(Qt::black, 1.5));
    c.alarmNights = new QScatterSeries;
    c.alarmNights->setName(QStringLiteral("Alarm night"));
    c.alarmNights->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    c.alarmNights->setMarkerSize(9);
    c.alarmNights->setColor(QColor(200, 0, 0));
    c.alarmNights->setBorderColor(Qt::black);
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{c.alarmBand, c.nightFlowLine, c.alarmNights}) {
        c.chart->addSeries(series);
        series->attachAxis(c.dateAxis);
        series->attachAxis(c.flowAxis);
    }
    // A series gets its legend markers when it joins the chart, so they can be found and hidden
    // only after the loop above.
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{c.alarmBand, c.nightFlowLine, c.alarmNights})
        for (QLegendMarker* marker : c.chart->legend()->markers(series))
            marker->setVisible(false);
    // As a child item of the chart, the key is drawn and deleted together with it, on paper as
    // well as on the screen.
    c.bandKey = new QGraphicsSimpleTextItem(c.chart);
    QFont keyFont = c.chart->font();
    keyFont.setPointSizeF(keyFont.pointSizeF() * 0.85);
    c.bandKey->setFont(keyFont);
    // The lambda keeps its own copy of c, so the connection has to come after the last pointer,
    // bandKey, is set. With the chart as context it ends when the chart is deleted.
    QObject::connect(c.chart, &QChart::plotAreaChanged, c.chart,
                     [c](const QRectF& area) { placeBandKey(c, area); });
    return c;
}

// Shows the part of the band that falls between the first and last point of the page, so points
// must be in date order. With no points the lists stay empty, which clears the series and hides
// them along with the key.
void GraphWindow::fillAlarmBand(const ChartParts& c, const AlarmBand& band,
                                std::span<const GraphPoint> points) {
    QList<QPointF> top, foot, nights;
    if (!points.empty())
        for (const AlarmBandPoint& point : bandWithin(band, points.front().x, points.back().x)) {
            const auto x = static_cast<qreal>(dateMs(point.date));
            top.append(QPointF(x, point.threshold));
            foot.append(QPointF(x, point.expected));
            if (point.alarm)
                nights.append(QPointF(x, point.plotted));
        }
    // The flow axis reaches the band's top, which may lie above every band of the page.
    double highest = 0;
    for (const QPointF& point : top)
        if (std::isfinite(point.y()))
            highest = std::max(highest, point.y());
    // The axis is only ever widened here. If the page's own axis ends at 20 and the band reaches
    // 26, a new range is computed for 26; a band up to 18 leaves it alone. fillChart sets the axis
    // afresh for each page, so one page's widening does not carry over to the next.
    if (highest > c.flowAxis->max())
        setAxis(c.flowAxis, niceAxisRange(0, highest));
    c.alarmBand->upperSeries()->replace(top);
    c.alarmBand->lowerSeries()->replace(foot);
    c.alarmBand->setVisible(!top.isEmpty());
    c.alarmNights->replace(nights);
    c.alarmNights->setVisible(!nights.isEmpty());
    // Showing a series shows its legend entry again.
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{c.alarmBand, c.alarmNights})
        for (QLegendMarker* marker : c.chart->legend()->markers(series))
            marker->setVisible(false);
    // The legend's four entries fill its width: a line above the plot says what these are.
    QString key;
    if (!top.isEmpty())
        key = QStringLiteral("Shaded: expected level to alarm threshold");
    // Alarm nights are picked from the band's own points, so the key already holds its first half
    // here and cannot begin with the separator.
    if (!nights.isEmpty())
        key += QStringLiteral(" \u00b7 red squares: alarm nights");
    c.bandKey->setText(key);
    // The new text has a new width, and the plot area may not have changed, so the key is placed
    // again without waiting for the signal.
    placeBandKey(c, c.chart->plotArea());
}

// Sets the key flush with the right edge and 2 units above the plot. With the edge at 700, the top
// at 40 and a key of 200 by 15, it goes to x 500, y 23.
void GraphWindow::placeBandKey(const ChartParts& c, const QRectF& plotArea) {
    const QRectF box = c.bandKey->boundingRect();
    c.bandKey->setPos(plotArea.right() - box.width(), plotArea.top() - box.height() - 2);
}

// Fills one page. In the daily view y[0] holds the leakage in place of the first band, while y[3]
// holds the bursts in both views. Areas 1 and 2 still receive their values then but stay hidden.
void GraphWindow::fillChart(const ChartParts& c, const QString& title,
                            std::span<const GraphPoint> points, bool dailyLeakage) {
    c.chart->setTitle(title);
    // The daily view keeps one band: the leakage, from zero.
    c.areas[0]->setName(
        QString::fromUtf8(dailyLeakage ? DailyLeakageSeriesTitle : GraphSeriesTitles[0]));
    for (int s = 1; s < 3; ++s)
        c.areas[s]->setVisible(!dailyLeakage);
    c.flowAxis->setTitleText(dailyLeakage ? QString::fromUtf8(DailyLeakageSeriesTitle)
                                          : QStringLiteral("Flow (m\u00b3/hr)"));
    // Turns the points, each with one value per series, into one list per series, because
    // replace() swaps a whole series in a single step.
    std::array<QList<QPointF>, GraphSeriesCount> series;
    for (const GraphPoint& p : points) {
        const auto x = static_cast<qreal>(dateMs(p.x));
        for (int s = 0; s < GraphSeriesCount; ++s)
            series[s].append(QPointF(x, p.y[s]));
    }
    for (int s = 0; s < 3; ++s)
        c.upper[s]->replace(series[s]);
    c.nightFlowLine->replace(series[0]);
    c.bursts->replace(series[3]);

    // The axes are worked out from the points passed in, so each page has its own scale.
    const GraphAxes axes = computeGraphAxes(points, today());
    c.dateAxis->setRange(QDateTime::fromMSecsSinceEpoch(dateTimeMs(axes.firstDate)),
                         QDateTime::fromMSecsSinceEpoch(dateTimeMs(axes.lastDate)));
    c.dateAxis->setTickCount(axes.dateTickCount);
    setAxis(c.flowAxis, axes.flow);
    setAxis(c.burstAxis, axes.bursts);
}

// Moves the check box to a second row when the strip is too narrow. The needed width is summed as
// if everything stood in one row, wherever the box is now, so a given width always leads to the
// same row: if 600 is needed, 599 moves the box down and 600 brings it back.
void GraphWindow::placeStrip(int room) {
    const QMargins margins = strip_->contentsMargins();
    int needed = margins.left() + margins.right();
    for (const QWidget* widget : std::initializer_list<const QWidget*>{
             previousButton_, nextButton_, printButton_, exportPdfButton_, copyDataButton_,
             dailyLeakageBox_, closeButton_})
        needed += widget->sizeHint().width() + strip_->horizontalSpacing();
    const int row = room < needed ? 1 : 0;
    int now = 0, column = 0, rows = 0, columns = 0;
    strip_->getItemPosition(strip_->indexOf(dailyLeakageBox_), &now, &column, &rows, &columns);
    // Leaves the layout untouched while the row stays the same, as it does for most steps of a
    // resize.
    if (now == row)
        return;
    strip_->removeWidget(dailyLeakageBox_);
    if (row == 0)
        strip_->addWidget(dailyLeakageBox_, 0, 5);
    else
        strip_->addWidget(dailyLeakageBox_, 1, 0, 1, 6);
}

// Qt holds back the resize event of a hidden window until it is shown, so the resize() at the
// start of the constructor arrives here after strip_ has been built.
void GraphWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeStrip(width());
}

void GraphWindow::showEvent(QShowEvent* event) {
    // Centred on the first showing only; later showings keep the place the user gave the window.
    if (!placed_) {
        placed_ = true;
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        QRect area =
            over && over->isVisible() ? over->frameGeometry() : screen()->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window, and reads nothing anew. Each show by the program fills the chart from the project
    // again.
    if (!event->spontaneous()) {
        closeButton_->setFocus();
        fillFromProject();
    }
}

// Replaces both the graph data and the alarm band. The two steps fail separately: an error in one
// does not stop the other, and the page is drawn with whatever was obtained. If both fail, only
// the first message is shown. page_ is kept, and showPage brings it back into range, so page 3
// becomes page 2 when only two pages remain.
void GraphWindow::fillFromProject() {
    data_ = GraphData{};
    data_.title = project_.constants.zoneName;
    QString error;
    try {
        if (dailyLeakage_)
            dailyLeakageSeries(project_, data_);
        else
            buildGraph(project_, data_);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    // Emptied first, so that a failure below cannot leave the band of the previous fill over the
    // new data.
    alarmBand_ = AlarmBand{};
    try {
        alarmBand_ = alarmBand(project_, detectAlarms(project_, currentYear()), dailyLeakage_);
    } catch (const std::exception& e) {
        if (error.isEmpty())
            error = QString::fromStdString(e.what());
    }
    showPage();
    if (!error.isEmpty()) {
        // Shown once the window is on the screen, over it.
        QMetaObject::invokeMethod(
            this, [this, error] { prompts_.showError(this, error); }, Qt::QueuedConnection);
    }
}

int GraphWindow::pageCount() const {
    return graphPageCount(data_.points.size());
}

// A view into data_.points, valid only until data_ is refilled. The last page may be short: if a
// page held 30 points, page 3 of 70 points would run from 60 to 70. With no points both ends are 0
// and the span is empty.
std::span<const GraphPoint> GraphWindow::pagePoints() const {
    const std::size_t begin =
        std::min(data_.points.size(), std::size_t(page_ - 1) * GraphPointsPerPage);
    const std::size_t end = std::min(data_.points.size(), begin + GraphPointsPerPage);
    return std::span<const GraphPoint>(data_.points).subspan(begin, end - begin);
}

void GraphWindow::showPage() {
    // std::clamp needs an upper bound no lower than 1, so pageCount() has to give at least 1 even
    // without points.
    page_ = std::clamp(page_, 1, pageCount());
    fillChart(chart_, toQString(data_.title), pagePoints(), dailyLeakage_);
    fillAlarmBand(chart_, alarmBand_, pagePoints());
    // The chart draws its figures only as a picture; a screen reader reads these instead.
    chartView_->setAccessibleName(toQString(graphChartName(data_.title, page_, pageCount())));
    const std::span<const GraphPoint> points = pagePoints();
    std::string description =
        dailyLeakage_ ? dailyLeakageChartDescription(points) : graphChartDescription(points);
    // front() and back() may not be called on an empty span, hence the empty list for a page
    // without points. The count of rows without a factor belongs to the whole band, not to this
    // page.
    const std::string band = alarmBandDescription(
        points.empty() ? std::vector<AlarmBandPoint>{}
                       : bandWithin(alarmBand_, points.front().x, points.back().x),
        dailyLeakage_, alarmBand_.rowsWithoutFactor);
    if (!band.empty())
        description += ' ' + band;
    chartView_->setAccessibleDescription(toQString(description));
}

// A move forward makes Prev usable again, and reaching the last page switches Next off. With three
// pages, going from 2 to 3 disables Next until Prev is pressed.
void GraphWindow::nextPage() {
    previousButton_->setEnabled(true);
    page_ = std::min(page_ + 1, pageCount());
    showPage();
    if (pageCount() == page_)
        nextButton_->setEnabled(false);
}

// Mirrors nextPage. On page 1 the page number stays at 1 and the call just redraws and switches
// Prev off.
void GraphWindow::previousPage() {
    nextButton_->setEnabled(true);
    page_ = std::max(page_ - 1, 1);
    showPage();
    if (page_ == 1)
        previousButton_->setEnabled(false);
}

// Describes the output of the current page only, for both print and PDF. The title, view and band
// are copied into the job, but points remains a view of data_.points, so the job has to run before
// the data is refilled.
PrintJob GraphWindow::job() const {
    PrintJob job;
    job.documentName = toQString(project_.constants.zoneName);
    job.suggestedName =
        suggestedFileName(job.documentName, QStringLiteral("Night Flow Analysis Graph"));
    job.orientation = QPageLayout::Landscape;
    const QString title = toQString(data_.title);
    const std::span<const GraphPoint> points = pagePoints();
    const QSizeF screenSize = chartView_->size();
    const bool daily = dailyLeakage_;
    job.writePages = [title, points, screenSize, daily, band = alarmBand_](QPrinter& printer,
                                                                           QPainter& painter) {
        // A separate chart is built for the paper, so fitting it to the printer leaves the one on
        // the screen as it was.
        const ChartParts c = makeChart();
        fillChart(c, title, points, daily);
        fillAlarmBand(c, band, points);
        drawChart(painter, c.chart, QRectF(0, 0, printer.width(), printer.height()), screenSize);
    };
    return job;
}

void GraphWindow::print() {
    guarded(prompts_, this, [this] { printJob(prompts_, this, job()); });
}

void GraphWindow::exportPdf() {
    guarded(prompts_, this, [this] { exportJobToPdf(prompts_, this, job()); });
}

// Takes every point of the graph, not just the page on view. The daily view gives three columns,
// the date, y[0] and y[3]; the other gives the date and all values in the order of
// GraphSeriesTitles, which keeps them under their headings.
QString GraphWindow::copyText() const {
    QList<QStringList> rows;
    QStringList heading{QStringLiteral("Date of Measurement")};
    if (dailyLeakage_) {
        heading << QString::fromUtf8(DailyLeakageSeriesTitle)
                << QString::fromUtf8(GraphSeriesTitles[3]);
    } else {
        for (const char* title : GraphSeriesTitles)
            heading << QString::fromUtf8(title);
    }
    rows << heading;
    for (const GraphPoint& p : data_.points) {
        QStringList row{toQString(dateToText(p.x))};
        if (dailyLeakage_) {
            row << copyNumber(p.y[0]) << copyNumber(p.y[3]);
        } else {
            for (double y : p.y)
                row << copyNumber(y);
        }
        rows << row;
    }
    return TabSeparated(rows);
}

void GraphWindow::copyData() {
    guarded(prompts_, this, [this] { copyToClipboard(copyText()); });
}

// Callable from code as well as from the check box. Called with true while the box is clear, it
// checks the box; toggled then calls it again, and that inner call stores the value and refills.
// Back in the outer call the stored value already matches, so the project is read once, not twice.
void GraphWindow::setDailyLeakage(bool daily) {
    if (dailyLeakageBox_->isChecked() != daily)
        dailyLeakageBox_->setChecked(daily); // comes back here through toggled
    if (dailyLeakage_ == daily)
        return;
    dailyLeakage_ = daily;
    fillFromProject();
}

void GraphWindow::closeWindow() {
    close();
}

} // namespace nivlaro
