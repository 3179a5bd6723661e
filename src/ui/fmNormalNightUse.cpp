/*
 * Edits the current zone's night use in a modal dialog: three domestic boxes, two grids of
 * non-domestic entries and a running total. Showing or activating the dialog leads through
 * FormActivate to refill, which turns the project into texts and puts them in the widgets; the
 * total is then worked out from the label texts, not from the model. The grids change the project
 * at once, through pick, append and remove functions passed to helpers that both grids share,
 * while the box texts reach it only through SaveBtnClick. Mouse, key and resize events of the
 * child widgets arrive through eventFilter.
 */
#include "ui/fmNormalNightUse.h"

#include "model/NightUseFigures.h"
#include "ui/Guard.h"
#include "ui/dgMeteredEditor.h"
#include "ui/dgUnMeteredEditor.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace nivlaro {

namespace {

const QString CubicPerHour = QStringLiteral("m\u00b3/hr");

// The column count comes first because heading labels land only on columns that exist, and the
// labels come before the widths because sectionSizeHint measures them. A designed width of 60
// against a hint of 72 gives 72; against a hint of 50 it stays 60.
template <std::size_t N>
void SetUpGrid(QTableWidget* grid, const std::array<const char*, N>& headings,
               const std::array<int, N>& widths) {
    grid->setColumnCount(static_cast<int>(N));
    QStringList labels;
    for (const char* heading : headings)
        labels << QString::fromUtf8(heading);
    grid->setHorizontalHeaderLabels(labels);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The hidden header still rules the row height: the font's height plus 8 pixels, which the
    // Fixed mode keeps whatever a cell holds.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The designed widths, wider only where a larger font would clip a heading.
    for (std::size_t column = 0; column < N; ++column) {
        const int index = static_cast<int>(column);
        grid->setColumnWidth(
            index, std::max(widths[column], grid->horizontalHeader()->sectionSizeHint(index)));
    }
    // No cell is edited in place: a right click leads to an editor window, and the Delete key is
    // picked up by eventFilter.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false); // Tab leaves the grid
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setRowCount(1); // one empty row until the first fill
}

// One grid row per entry, texts set in place so the focused cell stays where it was.
template <std::size_t N>
void FillGrid(QTableWidget* grid, const std::vector<std::array<std::string, N>>& rows) {
    // Shrinking deletes the surplus rows with their items. Growing leaves the new cells without an
    // item, which the null test below makes good; setItem then gives the new item to the grid,
    // which owns it. Going from 3 rows to 2 keeps the items of rows 0 and 1 and creates none.
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < static_cast<int>(N); ++column) {
            QTableWidgetItem* item = grid->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(row, column, item);
            }
            const QString text =
                Q(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            item->setText(text);
            item->setToolTip(text); // the whole text where the column cuts it
        }
    }
}

// A figure: a screen reader reads its text as the name, what it is as the description, and
// its caption (or the group box around it) as its label.
QLabel* ResultLabel(QWidget* parent, const QString& name, const QString& meaning) {
    auto* label = new QLabel(QString::fromUtf8(UndefinedText), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a figure as long as 00000.00, so the layout does not shift while shorter figures
    // change.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")));
    label->setAccessibleDescription(meaning);
    return label;
}

// The row comes back without a parent: the caller has to add it to a layout, which then owns it.
// The unit label takes the result's parent, so that parent must be the widget the layout belongs
// to.
QHBoxLayout* TotalRow(QLabel* result) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(result);
    row->addWidget(new QLabel(CubicPerHour, result->parentWidget()));
    return row;
}

} // namespace

// Builds the widgets with placeholder texts only; the zone's figures arrive when the dialog is
// shown. Both editor pointers stay null until setEditors.
TfrmNormalNightUse::TfrmNormalNightUse(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    FormCreate();
}

