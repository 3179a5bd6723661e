/*
 * Holds the league table as two parallel lists, the entries themselves and the texts made from
 * them once in append. Cells show the stored texts, while colours, tooltips and paths come from
 * the entry at the same index, so both lists must change together inside one model signal. An
 * entry without a summary stands for a file that failed and has its reason in the message column.
 */
#include "gui/league/LeagueTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <limits>

namespace nivlaro {

namespace {
const QColor AlarmColour(255, 214, 214);
const QColor FailedColour(128, 128, 128);
} // namespace

LeagueTableModel::LeagueTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int LeagueTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LeagueTableModel::columnCount(const QModelIndex& parent) const {
    // The message column is the last one, so its index plus one is the count.
    return parent.isValid() ? 0 : MessageColumn + 1;
}

QVariant LeagueTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LeagueEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    const QString& text = rows_[static_cast<std::size_t>(index.row())].texts[index.column()];
    // The message column is ruled out first, because SummaryDecimals is read by summary column. A
    // negative number of decimals there marks a column of text.
    const bool figure = index.column() < MessageColumn &&
                        SummaryDecimals[static_cast<std::size_t>(index.column())] >= 0;
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case SortRole:
        if (figure) {
            // A sum sorts by its number, before its currency; a row without the figure (or
            // with a reason in its place) sorts below every figure.
            bool number = false;
            // Takes the part before the first space: "850.5 EUR" sorts as 850.5, while an empty
            // text fails to convert and gets the lowest double.
            const double value = text.section(QLatin1Char(' '), 0, 0).toDouble(&number);
            return number ? value : std::numeric_limits<double>::lowest();
        }
        // Lower case makes the sort ignore capitals.
        return text.toLower();
    case PathRole:
        return QFile::decodeName(entry.path.string().c_str());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(figure ? Qt::AlignRight | Qt::AlignVCenter
                                          : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The summary is optional, so it is tested before its alarm is read.
        if (entry.summary && entry.summary->alarm)
            return QBrush(AlarmColour);
        return {};
    case Qt::ForegroundRole:
        if (!entry.summary)
            return QBrush(FailedColour);
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // A failed row gives its reason on each of its cells, and the return keeps the code below
        // from reading a summary that isn't there.
        if (!entry.summary)
            return rows_[static_cast<std::size_t>(index.row())].texts[MessageColumn];
        // This cell and the one below explain their own content first; the alarm text serves the
        // others, and these two when they have nothing to say.
        if (index.column() == static_cast<int>(SummaryColumns) - 1 && entry.summary->surveyDue)
            return QString::fromStdString(entry.summary->surveyDueReason);
        if (index.column() == 9 && !entry.summary->indicativeNote.empty())
            return QStringLiteral("Indicative: ") +
                   QString::fromStdString(entry.summary->indicativeNote);
        if (entry.summary->alarm)
            return QStringLiteral("Alarm: the latest minimum night flow is above the threshold");
        return {};
    default:
        return {};
    }
}

QVariant LeagueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section > MessageColumn)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headings()[section];
}

QStringList LeagueTableModel::headings() const {
    QStringList headings;
    for (const std::string& heading : summaryHeadings())
        headings << QString::fromStdString(heading);
    headings << QStringLiteral("Message");
    return headings;
}

QStringList LeagueTableModel::rowTexts(int row) const {
    // There is no range check here: the row must lie between 0 and rowCount() - 1.
    return rows_[static_cast<std::size_t>(row)].texts;
}

void LeagueTableModel::clear() {
    beginResetModel();
    entries_.clear();
    rows_.clear();
    endResetModel();
}

void LeagueTableModel::append(LeagueEntry entry, const QString& shownName) {
    Row row;
    // Both branches must leave a text for each column up to the message, since data indexes the
    // list by column. A good entry ends with an empty message.
    if (entry.summary) {
        for (const std::string& field : summaryFields(*entry.summary))
            row.texts << QString::fromStdString(field);
        row.texts << QString();
    } else {
        // A file that failed keeps its place: its name, and why.
        for (int column = 0; column < MessageColumn; ++column)
            row.texts << QString();
        // The name goes into column 1; the other summary columns stay empty and so sort below the
        // figures.
        row.texts[1] = shownName;
        row.texts << QString::fromStdString(entryMessage(entry));
    }
    const int at = rowCount();
    // The position is read before the lists grow, and both grow before endInsertRows, so a view
    // that then asks for the new row finds its entry and its texts.
    beginInsertRows({}, at, at);
    entries_.push_back(std::move(entry));
    rows_.push_back(std::move(row));
    endInsertRows();
}

} // namespace nivlaro
