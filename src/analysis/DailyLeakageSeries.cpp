/*
 * Turns the zones' daily leakage into graph points and words finished points as text.
 * dailyLeakageSeries walks the zones by index, skips undated ones, asks a LeakageCalculator for
 * the row's figure and sorts by date once at the end. dailyLeakageChartDescription reads positions
 * 0 and 3 of y, the two that hold a figure here.
 */
#include "analysis/DailyLeakageSeries.h"

#include "analysis/LeakageIndicators.h"
#include "model/DateText.h"
#include "model/NumberText.h"

#include <algorithm>

namespace nivlaro {

const char* const DailyLeakageSeriesTitle = "Daily Leakage (m\u00b3/day)";

void dailyLeakageSeries(const Project& project, GraphData& data) {
    data.title = project.constants.zoneName;
    data.points.clear();
    // Stable, so rows with equal dates stay in zone order. Both the normal end and the error path
    // run it, so a bad date still leaves the earlier points in date order.
    auto sort = [&data] {
        std::stable_sort(data.points.begin(), data.points.end(),
                         [](const GraphPoint& a, const GraphPoint& b) { return a.x < b.x; });
    };
    const LeakageCalculator calculator(project, &project.extension);
    try {
        for (std::size_t i = 0; i < project.zones.size(); ++i) {
            const ZoneRecord& zone = project.zones[i];
            if (zone.measureDate.empty())
                continue;
            const double x = textToDate(zone.measureDate);
            const RowIndicators row = calculator.rowIndicators(i);
            const double leakage = row.dailyLeakage.value_or(0.0);
            data.points.push_back({x,
                                   {leakage, 0.0, 0.0, zone.equivalentBursts},
                                   {leakage, 0.0, 0.0, zone.equivalentBursts}});
        }
    } catch (...) {
        sort();
        throw;
    }
    sort();
}

std::string dailyLeakageChartDescription(std::span<const GraphPoint> points) {
    if (points.empty())
        return "No dated zones.";
    std::string text;
    for (const GraphPoint& p : points) {
        if (!text.empty())
            text += ' ';
        text += dateToText(p.x) + ": " + DailyLeakageSeriesTitle + ' ' + realToText(1, p.y[0]) +
                ", " + GraphSeriesTitles[3] + ' ' + realToText(2, p.y[3]) + '.';
    }
    return text;
}

} // namespace nivlaro
