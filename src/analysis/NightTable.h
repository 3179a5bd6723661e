#pragma once
// The nights of logger data as the import window's table, its copy and its print-out show
// them, and the import's provenance put where the project keeps it.

#include "analysis/LoggerImport.h"
#include "analysis/NightMinimum.h"
#include "model/Project.h"

#include <array>
#include <string>
#include <vector>

namespace nivlaro {

inline constexpr int NightTableColumns = 6;
using NightCells = std::array<std::string, NightTableColumns>;

// "Date", "Min night flow (m3/hr)", "Time", "AZNP (m)", "Readings", "Status".
const NightCells& nightTableHeadings();
// The cells of a `nights` line: the same texts.
NightCells nightTableCells(const NightResult& night);
// The heading line and one line per night, tab-separated (the "Copy data" text).
std::string nightTableText(const std::vector<NightResult>& nights);

// "Nights of FILE" (with " and PRESSURE FILE" when there is one).
std::string nightTableTitle(const LoggerData& data);

// The added rows' origins into the project's extension data (rows[i].logger).
void recordLoggerRows(Project& project, const LoggerImportResult& result);

// "N nights added; M already in the project; K without a minimum" (the zero parts left out).
std::string importSummaryText(const LoggerImportResult& result);

} // namespace nivlaro
