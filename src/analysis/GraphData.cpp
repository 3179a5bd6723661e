#include "analysis/GraphData.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>

namespace nivlaro {

const std::array<const char*, GraphSeriesCount> GraphSeriesTitles = {
    "Excess Night Flow", "Background Losses", "Normal Night Use", "Estimated Service Pipe Bursts"};

void buildGraph(const Project& project, GraphData& data) {
    data.title = project.constants.zoneName;
    data.points.clear();
    // Points are collected in zone order and sorted stably once, so equal dates keep their
    // zone order; a bad date still leaves the points before it in date order.
    auto sort = [&data] {
        std::stable_sort(data.points.begin(), data.points.end(),
                         [](const GraphPoint& a, const GraphPoint& b) { return a.x < b.x; });
    };
    try {
        for (const ZoneRecord& zone : project.zones) {
            if (zone.measureDate.empty())
                continue;
            const double x = textToDate(zone.measureDate);
            const Extended normal = zone.normalNightUse;
            const Extended background =
                static_cast<Extended>(zone.backgroundLosses) + zone.normalNightUse;
            const Extended excess = static_cast<Extended>(zone.excessNightFlow) +
                                    zone.backgroundLosses + zone.normalNightUse;
            data.points.push_back({x,
                                   {toDouble(excess), toDouble(background), toDouble(normal),
                                    zone.equivalentBursts}});
        }
    } catch (...) {
        sort();
        throw;
    }
    sort();
}

int graphPageCount(std::size_t pointCount) {
    const std::size_t pages = (pointCount + GraphPointsPerPage - 1) / GraphPointsPerPage;
    return pages < 1 ? 1 : static_cast<int>(pages);
}

} // namespace nivlaro
