/*
 * Keeps a table in which each row stands for one further flow series and turns the rows into
 * requests for the reader. The choices live in the table alone: the full path in the file item's
 * user role, and the column index, unit and direction in the data of three combo boxes, so there
 * is no second copy to keep in step. addSeries fills a row completely before it emits changed,
 * because requests and fileWithoutUnit read the widgets back without checking them. Pressing Add
 * changes nothing here; it only emits addRequested and leaves the choice of file to the listener.
 */
#include "gui/logger/FlowSeriesList.h"

#include "gui/common/DialogHelpers.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nivlaro {

LoggerLayout loggerFileLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LoggerFileError(toStdString(path) + ": cannot open the logger file (" +
                              toStdString(file.errorString()) + ")");
    // At most 65536 bytes are read, so a long log costs no more than a short one. The layout is
    // judged from that part alone, and its last line may be cut in the middle.
    constexpr qint64 HeaderBytes = 1 << 16;
    const QByteArray start = file.read(HeaderBytes);
    return detectLoggerLayout(std::string_view(start.constData(), start.size()), toStdString(path));
}

namespace {

// The enumerators are the table's column indexes, from 0 to 3; SeriesColumns has to stay last,
// since its value, 4, is the column count given to the table.
enum SeriesColumn { FileColumn, ColumnColumn, UnitColumn, DirectionColumn, SeriesColumns };
// Must differ from every FlowUnit cast to int, or a chosen unit would read as still to choose.
constexpr int NoUnit = -1;

// Gives null when the cell holds no combo box. Callers use the result directly, so each row needs
// its three combo boxes in place.
QComboBox* comboIn(const QTableWidget* table, int row, int column) {
    return qobject_cast<QComboBox*>(table->cellWidget(row, column));
}

} // namespace

FlowSeriesList::FlowSeriesList(QWidget* parent)
    : QGroupBox(QStringLiteral("More flow series (inlets add, outlets take away)"), parent) {
    setObjectName(QStringLiteral("flowSeriesList"));
    // Made without a parent; adding it to the group box's layout below gives it one, and with that
    // an owner.
    table_ = new QTableWidget(0, SeriesColumns);
    table_->setObjectName(QStringLiteral("seriesTable"));
    table_->setAccessibleName(QStringLiteral("More flow series"));
    table_->setAccessibleDescription(
        QStringLiteral("One row per further meter of the zone: file, column, unit, inlet or "
                       "outlet; the flow file above is the first inlet"));
    table_->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Column"),
                                       QStringLiteral("Unit"), QStringLiteral("Inlet/outlet")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->resizeColumnsToContents(); // the headings whole before any series, whatever the font
    table_->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    // Room for three series without scrolling.
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                             3 * table_->verticalHeader()->defaultSectionSize() +
                             2 * table_->frameWidth());

    addButton_ = makeDialogButton(this, QStringLiteral("addSeriesButton"), QStringLiteral("&Add…"),
                                  QStringLiteral("Add an inlet or outlet logger file"));
    addButton_->setAccessibleName(QStringLiteral("Add a flow series"));
    removeButton_ =
        makeDialogButton(this, QStringLiteral("removeSeriesButton"), QStringLiteral("Remove"),
                         QStringLiteral("Remove the selected flow series (Delete in the list)"));
    removeButton_->setAccessibleName(QStringLiteral("Remove the selected flow series"));
    // An empty list has no current row; the currentCellChanged handler below turns the button on.
    removeButton_->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(addButton_);
    buttons->addWidget(removeButton_);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // Every letter of "Remove" is another box's mnemonic: Delete in the list removes too.
    auto* remove = new QShortcut(QKeySequence::Delete, table_, nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
    // The shortcut's context is the table and its children, so Delete keeps its usual meaning in
    // text boxes elsewhere in the window.
    connect(remove, &QShortcut::activated, this, &FlowSeriesList::removeSelected);
    connect(addButton_, &QPushButton::clicked, this, &FlowSeriesList::addRequested);
    connect(removeButton_, &QPushButton::clicked, this, &FlowSeriesList::removeSelected);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { removeButton_->setEnabled(row >= 0); });
}

