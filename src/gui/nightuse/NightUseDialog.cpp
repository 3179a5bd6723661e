/*
 * Runs a form with boxes for domestic figures, two grids of non-domestic entries and a running
 * total. refill takes the texts for the current zone from the project on show, on activation,
 * after an editor closes, after a row is added and after a key press in a grid. Rows are added and
 * deleted in the project at once, while the domestic boxes are written by save. eventFilter routes
 * grid events to small per-list handlers, which pass their list's functions to the shared
 * gridMouseDown, gridKeyDown and appendRow. setEditors must supply the editors before a row can be
 * edited.
 */
#include "gui/nightuse/NightUseDialog.h"

#include "gui/common/ElidedLabel.h"
#include "gui/common/ErrorGuard.h"
#include "gui/nightuse/MeteredEntryDialog.h"
#include "gui/nightuse/UnmeteredEntryDialog.h"
#include "model/NightUseFigures.h"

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

// N ties headings and widths together, so a grid with a heading but no width for it does not
// compile.
template <std::size_t N>
void setUpGrid(QTableWidget* grid, const std::array<const char*, N>& headings,
               const std::array<int, N>& widths) {
    grid->setColumnCount(static_cast<int>(N));
    QStringList labels;
    for (const char* heading : headings)
        labels << QString::fromUtf8(heading);
    grid->setHorizontalHeaderLabels(labels);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font, with 8 pixels to spare, and the Fixed mode above keeps the
    // user from changing it.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The designed widths, wider only where a larger font would clip a heading.
    for (std::size_t column = 0; column < N; ++column) {
        const int index = static_cast<int>(column);
        // A designed width of 60 with a heading that needs 72 gives 72; with one that needs 48 it
        // stays 60.
        grid->setColumnWidth(
            index, std::max(widths[column], grid->horizontalHeader()->sectionSizeHint(index)));
    }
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
void fillGrid(QTableWidget* grid, const std::vector<std::array<std::string, N>>& rows) {
    // Changing the count adds or drops rows at the end and keeps the rest, so a refill does not
    // clear the grid first. With no entries the grid has no rows and the loops do nothing.
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < static_cast<int>(N); ++column) {
            QTableWidgetItem* item = grid->item(row, column);
            // Cells of newly added rows have no item yet. setItem passes ownership to the grid, so
            // nothing is deleted here.
            if (!item) {
                item = new QTableWidgetItem;
                grid->setItem(row, column, item);
            }
            const QString text =
                toQString(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            item->setText(text);
            item->setToolTip(text); // the whole text where the column cuts it
        }
    }
}

// A figure: a screen reader reads its text as the name, what it is as the description, and
// its caption (or the group box around it) as its label.
QLabel* resultLabel(QWidget* parent, const QString& name, const QString& meaning) {
    auto* label = new QLabel(QString::fromUtf8(UndefinedText), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for five digits before the point from the start, so the layout does not shift as
    // figures change.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")));
    label->setAccessibleDescription(meaning);
    return label;
}

// The label must already have its parent, because the unit text beside it is given the same one.
// The row itself belongs to no layout until the caller adds it.
QHBoxLayout* totalRow(QLabel* result) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(result);
    row->addWidget(new QLabel(CubicPerHour, result->parentWidget()));
    return row;
}

} // namespace

NightUseDialog::NightUseDialog(Project& project, Prompts& prompts, QWidget* parent)
    : EditorDialog(project, prompts, parent) {
    buildUi();
}

