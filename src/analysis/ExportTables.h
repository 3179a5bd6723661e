#pragma once
// The program's tables as export tables: the zone table, the report's figures, the league table
// and the sensitivity results, each with the texts the windows show.

#include "analysis/LeagueFiles.h"
#include "analysis/Report.h"
#include "analysis/Sensitivity.h"
#include "files/TableExport.h"
#include "model/Project.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

// A shown text as a cell: a number (sign, digits, a point, an exponent) with the decimals it
// shows, anything else as text.
ExportCell shownCell(std::string text);

// One row per zone, the zone table's cells; the project must be recalculated.
ExportTable zoneTableExport(const Project& project);

// One row per zone of the report: the zone's name, then the value of each of the report's
// lines, headed by the line's label.
ExportTable reportExport(const std::vector<ReportLine>& lines);

// One row per entry, as the league table shows them: a project's figures, or a file that failed
// with its name (shownNames, one per entry, as the table names the file) and its message, in
// a last column "Message".
ExportTable leagueTableExport(const std::vector<LeagueEntry>& entries,
                              const std::vector<std::string>& shownNames);

// The parameter grid (its first row the header), then the mean and standard deviation, then
// the exceedance curve.
ExportTable sensitivityExport(const ParamTable& grid, const std::optional<std::string>& mean,
                              const std::optional<std::string>& stdDev,
                              const std::vector<CurvePoint>& curve);

} // namespace nivlaro
