/*
 * Runs random trials on a grid of burst parameters and shows the resulting exceedance curve, mean,
 * standard deviation and percentiles. Showing the window fills the grid from the project; Start
 * then reads the parameters from the grid, so the user's edits count. The results stay in curve_,
 * summary_ and the two figure labels, and printing, copying and exporting draw on these together
 * with the grid as it stands at that moment. The trials run inside the Start click and let events
 * through as they go, so running_ keeps the window from closing until they end.
 */
#include "gui/outputs/SensitivityWindow.h"

#include "analysis/ChartSummary.h"
#include "analysis/ExportTables.h"
#include "analysis/LoggedSpread.h"
#include "analysis/SensitivityPrintLayout.h"
#include "gui/common/ChartFit.h"
#include "gui/common/DataCopy.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "gui/common/SpreadsheetExport.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace nivlaro {

namespace {

// Stands in the mean and standard deviation labels until the first run. copyText and exportTable
// trim it away, so a figure not yet worked out counts as empty.
const QString Blanks(15, QLatin1Char(' '));

// Sizes in pixels keep the text in step with the fixed pixel widths and heights used in this
// window, whatever the screen's number of pixels to a point.
QFont pixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// The given width is a minimum: a text 40 pixels wide needs 40 + 16 = 56 and keeps a width of 58,
// one of 70 gets 86. The font has to be set before the text is measured. Auto-default is off
// because Enter in a dialog would otherwise press one of these buttons, such as Start.
QPushButton* makeButton(QWidget* owner, const QString& name, const QString& text, int width) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    button->setFont(pixelFont(QStringLiteral("Segoe UI"), 12));
    button->setFixedSize(std::max(width, button->fontMetrics().horizontalAdvance(text) + 16), 24);
    return button;
}

// Places a label by hand at a fixed height, for a panel without a layout. The caller picks x so
// that neighbouring labels don't overlap.
QLabel* makeLabel(QWidget* owner, const QString& name, const QString& text, int x) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(name);
    label->move(x, 6);
    return label;
}

} // namespace