// Works in a fixed order: widgets first, then the layout, the tab order and the connections. With
// the connections last, no slot can run while a label it writes to is still missing.
void NightUseDialog::buildUi() {
    setObjectName(QStringLiteral("nightUseDialog"));
    setWindowTitle(QStringLiteral("Normal Night Use"));

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    general->setObjectName(QStringLiteral("generalGroup"));
    auto* generalGrid = new QGridLayout(general);
    // Long names end in "…"; a screen reader reads them whole, the caption as description.
    zoneLabel_ = new ElidedLabel(QString::fromUtf8(UnknownText), general);
    zoneLabel_->setObjectName(QStringLiteral("zoneLabel"));
    zoneLabel_->setAccessibleDescription(QStringLiteral("Zone Number"));
    referenceLabel_ = new ElidedLabel(QString::fromUtf8(UnknownText), general);
    referenceLabel_->setObjectName(QStringLiteral("referenceLabel"));
    referenceLabel_->setAccessibleDescription(QStringLiteral("Reference Number"));
    generalGrid->addWidget(new QLabel(QStringLiteral("Zone Number"), general), 0, 0);
    generalGrid->addWidget(zoneLabel_, 0, 1);
    generalGrid->addWidget(new QLabel(QStringLiteral("Reference Number"), general), 0, 2);
    generalGrid->addWidget(referenceLabel_, 0, 3);
    generalGrid->setColumnStretch(1, 1);
    generalGrid->setColumnStretch(3, 1);

    auto* domestic = new QGroupBox(QStringLiteral("Domestic Use"), this);
    domestic->setObjectName(QStringLiteral("domesticGroup"));
    auto* domesticGrid = new QGridLayout(domestic);
    populationBox_ = addCaptionedBox(domesticGrid, 0, QStringLiteral("Population"),
                                     QStringLiteral("populationBox"));
    activePopulationBox_ = addCaptionedBox(domesticGrid, 1, QStringLiteral("% Active"),
                                           QStringLiteral("activePopulationBox"));
    unitNightUseBox_ = addCaptionedBox(domesticGrid, 2, QStringLiteral("Unit Use (l/hr)"),
                                       QStringLiteral("unitNightUseBox"));
    // The three boxes share the width of the longest caption plus 12, so they line up under their
    // captions and grow with the font.
    for (QLineEdit* box : {populationBox_, activePopulationBox_, unitNightUseBox_})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("Unit Use (l/hr)")) +
                           12);
    domesticUseLabel_ =
        resultLabel(domestic, QStringLiteral("domesticUseLabel"), QStringLiteral("Domestic use"));
    // The empty column 3 takes the spare width and pushes the result to the right edge.
    domesticGrid->setColumnStretch(3, 1);
    domesticGrid->addWidget(domesticUseLabel_, 1, 4);
    domesticGrid->addWidget(new QLabel(CubicPerHour, domestic), 1, 5);

    mainPanel_ = new QWidget(this);
    mainPanel_->setObjectName(QStringLiteral("mainPanel"));
    // mainPanel_ has to exist by now, as buildGroup makes it the parent of the group. The grid,
    // action and label members are filled in by the call, so the lines that use them must follow
    // it.
    unmeteredGroup_ = buildGroup(QStringLiteral("Non-Domestic Night Use (unmetered)"),
                                 QStringLiteral("unmeteredGroup"), unmeteredGrid_,
                                 addUnmeteredAction_, unmeteredUseLabel_);
    unmeteredGrid_->setObjectName(QStringLiteral("unmeteredTable"));
    setUpGrid(unmeteredGrid_, UnmeteredGridHeadings, UnmeteredGridWidths);
    unmeteredUseLabel_->setObjectName(QStringLiteral("unmeteredUseLabel"));
    addUnmeteredAction_->setObjectName(QStringLiteral("addUnmeteredAction"));
    meteredGroup_ = buildGroup(QStringLiteral("Non-Domestic Night Use (metered)"),
                               QStringLiteral("meteredGroup"), meteredGrid_, addMeteredAction_,
                               meteredUseLabel_);
    meteredGrid_->setObjectName(QStringLiteral("meteredTable"));
    setUpGrid(meteredGrid_, MeteredGridHeadings, MeteredGridWidths);
    meteredUseLabel_->setObjectName(QStringLiteral("meteredUseLabel"));
    addMeteredAction_->setObjectName(QStringLiteral("addMeteredAction"));
    // The panel has no layout of its own; this filter catches its resize events so that fitGrids
    // can place the two groups.
    mainPanel_->installEventFilter(this);
    for (QTableWidget* grid : {unmeteredGrid_, meteredGrid_}) {
        // A table gets keys on the grid itself but mouse presses on its viewport, and the heading
        // row has a viewport of its own. All three need the filter.
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->viewport()->installEventFilter(this);
    }

    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName(QStringLiteral("bottomPanel"));
    auto* bottom = new QHBoxLayout(bottomPanel_);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* hints = new QVBoxLayout;
    for (const QString& text : {QStringLiteral("Edit row:  right click"),
                                QStringLiteral("Delete row:  press Delete key")}) {
        auto* hint = new QLabel(text, bottomPanel_);
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        hint->setPalette(palette);
        hints->addWidget(hint);
    }
    bottom->addLayout(hints);
    bottom->addStretch(1);
    auto* totalCaption = new QLabel(QStringLiteral("TOTAL:"), bottomPanel_);
    bottom->addWidget(totalCaption);
    totalNightUseLabel_ = resultLabel(bottomPanel_, QStringLiteral("totalNightUseLabel"),
                                      QStringLiteral("Total night use"));
    totalCaption->setBuddy(totalNightUseLabel_);
    bottom->addLayout(totalRow(totalNightUseLabel_));
    bottom->addSpacing(6);
    okButton_ = makeDialogButton(bottomPanel_, QStringLiteral("okButton"), QStringLiteral("OK"));
    cancelButton_ =
        makeDialogButton(bottomPanel_, QStringLiteral("cancelButton"), QStringLiteral("&Cancel"));
    bottom->addWidget(okButton_);
    bottom->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(general);
    layout->addWidget(domestic);
    layout->addWidget(mainPanel_, 1);
    layout->addWidget(bottomPanel_);
    // Without a layout the panel would report no minimum height, so it is set by hand. Both groups
    // get equal halves: a hint of 150 for one makes 300 for the panel.
    mainPanel_->setMinimumHeight(2 * (unmeteredGroup_->minimumSizeHint().height()));

    // Each call links one pair, so the second widget of a call is the first of the next; leaving
    // one out breaks the chain. The add buttons have no member and are found by type, which relies
    // on each group having a single QToolButton.
    setTabOrder(cancelButton_, okButton_);
    setTabOrder(okButton_, populationBox_);
    setTabOrder(populationBox_, activePopulationBox_);
    setTabOrder(activePopulationBox_, unitNightUseBox_);
    setTabOrder(unitNightUseBox_, unmeteredGrid_);
    setTabOrder(unmeteredGrid_, unmeteredGroup_->findChild<QToolButton*>());
    setTabOrder(unmeteredGroup_->findChild<QToolButton*>(), meteredGrid_);
    setTabOrder(meteredGrid_, meteredGroup_->findChild<QToolButton*>());

    connect(populationBox_, &QLineEdit::textChanged, this, &NightUseDialog::domesticUseChanged);
    connect(activePopulationBox_, &QLineEdit::textChanged, this,
            &NightUseDialog::domesticUseChanged);
    connect(unitNightUseBox_, &QLineEdit::textChanged, this, &NightUseDialog::domesticUseChanged);
    connect(okButton_, &QPushButton::clicked, this, &NightUseDialog::save);
    connect(cancelButton_, &QPushButton::clicked, this, &NightUseDialog::cancel);
    connect(addUnmeteredAction_, &QAction::triggered, this, &NightUseDialog::addUnmeteredUser);
    connect(addMeteredAction_, &QAction::triggered, this, &NightUseDialog::addMeteredUser);

    // Client width 524 and an outer height of 625 with a usual title bar, at 96 dpi; grown
    // when the fonts need more room.
    setClientSize(524, 625 - 34);
    keepControlsReachable(*this, okButton_);
}

