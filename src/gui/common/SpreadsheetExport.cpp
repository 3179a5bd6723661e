/*
 * Asks for a file name, then hands the table to the CSV or workbook writer that matches the
 * format; an empty name ends the call with false before anything is written.
 */
#include "gui/common/SpreadsheetExport.h"

#include "gui/common/Prompts.h"

#include <QFile>

namespace nivlaro {

bool exportSpreadsheet(Prompts& prompts, QWidget* parent, const ExportTable& table,
                       const QString& suggestedName, SpreadsheetFormat format) {
    const bool csv = format == SpreadsheetFormat::Csv;
    const QString name = prompts.exportFileName(
        parent, suggestedName, csv ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    if (name.isEmpty())
        return false;
    const std::filesystem::path target(QFile::encodeName(name).toStdString());
    if (csv)
        writeCsvFile(table, target);
    else
        writeXlsx({table}, target);
    // Reached only when the writer returned normally, since its error passes straight through.
    return true;
}

} // namespace nivlaro
