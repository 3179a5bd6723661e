#include "ui/ZoneTableModel.h"

#include "model/ZoneTable.h"

#include <algorithm>
#include <exception>

namespace nivlaro {

namespace {
void CopyShown(const ZoneRec& from, ZoneRec& to) {
    to.NightFlowReference = from.NightFlowReference;
    to.MeasureDate = from.MeasureDate;
    to.AZNP = from.AZNP;
    to.MeasuredMinNF = from.MeasuredMinNF;
    to.CalcBackLoss = from.CalcBackLoss;
    to.NormNightUse = from.NormNightUse;
    to.ExpectNF = from.ExpectNF;
    to.ExcessNF = from.ExcessNF;
    to.ESPB = from.ESPB;
}
} // namespace

ZoneTableModel::ZoneTableModel(Project& project, QObject* parent)
    : QAbstractTableModel(parent), project_(project), rows_(project.Zones.size()) {}

int ZoneTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ZoneTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ZoneTableColumns;
}

QString ZoneTableModel::Cell(int tableRow, int column) const {
    if (column < 0 || column >= ZoneTableColumns || tableRow < 0)
        return {};
    if (tableRow < HeadingRows)
        return QString::fromUtf8(ZoneTableHeadings[static_cast<std::size_t>(tableRow)]
                                                  [static_cast<std::size_t>(column)]);
    const auto index = static_cast<std::size_t>(tableRow - HeadingRows);
    if (index >= rows_.size() || !rows_[index].Filled)
        return {};
    return QString::fromStdString(
        ZoneRowCells(rows_[index].Shown)[static_cast<std::size_t>(column)]);
}

QVariant ZoneTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return Cell(index.row() + HeadingRows, index.column());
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

void ZoneTableModel::ResetRows() {
    beginResetModel();
    rows_.assign(project_.Zones.size(), Row{});
    endResetModel();
}

void ZoneTableModel::AppendRow() {
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    rows_.emplace_back();
    endInsertRows();
}

void ZoneTableModel::RemoveRow(int zoneIndex) {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(rows_.size()))
        return;
    beginRemoveRows({}, zoneIndex, zoneIndex);
    rows_.erase(rows_.begin() + zoneIndex);
    endRemoveRows();
}

void ZoneTableModel::Refresh() {
    // Every command keeps one row per zone; should anything have slipped, follow the project.
    if (rows_.size() != project_.Zones.size())
        ResetRows();

    std::size_t done = project_.Zones.size();
    std::exception_ptr failure;
    try {
        CalculateAll(project_);
    } catch (...) {
        failure = std::current_exception();
        done = std::min(project_.CurrentZone.value_or(0), done);
    }
    for (std::size_t i = 0; i < done; ++i) {
        CopyShown(project_.Zones[i], rows_[i].Shown);
        rows_[i].Filled = true;
    }
    // One signal for the whole table: per-row signals are far too slow for large projects.
    if (done > 0)
        Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(done) - 1, ZoneTableColumns - 1),
                           {Qt::DisplayRole});
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace nivlaro