// Meant to run once, from the constructor: another call would build a second set of widgets. The
// widget pointers have no initial value, so each one is created before a filter or a signal can
// lead to code that reads it.
void TfrmNormalNightUse::FormCreate() {
    setObjectName(QStringLiteral("frmNormalNightUse"));
    setWindowTitle(QStringLiteral("Normal Night Use"));

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    general->setObjectName(QStringLiteral("gbGeneral"));
    auto* generalGrid = new QGridLayout(general);
    // Long names end in "…"; a screen reader reads them whole, the caption as description.
    ZoneLabel = new ElidedLabel(QString::fromUtf8(UnknownText), general);
    ZoneLabel->setObjectName(QStringLiteral("ZoneLabel"));
    ZoneLabel->setAccessibleDescription(QStringLiteral("Zone Number"));
    RefLabel = new ElidedLabel(QString::fromUtf8(UnknownText), general);
    RefLabel->setObjectName(QStringLiteral("RefLabel"));
    RefLabel->setAccessibleDescription(QStringLiteral("Reference Number"));
    generalGrid->addWidget(new QLabel(QStringLiteral("Zone Number"), general), 0, 0);
    generalGrid->addWidget(ZoneLabel, 0, 1);
    generalGrid->addWidget(new QLabel(QStringLiteral("Reference Number"), general), 0, 2);
    generalGrid->addWidget(RefLabel, 0, 3);
    generalGrid->setColumnStretch(1, 1);
    generalGrid->setColumnStretch(3, 1);

    auto* domestic = new QGroupBox(QStringLiteral("Domestic Use"), this);
    domestic->setObjectName(QStringLiteral("gbDomestic"));
    auto* domesticGrid = new QGridLayout(domestic);
    Pop = AddCaptionedBox(domesticGrid, 0, QStringLiteral("Population"), QStringLiteral("Pop"));
    Active = AddCaptionedBox(domesticGrid, 1, QStringLiteral("% Active"), QStringLiteral("Active"));
    UnitUse = AddCaptionedBox(domesticGrid, 2, QStringLiteral("Unit Use (l/hr)"),
                              QStringLiteral("UnitUse"));
    // One width for all three boxes, taken from the longest of their captions plus 12 pixels.
    for (QLineEdit* box : {Pop, Active, UnitUse})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("Unit Use (l/hr)")) +
                           12);
    DomNU = ResultLabel(domestic, QStringLiteral("DomNU"), QStringLiteral("Domestic use"));
    domesticGrid->setColumnStretch(3, 1);
    domesticGrid->addWidget(DomNU, 1, 4);
    domesticGrid->addWidget(new QLabel(CubicPerHour, domestic), 1, 5);

    // panMain gets no layout; panMainResize places the two groups by hand. It has to exist before
    // buildGroup runs, which makes it their parent.
    panMain = new QWidget(this);
    panMain->setObjectName(QStringLiteral("panMain"));
    gbUnmetered =
        buildGroup(QStringLiteral("Non-Domestic Night Use (unmetered)"),
                   QStringLiteral("gbUnmetered"), UnmeteredGrid, actAddUnmet, NonDomNUUnMet);
    UnmeteredGrid->setObjectName(QStringLiteral("UnmeteredGrid"));
    SetUpGrid(UnmeteredGrid, UnmeteredGridHeadings, UnmeteredGridWidths);
    NonDomNUUnMet->setObjectName(QStringLiteral("NonDomNUUnMet"));
    actAddUnmet->setObjectName(QStringLiteral("actAddUnmet"));
    gbMetered = buildGroup(QStringLiteral("Non-Domestic Night Use (metered)"),
                           QStringLiteral("gbMetered"), MeteredGrid, actAddMet, NonDomNUMet);
    MeteredGrid->setObjectName(QStringLiteral("MeteredGrid"));
    SetUpGrid(MeteredGrid, MeteredGridHeadings, MeteredGridWidths);
    NonDomNUMet->setObjectName(QStringLiteral("NonDomNUMet"));
    actAddMet->setObjectName(QStringLiteral("actAddMet"));
    // A press on a cell arrives at the grid's viewport, a press on a heading at the header's
    // viewport and a key at the grid itself, hence three filters for each grid. They go on after
    // both groups are built, because eventFilter compares against both grid pointers.
    panMain->installEventFilter(this);
    for (QTableWidget* grid : {UnmeteredGrid, MeteredGrid}) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->viewport()->installEventFilter(this);
    }

    panBottom = new QWidget(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    auto* bottom = new QHBoxLayout(panBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* hints = new QVBoxLayout;
    for (const QString& text : {QStringLiteral("Edit row:  right click"),
                                QStringLiteral("Delete row:  press Delete key")}) {
        auto* hint = new QLabel(text, panBottom);
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        hint->setPalette(palette);
        hints->addWidget(hint);
    }
    bottom->addLayout(hints);
    bottom->addStretch(1);
    auto* totalCaption = new QLabel(QStringLiteral("TOTAL:"), panBottom);
    bottom->addWidget(totalCaption);
    TotalNightUse =
        ResultLabel(panBottom, QStringLiteral("TotalNightUse"), QStringLiteral("Total night use"));
    totalCaption->setBuddy(TotalNightUse);
    bottom->addLayout(TotalRow(TotalNightUse));
    bottom->addSpacing(6);
    SaveBtn = MakeDialogButton(panBottom, QStringLiteral("SaveBtn"), QStringLiteral("OK"));
    CancelBtn = MakeDialogButton(panBottom, QStringLiteral("CancelBtn"), QStringLiteral("&Cancel"));
    bottom->addWidget(SaveBtn);
    bottom->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(general);
    layout->addWidget(domestic);
    layout->addWidget(panMain, 1);
    layout->addWidget(panBottom);
    // Without a layout panMain asks for no height of its own, so the room is reserved here: twice
    // the smallest height of one group, as panMainResize gives each group half.
    panMain->setMinimumHeight(2 * (gbUnmetered->minimumSizeHint().height()));

    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from its start: Cancel, OK, the three boxes, then each grid with its add button.
    setTabOrder(CancelBtn, SaveBtn);
    setTabOrder(SaveBtn, Pop);
    setTabOrder(Pop, Active);
    setTabOrder(Active, UnitUse);
    setTabOrder(UnitUse, UnmeteredGrid);
    setTabOrder(UnmeteredGrid, gbUnmetered->findChild<QToolButton*>());
    setTabOrder(gbUnmetered->findChild<QToolButton*>(), MeteredGrid);
    setTabOrder(MeteredGrid, gbMetered->findChild<QToolButton*>());

    // Connected after all result labels are built, because DomesticEditChange writes DomNU and
    // then goes on to the total, which reads the other labels.
    connect(Pop, &QLineEdit::textChanged, this, &TfrmNormalNightUse::DomesticEditChange);
    connect(Active, &QLineEdit::textChanged, this, &TfrmNormalNightUse::DomesticEditChange);
    connect(UnitUse, &QLineEdit::textChanged, this, &TfrmNormalNightUse::DomesticEditChange);
    connect(SaveBtn, &QPushButton::clicked, this, &TfrmNormalNightUse::SaveBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmNormalNightUse::CancelBtnClick);
    connect(actAddUnmet, &QAction::triggered, this, &TfrmNormalNightUse::actAddUnmetExecute);
    connect(actAddMet, &QAction::triggered, this, &TfrmNormalNightUse::actAddMetExecute);

    // Client width 524 and an outer height of 625 with a usual title bar, at 96 dpi; grown
    // when the fonts need more room.
    setClientSize(524, 625 - 34);
}

// grid, addAction and total are the caller's members, passed by reference and set here. The action
// belongs to the dialog, the widgets to the group. The grid covers rows 0 and 1 while the button
// sits beside it in row 0; row 1 takes all the stretch, which keeps the button at the top. The
// total runs across row 2.
QGroupBox* TfrmNormalNightUse::buildGroup(const QString& title, const QString& name,
                                          QTableWidget*& grid, QAction*& addAction,
                                          QLabel*& total) {
    auto* group = new QGroupBox(title, panMain);
    group->setObjectName(name);
    grid = new QTableWidget(group);
    grid->setAccessibleName(title);
    addAction = new QAction(QIcon(QStringLiteral(":/resources/add-row.svg")),
                            QStringLiteral("Add row"), this);
    addAction->setToolTip(QStringLiteral("Add row"));
    auto* button = new QToolButton(group);
    button->setDefaultAction(addAction);
    button->setAccessibleName(QStringLiteral("Add row"));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    total = ResultLabel(group, QString(), title + QStringLiteral(" total"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(grid, 0, 0, 2, 1);
    layout->addWidget(button, 0, 1, Qt::AlignTop);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);
    layout->addLayout(TotalRow(total), 2, 0, 1, 2);
    return group;
}

// Either pointer may be null, and the QPointers turn null by themselves when an editor is
// destroyed before this dialog. Call it once: each call connects again, and a second connection
// would run editorClosed twice for one closing.
void TfrmNormalNightUse::setEditors(TdlgMeteredEditor* metered, TdlgUnMeteredEditor* unmetered) {
    meteredEditor_ = metered;
    unmeteredEditor_ = unmetered;
    for (EntryEditor* editor :
         {static_cast<EntryEditor*>(metered), static_cast<EntryEditor*>(unmetered)}) {
        if (!editor)
            continue;
        connect(editor, &EntryEditor::closed, this, &TfrmNormalNightUse::editorClosed);
    }
}

// Sees the events of the watched children before they do. The loop finds the grid a press belongs
// to; a press on the heading leaves cell invalid, which gridMouseDown takes as a request to
// append. The second of two quick presses arrives as a double click, so both types are handled
// alike.
bool TfrmNormalNightUse::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (QTableWidget* grid : {UnmeteredGrid, MeteredGrid}) {
            QModelIndex cell;
            if (watched == grid->viewport())
                cell = grid->indexAt(mouse->position().toPoint());
            else if (watched != grid->horizontalHeader()->viewport())
                continue;
            if (grid == UnmeteredGrid)
                UnmeteredGridMouseDown(mouse->button(), cell);
            else
                MeteredGridMouseDown(mouse->button(), cell);
            // The grid does its own left-button handling; the right button is ours.
            return mouse->button() == Qt::RightButton;
        }
        break;
    }
    // The key is handled before the grid acts on it, so in gridKeyDown the current row is still
    // the one focused when the key went down.
    case QEvent::KeyPress:
        if (watched == UnmeteredGrid)
            UnmeteredGridKeyDown(static_cast<QKeyEvent*>(event)->key());
        else if (watched == MeteredGrid)
            MeteredGridKeyDown(static_cast<QKeyEvent*>(event)->key());
        break; // the grid still moves its focused cell
    case QEvent::Resize:
        if (watched == panMain)
            panMainResize();
        break;
    default:
        break;
    }
    return EditorDialog::eventFilter(watched, event);
}

