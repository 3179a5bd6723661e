// The main window's zone table: its set-up, columns, mouse and keys, and its rows' commands.
#include "gui/main/MainWindow.h"

#include "gui/common/ElidedLabel.h"
#include "gui/common/ZoneTableModel.h"
#include "gui/main/ZoneTableHeader.h"
#include "gui/nightuse/NightUseDialog.h"
#include "gui/zone/BackgroundLossesDialog.h"
#include "gui/zone/ZoneVariablesDialog.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

namespace nivlaro {

namespace {
// Sets up the zone table and turns mouse and key events on it into commands on zones. eventFilter
// catches the events and posts most of them to commands_; zoneTableMousePress then selects the
// row, makes its zone current, opens the dialog that fits the column and refreshes. Two row counts
// meet here: the commands count the heading rows, the model doesn't, and HeadingRows converts
// between them. buildZoneTable has to run before the rest, which uses the model and table pointers
// unchecked. The commands change the project first and the model after it, and refreshTable comes
// last because it may throw.
const QString GridHint = QStringLiteral("Right mouse button to edit");

// The focused cell is drawn like the rest of the selection, and the whole table, empty
// parts included, shows the one tooltip.
class ZoneGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills in the state, so the focus flag can only be cleared after its call.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }

public:
    // Takes over tool tips alone; other help events go to the base class. An index outside the
    // cells yields an empty text, which is how the empty parts come to show the hint.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip) {
            // A row whose calculation failed says why; elsewhere the table's own hint.
            const QString failure = index.data(Qt::ToolTipRole).toString();
            QToolTip::showText(event->globalPos(), failure.isEmpty() ? GridHint : failure, view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};
} // namespace

void MainWindow::buildZoneTable() {
    model_ = new ZoneTableModel(project_, this);
    zoneTable_ = new QTableView;
    zoneTable_->setObjectName(QStringLiteral("zoneTable"));
    zoneTable_->setAccessibleName(QStringLiteral("Zone table"));
    zoneTable_->setAccessibleDescription(GridHint);
    zoneTable_->setToolTip(GridHint);
    tableHeader_ = new ZoneTableHeader(zoneTable_);
    // The custom header goes in before setModel, which passes the model on to the headers in place
    // at that time.
    zoneTable_->setHorizontalHeader(tableHeader_);
    zoneTable_->setModel(model_);
    // A view doesn't own its delegate, so the table is made its parent to have it deleted.
    zoneTable_->setItemDelegate(new ZoneGridDelegate(zoneTable_));
    zoneTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    zoneTable_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    zoneTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    zoneTable_->setShowGrid(true);
    zoneTable_->setWordWrap(false);
    zoneTable_->setCornerButtonEnabled(false);
    zoneTable_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, move events arrive only while a button is held, and the column description
    // in the status bar would not follow the pointer.
    zoneTable_->setMouseTracking(true);
    zoneTable_->viewport()->setMouseTracking(true);

    QFont gridFont(QStringLiteral("Segoe UI"));
    gridFont.setPixelSize(12);
    zoneTable_->setFont(gridFont);
    QPalette palette = zoneTable_->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::ButtonText, Qt::blue);
    zoneTable_->setPalette(palette);

    QHeaderView* header = zoneTable_->horizontalHeader();
    header->setFont(gridFont);
    // The header keeps the height of the grid font whatever font the headings fit in.
    header->setMinimumHeight(header->sizeHint().height());
    header->setPalette(palette);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    // The user may drag a column's width, but the next fitColumns, on a resize or a successful
    // refresh, sets it again.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    QHeaderView* rows = zoneTable_->verticalHeader();
    rows->hide();
    // Lifts the style's own minimum so that the height set next holds: a font 15 pixels high gives
    // rows of 21.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);

    // Keys arrive at the table itself, mouse events at the two viewports, hence three filters.
    zoneTable_->installEventFilter(this);
    zoneTable_->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
}