// Serves both groups, so it hands the new grid, action and label back through the reference
// parameters and leaves their object names to buildUi.
QGroupBox* NightUseDialog::buildGroup(const QString& title, const QString& name,
                                      QTableWidget*& grid, QAction*& addAction, QLabel*& total) {
    auto* group = new QGroupBox(title, mainPanel_);
    group->setObjectName(name);
    grid = new QTableWidget(group);
    grid->setAccessibleName(title);
    addAction = new QAction(QIcon(QStringLiteral(":/resources/add-row.svg")),
                            QStringLiteral("Add row"), this);
    addAction->setToolTip(QStringLiteral("Add row"));
    auto* button = new QToolButton(group);
    // The button takes its icon, tooltip and click from the action, so connecting the action's
    // triggered signal is enough.
    button->setDefaultAction(addAction);
    button->setAccessibleName(QStringLiteral("Add row"));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    total = resultLabel(group, QString(), title + QStringLiteral(" total"));
    auto* layout = new QGridLayout(group);
    // The grid spans two rows and the button sits in the upper one. Row 1 takes the extra height,
    // which keeps the button at the top beside the grid; the total runs below both.
    layout->addWidget(grid, 0, 0, 2, 1);
    layout->addWidget(button, 0, 1, Qt::AlignTop);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);
    layout->addLayout(totalRow(total), 2, 0, 1, 2);
    return group;
}