// Losing the activation raises the same event as gaining it; isActiveWindow lets only the gain
// through.
void TfrmNormalNightUse::changeEvent(QEvent* event) {
    EditorDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow() &&
        !activationFailed_)
        FormActivate();
}

// A spontaneous show comes from the window system, as when a minimised window is restored, and
// does not count as opening. When the program shows the dialog, FormActivate runs whatever
// activationFailed_ holds, so reopening retries a failed fill. Focus is set on the first show
// only.
void TfrmNormalNightUse::showEvent(QShowEvent* event) {
    EditorDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormActivate();
    if (!shownOnce_) {
        shownOnce_ = true;
        CancelBtn->setFocus();
    }
}

// A spontaneous hide, such as minimising, leaves the editors open; a hide by the program cancels
// those still visible.
void TfrmNormalNightUse::hideEvent(QHideEvent* event) {
    EditorDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // An editor left open would write into the zone after the table was refreshed.
    if (unmeteredEditor_ && unmeteredEditor_->isVisible())
        unmeteredEditor_->CancelBtnClick();
    if (meteredEditor_ && meteredEditor_->isVisible())
        meteredEditor_->CancelBtnClick();
}

// hideEvent closes editors too, so the visibility test keeps a dialog that is going away from
// activating itself and refilling. FormActivate is called directly because the window system may
// delay or refuse the activation, and because changeEvent skips the fill after a failure.
void TfrmNormalNightUse::editorClosed() {
    if (!isVisible())
        return;
    activateWindow();
    FormActivate();
}

