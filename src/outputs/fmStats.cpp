/*
 * Takes sensitivity parameters from an editable grid, runs the engine on them and shows the
 * resulting exceedance curve, mean and standard deviation, which can also be printed, exported or
 * copied. The grid is the only store of the parameters: GridTable reads them back whenever a run
 * or an output needs them. The curve and the two figure labels hold the last result; Start empties
 * them before it calculates. During a run the window goes on handling events other than user
 * input, and running_ keeps the dialog from closing until the run ends.
 */
#include "outputs/fmStats.h"

#include "analysis/ChartSummary.h"
#include "analysis/StatsPrintLayout.h"
#include "outputs/DataCopy.h"
#include "outputs/Printing.h"
#include "ui/Guard.h"
#include "ui/uiCommon.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsLayout>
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

// Fills the two figure labels until the first run clears them. CopyText trims it away, so it does
// not reach the clipboard.
const QString Blanks(15, QLatin1Char(' '));

// Sizes are in pixels, not points, to match the fixed pixel heights and positions used throughout
// this dialog.
QFont PixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QPushButton* MakeButton(QWidget* owner, const QString& name, const QString& text, int width) {
    auto* button = new QPushButton(text, owner);
    button->setObjectName(name);
    button->setAccessibleName(text);
    // Qt makes push buttons in a dialog auto-default, and Enter pressed while working in the grid
    // could then click one.
    button->setAutoDefault(false);
    button->setFont(PixelFont(QStringLiteral("Segoe UI"), 12));
    // The given width is a minimum. A caption 60 pixels wide needs 76 with its margin, so a button
    // asked for at 58 becomes 76. The font has to be set first, as it decides the measured width.
    button->setFixedSize(std::max(width, button->fontMetrics().horizontalAdvance(text) + 16), 24);
    return button;
}

// Labels are placed by hand at x, since their panel has no layout.
QLabel* MakeLabel(QWidget* owner, const QString& name, const QString& text, int x) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(name);
    label->move(x, 6);
    return label;
}

} // namespace

