// The import dialog's nights: the table, the chart of the selected night, and their copy and PDF.
#include "gui/logger/LoggerImportDialog.h"

#include "analysis/AlarmDetector.h"
#include "analysis/NightTable.h"
#include "gui/common/DataCopy.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "model/DateText.h"
#include "model/Error.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QFileInfo>
#include <QHeaderView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <utility>

namespace nivlaro {

namespace {

// The lowest net flow shown, for an axis that a negative net flow must fit.
double lowest(const NightChartData& figures) {
    // Starts at zero, so the result is never above zero and positive flows leave it alone. A net
    // flow of -2 gives -2.2, the extra tenth leaving room below the line; missing values are
    // passed over.
    double low = 0.0;
    for (const NightChartPoint& point : figures.points)
        if (!std::isnan(point.flow))
            low = std::min(low, point.flow * 1.1);
    return low;
}

// The readings in runs without a gap: a missing value, or a step of over 1.5 times the
// shortest between readings, ends a run, so the chart breaks its line there.
QList<QList<QPointF>> unbrokenRuns(const std::vector<NightChartPoint>& points,
                                   double NightChartPoint::*value) {
    // The shortest forward step, measured over every point whether or not its value is missing.
    // Repeated hours don't count, and without any forward step it stays 0, so that only missing
    // values end a run.
    double step = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (const double d = points[i].hour - points[i - 1].hour; d > 0 && (step == 0 || d < step))
            step = d;
    QList<QList<QPointF>> runs;
    QList<QPointF> run;
    for (const NightChartPoint& point : points) {
        const double y = point.*value;
        // With hours 0, 0.25, 0.5 and 1.25 the step is 0.25 and the limit 0.375, so the jump of
        // 0.75 ends the first run and 1.25 begins the next.
        const bool gap = std::isnan(y) ||
                         (!run.isEmpty() && step > 0 && point.hour - run.last().x() > 1.5 * step);
        // The exchange moves the finished run into the list and leaves an empty one to go on with;
        // the point that revealed the gap is added to that one below, unless its value is missing.
        if (gap && !run.isEmpty())
            runs << std::exchange(run, {});
        if (!std::isnan(y))
            run << QPointF(point.hour, y);
    }
    // The last run has no gap after it to store it. Where every value is missing the list stays
    // empty, which callers must check before taking its front.
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The runs after the first as series of their own, drawn as the first and kept out of the
// legend.
void addLaterRuns(QChart* chart, const QLineSeries* first, const QList<QList<QPointF>>& runs,
                  QValueAxis* hours, QValueAxis* values) {
    // Run 0 is already in the first series, so with no run or a single one nothing is added.
    for (qsizetype i = 1; i < runs.size(); ++i) {
        auto* piece = new QLineSeries;
        piece->replace(runs[i]);
        piece->setName(first->name());
        chart->addSeries(piece);
        // Copied after addSeries, which gives the piece the theme's own colour. The first series
        // must therefore have its final pen before this function is called.
        piece->setPen(first->pen());
        // An axis can be attached only once the chart holds both it and the series.
        piece->attachAxis(hours);
        piece->attachAxis(values);
        // The legend makes a series' markers when the chart takes it, so they can be hidden only
        // now; the first series' entry stands for all the runs.
        for (QLegendMarker* marker : chart->legend()->markers(piece))
            marker->setVisible(false);
    }
}

} // namespace

// Makes the table and the chart view without a parent; the splitter takes them over, and the
// caller must place the splitter itself. The side by side or stacked layout is left to
// placeSplitter.
QSplitter* LoggerImportDialog::buildNightsPanel() {
    // One column more than the night cells have: the last, at index NightTableColumns, is for the
    // alarm word.
    nightsTable_ = new QTableWidget(0, NightTableColumns + 1);
    nightsTable_->setObjectName(QStringLiteral("nightsTable"));
    nightsTable_->setAccessibleName(QStringLiteral("Nights"));
    nightsTable_->setAccessibleDescription(
        QStringLiteral("One row per night; tick the nights to import"));
    QStringList headings;
    for (const std::string& heading : nightTableHeadings())
        headings << toQString(heading);
    headings << QStringLiteral("Alarm");
    nightsTable_->setHorizontalHeaderLabels(headings);
    nightsTable_->resizeColumnsToContents(); // the headings whole before any night
    nightsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    nightsTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stops the texts being edited; the ticks in the first column still work, as they hang on the
    // item's flags.
    nightsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nightsTable_->setTabKeyNavigation(false); // Tab to the next control, the arrows within
    nightsTable_->verticalHeader()->hide();
    nightsTable_->horizontalHeader()->setStretchLastSection(true);

    chartView_ = new QChartView;
    chartView_->setObjectName(QStringLiteral("nightChart"));
    chartView_->setAccessibleName(QStringLiteral("Chart of the selected night"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(360, 260);
    chartView_->setFocusPolicy(Qt::StrongFocus);

    splitter_ = new QSplitter;
    QSplitter* splitter = splitter_;
    splitter->addWidget(nightsTable_);
    splitter->addWidget(chartView_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    return splitter;
}

// Compares the room with what table and chart need side by side, and turns the splitter if that
// has changed. It measures the table's contents, so fillTable calls it again after new cells are
// in.
void LoggerImportDialog::placeSplitter(int room, bool again) {
    // The chart under the table where the two side by side would squeeze the chart's texts
    // (its legend wants some 70 characters' room).
    int table =
        2 * nightsTable_->frameWidth() + nightsTable_->verticalScrollBar()->sizeHint().width();
    // Each column counts as the wider of its heading and its cells. The cast is needed because
    // QTableView makes sizeHintForColumn protected while its base class has it public.
    for (int column = 0; column < nightsTable_->columnCount(); ++column)
        table += std::max(
            nightsTable_->horizontalHeader()->sectionSizeHint(column),
            static_cast<const QAbstractItemView*>(nightsTable_)->sizeHintForColumn(column));
    const int chart =
        std::max(chartView_->minimumWidth(), chartView_->fontMetrics().averageCharWidth() * 70);
    // With a table of 500, a handle of 5 and a chart of 420 the limit is 925: a room of 924 stacks
    // them, 925 puts them side by side.
    const Qt::Orientation orientation =
        room < table + splitter_->handleWidth() + chart ? Qt::Vertical : Qt::Horizontal;
    // Leaves the sizes alone when nothing turned, so that a handle dragged by the user stays put
    // as the window is resized.
    if (orientation == splitter_->orientation() && splitterPlaced_ && !again)
        return;
    splitterPlaced_ = true;
    splitter_->setOrientation(orientation);
    // Side by side, the table as wide as its columns and the chart the rest.
    if (orientation == Qt::Horizontal)
        splitter_->setSizes({table, std::max(chart, splitter_->width() - table)});
    else
        splitter_->setSizes({1, 1});
}

// Rebuilds all rows from nights_, row n showing nights_[n]; tickedNights and showSelectedNight
// rely on that order. It must be called whenever nights_ changes, also to empty the table. Ticks
// made by the user are lost.
void LoggerImportDialog::fillTable() {
    // Holds back the table's signals while cells and selection change, so the chart is drawn once,
    // by the direct call at the end.
    const QSignalBlocker quiet(nightsTable_);
    // A span left from earlier contents would hide cells of the new rows.
    nightsTable_->clearSpans();
    nightsTable_->setRowCount(static_cast<int>(nights_.size()));
    // Alarms and marks are both read by the night's row below, so each list needs an entry for
    // every night, in the same order.
    const std::vector<RowAlarm> alarms = nightAlarms(project_, sourceRow_, nights_, currentYear());
    const std::vector<NightAlarmMark> marks = nightAlarmMarks(alarms);
    for (std::size_t row = 0; row < nights_.size(); ++row) {
        const NightCells cells = nightTableCells(nights_[row]);
        const QString alarm = toQString(marks[row].text);
        // Dark text on a pale red for a burst, a pale amber for a rise, whatever the style.
        const AlarmState state = alarms[row].state;
        const bool shaded = state == AlarmState::Burst || state == AlarmState::Rise;
        const QColor shade =
            state == AlarmState::Burst ? QColor(255, 214, 214) : QColor(255, 236, 196);
        for (int column = 0; column <= NightTableColumns; ++column) {
            auto* item = new QTableWidgetItem(
                column == NightTableColumns ? toQString(marks[row].word)
                                            : toQString(cells[static_cast<std::size_t>(column)]));
            if (shaded) {
                item->setBackground(shade);
                item->setForeground(QColor(Qt::black));
            }
            if (!alarm.isEmpty()) {
                item->setToolTip(alarm);
                item->setData(Qt::AccessibleDescriptionRole, alarm);
            }
            if (column == 0) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // Only the starting tick: a night that isn't trusted comes unticked, but the user
                // can still tick it.
                item->setCheckState(nights_[row].trusted() ? Qt::Checked : Qt::Unchecked);
            }
            if (column == 1 || column == 3 || column == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            nightsTable_->setItem(static_cast<int>(row), column, item);
        }
    }
    nightsTable_->resizeColumnsToContents();
    // Before the dialog is placed the splitter has no useful width yet. Afterwards the new cells
    // may need wider columns, so the sizes are set even if the orientation stays.
    if (placed_)
        placeSplitter(splitter_->width(), true);
    if (!nights_.empty())
        nightsTable_->setCurrentCell(0, 0);
    showSelectedNight();
}

// Reads the ticks straight from the table, so every night needs its item in column 0. That holds
// as long as fillTable has run since nights_ last changed. The nights come back in table order.
std::vector<NightResult> LoggerImportDialog::tickedNights() const {
    std::vector<NightResult> ticked;
    for (std::size_t row = 0; row < nights_.size(); ++row)
        if (nightsTable_->item(static_cast<int>(row), 0)->checkState() == Qt::Checked)
            ticked.push_back(nights_[row]);
    return ticked;
}

// Builds a whole new chart for the current row and swaps it in, rather than altering the old one.
// Without data or a valid row the chart is empty and the summary says that no night is selected.
void LoggerImportDialog::showSelectedNight() {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    const int row = nightsTable_->currentRow();
    QString summary = QStringLiteral("No night selected");
    if (data_ && row >= 0 && static_cast<std::size_t>(row) < nights_.size()) {
        const NightChartData figures =
            nightChartData(*data_, nights_[static_cast<std::size_t>(row)], window_);
        summary = toQString(figures.summary);
        chart->setTitle(toQString(nightTableCells(nights_[static_cast<std::size_t>(row)])[0]));

        auto* hours = new QValueAxis;
        hours->setTitleText(QStringLiteral("Hour"));
        hours->setRange(figures.firstHour, figures.lastHour);
        hours->setLabelFormat(QStringLiteral("%.0f"));
        hours->setTickType(QValueAxis::TicksDynamic);
        // Anchored at 0 with steps of 4, the ticks fall on multiples of four hours wherever the
        // range begins: a range from 2 to 14 gets 4, 8 and 12.
        hours->setTickAnchor(0);
        hours->setTickInterval(4);
        auto* flows = new QValueAxis;
        flows->setTitleText(QStringLiteral("Flow (m3/hr)"));
        chart->addAxis(hours, Qt::AlignBottom);
        chart->addAxis(flows, Qt::AlignLeft);

        auto* flow = new QLineSeries;
        // With further series the flow is a balance of several meters, so it is named as net.
        flow->setName(figures.series.empty() ? QStringLiteral("Flow") : QStringLiteral("Net flow"));
        auto* pressure = new QLineSeries;
        pressure->setName(QStringLiteral("Pressure"));
        const QList<QList<QPointF>> flowRuns = unbrokenRuns(figures.points, &NightChartPoint::flow);
        const QList<QList<QPointF>> pressureRuns =
            unbrokenRuns(figures.points, &NightChartPoint::pressure);
        // The top covers the net flow and the metered series, since all share the left axis. A
        // highest value of 10 gives 11; with nothing above zero it becomes 1, which keeps the
        // range from being empty.
        double top = 0.0;
        for (const QList<QPointF>& run : flowRuns)
            for (const QPointF& point : run)
                top = std::max(top, point.y());
        // The first run goes into the named series, which has the legend entry; addLaterRuns draws
        // the others.
        if (!flowRuns.isEmpty())
            flow->replace(flowRuns.front());
        if (!pressureRuns.isEmpty())
            pressure->replace(pressureRuns.front());
        for (const NightChartSeries& each : figures.series)
            for (const auto& point : each.points)
                if (!std::isnan(point.second))
                    top = std::max(top, point.second);
        top = top > 0 ? top * 1.1 : 1.0;
        const double bottom = lowest(figures);
        flows->setRange(bottom, top);

        // Fills the full height of the plot between two hours. It uses top and bottom, so both
        // must be final before the first call.
        const auto band = [&](double from, double to, const QString& name, QColor colour) {
            auto* upper = new QLineSeries;
            upper->append(from, top);
            upper->append(to, top);
            auto* lower = new QLineSeries;
            lower->append(from, bottom);
            lower->append(to, bottom);
            auto* area = new QAreaSeries(upper, lower);
            area->setName(name);
            area->setColor(colour);
            area->setBorderColor(colour);
            chart->addSeries(area);
            area->attachAxis(hours);
            area->attachAxis(flows);
        };
        // The bands go in before the lines, so the lines are drawn over them.
        band(figures.windowStart, figures.windowEnd, QStringLiteral("Night window"),
             QColor(200, 215, 240, 120));
        // A night may have no minimum. Otherwise the band is one hour wide: a start of 3.5 shades
        // 3.5 to 4.5.
        if (figures.minimumStart)
            band(*figures.minimumStart, *figures.minimumStart + 1, QStringLiteral("Minimum hour"),
                 QColor(240, 190, 120, 170));
        // Each metered series as a thinner line under the net flow.
        for (const NightChartSeries& each : figures.series) {
            auto* line = new QLineSeries;
            line->setName(toQString(each.name));
            for (const auto& [hour, value] : each.points)
                if (!std::isnan(value))
                    line->append(hour, value);
            chart->addSeries(line); // the theme's colour first, then a thinner pen
            QPen pen = line->pen();
            pen.setWidthF(1.0);
            line->setPen(pen);
            line->attachAxis(hours);
            line->attachAxis(flows);
        }
        // Added after the metered series, so it lies on top of them. Its pen is set before
        // addLaterRuns copies it to the later runs.
        chart->addSeries(flow);
        flow->attachAxis(hours);
        flow->attachAxis(flows);
        QPen netPen = flow->pen();
        netPen.setWidthF(2.5);
        flow->setPen(netPen);
        addLaterRuns(chart, flow, flowRuns, hours, flows);
        // The right axis is made only when there is a pressure to show; the count also makes the
        // at(0) below valid.
        if (figures.hasPressure && pressure->count() > 0) {
            auto* pressures = new QValueAxis;
            pressures->setTitleText(QStringLiteral("Pressure (m)"));
            chart->addAxis(pressures, Qt::AlignRight);
            chart->addSeries(pressure);
            pressure->attachAxis(hours);
            pressure->attachAxis(pressures);
            addLaterRuns(chart, pressure, pressureRuns, hours, pressures);
            double low = pressure->at(0).y(), high = low;
            for (const QList<QPointF>& run : pressureRuns)
                for (const QPointF& point : run) {
                    low = std::min(low, point.y());
                    high = std::max(high, point.y());
                }
            // Pressures from 30.2 to 41.5 give an axis from 29 to 43. The metre either side keeps
            // a constant pressure from making an empty range.
            pressures->setRange(std::floor(low - 1), std::ceil(high + 1));
        } else {
            // The chart never took this series over, so it must be deleted here.
            delete pressure;
        }
    }
    // setChart hands the previous chart back to the caller, so it is deleted, but only after the
    // view has let go of it.
    QChart* old = chartView_->chart();
    chartView_->setChart(chart);
    delete old;
    chartView_->setAccessibleDescription(summary);
    chartView_->setToolTip(summary);
}

// Covers every night in nights_, ticked or not.
QString LoggerImportDialog::copyText() const {
    return toQString(nightTableText(nights_));
}

void LoggerImportDialog::copyData() {
    guarded(prompts_, this, [this] { copyToClipboard(copyText()); });
}

// Writes every night, ticked or not, as an HTML table and prints that to the PDF. The alarm column
// isn't included, as the headings and cells come from the night table alone.
void LoggerImportDialog::exportPdf() {
    guarded(prompts_, this, [this] {
        if (!data_)
            throw Error("Read a logger file first");
        PrintJob job;
        job.documentName = toQString(nightTableTitle(*data_));
        // completeBaseName drops only the last suffix, so "zone.a.csv" suggests "zone.a nights".
        job.suggestedName = suggestedFileName(QFileInfo(flowFileEdit_->text()).completeBaseName() +
                                                  QStringLiteral(" nights"),
                                              QStringLiteral("Logger nights"));
        QString html = QStringLiteral("<h3>") + job.documentName.toHtmlEscaped() +
                       QStringLiteral("</h3><table border=\"1\" cellspacing=\"0\" "
                                      "cellpadding=\"3\"><tr>");
        for (const std::string& heading : nightTableHeadings())
            html += QStringLiteral("<th>") + toQString(heading).toHtmlEscaped() +
                    QStringLiteral("</th>");
        html += QStringLiteral("</tr>");
        for (const NightResult& night : nights_) {
            html += QStringLiteral("<tr>");
            for (const std::string& cell : nightTableCells(night))
                html += QStringLiteral("<td>") + toQString(cell).toHtmlEscaped() +
                        QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
        // Shared with the writePages callback, which keeps the document alive for as long as the
        // job holds the callback.
        auto document = std::make_shared<QTextDocument>();
        document->setDefaultFont(withoutLigatures(font()));
        document->setHtml(html);
        job.writePages = [document](QPrinter& printer, QPainter& painter) {
            printDocumentPages(*document, printer, painter);
        };
        exportJobToPdf(prompts_, this, job);
    });
}

} // namespace nivlaro
