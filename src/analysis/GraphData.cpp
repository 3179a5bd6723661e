#include "analysis/GraphData.h"

#include "model/uGlobals.h"

#include <algorithm>

namespace nivlaro {

const std::array<const char*, GraphSeriesCount> GraphSeriesTitles = {
    "Excess Night Flow", "Background Losses", "Normal Night Use", "Estimated Service Pipe Bursts"};

void BuildGraph(const Project& project, GraphData& data) {
    data.Title = project.Constants.ZoneName;
    data.Points.clear();
    // Points are collected in zone order and sorted stably once, so equal dates keep their
    // zone order; a bad date still leaves the points before it in date order.
    auto sort = [&data] {
        std::stable_sort(data.Points.begin(), data.Points.end(),
                         [](const GraphPoint& a, const GraphPoint& b) { return a.X < b.X; });
    };
    try {
        for (const ZoneRec& zone : project.Zones) {
            if (zone.MeasureDate.empty())
                continue;
            const double x = StrToDate(zone.MeasureDate);
            const Extended normal = zone.NormNightUse;
            const Extended background =
                static_cast<Extended>(zone.CalcBackLoss) + zone.NormNightUse;
            const Extended excess =
                static_cast<Extended>(zone.ExcessNF) + zone.CalcBackLoss + zone.NormNightUse;
            data.Points.push_back(
                {x, {ToDouble(excess), ToDouble(background), ToDouble(normal), zone.ESPB}});
        }
    } catch (...) {
        sort();
        throw;
    }
    sort();
}

int GraphPageCount(std::size_t pointCount) {
    const std::size_t pages = (pointCount + GraphPointsPerPage - 1) / GraphPointsPerPage;
    return pages < 1 ? 1 : static_cast<int>(pages);
}

} // namespace nivlaro