void MainWindow::setUpTableHeadings() {
    // The headings themselves are the model's two-line header.
    const int width = zoneTable_->width() / ZoneTableAllColumns;
    zoneTable_->horizontalHeader()->setDefaultSectionSize(width);
    tableHeader_->fitFontTo(width);
}

void MainWindow::fitColumns() {
    // Keeps back one pixel per column and three more. With 10 columns and a viewport of 813
    // pixels, 800 are left and an equal share is 80.
    const int room = zoneTable_->viewport()->width() - (ZoneTableAllColumns + 3);
    const int width = room / ZoneTableAllColumns;
    if (width <= 0)
        return;
    // Dates and references whole: their columns as wide as their texts (the references of the
    // first rows), the others share what is left, a scroll bar beyond.
    const QFontMetrics cells(zoneTable_->font());
    const int padding = cells.horizontalAdvance(QStringLiteral("00"));
    const int dateWidth =
        std::max(width, cells.horizontalAdvance(QStringLiteral("00/00/0000")) + padding);
    int referenceWidth = width;
    // Measuring stops after 500 rows, to bound the cost on long tables; a longer reference further
    // down doesn't widen the column.
    const int sampled = std::min(model_->rowCount(), 500);
    for (int row = 0; row < sampled; ++row)
        referenceWidth = std::max(
            referenceWidth,
            cells.horizontalAdvance(model_->index(row, ReferenceColumn).data().toString()) +
                padding);
    // With 800 pixels of room, 12 columns, dates at 90 and references at 130, the other ten get
    // 580 / 10 = 58 each. When the two wide columns use up the room the result would be zero or
    // negative, so it is held at 1.
    const int others = std::max(1, (room - dateWidth - referenceWidth) / (ZoneTableAllColumns - 2));
    QHeaderView* header = zoneTable_->horizontalHeader();
    header->setDefaultSectionSize(others);
    for (int column = 0; column < ZoneTableAllColumns; ++column)
        header->resizeSection(column, column == ReferenceColumn     ? referenceWidth
                                      : column == MeasureDateColumn ? dateWidth
                                                                    : others);
    tableHeader_->fitFontTo(others);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    QHeaderView* header = zoneTable_->horizontalHeader();
    const bool onHeader = watched == header->viewport();
    const bool onCells = watched == zoneTable_->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons go on to the view, which does its normal selecting.
        if (mouse->button() != Qt::RightButton || !(onHeader || onCells))
            break;
        const QPoint pos = mouse->position().toPoint();
        int row = -1;
        int column = -1;
        if (onHeader) {
            column = header->logicalIndexAt(pos.x());
            // A heading counts as row 0, which zoneTableMousePress answers with a new zone, as it
            // does for -1.
            row = column >= 0 ? 0 : -1;
        } else if (const QModelIndex index = zoneTable_->indexAt(pos); index.isValid()) {
            // The third zone, model row 2, becomes table row 4 with two heading rows.
            row = index.row() + HeadingRows;
            column = index.column();
        }
        // The second press of a double click arrives as a double-click event; it is swallowed
        // without being posted, so the command runs once. Row and column are fixed here, at the
        // time of the click.
        if (event->type() == QEvent::MouseButtonPress)
            commands_.post(
                [this, row, column] { zoneTableMousePress(Qt::RightButton, row, column); });
        return true; // the right button neither selects nor drags here
    }
    case QEvent::MouseMove: {
        if (!(onHeader || onCells))
            break;
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Outside every cell the column is -1. The event is only watched and still reaches the
        // view.
        zoneTableMouseMove(onHeader ? header->logicalIndexAt(pos.x())
                                    : zoneTable_->indexAt(pos).column());
        break;
    }
    case QEvent::KeyPress: {
        if (watched != zoneTable_)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            // Runs at once inside the guard instead of being posted, so the row deleted is the one
            // current at the key press.
            guard([this] { deleteZone(); });
            return true;
        }
        // The keyboard's ways to the right button: Enter, the menu key and Shift+F10.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // The Enter key of the number pad carries the keypad modifier, which is masked out above
        // so that it matches here; Ctrl+Enter doesn't match and goes on to the table.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           modifiers == Qt::NoModifier;
        const bool menu = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
        if (enter || menu || shiftF10) {
            commands_.post([this] { editFocusedCell(); });
            return true;
        }
        break;
    }
    case QEvent::Resize:
        if (onCells)
            fitColumns();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::zoneTableMouseMove(int column) {
    statusPanel1_->setText(QString::fromUtf8(zoneTableColumnDescription(column)));
}

