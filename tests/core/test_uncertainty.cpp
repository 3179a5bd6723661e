/*
 * Checks the ranges put around leakage figures, both from a sample of simulated burst counts and
 * from stated percentages. The first group sorts counts into percentiles and a probability, by
 * hand-sized samples. The second starts from the worked example zone, which calculateZone() must
 * fill before its figures are read, and carries the excess night flow's range on to the burst
 * count. The daily leakage range takes the night-day factors as well.
 */
#include "analysis/Uncertainty.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

TEST(BurstPercentiles, InterpolatesBetweenSortedCounts) {
    // Sorted: 0.2, 0.8, 1.0, 3.0. Positions 0.15, 1.5 and 2.85.
    const std::vector<double> counts = {3.0, 0.8, 0.2, 1.0};
    // The counts go in unsorted. A percentile lies at p x (n - 1) in the sorted list, between its
    // neighbours: P5 is 0.2 + 0.15 x 0.6 = 0.29, P95 is 1.0 + 0.85 x 2.0 = 2.7.
    const auto p = burstCountPercentiles(counts);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->p5, 0.29, 1e-15);
    EXPECT_NEAR(p->p50, 0.9, 1e-15);
    EXPECT_NEAR(p->p95, 2.7, 1e-15);
    EXPECT_EQ(p->probabilityAtLeastOne, 0.5); // a count of exactly 1 counts
    EXPECT_EQ(percentileLines(p), (std::array<std::string, 4>{"P5\t0.3", "P50\t0.9", "P95\t2.7",
                                                              "P(bursts >= 1)\t0.500"}));

    const std::vector<double> sorted = {0.2, 0.8, 1.0, 3.0};
    // percentileOfSorted() needs its values in ascending order. The comparison is exact, so both
    // ways must take the same steps.
    EXPECT_EQ(percentileOfSorted(sorted, 0.95), p->p95);
}

TEST(BurstPercentiles, LargerSampleAndSingleTrial) {
    std::vector<double> counts;
    for (int i = 100; i >= 0; --i)
        counts.push_back(i / 10.0); // 0.0 .. 10.0, reversed
    // With 101 values P5 falls on position 5 exactly, which is 0.5, with nothing to interpolate.
    // The counts from 1.0 to 10.0 are 91 of them.
    const auto p = burstCountPercentiles(counts);
    EXPECT_NEAR(p->p5, 0.5, 1e-12);
    EXPECT_NEAR(p->p50, 5.0, 1e-12);
    EXPECT_NEAR(p->p95, 9.5, 1e-12);
    EXPECT_NEAR(p->probabilityAtLeastOne, 91.0 / 101.0, 1e-15);

    // A single trial is its own percentile at each level, and 0.4 is below one burst.
    const auto one = burstCountPercentiles({0.4});
    EXPECT_EQ(one->p5, 0.4);
    EXPECT_EQ(one->p95, 0.4);
    EXPECT_EQ(one->probabilityAtLeastOne, 0.0);
}

TEST(BurstPercentiles, NoValidTrialLeavesTheValuesEmpty) {
    EXPECT_FALSE(burstCountPercentiles({}));
    // The labels and tabs stay without a result, so the four lines keep their places.
    EXPECT_EQ(percentileLines(std::nullopt),
              (std::array<std::string, 4>{"P5\t", "P50\t", "P95\t", "P(bursts >= 1)\t"}));
}

TEST(StatedUncertainty, WorkedExampleRanges) {
    ZoneRecord zone = workedExampleZone();
    const ZoneConstants constants;
    calculateZone(zone, constants);
    const NightFlowFigures figures{zone.measuredMinimumNightFlow, zone.normalNightUse,
                                   zone.backgroundLosses};
    const StatedUncertainties defaults;

    const double excessRange = excessNightFlowRange(figures, defaults);
    EXPECT_EQ(realToText(2, zone.excessNightFlow) + " +- " + realToText(2, excessRange),
              "17.20 +- 2.46");
    // The burst count's range keeps the proportion of the flow's: 2.46 / 17.20 x 11.33 = 1.62.
    const double burstRange =
        burstCountRange(excessRange, zone.averageZoneNightPressure, constants);
    EXPECT_EQ(realToText(2, zone.equivalentBursts) + " +- " + realToText(2, burstRange),
              "11.33 +- 1.62");

    const ProjectExtension extension = profileExtension(WorkedExampleDay);
    // The same figures give 42.5 with this day's factors and 44.7 with default ones, so the
    // factors must reach the range too.
    const auto profiled = NightDayFactorModel(1.5, 0.5, &extension).pressureDay(45);
    EXPECT_EQ(realToText(1, dailyLeakageRange(figures, *profiled.factors, defaults)), "42.5");
    EXPECT_EQ(realToText(1, dailyLeakageRange(figures, NightDayFactors{}, defaults)), "44.7");
}

TEST(StatedUncertainty, GuardsAndZeroPercent) {
    ZoneConstants constants;
    // A pressure or a burst constant of 0 gives a range of 0, not an infinite or undefined one.
    EXPECT_EQ(burstCountRange(2.46, 0, constants), 0.0);
    constants.burstsPerUnit = 0;
    EXPECT_EQ(burstCountRange(2.46, 45, constants), 0.0);

    const NightFlowFigures figures{25.0, 4.6, 3.2};
    EXPECT_EQ(excessNightFlowRange(figures, {0, 0, 0}), 0.0);
    // Only M: 5 % of 25 is the whole range.
    EXPECT_NEAR(excessNightFlowRange(figures, {5, 0, 0}), 1.25, 1e-15);
}

TEST(StatedUncertainty, RowRangeTexts) {
    ZoneRecord zone = workedExampleZone();
    const ZoneConstants constants;
    calculateZone(zone, constants);
    const ProjectExtension extension = profileExtension(WorkedExampleDay);
    const auto day = NightDayFactorModel(1.5, 0.5, &extension).pressureDay(45);
    const double daily = dailyLeakage(zone.backgroundLosses, zone.excessNightFlow, *day.factors);
    const StatedUncertainties defaults;
    EXPECT_EQ(rowRangeTexts(zone, daily, rowRanges(zone, constants, day.factors, defaults)),
              (std::array<std::string, 3>{"Excess night flow 17.20 \u00b1 2.46 m\u00b3/hr",
                                          "Service pipe bursts 11.33 \u00b1 1.62",
                                          "Daily leakage 457.4 \u00b1 42.5 m\u00b3/day"}));
    // A row without factors has no daily range.
    const RowRanges ranges = rowRanges(zone, constants, std::nullopt, defaults);
    // No range is something other than a range of 0: its text is empty, whatever daily figure is
    // passed.
    EXPECT_FALSE(ranges.dailyLeakage);
    EXPECT_EQ(rowRangeTexts(zone, 0, ranges)[2], "");
}