// Either editor may be null. Call this once for each editor: a repeated connect would add a second
// connection, and each closing would then refill the form twice.
void NightUseDialog::setEditors(MeteredEntryDialog* metered, UnmeteredEntryDialog* unmetered) {
    meteredEditor_ = metered;
    unmeteredEditor_ = unmetered;
    for (EntryDialog* editor :
         {static_cast<EntryDialog*>(metered), static_cast<EntryDialog*>(unmetered)}) {
        if (!editor)
            continue;
        connect(editor, &EntryDialog::closed, this, &NightUseDialog::editorClosed);
    }
}

bool NightUseDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Double clicks are included because the second of two quick presses arrives as one.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (QTableWidget* grid : {unmeteredGrid_, meteredGrid_}) {
            // Stays invalid for a press on the heading row or below the last entry, which
            // gridMouseDown takes as a wish for a new row. indexAt expects viewport coordinates,
            // which is what the event holds when the viewport is the watched object.
            QModelIndex cell;
            if (watched == grid->viewport())
                cell = grid->indexAt(mouse->position().toPoint());
            else if (watched != grid->horizontalHeader()->viewport())
                continue;
            if (grid == unmeteredGrid_)
                unmeteredGridMouseDown(mouse->button(), cell);
            else
                meteredGridMouseDown(mouse->button(), cell);
            // The grid does its own left-button handling; the right button is ours.
            return mouse->button() == Qt::RightButton;
        }
        break;
    }
    // The handler runs before the grid sees the key, so on an arrow key currentRow still names the
    // row being left.
    case QEvent::KeyPress:
        if (watched == unmeteredGrid_)
            unmeteredGridKeyDown(static_cast<QKeyEvent*>(event)->key());
        else if (watched == meteredGrid_)
            meteredGridKeyDown(static_cast<QKeyEvent*>(event)->key());
        break; // the grid still moves its focused cell
    case QEvent::Resize:
        if (watched == mainPanel_)
            fitGrids();
        break;
    default:
        break;
    }
    return EditorDialog::eventFilter(watched, event);
}

void NightUseDialog::changeEvent(QEvent* event) {
    EditorDialog::changeEvent(event);
    // Once a refill has failed, activation alone does not try again. Showing the dialog, closing
    // an editor or pressing a key in a grid does, and a success there lifts the block.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow() &&
        !activationFailed_)
        refillOnActivation();
}

void NightUseDialog::showEvent(QShowEvent* event) {
    EditorDialog::showEvent(event);
    // Restoring a minimised dialog is spontaneous and ends here; the focus and the texts are then
    // left to the activation handling.
    if (event->spontaneous())
        return;
    refillOnActivation();
    if (!shownOnce_) {
        shownOnce_ = true;
        cancelButton_->setFocus();
    }
}

void NightUseDialog::hideEvent(QHideEvent* event) {
    EditorDialog::hideEvent(event);
    // Minimising is spontaneous too, so the editors stay open beside a minimised dialog.
    if (event->spontaneous())
        return;
    // An editor left open would write into the zone after the table was refreshed.
    if (unmeteredEditor_ && unmeteredEditor_->isVisible())
        unmeteredEditor_->cancel();
    if (meteredEditor_ && meteredEditor_->isVisible())
        meteredEditor_->cancel();
}