// FormCreate runs last because it writes into header and cell items that must exist by then.
// Parameter values are filled in only when the dialog is shown.
TfrmStats::TfrmStats(Project& project, Prompts& prompts, RandomGenerator& random, QWidget* parent)
    : QDialog(parent), project_(project), prompts_(prompts), random_(random) {
    setObjectName(QStringLiteral("frmStats"));
    setWindowTitle(QStringLiteral("Sensitivity Analysis"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(842, 425);

    // Row 0 of a ParamTable holds the column headings, which go into the grid's header. The grid
    // therefore has one row fewer, and table row r is grid row r - 1.
    StatDataGrid = new QTableWidget(ParamRows - 1, ParamColumns, this);
    StatDataGrid->setObjectName(QStringLiteral("StatDataGrid"));
    StatDataGrid->setAccessibleName(QStringLiteral("Sensitivity parameters"));
    StatDataGrid->setFont(PixelFont(QStringLiteral("Segoe UI"), 11));
    StatDataGrid->setFixedWidth(393);
    StatDataGrid->setFrameShape(QFrame::NoFrame);
    StatDataGrid->setShowGrid(true);
    StatDataGrid->setTabKeyNavigation(true);
    StatDataGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // With all triggers on, a single click or a key press starts editing a cell.
    StatDataGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StatDataGrid->verticalHeader()->setVisible(false);
    StatDataGrid->verticalHeader()->setDefaultSectionSize(20);
    StatDataGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StatDataGrid->horizontalHeader()->setHighlightSections(false);
    // The widths add up to 378, within the fixed grid width of 393. A column added without a width
    // here would get 0 and not be seen.
    const int widths[ParamColumns] = {128, 95, 77, 78};
    for (int c = 0; c < ParamColumns; ++c) {
        StatDataGrid->setColumnWidth(c, widths[c]);
        // A table widget returns null for a cell or heading without an item. The other methods use
        // the items unchecked, so all of them are created here.
        StatDataGrid->setHorizontalHeaderItem(c, new QTableWidgetItem);
        for (int r = 0; r < ParamRows - 1; ++r)
            StatDataGrid->setItem(r, c, new QTableWidgetItem);
    }

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(36);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progress"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedSize(137, 20);
    ProgressBar1->setTextVisible(false);
    StartBtn = MakeButton(Panel1, QStringLiteral("StartBtn"), QStringLiteral("Start"), 49);
    PrintBtn = MakeButton(Panel1, QStringLiteral("PrintBtn"), QStringLiteral("Print"), 58);
    ExportPdfBtn =
        MakeButton(Panel1, QStringLiteral("ExportPdfBtn"), QStringLiteral("Export PDF…"), 58);
    CopyDataBtn =
        MakeButton(Panel1, QStringLiteral("CopyDataBtn"), QStringLiteral("Copy data"), 58);
    CloseBtn = MakeButton(Panel1, QStringLiteral("CloseBtn"), QStringLiteral("Close"), 58);
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(8, 6, 7, 6);
    panel1Layout->setSpacing(6);
    panel1Layout->addStretch(1);
    panel1Layout->addWidget(ProgressBar1);
    panel1Layout->addSpacing(5);
    for (QPushButton* button : {StartBtn, PrintBtn, ExportPdfBtn, CopyDataBtn, CloseBtn})
        panel1Layout->addWidget(button);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel4 = new QWidget(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(30);
    Panel4->setFont(PixelFont(QStringLiteral("Segoe UI"), 13));
    Label1 = MakeLabel(Panel4, QStringLiteral("Label1"), QStringLiteral("Mean :"), 5);
    MeanLabel = MakeLabel(Panel4, QStringLiteral("MeanLabel"), Blanks, 55);
    Label2 = MakeLabel(Panel4, QStringLiteral("Label2"), QStringLiteral("Std Dev :"), 130);
    StdDevLabel = MakeLabel(Panel4, QStringLiteral("StdDevLabel"), Blanks, 200);
    // A screen reader reads the figure itself as the label's name, the caption as its label.
    for (const auto& [caption, value] : {std::pair{Label1, MeanLabel}, {Label2, StdDevLabel}}) {
        caption->setBuddy(value);
        // Works on a copy, so the caption on screen keeps its colon: "Mean :" is described as
        // "Mean".
        QString name = caption->text();
        value->setAccessibleDescription(name.remove(QLatin1Char(':')).trimmed());
    }
    // No layout widens these labels when a result replaces the placeholder. At x 55 and 70 wide,
    // the mean ends at 125, just before the next caption at 130.
    MeanLabel->setMinimumWidth(70);
    StdDevLabel->setMinimumWidth(70);

    // The view takes ownership of the chart. Series1 is a second pointer to the series in chart_,
    // not another series.
    chart_ = MakeChart();
    Series1 = chart_.Series;
    Chart1 = new QChartView(chart_.Chart, Panel3);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAccessibleName(QStringLiteral("FREQUENCY DISTRIBUTION CHART"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    // Axis labels move when the ranges change; partial updates leave the old ones behind.
    Chart1->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    Chart1->setFrameShape(QFrame::NoFrame);
    // Needs both the view and curve_; at this point the curve is empty, and the description is
    // made for that.
    describeChart();
    auto* panel3Layout = new QVBoxLayout(Panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    panel3Layout->setSpacing(0);
    auto* panel4Row = new QHBoxLayout;
    panel4Row->setContentsMargins(22, 0, 0, 0);
    panel4Row->addWidget(Panel4);
    panel3Layout->addLayout(panel4Row);
    panel3Layout->addWidget(Chart1, 1);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(StatDataGrid);
    auto* panel3Margins = new QVBoxLayout;
    panel3Margins->setContentsMargins(3, 3, 3, 3);
    panel3Margins->addWidget(Panel3);
    top->addLayout(panel3Margins, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(Panel1);

    connect(StartBtn, &QPushButton::clicked, this, &TfrmStats::StartBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TfrmStats::PrintBtnClick);
    connect(ExportPdfBtn, &QPushButton::clicked, this, &TfrmStats::ExportPdfBtnClick);
    connect(CopyDataBtn, &QPushButton::clicked, this, &TfrmStats::CopyDataBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TfrmStats::CloseBtnClick);
    FormCreate();
}

// Builds a complete chart with no data and no view. The screen uses one and each print-out makes
// its own, so both look alike and printing leaves the screen chart alone. Axes and series belong
// to the chart once they are added.
TfrmStats::Chart TfrmStats::MakeChart() {
    Chart c;
    c.Chart = new QChart;
    c.Chart->setTitle(QStringLiteral("FREQUENCY DISTRIBUTION CHART"));
    c.Chart->legend()->setVisible(false);
    c.Chart->setBackgroundBrush(Qt::white);
    c.Chart->setBackgroundRoundness(0);
    c.Chart->layout()->setContentsMargins(0, 0, 0, 0);
    c.Chart->setPlotAreaBackgroundBrush(Qt::white);
    c.Chart->setPlotAreaBackgroundVisible(true);

    const QFont titleFont = PixelFont(QStringLiteral("Segoe UI"), 12);
    c.Bottom = new QValueAxis;
    c.Bottom->setTitleText(QStringLiteral("Number of Bursts"));
    c.Bottom->setTitleFont(titleFont);
    c.Bottom->setLabelsFont(PixelFont(QStringLiteral("Segoe UI"), 9));
    c.Bottom->setLineVisible(false);
    // A pen of width 0 is cosmetic: the line stays one device pixel wide at any scale.
    c.Bottom->setGridLinePen(QPen(QColor(192, 192, 192), 0));
    c.Bottom->setRange(0, 5);
    c.Bottom->applyNiceNumbers();
    auto* left = new QValueAxis;
    left->setTitleText(QStringLiteral("Probability of Exceedance (%)"));
    left->setTitleFont(titleFont);
    left->setLabelsFont(PixelFont(QStringLiteral("Segoe UI"), 11));
    left->setLineVisible(false);
    left->setGridLinePen(QPen(QColor(128, 128, 128), 0));
    left->setRange(0, 100);
    // Five ticks over 0 to 100 fall on 0, 25, 50, 75 and 100, so the whole-number label format
    // loses nothing.
    left->setTickCount(5);
    left->setLabelFormat(QStringLiteral("%d"));
    c.Chart->addAxis(c.Bottom, Qt::AlignBottom);
    c.Chart->addAxis(left, Qt::AlignLeft);

    c.Series = new QLineSeries;
    c.Series->setPen(QPen(Qt::black, 1.5));
    c.Series->setPointsVisible(false);
    // The series must be in the chart before its axes are attached, because Qt refuses to attach
    // an axis to a series without a chart.
    c.Chart->addSeries(c.Series);
    c.Series->attachAxis(c.Bottom);
    c.Series->attachAxis(left);
    return c;
}

// The points must be in rising order of X, as the first and last are taken as the ends of the
// axis. An empty curve leaves the range as it was. The vertical axis stays at 0 to 100.
void TfrmStats::FillChart(const Chart& c, const std::vector<CurvePoint>& curve) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(curve.size()));
    for (const CurvePoint& p : curve)
        points.append(QPointF(p.X, p.Y));
    // Replacing the points in one go updates the chart once instead of once a point.
    c.Series->replace(points);
    if (!curve.empty()) {
        c.Bottom->setRange(curve.front().X, curve.back().X);
        // Widens the range to round numbers, for example 0.3 to 9.7 becomes 0 to 10.
        c.Bottom->applyNiceNumbers();
    }
}

void TfrmStats::describeChart() {
    // The chart is only a picture to a screen reader: its figures are told in words.
    Chart1->setAccessibleDescription(Q(exceedanceChartDescription(curve_)));
}

// Sets only the texts that stay fixed: the headings and the first column. The remaining columns
// are left to FormShow.
void TfrmStats::FormCreate() {
    ParamTable table;
    LabelParamTable(table);
    for (int c = 0; c < ParamColumns; ++c)
        StatDataGrid->horizontalHeaderItem(c)->setText(Q(table[0][c]));
    for (int r = 1; r < ParamRows; ++r)
        StatDataGrid->item(r - 1, 0)->setText(Q(table[r][0]));
}

// Rebuilds the table from the grid, with the headings as row 0. A cell still open for editing
// gives its old text until the edit is committed.
ParamTable TfrmStats::GridTable() const {
    ParamTable table;
    for (int c = 0; c < ParamColumns; ++c) {
        table[0][c] = S(StatDataGrid->horizontalHeaderItem(c)->text());
        for (int r = 1; r < ParamRows; ++r)
            table[r][c] = S(StatDataGrid->item(r - 1, c)->text());
    }
    return table;
}

// The dialog is centred before the base handler runs, since Qt places a dialog itself only if it
// has not been moved. Without a visible parent window the placing is left to Qt. Spontaneous
// events, such as a restore, neither move the window nor refill the grid.
void TfrmStats::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        if (over && over->isVisible()) {
            QRect frame = frameGeometry();
            frame.moveCenter(over->frameGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded(prompts_, this, [this] { FormShow(); });
}

// Starts from the grid's present contents, so anything FillParamTable does not set keeps its
// value. Column 0 is not written back. An earlier curve and its figures stay until the next Start.
void TfrmStats::FormShow() {
    setWindowTitle(Q(SensitivityCaption(project_)));
    ParamTable table = GridTable();
    FillParamTable(table, project_);
    for (int r = 1; r < ParamRows; ++r)
        for (int c = 1; c < ParamColumns; ++c)
            StatDataGrid->item(r - 1, c)->setText(Q(table[r][c]));
}

// The old result is removed from curve_, chart, description and labels before the calculation. If
// that fails, no figures from earlier parameters are left beside the new ones.
void TfrmStats::StartBtnClick() {
    Guarded(prompts_, this, [this] {
        curve_.clear();
        Series1->clear();
        describeChart();
        ProgressBar1->setValue(0);
        MeanLabel->clear();
        StdDevLabel->clear();
        CalcValues();
    });
}

// The grid is read once, before the run, so the engine works from one fixed set of parameters.
void TfrmStats::CalcValues() {
    const ParamTable table = GridTable();
    const ZoneRec* zone = project_.Current();
    SensitivityEngine engine(table, random_);
    running_ = true;
    // Resets running_ on every way out, exceptions included. Without it a failed run would leave a
    // dialog that refuses to close.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{running_};
    // Without a current zone the engine gets 0.0 for ESPB. The callback's number goes straight to
    // a bar that runs from 0 to 100.
    const SensitivityResult result = engine.CalcValues(zone ? zone->ESPB : 0.0, [this](int p) {
        ProgressBar1->setValue(p);
        repaint();
        // Lets the window redraw during the long calculation. User input is held back, not
        // dropped, so a second click on Start cannot begin a run inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The curve must be stored first, because describeChart reads curve_ and not the result.
    curve_ = result.Curve;
    FillChart(chart_, curve_);
    describeChart();
    // Either figure may be missing; its label then stays empty, as StartBtnClick left it.
    if (result.Mean)
        MeanLabel->setText(Q(*result.Mean));
    if (result.StdDev)
        StdDevLabel->setText(Q(*result.StdDev));
}

// The page function captures copies of the texts, table and curve, and uses only static methods of
// the dialog. What prints is the state at the time the job was made, even if the grid changes or a
// new run starts before it is drawn.
PrintJob TfrmStats::Job() const {
    PrintJob job;
    job.Title = Q(project_.Constants.ZoneName);
    job.SuggestedName = SuggestedFileName(job.Title, QStringLiteral("Sensitivity Analysis"));
    const ZoneRec* zone = project_.Current();
    const QStringList lines = {QStringLiteral("BURST SENSITIVITY ANALYSIS FOR ZONE : ") + job.Title,
                               QStringLiteral("Measurement Date : ") +
                                   (zone ? Q(zone->MeasureDate) : QString()),
                               QStringLiteral("MEAN : ") + MeanLabel->text(),
                               QStringLiteral("STD DEV : ") + StdDevLabel->text()};
    const ParamTable table = GridTable();
    const std::vector<CurvePoint> curve = curve_;
    const QSizeF screenSize = Chart1->size();
    job.WritePages = [lines, table, curve, screenSize](QPrinter& printer, QPainter& painter) {
        const int width = printer.width();
        const int height = printer.height();
        // Positions are worked out from the page size and resolution in the printer's own pixels,
        // so the same code suits any paper or printer.
        const StatsPrintLayout at = ComputeStatsPrintLayout(width, height, printer.logicalDpiY());
        painter.setFont(withoutLigatures(QFont(QStringLiteral("Arial"), 10)));
        painter.setPen(QPen(Qt::black, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(at.Frame.Left, at.Frame.Top, at.Frame.Right - at.Frame.Left,
                                at.Frame.Bottom - at.Frame.Top));
        // The box reaches from x to the right edge and is two line units high. Text stays on one
        // line and is not clipped, so a long zone name runs on instead of being wrapped or cut.
        const auto write = [&](int x, int y, const QString& text) {
            painter.drawText(QRect(x, y, width - x, 2 * at.LineUnit),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                             text);
        };
        // Writes exactly the four entries of lines; a fifth would need both this count and a
        // position in the layout.
        for (int i = 0; i < 4; ++i)
            write(at.Margin, at.TextLineY[i], lines[i]);

        const Chart c = MakeChart();
        FillChart(c, curve);
        DrawChart(painter, c.Chart,
                  QRectF(at.Chart.Left, at.Chart.Top, at.Chart.Right - at.Chart.Left,
                         at.Chart.Bottom - at.Chart.Top),
                  screenSize);

        // Set again so that the text below does not depend on the state in which DrawChart leaves
        // the painter.
        painter.setFont(withoutLigatures(QFont(QStringLiteral("Arial"), 10)));
        painter.setPen(QPen(Qt::black, 3));
        write(at.Margin, at.ParametersHeadingY, QStringLiteral("SENSITIVITY PARAMETERS"));
        // Starts at row 0, so the column headings are printed above the values.
        for (int r = 0; r < ParamRows; ++r)
            for (int col = 0; col < ParamColumns; ++col)
                write(at.ColumnX[col], at.RowY[r], Q(table[r][col]));
    };
    return job;
}

// Nothing requires a finished run: before the first one the page carries the parameters, blank
// figures and an empty chart.
void TfrmStats::PrintBtnClick() {
    Guarded(prompts_, this, [this] { PrintJobToDefault(prompts_, this, Job()); });
}

void TfrmStats::ExportPdfBtnClick() {
    Guarded(prompts_, this, [this] { ExportJobToPdf(prompts_, this, Job()); });
}

// Gives three parts with an empty row between them: the grid with its headings, the two figures,
// and the curve points under their own headings. Before a run the last part has headings only.
QString TfrmStats::CopyText() const {
    QList<QStringList> rows;
    const ParamTable table = GridTable();
    for (const auto& row : table) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << Q(cell);
        rows << cells;
    }
    rows << QStringList{};
    rows << QStringList{Label1->text(), MeanLabel->text().trimmed()};
    rows << QStringList{Label2->text(), StdDevLabel->text().trimmed()};
    rows << QStringList{};
    rows << QStringList{QStringLiteral("Number of Bursts"),
                        QStringLiteral("Probability of Exceedance (%)")};
    for (const CurvePoint& p : curve_)
        rows << QStringList{CopyNumber(p.X), CopyNumber(p.Y)};
    return TabSeparated(rows);
}

void TfrmStats::CopyDataBtnClick() {
    Guarded(prompts_, this, [this] { CopyToClipboard(CopyText()); });
}

// Goes through reject, so the button obeys the same rule as Escape and does nothing during a run.
void TfrmStats::CloseBtnClick() {
    reject();
}

// CalcValues is still using the dialog's widgets while running_ is set, so the request is ignored,
// not postponed: the user has to close again afterwards.
void TfrmStats::reject() {
    if (!running_)
        QDialog::reject();
}

// The title bar's close button arrives here first. Ignoring the event keeps the window open until
// the run is over.
void TfrmStats::closeEvent(QCloseEvent* event) {
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace nivlaro
