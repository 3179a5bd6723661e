/*
 * Turns the alarms of zone rows into chart points, each a dated value with its expected level and
 * threshold, and puts them into words. alarmBand makes the points in date order, bandWithin cuts
 * them to a date range in that same order, and alarmBandDescription writes the text for the cut.
 * The points do not record their unit, so the description needs the same dailyLeakage flag the
 * band was built with.
 */
#include "analysis/AlarmBand.h"

#include "analysis/LeakageIndicators.h"
#include "model/DateText.h"
#include "model/NumberText.h"

#include <algorithm>

namespace nivlaro {

AlarmBand alarmBand(const Project& project, const std::vector<RowAlarm>& alarms,
                    bool dailyLeakage) {
    AlarmBand band;
    const LeakageCalculator calculator(project, &project.extension);
    for (const RowAlarm& row : alarms) {
        // A row lacking a date or either level, or whose index is past the project's zones, is
        // dropped without being counted in rowsWithoutFactor. The dereferences below rely on this
        // test.
        if (!row.date || !row.expected || !row.threshold || row.zoneIndex >= project.zones.size())
            continue;
        const double flow = project.zones[row.zoneIndex].measuredMinimumNightFlow;
        AlarmBandPoint point{*row.date, *row.expected, *row.threshold, flow,
                             row.state == AlarmState::Burst};
        if (dailyLeakage) {
            const RowIndicators indicators = calculator.rowIndicators(row.zoneIndex);
            if (!indicators.dailyLeakage || !indicators.pressureDay.factors) {
                ++band.rowsWithoutFactor;
                continue;
            }
            const double factor = indicators.pressureDay.factors->bursts;
            point.plotted = *indicators.dailyLeakage;
            // The plotted leakage is the anchor, and each level keeps its distance from the night
            // flow times the factor. With flow 42, expected 40, threshold 45, factor 20 and
            // leakage 500, the band runs from 460 to 560.
            point.expected = point.plotted + (*row.expected - flow) * factor;
            point.threshold = point.plotted + (*row.threshold - flow) * factor;
        }
        band.points.push_back(point);
    }
    // Stable, so rows of the same date keep the order of the alarms passed in.
    std::stable_sort(band.points.begin(), band.points.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    return band;
}

std::vector<AlarmBandPoint> bandWithin(const AlarmBand& band, double first, double last) {
    std::vector<AlarmBandPoint> shown;
    for (const AlarmBandPoint& point : band.points)
        if (point.date >= first && point.date <= last)
            shown.push_back(point);
    return shown;
}

std::string alarmBandDescription(const std::vector<AlarmBandPoint>& shown, bool dailyLeakage,
                                 std::size_t rowsWithoutFactor) {
    std::string text;
    if (!shown.empty()) {
        text = dailyLeakage ? "The shaded band runs from the expected level to the alarm "
                              "threshold, each moved into daily leakage with its row's "
                              "Night-Day Factor for bursts."
                            : "The shaded band runs from the expected level to the alarm "
                              "threshold.";
        const int decimals = dailyLeakage ? 1 : 2;
        const char* unit = dailyLeakage ? " m\u00b3/day" : " m\u00b3/hr";
        std::string nights;
        for (const AlarmBandPoint& point : shown) {
            if (!point.alarm)
                continue;
            // An empty string marks the first alarm night, which brings the heading; later ones
            // bring a comma. The closing sentence below tests the same emptiness.
            nights += nights.empty() ? " Alarm nights: " : ", ";
            nights += dateToText(point.date) + " (" + realToText(decimals, point.plotted) +
                      " above " + realToText(decimals, point.threshold) + unit + ")";
        }
        text += nights.empty() ? " No alarm nights." : nights + ".";
    }
    // Stands apart from the test for shown points: when no row has a factor, this sentence is the
    // whole text.
    if (dailyLeakage && rowsWithoutFactor > 0) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(rowsWithoutFactor) +
                (rowsWithoutFactor == 1 ? " row has" : " rows have") +
                " no Night-Day Factor and no band.";
    }
    return text;
}

} // namespace nivlaro
