/*
 * Edits the step test of the current zone, fits the leakage exponent N1 to it and works out what a
 * target night pressure would save. The grid's texts are the working copy: showing the dialog
 * fills them from the project, and each edit runs updateExponent, which renews the exponent and
 * the chart and empties the what-if. The what-if and the print read the grid too, so they take in
 * steps not yet saved. save checks the steps and writes them into the project, while cancel leaves
 * it as it was. The two columns go one above the other when the window is too narrow for both.
 */
#include "gui/leakage/PressureManagementDialog.h"

#include "analysis/PressureManagement.h"
#include "gui/common/ErrorGuard.h"
#include "gui/common/Printing.h"
#include "model/Error.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace nivlaro {

namespace {

// The least number of rows setStepRows gives the grid, so that an empty test still offers room to
// type.
constexpr int MinimumStepRows = 6;
// One width for the value boxes, so that they line up below each other in a group.
constexpr int ValueWidth = 90;

// A chart that asks for no more height than its least: a chart's own wish grows with the font,
// and the page scrolls at the heights its parts ask for.
class StepChartView : public QChartView {
public:
    using QChartView::QChartView;
    QSize sizeHint() const override { return {QChartView::sizeHint().width(), minimumHeight()}; }
};

// The captions in column 0 take the spare width and the boxes in column 1 keep theirs. Built on
// the group, the grid is the group's layout, and so addBox and addNote can get the group back from
// parentWidget.
QGridLayout* groupGrid(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(0, 1);
    return grid;
}

// Adds a caption and its box as one row and returns the box. result is true for a box the dialog
// fills itself and false for one the user types into, which here is the target pressure alone.
QLineEdit* addBox(QGridLayout* grid, int row, const QString& caption, const QString& name,
                  const QString& hint, bool result) {
    QWidget* group = grid->parentWidget();
    auto* label = new QLabel(caption, group);
    auto* box = new QLineEdit(group);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedWidth(ValueWidth);
    describe(label, box, hint);
    if (result)
        makeResultBox(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

// Adds an empty label across both columns. Its text is set later and may be long, so it wraps, and
// it can be selected with the mouse for copying.
QLabel* addNote(QGridLayout* grid, int row, const QString& name) {
    auto* note = new QLabel(grid->parentWidget());
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(note, row, 0, 1, 2);
    return note;
}

} // namespace

// Builds the left column with the zone and its step test, the right one with the what-if and the
// chart, and the buttons below. No project data is read here: the boxes and the grid stay empty
// until showEvent fills them.
PressureManagementDialog::PressureManagementDialog(Project& project, Prompts& prompts,
                                                   QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("frmPressureManagement"));
    setWindowTitle(QStringLiteral("Pressure management"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    // The row and its step test on the left, the what-if on the right: low enough for a small
    // screen at twice the scale. Where a large font leaves no room for both, one above the other.
    columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
    columns_->setSpacing(8);
    outer->addLayout(columns_, 1);
    auto* layout = new QVBoxLayout;
    leftColumn_ = layout;
    layout->setSpacing(4);
    columns_->addLayout(layout, 1);
    auto* right = new QVBoxLayout;
    rightColumn_ = right;
    right->setSpacing(4);
    columns_->addLayout(right, 1);

    auto* rowGroup = new QGroupBox(QStringLiteral("Zone"), this);
    rowGroup->setObjectName(QStringLiteral("rowGroup"));
    QGridLayout* rowGrid = groupGrid(rowGroup);
    // An empty record is enough, as only the labels are used here; fillFromProject sets the
    // values. The four boxes must stand in the order of the figures in both places, since label
    // and value are matched by position alone.
    const std::vector<LabelledText> captions = pressureManagementRowFigures(ZoneRecord{});
    QLineEdit** rowBoxes[] = {&referenceBox_, &nightPressureBox_, &nightUseBox_, &nightLeakageBox_};
    const char* const rowNames[] = {"RowReference", "RowAZNP", "RowNightUse", "RowNightLeakage"};
    for (int i = 0; i < 4; ++i)
        *rowBoxes[i] = addBox(rowGrid, i, toQString(captions[i].label),
                              QString::fromLatin1(rowNames[i]), {}, true);
    // A reference is a name, read from its start; a long one widens its box.
    referenceBox_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // addBox fixed the width, which set the least and the greatest alike. These two lines keep the
    // least and lift the greatest.
    referenceBox_->setMinimumWidth(ValueWidth);
    referenceBox_->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(rowGroup);

    auto* stepGroup = new QGroupBox(QStringLiteral("Step Test"), this);
    stepGroup->setObjectName(QStringLiteral("stepGroup"));
    QGridLayout* stepLayout = groupGrid(stepGroup);
    // Starts without rows; setStepRows gives it rows and items.
    stepGrid_ = new QTableWidget(0, 2, stepGroup);
    stepGrid_->setObjectName(QStringLiteral("stepGrid"));
    stepGrid_->setAccessibleName(QStringLiteral("Step test"));
    stepGrid_->setAccessibleDescription(
        QStringLiteral("The night pressure and minimum night flow of each step, measured on one "
                       "night at different inlet pressures"));
    stepGrid_->setHorizontalHeaderLabels(
        {QString::fromUtf8(StepTestHeadings[0]), QString::fromUtf8(StepTestHeadings[1])});
    // The pressure column as wide as its heading, the flow column the rest: both headings whole.
    stepGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    stepGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    stepGrid_->verticalHeader()->setDefaultSectionSize(20);
    // Typing, F2 or a click edits a cell; arriving at one opens no editor, so Esc closes the
    // dialog at once unless a cell is really being edited.
    stepGrid_->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab then leaves the grid for the Add step button, as the tab chain at the end expects,
    // instead of walking through the cells. The arrow keys still move between them.
    stepGrid_->setTabKeyNavigation(false);
    // Six rows of 20 pixels make 120, and with the heading on top that is more than 128, so even
    // the shortest grid scrolls. The width worked out next allows for the scroll bar.
    stepGrid_->setFixedHeight(128);
    // Wide enough for both headings whole, the row numbers and a scroll bar.
    int gridWidth = 2 * stepGrid_->frameWidth() +
                    stepGrid_->verticalScrollBar()->sizeHint().width() +
                    stepGrid_->fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    for (int column = 0; column < 2; ++column)
        gridWidth += stepGrid_->horizontalHeader()->sectionSizeHint(column);
    stepGrid_->setMinimumWidth(gridWidth);
    stepLayout->addWidget(stepGrid_, 0, 0, 1, 2);
    addStepButton_ =
        makeDialogButton(stepGroup, QStringLiteral("addStepButton"), QStringLiteral("&Add step"),
                         QStringLiteral("Adds a row for one more step"));
    stepLayout->addWidget(addStepButton_, 1, 0, Qt::AlignLeft);
    exponentBox_ =
        addBox(stepLayout, 2, QStringLiteral("Leakage exponent N1"), QStringLiteral("N1"),
               QStringLiteral("The slope of ln leakage against ln pressure over the "
                              "steps; leakage is the flow less the normal night use"),
               true);
    exponentNote_ = addNote(stepLayout, 3, QStringLiteral("N1Note"));
    layout->addWidget(stepGroup);

    auto* whatIfGroup = new QGroupBox(QStringLiteral("What If"), this);
    whatIfGroup->setObjectName(QStringLiteral("whatIfGroup"));
    QGridLayout* whatIf = groupGrid(whatIfGroup);
    targetBox_ = addBox(whatIf, 0, QStringLiteral("Target night pressure (m)"),
                        QStringLiteral("TargetPressure"),
                        QStringLiteral("The night pressure aimed at; every hour of the day is "
                                       "scaled by the same ratio"),
                        false);
    calculateButton_ = makeDialogButton(whatIfGroup, QStringLiteral("calculateButton"),
                                        QStringLiteral("Ca&lculate"),
                                        QStringLiteral("Works out the what-if at the target"));
    whatIf->addWidget(calculateButton_, 1, 1);
    predictedBox_ = addBox(whatIf, 2, QStringLiteral("Predicted night leakage (m\u00b3/hr)"),
                           QStringLiteral("PredictedNightLeakage"), {}, true);
    dailyNowBox_ = addBox(whatIf, 3, QStringLiteral("Daily leakage now (m\u00b3/day)"),
                          QStringLiteral("DailyLeakageNow"), {}, true);
    dailyTargetBox_ = addBox(whatIf, 4, QStringLiteral("Daily leakage at target (m\u00b3/day)"),
                             QStringLiteral("DailyLeakageTarget"), {}, true);
    savingBox_ = addBox(whatIf, 5, QStringLiteral("Daily saving (m\u00b3/day)"),
                        QStringLiteral("DailySaving"), {}, true);
    exponentsNote_ = addNote(whatIf, 6, QStringLiteral("ExponentsNote"));
    right->addWidget(whatIfGroup);
    chart_ = makeStepChart();
    chartView_ = new StepChartView(chart_.chart, this);
    chartView_->setObjectName(QStringLiteral("stepTestChart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    // Tall enough for the axis titles and labels at the font in use.
    chartView_->setMinimumHeight(std::max(170, 12 * chartView_->fontMetrics().height()));
    // The chart takes the height left over in the right column; the what-if group keeps the height
    // it needs.
    right->addWidget(chartView_, 1);

    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"),
                                 QStringLiteral("Keeps the step test with the zone"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"));
    printButton_ = makeDialogButton(this, QStringLiteral("printButton"), QStringLiteral("&Print"),
                                    QStringLiteral("Prints the row, the step test with its chart "
                                                   "and the what-if"));
    QHBoxLayout* strip = buttonStrip(okButton_, cancelButton_);
    strip->insertWidget(0, printButton_);
    outer->addLayout(strip);
    letEnterPressOk(okButton_);

    connect(addStepButton_, &QPushButton::clicked, this, &PressureManagementDialog::addStep);
    // This signal comes for items set by code as well as for typing, which is why setStepRows
    // blocks it while it fills the grid.
    connect(stepGrid_, &QTableWidget::itemChanged, this, &PressureManagementDialog::updateExponent);
    connect(calculateButton_, &QPushButton::clicked, this, &PressureManagementDialog::calculate);
    // textEdited comes only when the user types, not when code sets the text. A what-if worked out
    // for the old target would be wrong beside a new one, so the first keystroke empties it.
    connect(targetBox_, &QLineEdit::textEdited, this, &PressureManagementDialog::clearWhatIf);
    connect(okButton_, &QPushButton::clicked, this, &PressureManagementDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &PressureManagementDialog::cancel);
    connect(printButton_, &QPushButton::clicked, this, &PressureManagementDialog::print);

    setTabChain({stepGrid_, addStepButton_, targetBox_, calculateButton_, printButton_, okButton_,
                 cancelButton_});
    // Resizable: on a small screen or at a large font the page scrolls, the columns stacked.
    resize(QSize(720, 440).expandedTo(minimumSizeHint()));
    keepControlsReachable(*this, okButton_);
}

// Stacks the columns when the room is less than both least widths and the gap. With 300 and 350
// and a gap of 8 that is 658: a room of 658 keeps them side by side, 657 stacks them. The
// direction is set only when it changes, because this runs at each resize and setting it makes the
// layout start afresh.
void PressureManagementDialog::placeColumns(int room) {
    // Each column's own least width, the same whichever way they are placed.
    const int both = leftColumn_->minimumSize().width() + columns_->spacing() +
                     rightColumn_->minimumSize().width();
    const QBoxLayout::Direction direction =
        room < both ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (columns_->direction() != direction)
        columns_->setDirection(direction);
}

void PressureManagementDialog::resizeEvent(QResizeEvent* event) {
    EditorDialog::resizeEvent(event);
    // The room is the width less the outer layout's margin of 6 on either side and a scroll bar,
    // taken off whether or not one shows. At 720 wide with a bar of 16 that leaves 692. A change
    // to the margins in the constructor has to be made here and in showEvent too.
    placeColumns(width() - 2 * 6 - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

// A spontaneous show comes from the window system, as when a minimised window is brought back. It
// must not fill the dialog again, or steps typed and not yet saved would be lost.
void PressureManagementDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        fillFromProject();
    if (!event->spontaneous()) {
        // First, so that a window too wide for the screen stacks its columns before it is fitted.
        int room = width();
        // The window may still be wider than the screen at this point. One of 720 on a screen 640
        // wide is placed as if it were 640, so its columns are stacked before fitToScreen runs.
        if (const QScreen* shown = screen())
            room = std::min(room, shown->availableGeometry().width());
        placeColumns(room - 2 * 6 - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    EditorDialog::showEvent(event);
    if (!event->spontaneous()) {
        fitToScreen(*this);
        stepGrid_->setFocus();
    }
}

// Throws rather than returning null, so the callers need no check of their own; they have to run
// inside guarded, as all of them here do.
const ZoneRecord& PressureManagementDialog::zone() const {
    const ZoneRecord* zone = project_.current();
    if (!zone)
        throw Error("No zone is selected");
    return *zone;
}

// Replaces the grid's contents with the texts and leaves at least two blank rows after them: no
// texts or 3 give 6 rows, 5 give 7. No signal is sent, so a caller that brings in other steps must
// call updateExponent itself, as fillFromProject does.
void PressureManagementDialog::setStepRows(const StepTestTexts& texts) {
    // Without this each setItem below would run updateExponent on a grid only half filled.
    const QSignalBlocker quiet(stepGrid_);
    const int rows = std::max(MinimumStepRows, static_cast<int>(texts.size()) + 2);
    stepGrid_->clearContents();
    stepGrid_->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c) {
            // Blank cells get an item as well, so that what is typed into them later is aligned to
            // the right like the rest. The grid owns the items and deletes them when they are
            // replaced.
            auto* item = new QTableWidgetItem(
                r < static_cast<int>(texts.size()) ? toQString(texts[r][c]) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            stepGrid_->setItem(r, c, item);
        }
}

void PressureManagementDialog::fillFromProject() {
    guarded(prompts_, this, [this] {
        const std::size_t index = project_.currentZone.value_or(0);
        const std::vector<LabelledText> figures = pressureManagementRowFigures(zone());
        QLineEdit* rowBoxes[] = {referenceBox_, nightPressureBox_, nightUseBox_, nightLeakageBox_};
        for (int i = 0; i < 4; ++i)
            rowBoxes[i]->setText(toQString(figures[i].value));
        referenceBox_->setCursorPosition(0); // where it is cut, the start shows
        const auto& rows = project_.extension.rows;
        // The extension rows can be fewer than the zones, as save adds them only when needed. A
        // zone beyond their end has no stored test and starts with a blank grid.
        setStepRows(index < rows.size() ? stepTestFill(rows[index].stepTest) : StepTestTexts{});
        // Clearing by code sends no textEdited, so this alone would leave an old what-if standing;
        // updateExponent on the next line empties it.
        targetBox_->clear();
        updateExponent();
    });
}

// Returns one entry for each grid row, blank ones included, so an index here is a row number in
// the grid. A cell without an item gives an empty string.
StepTestTexts PressureManagementDialog::stepTexts() const {
    StepTestTexts texts;
    for (int r = 0; r < stepGrid_->rowCount(); ++r) {
        std::array<std::string, 2> cells;
        for (int c = 0; c < 2; ++c)
            if (const QTableWidgetItem* item = stepGrid_->item(r, c))
                cells[c] = toStdString(item->text());
        texts.push_back(cells);
    }
    return texts;
}

void PressureManagementDialog::addStep() {
    guarded(prompts_, this, [this] {
        StepTestTexts texts = stepTexts();
        texts.resize(texts.size() - 1); // one blank row more than now
        setStepRows(texts);
        stepGrid_->setCurrentCell(stepGrid_->rowCount() - 2, 0);
    });
}

// Runs after the grid is filled and after each edited cell. The what-if is emptied because it was
// worked out from the steps as they were before; it is not worked out again until Calculate is
// pressed.
void PressureManagementDialog::updateExponent() {
    guarded(prompts_, this, [this] {
        const StepTestFigures figures = stepTestFigures(stepTexts(), zone().normalNightUse);
        exponentBox_->setText(toQString(figures.exponent));
        exponentNote_->setText(toQString(figures.note));
        exponentNote_->setAccessibleName(exponentNote_->text());
        clearWhatIf();
        showStepChart();
    });
}

// Makes the chart without data, for the dialog and again for the printed page, so that both look
// alike; fillStepChart puts the figures in. It uses nothing of the dialog's state.
PressureManagementDialog::StepChart PressureManagementDialog::makeStepChart() {
    StepChart c;
    c.chart = new QChart;
    c.chart->setBackgroundRoundness(0);
    // Small beside the what-if: the title names N1, the axes what is plotted, the description
    // the dots and the line; no legend.
    c.chart->legend()->setVisible(false);
    c.chart->setMargins(QMargins(2, 2, 2, 2));
    c.chart->layout()->setContentsMargins(0, 0, 0, 0);
    c.pressureAxis = new QValueAxis;
    c.pressureAxis->setTitleText(QStringLiteral("ln pressure"));
    c.pressureAxis->setLabelFormat(QStringLiteral("%.2f"));
    c.pressureAxis->setTickCount(3);
    c.leakageAxis = new QValueAxis;
    c.leakageAxis->setTitleText(QStringLiteral("ln leakage"));
    c.leakageAxis->setLabelFormat(QStringLiteral("%.2f"));
    c.leakageAxis->setTickCount(3);
    c.chart->addAxis(c.pressureAxis, Qt::AlignBottom);
    c.chart->addAxis(c.leakageAxis, Qt::AlignLeft);
    c.steps = new QScatterSeries;
    c.steps->setName(QStringLiteral("Steps"));
    c.steps->setMarkerSize(9);
    c.fittedLine = new QLineSeries;
    c.fittedLine->setName(QStringLiteral("Fitted line"));
    // A series can be attached only to an axis its chart already has, and only once it is in that
    // chart itself. So the axes are added above, and here addSeries comes before attachAxis. The
    // casts give the list one common type.
    for (QXYSeries* series :
         {static_cast<QXYSeries*>(c.steps), static_cast<QXYSeries*>(c.fittedLine)}) {
        c.chart->addSeries(series);
        series->attachAxis(c.pressureAxis);
        series->attachAxis(c.leakageAxis);
    }
    return c;
}

void PressureManagementDialog::fillStepChart(const StepChart& c, const StepTestChart& figures) {
    c.chart->setTitle(toQString(figures.title));
    QList<QPointF> steps;
    for (const StepTestChart::Point& p : figures.steps)
        steps.append(QPointF(p.lnPressure, p.lnLeakage));
    // The points are replaced inside the same series, which stays attached to its axes through
    // every edit.
    c.steps->replace(steps);
    QList<QPointF> line;
    // A line needs both its ends. When either is missing the list stays empty, and replacing with
    // it takes away the line drawn for earlier steps.
    if (figures.lineStart && figures.lineEnd)
        line = {QPointF(figures.lineStart->lnPressure, figures.lineStart->lnLeakage),
                QPointF(figures.lineEnd->lnPressure, figures.lineEnd->lnLeakage)};
    c.fittedLine->replace(line);
    // Round ranges a little wider than the points, so none sits on an edge.
    const auto fit = [](QValueAxis* axis, const QList<QPointF>& points, bool x) {
        // Without points there is nothing to measure, and points[0] below would be out of bounds.
        if (points.isEmpty()) {
            axis->setRange(0, 1);
            return;
        }
        double low = x ? points[0].x() : points[0].y(), high = low;
        for (const QPointF& p : points) {
            low = std::min(low, x ? p.x() : p.y());
            high = std::max(high, x ? p.x() : p.y());
        }
        // The margin is a tenth of the spread but at least 0.05, which also keeps the range open
        // when there is one point or all are equal. The ends are then rounded outwards to
        // multiples of 0.05. Values from 3.0 to 3.6 have a margin of 0.06, so 2.94 goes down to
        // 2.9 and 3.66 up to 3.7.
        const double margin = std::max(0.05, (high - low) * 0.1);
        axis->setRange(std::floor((low - margin) * 20) / 20, std::ceil((high + margin) * 20) / 20);
    };
    fit(c.pressureAxis, steps, true);
    fit(c.leakageAxis, steps, false);
}

// Takes the same texts and night use as updateExponent, which calls it, so the dots and the
// exponent beside them come from the same steps.
void PressureManagementDialog::showStepChart() {
    const StepTestChart figures = stepTestChart(stepTexts(), zone().normalNightUse);
    fillStepChart(chart_, figures);
    // The chart is only a picture; a screen reader reads this instead.
    chartView_->setAccessibleName(toQString(figures.title));
    chartView_->setAccessibleDescription(toQString(figures.description));
}

// Gathers the page as lines of text first and draws them later in writePages. The steps come from
// the grid and the results from the boxes, so the page shows what the dialog shows, saved or not.
void PressureManagementDialog::print() {
    guarded(prompts_, this, [this] {
        const ZoneRecord& row = zone();
        QStringList lines{windowTitle()};
        for (const LabelledText& figure : pressureManagementRowFigures(row))
            lines << toQString(figure.label) + QStringLiteral(": ") + toQString(figure.value);
        const StepTestTexts steps = stepTexts();
        // Rows with both cells blank are left out, but a step keeps the number of its grid row:
        // steps in rows 1 and 3 print as Step 1 and Step 3. A row with only one cell filled is
        // printed too. The two typed texts go in through a single arg call, so a percent sign and
        // digit in the first is not taken for a place to fill.
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (!steps[i][0].empty() || !steps[i][1].empty())
                lines << QStringLiteral("Step %1: %2 m, %3 m\u00b3/hr")
                             .arg(i + 1)
                             .arg(toQString(steps[i][0]), toQString(steps[i][1]));
        lines << QStringLiteral("Leakage exponent N1: ") + exponentBox_->text() +
                     QStringLiteral(" (") + exponentNote_->text() + QStringLiteral(")");
        // The predicted box is empty until Calculate succeeds and again after any edit to the
        // steps or the target, so the target is printed only together with results that belong to
        // it.
        if (!predictedBox_->text().isEmpty()) {
            lines << QStringLiteral("Target night pressure (m): ") + targetBox_->text()
                  << QStringLiteral("Predicted night leakage (m\u00b3/hr): ") +
                         predictedBox_->text()
                  << QStringLiteral("Daily leakage now (m\u00b3/day): ") + dailyNowBox_->text()
                  << QStringLiteral("Daily leakage at target (m\u00b3/day): ") +
                         dailyTargetBox_->text()
                  << QStringLiteral("Daily saving (m\u00b3/day): ") + savingBox_->text()
                  << exponentsNote_->text();
        }
        PrintJob job;
        job.documentName = toQString(project_.constants.zoneName);
        job.suggestedName = suggestedFileName(job.documentName, windowTitle());
        const StepTestChart figures = stepTestChart(steps, row.normalNightUse);
        const QSizeF screenSize = chartView_->size();
        // The lines and figures are captured as copies, so drawing does not depend on the grid or
        // the boxes any more.
        job.writePages = [lines, figures, screenSize](QPrinter& printer, QPainter& painter) {
            // The font has to be set before the line height is taken, as the metrics are those of
            // the painter's font on the printer.
            painter.setFont(withoutLigatures(QFont(painter.font().family(), 10)));
            const QRectF page(0, 0, printer.width(), printer.height());
            const qreal lineHeight = painter.fontMetrics().lineSpacing() * 1.2;
            // drawText at a point puts the baseline there, so starting at 0 would cut the first
            // line off at the top of the page.
            qreal y = lineHeight;
            for (const QString& line : lines) {
                painter.drawText(QPointF(0, y), line);
                y += lineHeight;
            }
            // The page gets a chart of its own; the one in the dialog belongs to its view and
            // stays untouched.
            const StepChart c = makeStepChart();
            fillStepChart(c, figures);
            const qreal top = y + lineHeight;
            drawChart(
                painter, c.chart,
                QRectF(0, top, page.width(), std::min(page.height() - top, page.width() * 0.6)),
                screenSize);
        };
        printJob(prompts_, this, std::move(job));
    });
}

// Called whenever the steps or the target change and before each new calculation. The accessible
// name is emptied along with the note, or a screen reader would go on reading the old one.
void PressureManagementDialog::clearWhatIf() {
    for (QLineEdit* box : {predictedBox_, dailyNowBox_, dailyTargetBox_, savingBox_})
        box->clear();
    exponentsNote_->clear();
    exponentsNote_->setAccessibleName(QString());
}

void PressureManagementDialog::calculate() {
    // Done before the guarded part, so that a calculation that fails leaves empty boxes and not
    // the figures of the last one.
    clearWhatIf();
    guarded(prompts_, this, [this] {
        // Called only for its exception: without a selected zone it throws before currentZone is
        // dereferenced below.
        zone();
        const WhatIfFigures figures = whatIfFigures(project_, *project_.currentZone, stepTexts(),
                                                    toStdString(targetBox_->text()));
        predictedBox_->setText(toQString(figures.predictedNightLeakage));
        dailyNowBox_->setText(toQString(figures.dailyLeakageNow));
        dailyTargetBox_->setText(toQString(figures.dailyLeakageAtTarget));
        savingBox_->setText(toQString(figures.dailySaving));
        exponentsNote_->setText(toQString(figures.exponents));
        exponentsNote_->setAccessibleName(exponentsNote_->text());
    });
}

// Everything that can refuse the steps runs before the first write, so a refused test leaves the
// project as it was. The dialog closes only when guarded reports success; otherwise it stays open
// with the steps still in the grid.
void PressureManagementDialog::save() {
    const bool saved = guarded(prompts_, this, [this] {
        const ZoneRecord& row = zone();
        const std::vector<StepTestPoint> steps = readStepTest(stepTexts());
        // An empty grid is allowed and skips the check. It is how a stored test is removed.
        if (!steps.empty())
            leakageExponent(steps, row.normalNightUse); // a test that gives no N1 is refused
        const std::size_t index = *project_.currentZone;
        auto& rows = project_.extension.rows;
        // A zone without an extension row counts as having an empty test. Saving a blank grid for
        // it therefore changes nothing and adds no row.
        const std::vector<StepTestPoint> stored =
            index < rows.size() ? rows[index].stepTest : std::vector<StepTestPoint>{};
        const auto same = [](const std::vector<StepTestPoint>& a,
                             const std::vector<StepTestPoint>& b) {
            // With both ends given, lists of different length are unequal, so a step added at the
            // end or taken away is noticed too.
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const StepTestPoint& x, const StepTestPoint& y) {
                                  return x.nightPressure == y.nightPressure &&
                                         x.minimumNightFlow == y.minimumNightFlow;
                              });
        };
        // This leaves only the lambda. Nothing has changed, so dataSaved keeps its value and the
        // project is not marked as needing to be saved.
        if (same(steps, stored))
            return;
        // Grows the rows just far enough: for zone index 4 with 2 rows there are 5 afterwards, and
        // those at 2 and 3 are blank. The rows match the zones by index, so none may be left out.
        if (rows.size() <= index)
            rows.resize(index + 1);
        rows[index].stepTest = steps;
        project_.dataSaved = false;
    });
    if (saved)
        accept();
}

// The edits live only in the grid, so there is nothing to undo in the project.
void PressureManagementDialog::cancel() {
    reject();
}

} // namespace nivlaro
