/*
 * Turns simulation results and the project's stored figures into labelled text for the window and
 * the print-out. The summary comes from the trials, while the stated ranges come from the current
 * zone and the stated uncertainties, so the two are built independently. The print lines then join
 * both, picking entries by position, which ties them to the order in which the other functions
 * fill their lists.
 */
#include "analysis/SensitivitySummary.h"

#include "analysis/LeakageConstants.h"
#include "analysis/LeakageIndicators.h"
#include "analysis/Uncertainty.h"
#include "model/NumberText.h"

#include <algorithm>

namespace nivlaro {

namespace {

const char* const PlusMinus = " \u00b1 ";
constexpr const char* DailyLeakageLabel = "Daily leakage (m\u00b3/day)";

} // namespace

SensitivitySummary sensitivitySummary(const std::optional<SensitivityResult>& result) {
    SensitivitySummary summary;
    // The labels are set before the early return, so a caller finds all four even when there is no
    // result and the values are still empty.
    summary.percentiles = {LabelledText{"P5", {}}, LabelledText{"P50", {}}, LabelledText{"P95", {}},
                           LabelledText{"P(bursts >= 1)", {}}};
    if (!result)
        return summary;
    if (const auto p = burstCountPercentiles(result->burstCounts)) {
        summary.percentiles[0].value = realToText(1, p->p5);
        summary.percentiles[1].value = realToText(1, p->p50);
        summary.percentiles[2].value = realToText(1, p->p95);
        summary.percentiles[3].value = realToText(3, p->probabilityAtLeastOne);
    }
    if (!result->dailyLeakages.empty()) {
        // Sorts a copy, because the percentile lookup needs ascending values while the result
        // keeps its leakages in trial order.
        std::vector<double> sorted = result->dailyLeakages;
        std::sort(sorted.begin(), sorted.end());
        summary.dailyLeakage =
            LabelledText{"Daily leakage P5 / P50 / P95 (m\u00b3/day)",
                         realToText(1, percentileOfSorted(sorted, 0.05)) + " / " +
                             realToText(1, percentileOfSorted(sorted, 0.50)) + " / " +
                             realToText(1, percentileOfSorted(sorted, 0.95))};
    }
    return summary;
}

std::string statedRangesHeading(const Project& project) {
    // Falls back to the default uncertainties just as statedRanges does, so the percentages in the
    // heading match the ranges below it.
    const StatedUncertainties u = project.extension.uncertainties.value_or(StatedUncertainties{});
    return "95 % range (\u00b1 " + constantText(u.minimumNightFlowPercent) +
           " % night flow, \u00b1 " + constantText(u.backgroundLossesPercent) +
           " % background, \u00b1 " + constantText(u.nightUsePercent) + " % night use)";
}

std::vector<LabelledText> statedRanges(const Project& project) {
    // A current zone index past the end of the table counts as no zone, which keeps the lookup
    // below within bounds.
    if (!project.currentZone || *project.currentZone >= project.zones.size())
        return {};
    const std::size_t index = *project.currentZone;
    const ZoneRecord& zone = project.zones[index];
    const StatedUncertainties u = project.extension.uncertainties.value_or(StatedUncertainties{});
    const NightFlowFigures figures{zone.measuredMinimumNightFlow, zone.normalNightUse,
                                   zone.backgroundLosses};
    // The burst range is derived from the excess flow range, so this has to be worked out first.
    const double excessRange = excessNightFlowRange(figures, u);
    const double burstRange =
        burstCountRange(excessRange, zone.averageZoneNightPressure, project.constants);
    std::vector<LabelledText> ranges = {
        {"Excess night flow (m\u00b3/hr)",
         realToText(2, zone.excessNightFlow) + PlusMinus + realToText(2, excessRange)},
        {"Bursts", realToText(2, zone.equivalentBursts) + PlusMinus + realToText(2, burstRange)},
    };
    const LeakageCalculator calculator(project, &project.extension);
    const RowIndicators row = calculator.rowIndicators(index);
    // The half-width needs the day's factors as well as the leakage, so without either one the
    // list ends after the bursts.
    if (row.dailyLeakage && row.pressureDay.factors) {
        ranges.push_back(
            {std::string(DailyLeakageLabel) + ", " +
                 std::string(pressureSourceText(row.pressureDay.source)),
             realToText(1, *row.dailyLeakage) + PlusMinus +
                 realToText(1, dailyLeakageRange(figures, *row.pressureDay.factors, u))});
    }
    return ranges;
}

std::vector<std::string> sensitivityPrintLines(const SensitivitySummary& summary,
                                               const std::vector<LabelledText>& stated) {
    std::vector<std::string> lines;
    const auto& p = summary.percentiles;
    lines.push_back("BURSTS P5 / P50 / P95 : " + p[0].value + " / " + p[1].value + " / " +
                    p[2].value);
    lines.push_back("P(BURSTS >= 1) : " + p[3].value);
    if (summary.dailyLeakage)
        lines.push_back("DAILY LEAKAGE P5 / P50 / P95 : " + summary.dailyLeakage->value +
                        " m\u00b3/day");
    std::string range;
    // Starts at 1 to leave out the excess night flow and relies on the order in statedRanges.
    // Three entries give, for example, "12.00 +- 1.50 BURSTS, 350.0 +- 40.0 m3/day"; an empty list
    // adds no line.
    for (std::size_t i = 1; i < stated.size(); ++i) // the bursts, then the daily leakage
        range +=
            (range.empty() ? "" : ", ") + stated[i].value + (i == 1 ? " BURSTS" : " m\u00b3/day");
    if (!range.empty())
        lines.push_back("STATED 95 % : " + range);
    return lines;
}

} // namespace nivlaro