void FlowSeriesList::addSeries(const QString& file, FlowDirection direction) {
    // Comes before any change to the table: if it throws, no half-filled row is left and changed
    // is not emitted.
    const LoggerLayout layout = loggerFileLayout(file);
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString name = QFileInfo(file).fileName();
    auto* item = new QTableWidgetItem(name);
    // The cell shows the bare name, while requests takes the path from here, so files of the same
    // name in different folders stay apart.
    item->setData(Qt::UserRole, file);
    item->setToolTip(file);
    table_->setItem(row, FileColumn, item);

    auto* column = new QComboBox;
    column->setAccessibleName(QStringLiteral("Column of %1").arg(name));
    // Leaving out the time column shifts the entries: with time in column 0, entry 0 stands for
    // column 1. The real index therefore goes along as item data, and lookups go by data, not
    // position.
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        if (i != layout.timeColumn)
            column->addItem(toQString(layout.columns[i].header), static_cast<int>(i));
    // findData gives -1 for an index that is not listed; max turns that into the first entry.
    if (layout.defaultFlow)
        column->setCurrentIndex(
            std::max(0, column->findData(static_cast<int>(*layout.defaultFlow))));
    auto* unit = new QComboBox;
    unit->setAccessibleName(QStringLiteral("Unit of %1").arg(name));
    unit->addItem(QStringLiteral("choose…"), NoUnit);
    for (FlowUnit each : {FlowUnit::LitresPerSecond, FlowUnit::CubicMetresPerHour,
                          FlowUnit::MegalitresPerDay, FlowUnit::CubicMetresTotal})
        unit->addItem(toQString(std::string(unitText(each))), static_cast<int>(each));
    // The layout is captured by value because the connection below keeps this lambda after
    // addSeries has returned.
    const auto headerUnit = [layout, column, unit] {
        const int chosen = column->currentData().toInt();
        const std::optional<FlowUnit> named =
            chosen >= 0 && static_cast<std::size_t>(chosen) < layout.columns.size()
                ? layout.columns[static_cast<std::size_t>(chosen)].flowUnit
                : std::nullopt;
        // A header without a unit puts the box back on "choose…", so the unit of the previous
        // column is not carried over unnoticed.
        unit->setCurrentIndex(
            std::max(0, unit->findData(named ? static_cast<int>(*named) : NoUnit)));
    };
    // Called by hand for the first choice, since activated answers the user and not
    // setCurrentIndex.
    headerUnit();
    auto* sign = new QComboBox;
    sign->setAccessibleName(QStringLiteral("Inlet or outlet: %1").arg(name));
    sign->addItem(QStringLiteral("Inlet (+)"), static_cast<int>(FlowDirection::Inlet));
    sign->addItem(QStringLiteral("Outlet (−)"), static_cast<int>(FlowDirection::Outlet));
    sign->setCurrentIndex(direction == FlowDirection::Inlet ? 0 : 1);
    table_->setCellWidget(row, ColumnColumn, column);
    table_->setCellWidget(row, UnitColumn, unit);
    table_->setCellWidget(row, DirectionColumn, sign);
    table_->resizeColumnToContents(ColumnColumn);
    table_->resizeColumnToContents(DirectionColumn);

    // The unit is set before changed goes out, so listeners already find it in requests. Setting
    // it raises no activated, so one choice gives one signal.
    connect(column, &QComboBox::activated, this, [this, headerUnit] {
        headerUnit();
        Q_EMIT changed();
    });
    for (QComboBox* combo : {unit, sign})
        connect(combo, &QComboBox::activated, this, &FlowSeriesList::changed);
    table_->setCurrentCell(row, FileColumn);
    Q_EMIT changed();
}

void FlowSeriesList::removeSelected() {
    const int row = table_->currentRow();
    if (row < 0)
        return;
    table_->removeRow(row);
    // Read again after the removal: when the only row has gone, currentRow is -1 and the button is
    // disabled.
    removeButton_->setEnabled(table_->currentRow() >= 0);
    Q_EMIT changed();
}

std::vector<FlowSeriesRequest> FlowSeriesList::requests() const {
    std::vector<FlowSeriesRequest> series;
    for (int row = 0; row < table_->rowCount(); ++row) {
        FlowSeriesRequest request;
        request.file =
            QFile::encodeName(table_->item(row, FileColumn)->data(Qt::UserRole).toString())
                .toStdString();
        // The combo box counts columns from 0, the request from 1 and as text: index 2 becomes
        // "3".
        request.column =
            std::to_string(comboIn(table_, row, ColumnColumn)->currentData().toInt() + 1);
        if (const int unit = comboIn(table_, row, UnitColumn)->currentData().toInt();
            unit != NoUnit)
            request.unit = static_cast<FlowUnit>(unit);
        request.direction = static_cast<FlowDirection>(
            comboIn(table_, row, DirectionColumn)->currentData().toInt());
        series.push_back(std::move(request));
    }
    return series;
}

// Returns the name as shown in the table, not the stored path, so it is for display and not for
// opening the file.
QString FlowSeriesList::fileWithoutUnit() const {
    for (int row = 0; row < table_->rowCount(); ++row)
        if (comboIn(table_, row, UnitColumn)->currentData().toInt() == NoUnit)
            return table_->item(row, FileColumn)->text();
    return {};
}

int FlowSeriesList::count() const {
    return table_->rowCount();
}

} // namespace nivlaro