void NightUseDialog::editorClosed() {
    // hideEvent cancels the editors, and their closed signal arrives here when this dialog is
    // already hidden. Without the check it would be activated and refilled on its way out.
    if (!isVisible())
        return;
    activateWindow();
    // Refills directly, so the new values show even if the window was active already and no
    // activation change follows.
    refillOnActivation();
}

void NightUseDialog::refillOnActivation() {
    // The result is kept for changeEvent, which reads it before refilling again.
    activationFailed_ = !guarded(prompts_, this, [this] { refill(); });
}

// Leaves errors to the caller, which has to wrap it in guarded. With no current zone the old texts
// stay on screen.
void NightUseDialog::refill() {
    const ZoneRecord* zone = project_.current();
    if (!zone)
        return;
    const NightUseTexts texts = fillNightUse(project_.constants, *zone);
    zoneLabel_->setText(toQString(texts.zoneName));
    referenceLabel_->setText(toQString(texts.reference));
    // Each fill that changes a box runs domesticUseChanged, as typing would.
    populationBox_->setText(toQString(texts.population));
    activePopulationBox_->setText(toQString(texts.activePopulation));
    unitNightUseBox_->setText(toQString(texts.unitNightUse));
    fillGrid(unmeteredGrid_, texts.unmeteredUsers);
    unmeteredUseLabel_->setText(toQString(texts.unmeteredNightUse));
    fillGrid(meteredGrid_, texts.meteredUsers);
    meteredUseLabel_->setText(toQString(texts.meteredNightUse));
    // Needed even though the boxes recalculate the total when they change. They do so before the
    // two non-domestic sums are updated, and not at all if their texts are the same: after adding
    // a row, this call alone brings the new sum into the total. Calling the unguarded version lets
    // a failure reach the guard around refill.
    calculateTotal();
}

// The second group takes what is left after halving, so no pixel is lost: a height of 301 gives
// 150 and 151.
void NightUseDialog::fitGrids() {
    const int half = mainPanel_->height() / 2;
    unmeteredGroup_->setGeometry(0, 0, mainPanel_->width(), half);
    meteredGroup_->setGeometry(0, half, mainPanel_->width(), mainPanel_->height() - half);
}

// Works from the texts in the boxes, saved or not, so the result follows each keystroke. The
// domestic label has to be set first, because the total is read back from it.
void NightUseDialog::domesticUseChanged() {
    guarded(prompts_, this, [this] {
        domesticUseLabel_->setText(toQString(domesticUseText(
            toStdString(populationBox_->text()), toStdString(activePopulationBox_->text()),
            toStdString(unitNightUseBox_->text()))));
        recalculateTotal();
    });
}

// The guarded form for callers outside a refill; calculateTotal is the bare step.
void NightUseDialog::recalculateTotal() {
    guarded(prompts_, this, [this] { calculateTotal(); });
}

// Adds up the texts on the labels rather than stored numbers, so the labels must be current before
// this runs. The metered sum is passed before the unmetered one, the reverse of their order on
// screen.
void NightUseDialog::calculateTotal() {
    totalNightUseLabel_->setText(toQString(grandTotalText(
        toStdString(domesticUseLabel_->text()), toStdString(meteredUseLabel_->text()),
        toStdString(unmeteredUseLabel_->text()))));
}

void NightUseDialog::save() {
    guarded(prompts_, this, [this] {
        // Hands over just the three domestic texts, since the rows are changed in the project as
        // they are edited. An exception here skips accept and leaves the dialog open with what was
        // typed.
        saveNightUse(project_, toStdString(populationBox_->text()),
                     toStdString(activePopulationBox_->text()),
                     toStdString(unitNightUseBox_->text()));
        accept();
    });
}

// Drops the domestic texts by not saving them. Rows already added, edited or deleted stay as they
// are in the project.
void NightUseDialog::cancel() {
    reject();
}

void NightUseDialog::openEditor(EntryDialog* editor) {
    if (!editor)
        return;
    // A window that stands on this dialog is not blocked by the dialog's modal run.
    editor->winId();
    // An editor that has not been shown yet has no window handle until winId creates the native
    // window. The transient parent is set before openEntry, so it is in place when the window
    // first appears.
    if (QWindow* window = editor->windowHandle())
        window->setTransientParent(windowHandle());
    editor->openEntry();
}