// The flag takes the outcome of each run, so one success is enough to let changeEvent refill
// again.
void TfrmNormalNightUse::FormActivate() {
    activationFailed_ = !Guarded(prompts_, this, [this] { refill(); });
}

// The texts are all made before the first widget changes, so a failure in FillNightUse leaves the
// display as it was. DomNU is not set here: it follows from textChanged, which fires only when a
// box's text differs, and otherwise keeps its value. Without a current zone nothing changes.
void TfrmNormalNightUse::refill() {
    const ZoneRec* zone = project_.Current();
    if (!zone)
        return;
    const NightUseTexts texts = FillNightUse(project_.Constants, *zone);
    ZoneLabel->setText(Q(texts.ZoneLabel));
    RefLabel->setText(Q(texts.RefLabel));
    // Each fill that changes a box runs DomesticEditChange, as typing would.
    Pop->setText(Q(texts.Pop));
    Active->setText(Q(texts.Active));
    UnitUse->setText(Q(texts.UnitUse));
    FillGrid(UnmeteredGrid, texts.Unmetered);
    NonDomNUUnMet->setText(Q(texts.NonDomNUUnMet));
    FillGrid(MeteredGrid, texts.Metered);
    NonDomNUMet->setText(Q(texts.NonDomNUMet));
    // Needed even though the boxes may have set off totals already: those used the former
    // non-domestic figures. The unguarded form is called so that a failure reaches the caller's
    // Guarded and counts as a failed fill.
    calculateTotal();
}

