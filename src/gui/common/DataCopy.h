#pragma once
// "Copy data": tab-separated text for a spreadsheet.

#include <QString>
#include <QStringList>

namespace nivlaro {

// The shortest text that reads back as the same double, with "." as the decimal point.
QString copyNumber(double value);
// Cells joined with tabs, rows with line ends.
QString TabSeparated(const QList<QStringList>& rows);
void copyToClipboard(const QString& text);

} // namespace nivlaro
