#pragma once
// The league table's rows: one per file, its summary's texts or, for a file that failed, its
// message. Numbers sort as numbers through SortRole.

#include "analysis/LeagueFiles.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace nivlaro {

class LeagueTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value a column sorts by: a number for the figures, the text elsewhere.
    static constexpr int SortRole = Qt::UserRole + 1;
    // The file of a row, for opening it.
    static constexpr int PathRole = Qt::UserRole + 2;
    static constexpr int MessageColumn = static_cast<int>(SummaryColumns);

    explicit LeagueTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void clear();
    // shownName: the file as the table names it.
    void append(LeagueEntry entry, const QString& shownName);
    const std::vector<LeagueEntry>& entries() const { return entries_; }
    QStringList headings() const;
    QStringList rowTexts(int row) const;

private:
    struct Row {
        QStringList texts; // the summary's fields, then the message
    };
    std::vector<LeagueEntry> entries_;
    std::vector<Row> rows_;
};

} // namespace nivlaro
