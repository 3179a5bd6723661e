/*
 * Keeps a display copy of each zone, so the table can go on showing earlier results when a
 * calculation fails. The refresh recalculates the project, copies inputs, results, indicators and
 * alarm limits into that copy, tells the views once and then passes on any error. Cells, tooltips
 * and colours are read from the copy, not from the project. Row i stands for zone i, so the reset,
 * append and remove calls must follow the matching change to the project's zones.
 */
#include "gui/common/ZoneTableModel.h"

#include "analysis/AlarmDetector.h"
#include "analysis/LeagueTable.h"
#include "model/DateText.h"

#include <QColor>

#include <algorithm>
#include <exception>

namespace nivlaro {

namespace {
// Kept apart from copyResults because a refresh copies inputs into every row but results just into
// the rows the calculation reached.
void copyInputs(const ZoneRecord& from, ZoneRecord& to) {
    to.reference = from.reference;
    to.measureDate = from.measureDate;
    to.averageZoneNightPressure = from.averageZoneNightPressure;
    to.measuredMinimumNightFlow = from.measuredMinimumNightFlow;
}

void copyResults(const ZoneRecord& from, ZoneRecord& to) {
    to.backgroundLosses = from.backgroundLosses;
    to.normalNightUse = from.normalNightUse;
    to.expectedNightFlow = from.expectedNightFlow;
    to.excessNightFlow = from.excessNightFlow;
    to.equivalentBursts = from.equivalentBursts;
}
} // namespace

// The rows start without their zones' inputs; resetRows or refresh copies those in.
ZoneTableModel::ZoneTableModel(Project& project, QObject* parent)
    : QAbstractTableModel(parent), project_(project), rows_(project.zones.size()) {}

int ZoneTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ZoneTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ZoneTableAllColumns;
}

QString ZoneTableModel::cell(int tableRow, int column) const {
    // Table rows count the headings, zone rows do not: with two heading rows, table row 5 is zone
    // 3.
    if (tableRow < HeadingRows)
        return tableRow < 0 ? QString() : QString::fromUtf8(zoneTableHeading(tableRow, column));
    return zoneText(tableRow - HeadingRows, column);
}

QString ZoneTableModel::zoneText(int zoneIndex, int column) const {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(rows_.size()))
        return {};
    const Row& row = rows_[static_cast<std::size_t>(zoneIndex)];
    // Until a first calculation reaches the row, its result fields hold nothing calculated, so
    // they show as empty text.
    if (!row.filled && !isInputColumn(column))
        return {};
    // The indicator columns follow the zone columns, so their cells are counted from
    // ZoneColumnCount.
    if (column >= ZoneColumnCount && column < ZoneTableAllColumns)
        return QString::fromStdString(
            row.indicatorCells[static_cast<std::size_t>(column - ZoneColumnCount)]);
    return QString::fromStdString(zoneCell(row.shown, column));
}

QVariant ZoneTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const bool failed = index.row() == failedRow_;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return zoneText(index.row(), index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The order sets which text wins: the failure on any cell of its row, then the indicator's
        // own tooltip, then the alarm.
        if (failed)
            return failureText_;
        if (index.column() >= ZoneColumnCount && index.row() < static_cast<int>(rows_.size())) {
            const std::string& tooltip =
                rows_[static_cast<std::size_t>(index.row())].indicatorTooltip;
            if (!tooltip.empty())
                return QString::fromStdString(tooltip);
        }
        if (const auto limit = alarmLimit(index.row()))
            return QString::fromStdString(alarmText(*limit));
        break;
    case Qt::BackgroundRole:
        // Tested before the alarm, so a row that is both failed and flagged takes the failure
        // colour.
        if (failed)
            return QColor(255, 214, 214); // a pale red that the blue text stays readable on
        if (alarmLimit(index.row()))
            return QColor(255, 232, 160); // amber: a flagged row, apart from a failed one
        break;
    default:
        break;
    }
    return {};
}

QVariant ZoneTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ZoneTableAllColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString top = QString::fromUtf8(zoneTableHeading(0, section));
    const QString bottom = QString::fromUtf8(zoneTableHeading(1, section));
    if (role == Qt::DisplayRole)
        return top + QLatin1Char('\n') + bottom;
    if (role == Qt::AccessibleTextRole)
        return (top + bottom).simplified();
    if (role == Qt::AccessibleDescriptionRole || role == Qt::StatusTipRole)
        return QString::fromUtf8(zoneTableColumnDescription(section));
    return {};
}

Qt::ItemFlags ZoneTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ZoneTableModel::resetRows() {
    beginResetModel();
    // Fresh rows also clear the filled flag, so results of a project shown before can't appear
    // under the new zones.
    rows_.assign(project_.zones.size(), Row{});
    for (std::size_t i = 0; i < rows_.size(); ++i)
        copyInputs(project_.zones[i], rows_[i].shown);
    failedRow_ = -1;
    failureText_.clear();
    alarmLimits_.clear();
    endResetModel();
}

void ZoneTableModel::appendRow() {
    const int row = static_cast<int>(rows_.size());
    beginInsertRows({}, row, row);
    rows_.emplace_back();
    // The zone should already be in the project; otherwise the row stays blank until a refresh.
    if (static_cast<std::size_t>(row) < project_.zones.size())
        copyInputs(project_.zones[static_cast<std::size_t>(row)], rows_.back().shown);
    endInsertRows();
}

