#pragma once
// The zone table's model: one row per zone, the two heading rows as a two-line header.
// Every row shows its zone's inputs as of the last refresh; the results are those of the last
// refresh that reached the row, so a refresh that fails part-way leaves the results of the
// failing row and those below it as they were, and marks the failing row. After the night
// figures come the daily leakage and the indicators (LeakageIndicators.h), whose cells' tooltip
// names the row's pressure source; the failing row shows none of them.

#include "analysis/LeakageIndicators.h" // IndicatorColumn
#include "model/Project.h"
#include "model/ZoneTable.h" // ZoneColumn

#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

class ZoneTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ZoneTableModel(Project& project, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows as the table counts them: heading rows 0 and 1, then one row per zone.
    int tableRowCount() const { return HeadingRows + static_cast<int>(rows_.size()); }
    QString cell(int tableRow, int column) const;
    // The text of one zone's cell: empty for a result never calculated.
    QString zoneText(int zoneIndex, int column) const;

    // One blank row per zone of the project (after a new project or a load).
    void resetRows();
    // A blank row at the end (after a zone was added).
    void appendRow();
    // Removes the row of zone index (after that zone was deleted).
    void removeRow(int zoneIndex);
    // Recalculates every zone in order and rewrites its row. An error stops at the failing
    // zone: the rows above have their new results, the rest keep their old ones (every row
    // shows its new inputs), the failing row is marked, currentZone is left at the failing
    // zone and the error propagates.
    void refresh();

    // The zone index whose calculation failed at the last refresh, or -1.
    int failedRow() const { return failedRow_; }
    // "Calculation failed: " and the message, or empty when no row failed.
    QString failureText() const { return failureText_; }
    // The flow a zone's row exceeded at the last refresh (the alarm), or none.
    std::optional<double> alarmLimit(int zoneIndex) const;

private:
    struct Row {
        bool filled = false; // the results have been calculated at least once
        ZoneRecord shown;    // the fields shown, without the entry lists
        std::array<std::string, IndicatorColumns> indicatorCells;
        std::string indicatorTooltip; // empty where the row has no indicator figures
    };
    Project& project_;
    std::vector<Row> rows_;
    int failedRow_ = -1;
    QString failureText_;
    std::vector<std::optional<double>> alarmLimits_; // by zone index, from the last refresh
};

} // namespace nivlaro