// Shared by both grids: pick selects an entry, append is the member that adds one, and editor may
// be null. Rows are passed to pick counted from 1, so the top row of the grid is 1. pick runs
// before openEditor because the editor opens on whatever entry the project then holds as current.
void NightUseDialog::gridMouseDown(Qt::MouseButton button, const QModelIndex& cell,
                                   QTableWidget* grid, bool (*pick)(Project&, int),
                                   void (NightUseDialog::*append)(), EntryDialog* editor) {
    if (button != Qt::RightButton)
        return;
    guarded(prompts_, this, [&] {
        // The heading row, no cell at all, or a row that stands for no entry: append.
        if (!cell.isValid() || !pick(project_, cell.row() + 1)) {
            (this->*append)();
            return;
        }
        // eventFilter keeps right presses from the grid, so the grid would not move its current
        // cell by itself.
        grid->setCurrentCell(cell.row(), cell.column());
        openEditor(editor);
    });
}

void NightUseDialog::gridKeyDown(int key, QTableWidget* grid, bool (*remove)(Project&, int),
                                 EntryDialog* editor) {
    // Stores the outcome in activationFailed_ as refillOnActivation does, because this block also
    // ends in a refill.
    activationFailed_ = !guarded(prompts_, this, [&] {
        // Rows count from 1 for the model. Without a current cell currentRow is -1, giving 0,
        // which the test below rejects.
        const int row = grid->currentRow() + 1;
        // The order of the tests matters: remove runs before editor is looked at, so the entry is
        // deleted even when no editor is set. Deleting the third row calls remove with 3 and
        // entryRemoved with 2, as the editor counts from 0.
        if (key == Qt::Key_Delete && row >= 1 && remove(project_, row) && editor)
            editor->entryRemoved(static_cast<std::size_t>(row - 1));
        // Runs after any key, not just after a deletion, so the grid and the sums show the
        // project's present state.
        refill();
    });
}

void NightUseDialog::appendRow(std::optional<std::size_t> (*append)(Project&),
                               EntryDialog* editor) {
    guarded(prompts_, this, [&] {
        // An empty result means that no entry was added, so there is nothing to show or edit.
        if (!append(project_))
            return;
        // The new row shows at once; the editor then takes the focus.
        refill();
        openEditor(editor);
    });
}

// With no editor set the pointer is null: a right click still selects or appends an entry, but no
// window opens.
void NightUseDialog::unmeteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell) {
    gridMouseDown(button, cell, unmeteredGrid_, &pickUnmetered,
                  &NightUseDialog::unmeteredGridAppendRow, unmeteredEditor_.data());
}

void NightUseDialog::meteredGridMouseDown(Qt::MouseButton button, const QModelIndex& cell) {
    gridMouseDown(button, cell, meteredGrid_, &pickMetered, &NightUseDialog::meteredGridAppendRow,
                  meteredEditor_.data());
}

// Supplies the delete function and editor of the same list; mixing the two lists here would shift
// the index in the wrong editor.
void NightUseDialog::unmeteredGridKeyDown(int key) {
    gridKeyDown(key, unmeteredGrid_, &deleteUnmetered, unmeteredEditor_.data());
}

void NightUseDialog::meteredGridKeyDown(int key) {
    gridKeyDown(key, meteredGrid_, &deleteMetered, meteredEditor_.data());
}

// The one way to add an unmetered row, used by the add button and by a right click outside the
// entries alike.
void NightUseDialog::unmeteredGridAppendRow() {
    appendRow(&appendUnmetered, unmeteredEditor_.data());
}

void NightUseDialog::meteredGridAppendRow() {
    appendRow(&appendMetered, meteredEditor_.data());
}

// The slot for the add action; going through the append handler keeps the button and the right
// click the same.
void NightUseDialog::addUnmeteredUser() {
    unmeteredGridAppendRow();
}

void NightUseDialog::addMeteredUser() {
    meteredGridAppendRow();
}

} // namespace nivlaro