// The order of the steps matters: meanPanel_ has to exist before buildFiguresPanel, chartView_
// before describeChart, and the grid's items before buildUi. The parameter values come later, when
// the window is shown.
SensitivityWindow::SensitivityWindow(Project& project, Prompts& prompts, RandomGenerator& random,
                                     QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts), random_(random) {
    setObjectName(QStringLiteral("sensitivityWindow"));
    setWindowTitle(QStringLiteral("Sensitivity Analysis"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(842, 425);

    // The grid has one row fewer than a ParamTable, whose row 0 goes into the horizontal header.
    // Table row r is therefore grid row r - 1 throughout this window.
    parameterTable_ = new QTableWidget(ParamRows - 1, ParamColumns, this);
    parameterTable_->setObjectName(QStringLiteral("parameterTable"));
    parameterTable_->setAccessibleName(QStringLiteral("Sensitivity parameters"));
    parameterTable_->setFont(pixelFont(QStringLiteral("Segoe UI"), 11));
    parameterTable_->setFixedWidth(393);
    parameterTable_->setFrameShape(QFrame::NoFrame);
    parameterTable_->setShowGrid(true);
    parameterTable_->setTabKeyNavigation(true);
    parameterTable_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    parameterTable_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    parameterTable_->verticalHeader()->setVisible(false);
    parameterTable_->verticalHeader()->setDefaultSectionSize(20);
    parameterTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    parameterTable_->horizontalHeader()->setHighlightSections(false);
    // The widths add up to 378, within the table's fixed width of 393, so a column can grow by 15
    // pixels at most before the grid has to scroll sideways.
    const int widths[ParamColumns] = {128, 95, 77, 78};
    for (int c = 0; c < ParamColumns; ++c) {
        parameterTable_->setColumnWidth(c, widths[c]);
        // A new table widget has no items. Each header and cell gets one here because buildUi,
        // gridTable and fillFromProject use them without a null check.
        parameterTable_->setHorizontalHeaderItem(c, new QTableWidgetItem);
        for (int r = 0; r < ParamRows - 1; ++r)
            parameterTable_->setItem(r, c, new QTableWidgetItem);
    }

    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName(QStringLiteral("buttonPanel"));
    buttonPanel_->setFixedHeight(36);
    progressBar_ = new QProgressBar(buttonPanel_);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setAccessibleName(QStringLiteral("Progress"));
    // runTrials hands the engine's progress figure straight to the bar, which ignores values
    // outside this range.
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setFixedSize(137, 20);
    progressBar_->setTextVisible(false);
    startButton_ =
        makeButton(buttonPanel_, QStringLiteral("startButton"), QStringLiteral("Start"), 49);
    printButton_ =
        makeButton(buttonPanel_, QStringLiteral("printButton"), QStringLiteral("Print"), 58);
    exportPdfButton_ = makeButton(buttonPanel_, QStringLiteral("exportPdfButton"),
                                  QStringLiteral("Export PDF…"), 58);
    copyDataButton_ =
        makeButton(buttonPanel_, QStringLiteral("copyDataButton"), QStringLiteral("Copy data"), 58);
    exportCsvButton_ = makeButton(buttonPanel_, QStringLiteral("exportCsvButton"),
                                  QStringLiteral("Export CSV…"), 58);
    exportWorkbookButton_ = makeButton(buttonPanel_, QStringLiteral("exportWorkbookButton"),
                                       QStringLiteral("Export Excel workbook…"), 58);
    closeButton_ =
        makeButton(buttonPanel_, QStringLiteral("closeButton"), QStringLiteral("Close"), 58);
    auto* panel1Layout = new QHBoxLayout(buttonPanel_);
    panel1Layout->setContentsMargins(8, 6, 7, 6);
    panel1Layout->setSpacing(6);
    panel1Layout->addStretch(1);
    panel1Layout->addWidget(progressBar_);
    panel1Layout->addSpacing(5);
    for (QPushButton* button : {startButton_, printButton_, exportPdfButton_, copyDataButton_,
                                exportCsvButton_, exportWorkbookButton_, closeButton_})
        panel1Layout->addWidget(button);

    meanPanel_ = new QWidget(this);
    meanPanel_->setObjectName(QStringLiteral("meanPanel"));
    stdDevPanel_ = new QWidget(meanPanel_);
    stdDevPanel_->setObjectName(QStringLiteral("stdDevPanel"));
    stdDevPanel_->setFixedHeight(30);
    stdDevPanel_->setFont(pixelFont(QStringLiteral("Segoe UI"), 13));
    meanCaption_ =
        makeLabel(stdDevPanel_, QStringLiteral("meanCaption"), QStringLiteral("Mean :"), 5);
    meanLabel_ = makeLabel(stdDevPanel_, QStringLiteral("meanLabel"), Blanks, 55);
    stdDevCaption_ =
        makeLabel(stdDevPanel_, QStringLiteral("stdDevCaption"), QStringLiteral("Std Dev :"), 130);
    stdDevLabel_ = makeLabel(stdDevPanel_, QStringLiteral("stdDevLabel"), Blanks, 200);
    // A screen reader reads the figure itself as the label's name, the caption as its label.
    for (const auto& [caption, value] :
         {std::pair{meanCaption_, meanLabel_}, {stdDevCaption_, stdDevLabel_}}) {
        caption->setBuddy(value);
        QString name = caption->text();
        // "Mean :" loses its colon and then the space before it, which leaves "Mean" as the
        // description.
        value->setAccessibleDescription(name.remove(QLatin1Char(':')).trimmed());
    }
    // The mean's figure starts at 55, so 70 pixels take it to 125, just short of the next caption
    // at 130.
    meanLabel_->setMinimumWidth(70);
    stdDevLabel_->setMinimumWidth(70);

    chart_ = makeChart();
    curveSeries_ = chart_.series;
    // The view takes ownership of the chart, and the chart of its series and axes. chart_ and
    // curveSeries_ are plain pointers into them and must not be deleted or used after the view is
    // gone.
    chartView_ = new QChartView(chart_.chart, meanPanel_);
    chartView_->setObjectName(QStringLiteral("distributionChart"));
    chartView_->setAccessibleName(QStringLiteral("FREQUENCY DISTRIBUTION CHART"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    // Axis labels move when the ranges change; partial updates leave the old ones behind.
    chartView_->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    chartView_->setFrameShape(QFrame::NoFrame);
    describeChart();
    auto* panel3Layout = new QVBoxLayout(meanPanel_);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->setSpacing(0);
    auto* panel4Row = new QHBoxLayout;
    panel4Row->setContentsMargins(22, 0, 0, 0);
    panel4Row->addWidget(stdDevPanel_);
    panel3Layout->addLayout(panel4Row);
    buildFiguresPanel();
    panel3Layout->addWidget(figuresPanel_);
    panel3Layout->addWidget(chartView_, 1);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(parameterTable_);
    auto* panel3Margins = new QVBoxLayout;
    panel3Margins->setContentsMargins(3, 3, 3, 3);
    panel3Margins->addWidget(meanPanel_);
    // The grid's width is fixed, so with this stretch all the width gained by enlarging the window
    // goes to the chart side.
    top->addLayout(panel3Margins, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    spreadLabel_ = new QLabel(this);
    spreadLabel_->setObjectName(QStringLiteral("measuredSpreadLabel"));
    spreadLabel_->setWordWrap(true);
    spreadLabel_->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(spreadLabel_);
    layout->addWidget(buttonPanel_);

    connect(startButton_, &QPushButton::clicked, this, &SensitivityWindow::startAnalysis);
    connect(printButton_, &QPushButton::clicked, this, &SensitivityWindow::print);
    connect(exportPdfButton_, &QPushButton::clicked, this, &SensitivityWindow::exportPdf);
    connect(copyDataButton_, &QPushButton::clicked, this, &SensitivityWindow::copyData);
    connect(exportCsvButton_, &QPushButton::clicked, this, &SensitivityWindow::exportCsv);
    connect(exportWorkbookButton_, &QPushButton::clicked, this, &SensitivityWindow::exportWorkbook);
    connect(closeButton_, &QPushButton::clicked, this, &SensitivityWindow::closeWindow);
    buildUi();
    keepControlsReachable(*this, closeButton_);
}

// Creates the caption and figure labels below the mean. showSummary fills the percentiles and the
// trials' daily leakage, here and around each run; showStatedRanges fills the stated ranges when
// the window is shown. The labels' minimum width is 1 and not 0, since a Qt layout takes 0 as
// unset and falls back on the width of the text.
void SensitivityWindow::buildFiguresPanel() {
    figuresPanel_ = new QWidget(meanPanel_);
    figuresPanel_->setObjectName(QStringLiteral("figuresPanel"));
    figuresPanel_->setFont(pixelFont(QStringLiteral("Segoe UI"), 11));
    percentilePanel_ = new QWidget(figuresPanel_);
    percentilePanel_->setObjectName(QStringLiteral("percentilePanel"));
    percentilePanel_->setFont(pixelFont(QStringLiteral("Segoe UI"), 12));
    // A caption and its figure; a screen reader reads the figure as the name, the caption as
    // its description, as for the mean.
    const auto pair = [](QWidget* owner, QHBoxLayout* row, const QString& name, QLabel*& caption,
                         QLabel*& value) {
        caption = new QLabel(owner);
        caption->setObjectName(name + QStringLiteral("Caption"));
        value = new QLabel(owner);
        value->setObjectName(name + QStringLiteral("Label"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        caption->setBuddy(value);
        row->addWidget(caption);
        row->addWidget(value);
        row->addSpacing(14);
    };
    // The row joins the column at once, so the order of the calls is the order of the rows from
    // top to bottom.
    const auto line = [](QBoxLayout* column) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        column->addLayout(row);
        return row;
    };
    auto* percentileRow = new QHBoxLayout(percentilePanel_);
    percentileRow->setContentsMargins(0, 0, 4, 0);
    percentileRow->setSpacing(4);
    // These names go by index, as do the entries of summary_.percentiles in showSummary, so the
    // two orders have to agree.
    const char* const percentileNames[] = {"P5", "P50", "P95", "PAtLeastOne"};
    for (int i = 0; i < 4; ++i)
        pair(percentilePanel_, percentileRow, QString::fromLatin1(percentileNames[i]),
             percentileCaptions_[i], percentileLabels_[i]);
    percentileRow->addStretch(1);

    auto* column = new QVBoxLayout(figuresPanel_);
    column->setContentsMargins(27, 0, 4, 4);
    column->setSpacing(1);
    column->addWidget(percentilePanel_);
    QHBoxLayout* trialRow = line(column);
    pair(figuresPanel_, trialRow, QStringLiteral("TrialLeakage"), trialLeakageCaption_,
         trialLeakageLabel_);
    trialRow->addStretch(1);
    statedHeading_ = new ElidedLabel(QString(), figuresPanel_);
    statedHeading_->setObjectName(QStringLiteral("statedHeading"));
    column->addWidget(statedHeading_);
    // The excess night flow and the bursts share a line; the daily leakage has its own.
    QHBoxLayout* statedRows[] = {line(column), nullptr, line(column)};
    // Entries 0 and 1 are the same row, so the loop puts the first two pairs side by side and the
    // third on the row below. That is also why only rows 0 and 2 get a stretch at their end.
    statedRows[1] = statedRows[0];
    const char* const statedNames[] = {"StatedExcess", "StatedBursts", "StatedLeakage"};
    for (int i = 0; i < 3; ++i)
        pair(figuresPanel_, statedRows[i], QString::fromLatin1(statedNames[i]), statedCaptions_[i],
             statedLabels_[i]);
    statedRows[0]->addStretch(1);
    statedRows[2]->addStretch(1);
    // Long figures never widen the window: they are cut at its edge, and read whole by a
    // screen reader and in the tooltip.
    for (QLabel* label : figuresPanel_->findChildren<QLabel*>())
        label->setMinimumWidth(1);
    showSummary();
}

// Writes summary_ into the labels. It has to be called after each change of summary_:
// startAnalysis does so with a summary of no result, runTrials with that of the finished run.
void SensitivityWindow::showSummary() {
    for (int i = 0; i < 4; ++i) {
        const LabelledText& figure = summary_.percentiles[i];
        percentileCaptions_[i]->setText(toQString(figure.label) + QStringLiteral(" :"));
        percentileLabels_[i]->setText(toQString(figure.value));
        percentileLabels_[i]->setAccessibleDescription(toQString(figure.label));
    }
    // Without a leakage figure its caption is hidden too, so no caption stands there with nothing
    // behind it.
    const bool trials = summary_.dailyLeakage.has_value();
    trialLeakageCaption_->setVisible(trials);
    trialLeakageLabel_->setVisible(trials);
    if (trials) {
        trialLeakageCaption_->setText(toQString(summary_.dailyLeakage->label) +
                                      QStringLiteral(" :"));
        trialLeakageLabel_->setText(toQString(summary_.dailyLeakage->value));
        trialLeakageLabel_->setAccessibleDescription(toQString(summary_.dailyLeakage->label));
    }
}

// Reads the stated ranges from the project into stated_, which job later prints, and shows them in
// the label pairs.
void SensitivityWindow::showStatedRanges() {
    stated_ = statedRanges(project_);
    statedHeading_->setText(toQString(statedRangesHeading(project_)));
    statedHeading_->setToolTip(statedHeading_->text());
    for (std::size_t i = 0; i < statedLabels_.size(); ++i) {
        // There may be fewer ranges than label pairs. With two ranges, pairs 0 and 1 are shown and
        // pair 2 is hidden, and stated_ is not read past its end.
        const bool shown = i < stated_.size();
        statedCaptions_[i]->setVisible(shown);
        statedLabels_[i]->setVisible(shown);
        if (!shown)
            continue;
        statedCaptions_[i]->setText(toQString(stated_[i].label) + QStringLiteral(" :"));
        statedLabels_[i]->setText(toQString(stated_[i].value));
        statedCaptions_[i]->setToolTip(statedCaptions_[i]->text() + QLatin1Char(' ') +
                                       statedLabels_[i]->text());
        statedLabels_[i]->setAccessibleDescription(toQString(stated_[i].label));
    }
}

// Builds an empty chart with its axes and series. It uses nothing of the window, so the screen and
// each print-out get a chart of their own with the same look, and the print lambda can call it
// without capturing the window.
SensitivityWindow::ChartParts SensitivityWindow::makeChart() {
    ChartParts c;
    c.chart = new QChart;
    c.chart->setTitle(QStringLiteral("FREQUENCY DISTRIBUTION CHART"));
    c.chart->legend()->setVisible(false);
    c.chart->setBackgroundBrush(Qt::white);
    c.chart->setBackgroundRoundness(0);
    c.chart->layout()->setContentsMargins(0, 0, 0, 0);
    c.chart->setPlotAreaBackgroundBrush(Qt::white);
    c.chart->setPlotAreaBackgroundVisible(true);

    const QFont titleFont = pixelFont(QStringLiteral("Segoe UI"), 12);
    c.bottom = new QValueAxis;
    c.bottom->setTitleText(QStringLiteral("Number of Bursts"));
    c.bottom->setTitleFont(titleFont);
    c.bottom->setLabelsFont(pixelFont(QStringLiteral("Segoe UI"), 9));
    c.bottom->setLineVisible(false);
    c.bottom->setGridLinePen(QPen(QColor(192, 192, 192), 0));
    // This range stands only until fillChart sets one from a curve.
    c.bottom->setRange(0, 5);
    c.bottom->applyNiceNumbers();
    auto* left = new QValueAxis;
    // On two lines, so a short chart (a small or scaled screen) shows the title whole.
    left->setTitleText(QStringLiteral("Probability of<br>Exceedance (%)"));
    left->setTitleFont(titleFont);
    left->setLabelsFont(pixelFont(QStringLiteral("Segoe UI"), 11));
    left->setLineVisible(false);
    left->setGridLinePen(QPen(QColor(128, 128, 128), 0));
    left->setRange(0, 100);
    // Five ticks over 0 to 100 fall on 0, 25, 50, 75 and 100, all whole numbers, so the integer
    // label format drops nothing.
    left->setTickCount(5);
    left->setLabelFormat(QStringLiteral("%d"));
    c.chart->addAxis(c.bottom, Qt::AlignBottom);
    c.chart->addAxis(left, Qt::AlignLeft);
    keepChartTextsWhole(*c.chart);

    c.series = new QLineSeries;
    c.series->setPen(QPen(Qt::black, 1.5));
    c.series->setPointsVisible(false);
    c.chart->addSeries(c.series);
    // A series can be attached only to an axis of the same chart, so this comes after both addAxis
    // and addSeries.
    c.series->attachAxis(c.bottom);
    c.series->attachAxis(left);
    return c;
}

// Puts the curve into the given chart, on screen or for print. The points have to be in rising
// order of x, as the first and last are taken for the ends of the axis.
void SensitivityWindow::fillChart(const ChartParts& c, const std::vector<CurvePoint>& curve) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(curve.size()));
    for (const CurvePoint& p : curve)
        points.append(QPointF(p.x, p.y));
    c.series->replace(points);
    // An empty curve has no first or last point to read, so the axis keeps the range it had.
    // Otherwise the ends are widened to round numbers: a curve from 1.3 to 8.7 can get an axis
    // from 0 to 10.
    if (!curve.empty()) {
        c.bottom->setRange(curve.front().x, curve.back().x);
        c.bottom->applyNiceNumbers();
    }
}

// Reads curve_ and not the chart's series, so it has to be called after each change of curve_,
// clearing included.
void SensitivityWindow::describeChart() {
    // The chart is only a picture to a screen reader: its figures are told in words.
    chartView_->setAccessibleDescription(toQString(exceedanceChartDescription(curve_)));
}

// Writes the texts that don't depend on the project: row 0 of the table into the header and column
// 0 into the first grid column.
void SensitivityWindow::buildUi() {
    ParamTable table;
    labelParamTable(table);
    for (int c = 0; c < ParamColumns; ++c)
        parameterTable_->horizontalHeaderItem(c)->setText(toQString(table[0][c]));
    for (int r = 1; r < ParamRows; ++r)
        parameterTable_->item(r - 1, 0)->setText(toQString(table[r][0]));
}

// Reads the grid back into a table, header and first column included, with each text just as it
// stands. Runs, print-outs, copies and exports all take their parameters from here, so they follow
// what the user typed.
ParamTable SensitivityWindow::gridTable() const {
    ParamTable table;
    for (int c = 0; c < ParamColumns; ++c) {
        table[0][c] = toStdString(parameterTable_->horizontalHeaderItem(c)->text());
        for (int r = 1; r < ParamRows; ++r)
            table[r][c] = toStdString(parameterTable_->item(r - 1, c)->text());
    }
    return table;
}

void SensitivityWindow::showEvent(QShowEvent* event) {
    // Only a show asked for by the program centres and refills the window. Restoring it from the
    // task bar leaves its place and the edited grid alone.
    if (!event->spontaneous()) {
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        // A hidden parent has no place on the screen to centre on, so the window then stays where
        // it would open anyway.
        if (over && over->isVisible()) {
            // The frame rectangle counts the title bar and borders, and move sets the frame's
            // corner, so the two fit together.
            QRect frame = frameGeometry();
            frame.moveCenter(over->frameGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(prompts_, this, [this] { fillFromProject(); });
}

// Overwrites the parameter values, and so any edits to them, with those of the project. The curve
// and figures of an earlier run are left as they are.
void SensitivityWindow::fillFromProject() {
    setWindowTitle(toQString(sensitivityCaption(project_)));
    ParamTable table = gridTable();
    // A row imported from logger data takes its Min and Max from the nights around it.
    const auto spread =
        project_.currentZone ? loggedSpread(project_, *project_.currentZone) : std::nullopt;
    // The pointer is null when there is no current zone or no logged spread for it. Otherwise it
    // points to the local value and holds for this call.
    fillParamTable(table, project_, spread ? &*spread : nullptr);
    spreadLabel_->setText(toQString(spreadUsedText(spread)));
    spreadLabel_->setAccessibleName(spreadLabel_->text());
    // Row 0 and column 0 hold the labels written by buildUi, so both loops start at 1.
    for (int r = 1; r < ParamRows; ++r)
        for (int c = 1; c < ParamColumns; ++c)
            parameterTable_->item(r - 1, c)->setText(toQString(table[r][c]));
    showStatedRanges();
}

// Clears the last results before the new run, so a run that fails part-way leaves an empty chart
// and no figures, not old ones beside changed parameters.
void SensitivityWindow::startAnalysis() {
    guarded(prompts_, this, [this] {
        curve_.clear();
        curveSeries_->clear();
        describeChart();
        progressBar_->setValue(0);
        meanLabel_->clear();
        stdDevLabel_->clear();
        summary_ = sensitivitySummary(std::nullopt);
        showSummary();
        runTrials();
    });
}

// Runs the engine on the grid's values and shows what it returns. The grid is read once at the
// start. It expects startAnalysis to have cleared the old results.
void SensitivityWindow::runTrials() {
    const ParamTable table = gridTable();
    const ZoneRecord* zone = project_.current();
    SensitivityEngine engine(table, random_);
    running_ = true;
    // Resets running_ on each way out, also when the engine throws; otherwise the window would
    // refuse to close from then on.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};
    // With no current zone the engine is given 0 equivalent bursts.
    const SensitivityResult result =
        engine.runTrials(zone ? zone->equivalentBursts : 0.0, [this](int p) {
            progressBar_->setValue(p);
            repaint();
            // The engine works inside this call, so nothing else would be drawn or handled until
            // it ends. Mouse and key input is held back, so a second click on Start can't begin a
            // run within this one; Qt keeps such input and delivers it afterwards.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    curve_ = result.curve;
    fillChart(chart_, curve_);
    describeChart();
    // The engine may give no mean or standard deviation. The label then stays empty, as
    // startAnalysis left it.
    if (result.mean)
        meanLabel_->setText(toQString(*result.mean));
    if (result.stdDev)
        stdDevLabel_->setText(toQString(*result.stdDev));
    summary_ = sensitivitySummary(result);
    showSummary();
}

// Gathers all that the page needs now and copies it into the lambda, which holds no pointer to the
// window. Editing the grid or starting another run later doesn't change a job already made.
PrintJob SensitivityWindow::job() const {
    PrintJob job;
    job.documentName = toQString(project_.constants.zoneName);
    job.suggestedName = suggestedFileName(job.documentName, QStringLiteral("Sensitivity Analysis"));
    const ZoneRecord* zone = project_.current();
    // There are always four lines, as the print loop reads indices 0 to 3. Without a current zone
    // the date line is printed with no date.
    const QStringList lines = {
        QStringLiteral("BURST SENSITIVITY ANALYSIS FOR ZONE : ") + job.documentName,
        QStringLiteral("Measurement Date : ") + (zone ? toQString(zone->measureDate) : QString()),
        QStringLiteral("MEAN : ") + meanLabel_->text(),
        QStringLiteral("STD DEV : ") + stdDevLabel_->text()};
    QStringList summary;
    for (const std::string& line : sensitivityPrintLines(summary_, stated_))
        summary << toQString(line);
    const ParamTable table = gridTable();
    const std::vector<CurvePoint> curve = curve_;
    const QSizeF screenSize = chartView_->size();
    job.writePages = [lines, summary, table, curve, screenSize](QPrinter& printer,
                                                                QPainter& painter) {
        const int width = printer.width();
        const int height = printer.height();
        // Positions come from the printer's own page size and resolution, so nothing below holds a
        // fixed distance on paper.
        const SensitivityPrintLayout at =
            sensitivityPrintLayout(width, height, printer.logicalDpiY());
        painter.setFont(withoutLigatures(QFont(QStringLiteral("Arial"), 10)));
        painter.setPen(QPen(Qt::black, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(at.frame.left, at.frame.top, at.frame.right - at.frame.left,
                                at.frame.bottom - at.frame.top));
        // Writes one line of text from x, y. The box runs to the right edge of the page: at x =
        // 300 on a page 2400 wide it is 2100 wide. Longer text is neither wrapped nor cut at the
        // box.
        const auto write = [&](int x, int y, const QString& text) {
            painter.drawText(QRect(x, y, width - x, 2 * at.lineUnit),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                             text);
        };
        for (int i = 0; i < 4; ++i)
            write(at.margin, at.textLineY[i], lines[i]);
        // The summary stands beside the four heading lines and shares their heights, so at most
        // four of its lines are printed. With two lines, only the first two heights are used.
        for (int i = 0; i < std::min(4, static_cast<int>(summary.size())); ++i)
            write(at.summaryX, at.textLineY[i], summary[i]);

        // The page gets a chart of its own, filled from the copied curve, so the one on the screen
        // is not touched.
        const ChartParts c = makeChart();
        fillChart(c, curve);
        drawChart(painter, c.chart,
                  QRectF(at.chart.left, at.chart.top, at.chart.right - at.chart.left,
                         at.chart.bottom - at.chart.top),
                  screenSize);

        // The painter has been through drawChart, so font and pen are set again for the text below
        // the chart.
        painter.setFont(withoutLigatures(QFont(QStringLiteral("Arial"), 10)));
        painter.setPen(QPen(Qt::black, 3));
        write(at.margin, at.parametersHeadingY, QStringLiteral("SENSITIVITY PARAMETERS"));
        // Row 0 is included, so the column headings are printed above the values.
        for (int r = 0; r < ParamRows; ++r)
            for (int col = 0; col < ParamColumns; ++col)
                write(at.columnX[col], at.rowY[r], toQString(table[r][col]));
    };
    return job;
}

void SensitivityWindow::print() {
    guarded(prompts_, this, [this] { printJob(prompts_, this, job()); });
}

void SensitivityWindow::exportPdf() {
    guarded(prompts_, this, [this] { exportJobToPdf(prompts_, this, job()); });
}

// Builds tab-separated text in three parts with an empty row between them: the grid, the mean and
// standard deviation, and the curve's points. Before the first run the two figures are empty and
// the curve's headings have no rows beneath.
QString SensitivityWindow::copyText() const {
    QList<QStringList> rows;
    const ParamTable table = gridTable();
    for (const auto& row : table) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << toQString(cell);
        rows << cells;
    }
    rows << QStringList{};
    rows << QStringList{meanCaption_->text(), meanLabel_->text().trimmed()};
    rows << QStringList{stdDevCaption_->text(), stdDevLabel_->text().trimmed()};
    rows << QStringList{};
    rows << QStringList{QStringLiteral("Number of Bursts"),
                        QStringLiteral("Probability of Exceedance (%)")};
    for (const CurvePoint& p : curve_)
        rows << QStringList{copyNumber(p.x), copyNumber(p.y)};
    return TabSeparated(rows);
}

void SensitivityWindow::copyData() {
    guarded(prompts_, this, [this] { copyToClipboard(copyText()); });
}

void SensitivityWindow::exportCsv() {
    guarded(prompts_, this, [this] {
        exportSpreadsheet(prompts_, this, exportTable(),
                          suggestedFileName(toQString(project_.constants.zoneName),
                                            QStringLiteral("Sensitivity Analysis")),
                          SpreadsheetFormat::Csv);
    });
}

// Takes the same table and name as exportCsv; only the format differs, so the two should be
// changed together.
void SensitivityWindow::exportWorkbook() {
    guarded(prompts_, this, [this] {
        exportSpreadsheet(prompts_, this, exportTable(),
                          suggestedFileName(toQString(project_.constants.zoneName),
                                            QStringLiteral("Sensitivity Analysis")),
                          SpreadsheetFormat::Workbook);
    });
}

// The grid, mean, standard deviation and curve as the window shows them.
ExportTable SensitivityWindow::exportTable() const {
    // A label that is blank, or holds only the spaces set before the first run, gives no value at
    // all, so the export can tell a missing figure from a text.
    const auto shown = [](const QLabel* label) -> std::optional<std::string> {
        const QString text = label->text().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return toStdString(text);
    };
    return sensitivityExport(gridTable(), shown(meanLabel_), shown(stdDevLabel_), curve_);
}

// Goes through reject so that the Close button, too, does nothing while trials run.
void SensitivityWindow::closeWindow() {
    reject();
}

// QDialog also calls this for the Escape key. During a run the call is ignored, and the window has
// to be closed again afterwards.
void SensitivityWindow::reject() {
    if (!running_)
        QDialog::reject();
}

// Closing from the title bar arrives here. The window has to stay until the run ends, as the
// progress callback still writes to its widgets.
void SensitivityWindow::closeEvent(QCloseEvent* event) {
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace nivlaro