// The lower group takes the odd pixel: a height of 401 gives 200 above and 201 below.
void TfrmNormalNightUse::panMainResize() {
    const int half = panMain->height() / 2;
    gbUnmetered->setGeometry(0, 0, panMain->width(), half);
    gbMetered->setGeometry(0, half, panMain->width(), panMain->height() - half);
}

// Works from what stands in the boxes, not from the project, so the figures follow the typing
// before anything is saved. If DomesticUseText raises, neither DomNU nor the total is touched.
void TfrmNormalNightUse::DomesticEditChange() {
    Guarded(prompts_, this, [this] {
        DomNU->setText(Q(DomesticUseText(S(Pop->text()), S(Active->text()), S(UnitUse->text()))));
        CalculateTotal();
    });
}

void TfrmNormalNightUse::CalculateTotal() {
    Guarded(prompts_, this, [this] { calculateTotal(); });
}

// Takes the three figures as displayed, so the labels have to be up to date before it runs.
void TfrmNormalNightUse::calculateTotal() {
    TotalNightUse->setText(
        Q(GrandTotalText(S(DomNU->text()), S(NonDomNUMet->text()), S(NonDomNUUnMet->text()))));
}

// Saving comes before accept: when SaveNightUse raises, accept is skipped and the dialog stays
// open.
void TfrmNormalNightUse::SaveBtnClick() {
    Guarded(prompts_, this, [this] {
        SaveNightUse(project_, S(Pop->text()), S(Active->text()), S(UnitUse->text()));
        accept();
    });
}

// Closes without handing the box texts to the project. Rows added or deleted in the grids are in
// the project already.
void TfrmNormalNightUse::CancelBtnClick() {
    reject();
}

// A null editor makes this do nothing, so rows can be picked and appended even when setEditors has
// supplied none.
void TfrmNormalNightUse::openEditor(EntryEditor* editor) {
    if (!editor)
        return;
    // A window that stands on this dialog is not blocked by the dialog's modal run.
    editor->winId();
    // The winId call above forces the native window into being; an editor that was never shown
    // would otherwise have a null windowHandle and get no transient parent. The link is made
    // before openEntry.
    if (QWindow* window = editor->windowHandle())
        window->setTransientParent(windowHandle());
    editor->openEntry();
}