void ZoneTableModel::removeRow(int zoneIndex) {
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(rows_.size()))
        return;
    beginRemoveRows({}, zoneIndex, zoneIndex);
    rows_.erase(rows_.begin() + zoneIndex);
    // The limits are held by zone index, so they must close up with the rows. After appendRow the
    // list can be shorter than the rows, hence the check.
    if (static_cast<std::size_t>(zoneIndex) < alarmLimits_.size())
        alarmLimits_.erase(alarmLimits_.begin() + zoneIndex);
    // The mark follows its zone: with row 5 failed, removing zone 2 moves it to 4, removing zone 7
    // leaves it at 5, and removing zone 5 clears it.
    if (zoneIndex == failedRow_) {
        failedRow_ = -1;
        failureText_.clear();
    } else if (zoneIndex < failedRow_) {
        --failedRow_;
    }
    endRemoveRows();
}

std::optional<double> ZoneTableModel::alarmLimit(int zoneIndex) const {
    // The list is empty after a reset and doesn't grow in appendRow, so an index past its end
    // means no limit is known yet.
    if (zoneIndex < 0 || static_cast<std::size_t>(zoneIndex) >= alarmLimits_.size())
        return std::nullopt;
    return alarmLimits_[static_cast<std::size_t>(zoneIndex)];
}

void ZoneTableModel::refresh() {
    // Every command keeps one row per zone; should anything have slipped, follow the project.
    if (rows_.size() != project_.zones.size())
        resetRows();

    // Counts the rows from the top whose new results may be shown; it stays at all of them unless
    // the calculation fails.
    std::size_t done = project_.zones.size();
    std::exception_ptr failure;
    std::string message;
    // The error is held, not passed on at once, because the rows, marks and views must be brought
    // up to date first.
    try {
        calculateAll(project_);
    } catch (const std::exception& error) {
        failure = std::current_exception();
        message = error.what();
    } catch (...) {
        failure = std::current_exception();
        message = "Unexpected error";
    }
    // The calculation leaves currentZone at the failing zone, so its index is the number of rows
    // finished above it. A failure at zone 3 of 10 gives 3: rows 0 to 2 take new results and row 3
    // is marked. With no current zone no row takes any.
    if (failure)
        done = std::min(project_.currentZone.value_or(0), done);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        copyInputs(project_.zones[i], rows_[i].shown);
        if (i < done) {
            copyResults(project_.zones[i], rows_[i].shown);
            // Never set back by a refresh, so a row below a later failure goes on showing its old
            // results.
            rows_[i].filled = true;
        }
    }
    // Daily leakage and the indicators of the rows just calculated; the failing row has none.
    std::size_t failedAt = done;
    std::size_t indicated = 0;
    try {
        const LeakageCalculator leakage(project_, &project_.extension);
        std::exception_ptr indicatorFailure;
        std::vector<RowIndicatorTexts> texts =
            zoneTableIndicatorTexts(leakage, done, indicatorFailure);
        // The counter outlives the loop: if 4 rows of texts come back with a failure, it ends at 4
        // and row 4 is the one marked.
        for (; indicated < texts.size(); ++indicated) {
            rows_[indicated].indicatorCells = std::move(texts[indicated].cells);
            rows_[indicated].indicatorTooltip = std::move(texts[indicated].tooltip);
        }
        if (indicatorFailure)
            std::rethrow_exception(indicatorFailure);
    } catch (const std::exception& error) {
        // The first error wins: an indicator failure is dropped when the calculation has already
        // failed at its own row.
        if (!failure) {
            failure = std::current_exception();
            message = error.what();
            failedAt = indicated;
        }
    }
    if (failure && failedAt < rows_.size()) {
        rows_[failedAt].indicatorCells = {};
        rows_[failedAt].indicatorTooltip.clear();
    }
    // Alarms come from the measured flows, which every row shows whatever the calculation did.
    const bool hadAlarm = std::any_of(alarmLimits_.begin(), alarmLimits_.end(),
                                      [](auto& l) { return l.has_value(); });
    // Replaces the old limits, so hadAlarm has to be worked out before this line.
    alarmLimits_ = burstThresholds(project_, currentYear());
    const bool hasAlarm = std::any_of(alarmLimits_.begin(), alarmLimits_.end(),
                                      [](auto& l) { return l.has_value(); });
    const int oldFailure = failedRow_;
    // When the failure lies past the last row, as in an empty project, no row is marked, but the
    // error is still rethrown below.
    failedRow_ = failure && failedAt < rows_.size() ? static_cast<int>(failedAt) : -1;
    failureText_ =
        failedRow_ >= 0 ? QString::fromStdString(calculationFailedText(message)) : QString();
    // One signal for the whole table: per-row signals are far too slow for large projects.
    if (!rows_.empty()) {
        QList<int> roles = {Qt::DisplayRole, Qt::AccessibleTextRole};
        // The indicator cells' tooltips follow every refresh.
        roles << Qt::ToolTipRole << Qt::AccessibleDescriptionRole;
        // The old state counts too: a colour that has just gone needs repainting as much as one
        // that has appeared.
        if (oldFailure >= 0 || failedRow_ >= 0 || hadAlarm || hasAlarm)
            roles << Qt::BackgroundRole;
        Q_EMIT dataChanged(
            index(0, 0), index(static_cast<int>(rows_.size()) - 1, ZoneTableAllColumns - 1), roles);
    }
    // Comes last, so a caller that catches the error finds the table and its views already
    // consistent.
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace nivlaro
