/*
 * Works out how wide the night-flow results spread, in two separate ways. The first takes the
 * trials' burst counts, picks three percentiles and the share of trials with at least one burst,
 * and lays them out as text lines. The second turns stated percentages into standard deviations,
 * combines them as the root of summed squares and scales the result back to a 95 % half-width;
 * rowRanges does this for one zone row and rowRangeTexts prints the outcome. Sums are worked in
 * Extended and narrowed to double on return.
 */
#include "analysis/Uncertainty.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>

namespace nivlaro {

namespace {

// Selects only what interpolation needs instead of sorting all trials: the k-th smallest and,
// for a fraction, the smallest above it.
double percentileOfUnsorted(std::vector<double>& values, double p) {
    // values must not be empty, or size() - 1 wraps round. With 5 values and p = 0.95 the position
    // is 3.8, so the result lies 0.8 of the way from the fourth smallest value to the fifth.
    const Extended position = static_cast<Extended>(p) * static_cast<Extended>(values.size() - 1);
    const auto k = static_cast<std::size_t>(std::floor(position));
    const Extended fraction = position - static_cast<Extended>(k);
    const auto kth = values.begin() + static_cast<std::ptrdiff_t>(k);
    // Afterwards nothing behind kth is smaller than *kth, so the minimum of that tail is the next
    // value in sorted order. The elements are reordered but not changed, so the same vector can
    // serve the next percentile.
    std::nth_element(values.begin(), kth, values.end());
    const Extended low = *kth;
    // The size test covers p = 1, where there is no value above the k-th to interpolate towards.
    if (fraction == 0 || k + 1 >= values.size())
        return static_cast<double>(low);
    const Extended high = *std::min_element(kth + 1, values.end());
    return static_cast<double>(low + (high - low) * fraction);
}

std::string labelLine(const char* label, const std::optional<std::string>& value) {
    return std::string(label) + '\t' + value.value_or("");
}

Extended square(Extended x) {
    return x * x;
}

} // namespace

// Follows the same position rule as percentileOfUnsorted but reads both neighbours directly. For
// 10, 20, 30, 40 and p = 0.5 the position is 1.5, which gives 25.
double percentileOfSorted(const std::vector<double>& sorted, double p) {
    const Extended position = static_cast<Extended>(p) * static_cast<Extended>(sorted.size() - 1);
    const auto k = static_cast<std::size_t>(std::floor(position));
    const Extended fraction = position - static_cast<Extended>(k);
    const Extended low = sorted[k];
    if (fraction == 0 || k + 1 >= sorted.size())
        return static_cast<double>(low);
    return static_cast<double>(low + (sorted[k + 1] - low) * fraction);
}

// Takes its own copy of the counts because each percentile selection reorders them.
std::optional<TrialPercentiles> burstCountPercentiles(std::vector<double> counts) {
    if (counts.empty())
        return std::nullopt;
    TrialPercentiles result;
    const auto atLeastOne =
        std::count_if(counts.begin(), counts.end(), [](double count) { return count >= 1; });
    result.probabilityAtLeastOne =
        static_cast<double>(atLeastOne) / static_cast<double>(counts.size());
    result.p5 = percentileOfUnsorted(counts, 0.05);
    result.p50 = percentileOfUnsorted(counts, 0.50);
    result.p95 = percentileOfUnsorted(counts, 0.95);
    return result;
}

std::array<std::string, 4> percentileLines(const std::optional<TrialPercentiles>& percentiles) {
    // The member pointer picks the field to print. Without percentiles it yields no text, and
    // labelLine then writes just the label and the tab.
    const auto text = [&](int decimals, double TrialPercentiles::*field) {
        return percentiles ? std::optional(realToText(decimals, (*percentiles).*field))
                           : std::nullopt;
    };
    return {labelLine("P5", text(1, &TrialPercentiles::p5)),
            labelLine("P50", text(1, &TrialPercentiles::p50)),
            labelLine("P95", text(1, &TrialPercentiles::p95)),
            labelLine("P(bursts >= 1)", text(3, &TrialPercentiles::probabilityAtLeastOne))};
}

// A value of 100 stated as +- 10 % has a 95 % half-width of 10, so its standard deviation is 10 /
// 1.96 = 5.1. The absolute value keeps the result from going negative for a negative flow.
double standardDeviation(double value, double percent) {
    return toDouble(std::fabs(static_cast<Extended>(value) * percent / 100 / NormalQuantile95));
}

double excessNightFlowRange(const NightFlowFigures& figures,
                            const StatedUncertainties& uncertainties) {
    // The flows are subtracted from each other, yet their variances add. Half-widths of 3, 4 and 0
    // combine to 5, not 7.
    const Extended variance =
        square(standardDeviation(figures.minimumNightFlow, uncertainties.minimumNightFlowPercent)) +
        square(standardDeviation(figures.nightUse, uncertainties.nightUsePercent)) +
        square(standardDeviation(figures.backgroundLosses, uncertainties.backgroundLossesPercent));
    return toDouble(NormalQuantile95 * std::sqrt(variance));
}

double burstCountRange(double excessRange, double nightPressure, const ZoneConstants& constants) {
    if (nightPressure <= 0 || constants.burstsPerUnit <= 0)
        return 0.0;
    // The pressure correction is relative to 50, so at that night pressure it is 1 and the range
    // is just divided by burstsPerUnit.
    const Extended correction =
        power(static_cast<Extended>(nightPressure) / 50, constants.burstPressureFactor);
    return toDouble(divide(excessRange, correction * constants.burstsPerUnit));
}

double dailyLeakageRange(const NightFlowFigures& figures, const NightDayFactors& factors,
                         const StatedUncertainties& uncertainties) {
    const Extended bursts = factors.bursts;
    // Background losses enter twice, taken out of the bursts and added back with their own factor,
    // so their error counts with the difference of the two factors. With equal factors it cancels
    // out.
    const Extended background = static_cast<Extended>(factors.background) - factors.bursts;
    const Extended variance =
        square(bursts *
               standardDeviation(figures.minimumNightFlow, uncertainties.minimumNightFlowPercent)) +
        square(bursts * standardDeviation(figures.nightUse, uncertainties.nightUsePercent)) +
        square(background *
               standardDeviation(figures.backgroundLosses, uncertainties.backgroundLossesPercent));
    return toDouble(NormalQuantile95 * std::sqrt(variance));
}

RowRanges rowRanges(const ZoneRecord& zone, const ZoneConstants& constants,
                    const std::optional<NightDayFactors>& factors,
                    const StatedUncertainties& uncertainties) {
    const NightFlowFigures figures{zone.measuredMinimumNightFlow, zone.normalNightUse,
                                   zone.backgroundLosses};
    RowRanges ranges;
    ranges.excessNightFlow = excessNightFlowRange(figures, uncertainties);
    // Needs the excess night flow's range from the line before, as the burst count's range is that
    // one rescaled.
    ranges.burstCount =
        burstCountRange(ranges.excessNightFlow, zone.averageZoneNightPressure, constants);
    if (factors)
        ranges.dailyLeakage = dailyLeakageRange(figures, *factors, uncertainties);
    return ranges;
}

std::array<std::string, 3> rowRangeTexts(const ZoneRecord& zone, double dailyLeakage,
                                         const RowRanges& ranges) {
    const auto range = [](const char* name, int decimals, double value, double halfWidth,
                          const char* unit) {
        // Value and half-width share one number of decimals so that they can be read against each
        // other.
        return std::string(name) + ' ' + realToText(decimals, value) + " \u00b1 " +
               realToText(decimals, halfWidth) + unit;
    };
    return {
        range("Excess night flow", 2, zone.excessNightFlow, ranges.excessNightFlow, " m\u00b3/hr"),
        range("Service pipe bursts", 2, zone.equivalentBursts, ranges.burstCount, ""),
        ranges.dailyLeakage
            ? range("Daily leakage", 1, dailyLeakage, *ranges.dailyLeakage, " m\u00b3/day")
            : std::string()};
}

} // namespace nivlaro