// Grid rows count from 0 and pick counts from 1: a press on the second row has cell.row() 1 and
// picks 2. The validity test stands first, so pick is not asked about a cell that does not exist.
// openEntry takes no row, so pick has to leave the choice in the project.
void TfrmNormalNightUse::gridMouseDown(Qt::MouseButton button, const QModelIndex& cell,
                                       QTableWidget* grid, bool (*pick)(Project&, int),
                                       void (TfrmNormalNightUse::*append)(), EntryEditor* editor) {
    if (button != Qt::RightButton)
        return;
    Guarded(prompts_, this, [&] {
        // The heading row, no cell at all, or a row that stands for no entry: append.
        if (!cell.isValid() || !pick(project_, cell.row() + 1)) {
            (this->*append)();
            return;
        }
        // eventFilter keeps the right press from the grid, so the focused cell has to be moved
        // here.
        grid->setCurrentCell(cell.row(), cell.column());
        openEditor(editor);
    });
}

// Every key refills, which also retries a failed fill, but only Delete removes. With no focused
// cell currentRow is -1, row becomes 0 and nothing is removed. With the third row focused
// currentRow is 2, remove gets 3 and the editor is told index 2, counted from 0. If remove raises,
// the refill is skipped and activationFailed_ is set.
void TfrmNormalNightUse::gridKeyDown(int key, QTableWidget* grid, bool (*remove)(Project&, int),
                                     EntryEditor* editor) {
    activationFailed_ = !Guarded(prompts_, this, [&] {
        const int row = grid->currentRow() + 1;
        if (key == Qt::Key_Delete && row >= 1 && remove(project_, row) && editor)
            editor->entryRemoved(static_cast<std::size_t>(row - 1));
        refill();
    });
}

// An empty result from append ends the command with no refill and no editor. The index inside a
// filled result is not used.
void TfrmNormalNightUse::appendRow(std::optional<std::size_t> (*append)(Project&),
                                   EntryEditor* editor) {
    Guarded(prompts_, this, [&] {
        if (!append(project_))
            return;
        // The new row shows at once; the editor then takes the focus.
        refill();
        openEditor(editor);
    });
}

// This wrapper and those below tie a grid to its own model functions and editor. The three must
// belong to the same list, since the shared helpers apply the grid's row number to whatever
// function they are given.
void TfrmNormalNightUse::UnmeteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell) {
    gridMouseDown(button, cell, UnmeteredGrid, &PickUnmetered,
                  &TfrmNormalNightUse::UnmeteredGridAppendRow, unmeteredEditor_.data());
}

void TfrmNormalNightUse::MeteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell) {
    gridMouseDown(button, cell, MeteredGrid, &PickMetered,
                  &TfrmNormalNightUse::MeteredGridAppendRow, meteredEditor_.data());
}

void TfrmNormalNightUse::UnmeteredGridKeyDown(int key) {
    gridKeyDown(key, UnmeteredGrid, &DeleteUnmetered, unmeteredEditor_.data());
}

void TfrmNormalNightUse::MeteredGridKeyDown(int key) {
    gridKeyDown(key, MeteredGrid, &DeleteMetered, meteredEditor_.data());
}

void TfrmNormalNightUse::UnmeteredGridAppendRow() {
    appendRow(&AppendUnmetered, unmeteredEditor_.data());
}

void TfrmNormalNightUse::MeteredGridAppendRow() {
    appendRow(&AppendMetered, meteredEditor_.data());
}

// The add button takes the same path as a right press on the heading, including the opening of the
// editor.
void TfrmNormalNightUse::actAddUnmetExecute() {
    UnmeteredGridAppendRow();
}

void TfrmNormalNightUse::actAddMetExecute() {
    MeteredGridAppendRow();
}

} // namespace nivlaro
