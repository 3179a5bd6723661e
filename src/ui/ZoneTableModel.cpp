/*
 * Serves the project's zones to Qt as a read-only table, out of a cached copy of each zone's
 * figures. ResetRows, AppendRow and RemoveRow keep the cache in step with the zone list, and
 * Refresh runs the calculation and copies its results in. Qt's queries are answered from that
 * cache, so a change in the project shows only after one of these calls. A failed calculation is
 * kept as one row number and a text, which data turns into a background colour and a tooltip.
 */
#include "ui/ZoneTableModel.h"

#include "model/ZoneTable.h"

#include <QColor>

#include <algorithm>
#include <exception>

namespace nivlaro {

namespace {
// Kept apart from CopyResults because Refresh gives every row its new inputs but only the
// calculated rows new results.
void CopyInputs(const ZoneRec& from, ZoneRec& to) {
    to.NightFlowReference = from.NightFlowReference;
    to.MeasureDate = from.MeasureDate;
    to.AZNP = from.AZNP;
    to.MeasuredMinNF = from.MeasuredMinNF;
}

void CopyResults(const ZoneRec& from, ZoneRec& to) {
    to.CalcBackLoss = from.CalcBackLoss;
    to.NormNightUse = from.NormNightUse;
    to.ExpectNF = from.ExpectNF;
    to.ExcessNF = from.ExcessNF;
    to.ESPB = from.ESPB;
}
} // namespace

// Makes one row per zone with default figures; the zones' inputs arrive with ResetRows or Refresh.
ZoneTableModel::ZoneTableModel(Project& project, QObject* parent)
    : QAbstractTableModel(parent), project_(project), rows_(project.Zones.size()) {}

int ZoneTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ZoneTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ZoneTableColumns;
}

// Counts the heading rows too, so table row HeadingRows + 3 shows rows_[3]. Positions outside the
// table give an empty text.
QString ZoneTableModel::Cell(int tableRow, int column) const {
    if (column < 0 || column >= ZoneTableColumns || tableRow < 0)
        return {};
    if (tableRow < HeadingRows)
        return QString::fromUtf8(ZoneTableHeadings[static_cast<std::size_t>(tableRow)]
                                                  [static_cast<std::size_t>(column)]);
    const auto index = static_cast<std::size_t>(tableRow - HeadingRows);
    if (index >= rows_.size())
        return {};
    const Row& row = rows_[index];
    if (column < ZoneTableInputColumns)
        return QString::fromStdString(ZoneInputCells(row.Shown)[static_cast<std::size_t>(column)]);
    // Result columns stay blank until a calculation has reached this row; the input columns above
    // do not wait for that.
    if (!row.Filled)
        return {};
    return QString::fromStdString(ZoneRowCells(row.Shown)[static_cast<std::size_t>(column)]);
}

QVariant ZoneTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // With no failure failedRow_ is -1, which no valid index has as its row.
    const bool failed = index.row() == failedRow_;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return Cell(index.row() + HeadingRows, index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (failed)
            return failureText_;
        break;
    case Qt::BackgroundRole:
        if (failed)
            return QColor(255, 214, 214); // a pale red that the blue text stays readable on
        break;
    default:
        break;
    }
    return {};
}

QVariant ZoneTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ZoneTableColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return Cell(0, section) + QLatin1Char('\n') + Cell(1, section);
    if (role == Qt::AccessibleTextRole)
        return (Cell(0, section) + Cell(1, section)).simplified();
    if (role == Qt::AccessibleDescriptionRole || role == Qt::StatusTipRole)
        return QString::fromUtf8(ZoneTableDescriptions[static_cast<std::size_t>(section)]);
    return {};
}

Qt::ItemFlags ZoneTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Starts the cache afresh from the project. The new rows are not Filled, so all results vanish
// until the next Refresh.
void ZoneTableModel::ResetRows() {
    beginResetModel();
    rows_.assign(project_.Zones.size(), Row{});
    for (std::size_t i = 0; i < rows_.size(); ++i)
        CopyInputs(project_.Zones[i], rows_[i].Shown);
    failedRow_ = -1;
    failureText_.clear();
    endResetModel();
}

// Expects the project to hold the new zone already: with four cached rows the new one is row 4 and
// takes its inputs from Zones[4]. If that zone is not there yet, the row keeps its defaults.
void ZoneTableModel::AppendRow() {
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    rows_.emplace_back();
    if (static_cast<std::size_t>(row) < project_.Zones.size())
        CopyInputs(project_.Zones[static_cast<std::size_t>(row)], rows_.back().Shown);
    endInsertRows();
}

void ZoneTableModel::RemoveRow(int zoneIndex) {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(rows_.size()))
        return;
    beginRemoveRows({}, zoneIndex, zoneIndex);
    rows_.erase(rows_.begin() + zoneIndex);
    if (zoneIndex == failedRow_) {
        failedRow_ = -1;
        failureText_.clear();
    } else if (zoneIndex < failedRow_) {
        // The mark follows its zone: with the failure on row 5, removing row 2 moves it to row 4.
        --failedRow_;
    }
    endRemoveRows();
}

void ZoneTableModel::Refresh() {
    // Every command keeps one row per zone; should anything have slipped, follow the project.
    if (rows_.size() != project_.Zones.size())
        ResetRows();

    std::size_t done = project_.Zones.size();
    std::exception_ptr failure;
    std::string message;
    // The exception is held back until the cache and the view are up to date, then thrown on at
    // the end, so callers still have to handle it.
    try {
        CalculateAll(project_);
    } catch (const std::exception& error) {
        failure = std::current_exception();
        message = error.what();
    } catch (...) {
        failure = std::current_exception();
        message = "Unexpected error";
    }
    // CurrentZone is taken as the zone where the calculation stopped. With 10 zones and
    // CurrentZone 4, rows 0 to 3 get new results, row 4 is marked, and rows 4 to 9 keep their
    // earlier results. No current zone counts as 0.
    if (failure)
        done = std::min(project_.CurrentZone.value_or(0), done);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        CopyInputs(project_.Zones[i], rows_[i].Shown);
        if (i < done) {
            CopyResults(project_.Zones[i], rows_[i].Shown);
            rows_[i].Filled = true;
        }
    }
    const int oldFailure = failedRow_;
    failedRow_ = failure && done < rows_.size() ? static_cast<int>(done) : -1;
    failureText_ =
        failedRow_ >= 0 ? QString::fromStdString(CalculationFailedText(message)) : QString();
    // One signal for the whole table: per-row signals are far too slow for large projects.
    if (!rows_.empty()) {
        QList<int> roles = {Qt::DisplayRole, Qt::AccessibleTextRole};
        // The old failure counts as well, or a row whose error has gone would keep its red
        // background on screen.
        if (oldFailure >= 0 || failedRow_ >= 0)
            roles << Qt::BackgroundRole << Qt::ToolTipRole << Qt::AccessibleDescriptionRole;
        Q_EMIT dataChanged(index(0, 0),
                           index(static_cast<int>(rows_.size()) - 1, ZoneTableColumns - 1), roles);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace nivlaro
