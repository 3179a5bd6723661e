#pragma once
// The graph's other view: each dated row's daily leakage in place of the night bands, with
// the burst line as it is.

#include "analysis/GraphData.h"
#include "model/Project.h"

#include <span>
#include <string>

namespace nivlaro {

extern const char* const DailyLeakageSeriesTitle; // "Daily Leakage (m³/day)"

// Fills data as buildGraph does (dated rows, in date order, the same error on a bad date),
// with Y[0] the row's daily leakage in m3/day (0 where it has none), Y[1] and Y[2] 0 and Y[3]
// its burst count, so that the pages and the axes are those of the night graph.
void dailyLeakageSeries(const Project& project, GraphData& data);

// One sentence per point, under the headings of "Copy data".
std::string dailyLeakageChartDescription(std::span<const GraphPoint> points);

} // namespace nivlaro
