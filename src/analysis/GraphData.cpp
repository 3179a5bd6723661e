#include "analysis/GraphData.h"

#include "analysis/LeakageIndicators.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>

namespace nivlaro {

const std::array<const char*, GraphSeriesCount> GraphSeriesTitles = {
    "Excess Night Flow", "Background Losses", "Normal Night Use", "Estimated Service Pipe Bursts"};
const char* const DailyLeakageSeriesTitle = "Daily Leakage";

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
        const NightDayFactorModel factorModel(project.constants.backgroundPressureFactor,
                                              project.constants.burstPressureFactor,
                                              &project.extension);
        for (std::size_t i = 0; i < project.zones.size(); ++i) {
            const ZoneRecord& zone = project.zones[i];
            if (zone.measureDate.empty())
                continue;
            const double x = textToDate(zone.measureDate);
            const Extended normal = zone.normalNightUse;
            const Extended background =
                static_cast<Extended>(zone.backgroundLosses) + zone.normalNightUse;
            const Extended excess = static_cast<Extended>(zone.excessNightFlow) +
                                    zone.backgroundLosses + zone.normalNightUse;
            const RowPressureDay day = factorModel.pressureDay(
                zone.averageZoneNightPressure, loggerPressures(&project.extension, i));
            // A daily figure too large for a double is left out rather than failing the
            // night bands, which plot as they always have.
            std::optional<double> daily;
            if (day.factors) {
                const auto value = static_cast<double>(
                    static_cast<Extended>(zone.backgroundLosses) * day.factors->background +
                    static_cast<Extended>(zone.excessNightFlow) * day.factors->bursts);
                if (std::isfinite(value))
                    daily = value;
            }
            data.points.push_back(
                {x,
                 {toDouble(excess), toDouble(background), toDouble(normal), zone.equivalentBursts},
                 daily});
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
