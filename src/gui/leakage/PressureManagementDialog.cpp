#include "gui/leakage/PressureManagementDialog.h"

#include "analysis/PressureManagement.h"
#include "gui/common/ErrorGuard.h"
#include "model/Error.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nivlaro {

namespace {

constexpr int MinimumStepRows = 6;
constexpr int ValueWidth = 90;

QGridLayout* groupGrid(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(0, 1);
    return grid;
}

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

QLabel* addNote(QGridLayout* grid, int row, const QString& name) {
    auto* note = new QLabel(grid->parentWidget());
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(note, row, 0, 1, 2);
    return note;
}

} // namespace

PressureManagementDialog::PressureManagementDialog(Project& project, Prompts& prompts,
                                                   QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    setObjectName(QStringLiteral("frmPressureManagement"));
    setWindowTitle(QStringLiteral("Pressure management"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    // The row and its step test on the left, the what-if on the right: low enough for a small
    // screen at twice the scale.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    outer->addLayout(columns, 1);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(4);
    columns->addLayout(layout, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    columns->addLayout(right, 1);

    auto* rowGroup = new QGroupBox(QStringLiteral("Zone"), this);
    rowGroup->setObjectName(QStringLiteral("rowGroup"));
    QGridLayout* rowGrid = groupGrid(rowGroup);
    const std::vector<LabelledText> captions = pressureManagementRowFigures(ZoneRecord{});
    QLineEdit** rowBoxes[] = {&referenceBox_, &nightPressureBox_, &nightUseBox_, &nightLeakageBox_};
    const char* const rowNames[] = {"RowReference", "RowAZNP", "RowNightUse", "RowNightLeakage"};
    for (int i = 0; i < 4; ++i)
        *rowBoxes[i] = addBox(rowGrid, i, toQString(captions[i].label),
                              QString::fromLatin1(rowNames[i]), {}, true);
    layout->addWidget(rowGroup);

    auto* stepGroup = new QGroupBox(QStringLiteral("Step Test"), this);
    stepGroup->setObjectName(QStringLiteral("stepGroup"));
    QGridLayout* stepLayout = groupGrid(stepGroup);
    stepGrid_ = new QTableWidget(0, 2, stepGroup);
    stepGrid_->setObjectName(QStringLiteral("stepGrid"));
    stepGrid_->setAccessibleName(QStringLiteral("Step test"));
    stepGrid_->setAccessibleDescription(
        QStringLiteral("The night pressure and minimum night flow of each step, measured on one "
                       "night at different inlet pressures"));
    stepGrid_->setHorizontalHeaderLabels(
        {QString::fromUtf8(StepTestHeadings[0]), QString::fromUtf8(StepTestHeadings[1])});
    stepGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    stepGrid_->verticalHeader()->setDefaultSectionSize(20);
    // Typing, F2 or a click edits a cell; arriving at one opens no editor, so Esc closes the
    // dialog at once unless a cell is really being edited.
    stepGrid_->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    stepGrid_->setTabKeyNavigation(false);
    stepGrid_->setFixedHeight(128);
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
    right->addStretch(1);

    okButton_ = makeDialogButton(this, QStringLiteral("okButton"), QStringLiteral("OK"),
                                 QStringLiteral("Keeps the step test with the zone"));
    cancelButton_ =
        makeDialogButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"));
    outer->addLayout(buttonStrip(okButton_, cancelButton_));
    letEnterPressOk(okButton_);

    connect(addStepButton_, &QPushButton::clicked, this, &PressureManagementDialog::addStep);
    connect(stepGrid_, &QTableWidget::itemChanged, this, &PressureManagementDialog::updateExponent);
    connect(calculateButton_, &QPushButton::clicked, this, &PressureManagementDialog::calculate);
    connect(targetBox_, &QLineEdit::textEdited, this, &PressureManagementDialog::clearWhatIf);
    connect(okButton_, &QPushButton::clicked, this, &PressureManagementDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &PressureManagementDialog::cancel);

    setTabChain(
        {stepGrid_, addStepButton_, targetBox_, calculateButton_, okButton_, cancelButton_});
    setClientSize(720, 400);
}

void PressureManagementDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        fillFromProject();
    EditorDialog::showEvent(event);
    if (!event->spontaneous()) {
        fitToScreen(*this);
        stepGrid_->setFocus();
    }
}

const ZoneRecord& PressureManagementDialog::zone() const {
    const ZoneRecord* zone = project_.current();
    if (!zone)
        throw Error("No zone is selected");
    return *zone;
}

void PressureManagementDialog::setStepRows(const StepTestTexts& texts) {
    const QSignalBlocker quiet(stepGrid_);
    const int rows = std::max(MinimumStepRows, static_cast<int>(texts.size()) + 2);
    stepGrid_->clearContents();
    stepGrid_->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c) {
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
        const auto& rows = project_.extension.rows;
        setStepRows(index < rows.size() ? stepTestFill(rows[index].stepTest) : StepTestTexts{});
        targetBox_->clear();
        updateExponent();
    });
}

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

void PressureManagementDialog::updateExponent() {
    guarded(prompts_, this, [this] {
        const StepTestFigures figures = stepTestFigures(stepTexts(), zone().normalNightUse);
        exponentBox_->setText(toQString(figures.exponent));
        exponentNote_->setText(toQString(figures.note));
        exponentNote_->setAccessibleName(exponentNote_->text());
        clearWhatIf();
    });
}

void PressureManagementDialog::clearWhatIf() {
    for (QLineEdit* box : {predictedBox_, dailyNowBox_, dailyTargetBox_, savingBox_})
        box->clear();
    exponentsNote_->clear();
    exponentsNote_->setAccessibleName(QString());
}

void PressureManagementDialog::calculate() {
    clearWhatIf();
    guarded(prompts_, this, [this] {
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

void PressureManagementDialog::save() {
    const bool saved = guarded(prompts_, this, [this] {
        const ZoneRecord& row = zone();
        const std::vector<StepTestPoint> steps = readStepTest(stepTexts());
        if (!steps.empty())
            leakageExponent(steps, row.normalNightUse); // a test that gives no N1 is refused
        const std::size_t index = *project_.currentZone;
        auto& rows = project_.extension.rows;
        const std::vector<StepTestPoint> stored =
            index < rows.size() ? rows[index].stepTest : std::vector<StepTestPoint>{};
        const auto same = [](const std::vector<StepTestPoint>& a,
                             const std::vector<StepTestPoint>& b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const StepTestPoint& x, const StepTestPoint& y) {
                                  return x.nightPressure == y.nightPressure &&
                                         x.minimumNightFlow == y.minimumNightFlow;
                              });
        };
        if (same(steps, stored))
            return;
        if (rows.size() <= index)
            rows.resize(index + 1);
        rows[index].stepTest = steps;
        project_.dataSaved = false;
    });
    if (saved)
        accept();
}

void PressureManagementDialog::cancel() {
    reject();
}

} // namespace nivlaro
