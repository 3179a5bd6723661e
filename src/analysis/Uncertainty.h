#pragma once
// How sure the figures are: percentiles of the sensitivity run's burst counts, and 95 % ranges
// from the uncertainties the user states for the measured and estimated flows.

#include "analysis/DailyLeakage.h"
#include "model/Project.h"
#include "model/ProjectExtension.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

struct TrialPercentiles {
    double p5 = 0.0;
    double p50 = 0.0;
    double p95 = 0.0;
    double probabilityAtLeastOne = 0.0; // share of the trials with a count >= 1
};

// The value at position p * (N - 1) of the sorted values, interpolated linearly between the
// two values around it; sorted must not be empty.
double percentileOfSorted(const std::vector<double>& sorted, double p);

// Over the valid trials' burst counts; none when there are none.
std::optional<TrialPercentiles> burstCountPercentiles(std::vector<double> counts);

// "P5", "P50", "P95" (1 decimal) and "P(bursts >= 1)" (3 decimals), each label, a tab and the
// value; the values are empty when no trial was valid.
std::array<std::string, 4> percentileLines(const std::optional<TrialPercentiles>& percentiles);

// The three flows the stated uncertainties apply to, m3/hr.
struct NightFlowFigures {
    double minimumNightFlow = 0.0;
    double nightUse = 0.0;
    double backgroundLosses = 0.0;
};

// A 95 % range is this many standard deviations either side.
inline constexpr Extended NormalQuantile95 = 1.96L;

// The standard deviation of a value stated as +- percent at 95 % confidence.
double standardDeviation(double value, double percent);

// Half-widths of the 95 % ranges (+- 1.96 sigma), each part's errors taken as independent.
// Excess night flow E = M - U - B, m3/hr.
double excessNightFlowRange(const NightFlowFigures& figures,
                            const StatedUncertainties& uncertainties);
// The burst count's range follows from the excess night flow's as the count does; 0 where the
// count is 0 by its guard (night pressure or unit burst flow not positive).
double burstCountRange(double excessRange, double nightPressure, const ZoneConstants& constants);
// Daily leakage = M NDF_e - U NDF_e + B (NDF_b - NDF_e), m3/day.
double dailyLeakageRange(const NightFlowFigures& figures, const NightDayFactors& factors,
                         const StatedUncertainties& uncertainties);

// The 95 % ranges of one calculated row.
struct RowRanges {
    double excessNightFlow = 0.0;       // m3/hr
    double burstCount = 0.0;            // equivalent service pipe bursts
    std::optional<double> dailyLeakage; // m3/day; none where the row has no factors
};
RowRanges rowRanges(const ZoneRecord& zone, const ZoneConstants& constants,
                    const std::optional<NightDayFactors>& factors,
                    const StatedUncertainties& uncertainties);

// "Excess night flow 17.20 ± 2.46 m³/hr", "Service pipe bursts 11.33 ± 1.62" and
// "Daily leakage 457.4 ± 42.5 m³/day" (empty where there is no daily leakage).
std::array<std::string, 3> rowRangeTexts(const ZoneRecord& zone, double dailyLeakage,
                                         const RowRanges& ranges);

} // namespace nivlaro
