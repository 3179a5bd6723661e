#pragma once
// The night-flow graph's title and four series, computed from the last refresh's results.

#include "model/Project.h"

#include <array>
#include <string>
#include <vector>

namespace nivlaro {

inline constexpr int GraphSeriesCount = 4;
inline constexpr int GraphPointsPerPage = 10;
extern const std::array<const char*, GraphSeriesCount> GraphSeriesTitles;

struct GraphPoint {
    double x;                                 // date value
    std::array<double, GraphSeriesCount> y;   // as plotted: the bands stacked, each a running sum
    std::array<double, GraphSeriesCount> own; // each series' own figure, as the row holds it
};

struct GraphData {
    std::string title;
    std::vector<GraphPoint> points; // ascending X; equal dates keep zone order
};

// Fills data zone by zone; undated zones are skipped. An invalid date raises its
// ConvertError after data holds the (sorted) points of the zones before it.
void buildGraph(const Project& project, GraphData& data);
int graphPageCount(std::size_t pointCount); // at least 1

} // namespace nivlaro
