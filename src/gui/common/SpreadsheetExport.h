#pragma once
// "Export CSV..." and "Export Excel workbook...": the file asked for, the table written through
// a temporary, so a target that can't be written keeps any old file.

#include "files/TableExport.h"

#include <QString>

class QWidget;

namespace nivlaro {

class Prompts;

enum class SpreadsheetFormat { Csv, Workbook };

// Asks for the file (offering suggestedName with the format's suffix) and writes the table.
// Returns whether a file was written; raises the writer's FileError.
bool exportSpreadsheet(Prompts& prompts, QWidget* parent, const ExportTable& table,
                       const QString& suggestedName, SpreadsheetFormat format);

} // namespace nivlaro