void MainWindow::zoneTableMousePress(Qt::MouseButton button, int tableRow, int column) {
    if (button != Qt::RightButton)
        return;
    // Headings, empty space and rows past the end all mean a new zone, with no dialog.
    if (tableRow < HeadingRows || column < 0 || tableRow >= model_->tableRowCount()) {
        addZone();
        return;
    }
    const QModelIndex index = model_->index(tableRow - HeadingRows, column);
    // Has to come before locateCurrentZone, which reads the row from the table's current index.
    zoneTable_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    locateCurrentZone();
    if (column == BackgroundLossesColumn)
        prompts_.execModal(*backgroundLossesDialog_);
    else if (column == NormalNightUseColumn)
        prompts_.execModal(*nightUseDialog_);
    else
        prompts_.execModal(*zoneVariablesDialog_);
    // Runs however the dialog was closed, as its result isn't looked at.
    refreshTable();
}

void MainWindow::editFocusedCell() {
    const QModelIndex current = zoneTable_->currentIndex();
    if (current.isValid())
        zoneTableMousePress(Qt::RightButton, current.row() + HeadingRows, current.column());
    else
        zoneTableMousePress(Qt::RightButton, -1, -1); // no row: as a click below the rows
}

int MainWindow::selectedRow() const {
    const QModelIndex current = zoneTable_->currentIndex();
    if (current.isValid())
        return current.row() + HeadingRows;
    // With nothing selected this is the first zone's row, even when the table is empty, so callers
    // can't tell the two cases apart.
    return HeadingRows;
}

QString MainWindow::statusPanelText(int panel) const {
    return panel == 0 ? statusPanel0_->text() : statusPanel1_->text();
}

void MainWindow::selectFirstRow() {
    if (model_->rowCount() > 0)
        zoneTable_->selectionModel()->setCurrentIndex(
            model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MainWindow::addZone() {
    project_.addZone();
    model_->appendRow();
    // Only a table without a current row moves the selection to the first one; otherwise the
    // selection stays where it was.
    if (!zoneTable_->currentIndex().isValid())
        selectFirstRow();
    refreshTable();
}

void MainWindow::deleteZone() {
    // The last remaining zone can't be deleted.
    if (project_.zones.size() <= 1)
        return;
    const int row = selectedRow();
    const int index = row > HeadingRows ? row - HeadingRows : 0;
    // The project takes the row with headings counted, the model the plain index: row 4 here is
    // index 2 below. If the project refuses, the table keeps its row.
    if (!project_.deleteZone(row))
        return;
    model_->removeRow(index);
    refreshTable();
}

void MainWindow::locateCurrentZone() {
    project_.locateCurrentZone(selectedRow());
}

void MainWindow::refreshTable() {
    // Set before the calculation, so the caption is up to date even when that fails.
    setWindowTitle(QString::fromStdString(mainCaption(project_.constants)));
    try {
        model_->refresh();
        if (shown_)
            fitColumns(); // the references may be longer now
    } catch (...) {
        // The marked row is the one to fix: bring it into view.
        if (model_->failedRow() >= 0)
            zoneTable_->scrollTo(model_->index(model_->failedRow(), 0));
        // Thrown on so that the caller stops and its guard can report the error.
        throw;
    }
}

} // namespace nivlaro
