/*
 * Checks the texts that state how uncertain a zone's leakage figures are, from two sources: ranges
 * worked out from stated percentages on the project, and percentiles of the counts and leakages
 * gathered by simulated trials. The summary takes its labels and values from an optional trial
 * result, and the print lines join that summary with the stated ranges. The last test runs the
 * real engine to tie its mean to the counts it keeps.
 */
#include "analysis/SensitivitySummary.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// Drops the labels but keeps the order, so one comparison covers all the figures and the labels
// are checked on their own.
std::vector<std::string> values(const std::vector<LabelledText>& figures) {
    std::vector<std::string> texts;
    texts.reserve(figures.size());
    for (const LabelledText& figure : figures)
        texts.push_back(figure.value);
    return texts;
}

} // namespace

TEST(StatedRanges, WorkedExampleWithProfileAndFlat) {
    Project project = singleZoneProject(workedExampleZone());
    project.extension = profileExtension(WorkedExampleDay);
    std::vector<LabelledText> ranges = statedRanges(project);
    EXPECT_EQ(values(ranges), (std::vector<std::string>{"17.20 \u00b1 2.46", "11.33 \u00b1 1.62",
                                                        "457.4 \u00b1 42.5"}));
    EXPECT_EQ(ranges[2].label, "Daily leakage (m\u00b3/day), typical pressure profile");
    EXPECT_EQ(statedRangesHeading(project), "95 % range (\u00b1 5 % night flow, "
                                            "\u00b1 50 % background, \u00b1 30 % night use)");

    // A default extension has no typical profile, so only the daily leakage changes, in value and
    // in label.
    project.extension = ProjectExtension{};
    ranges = statedRanges(project);
    EXPECT_EQ(ranges[2].value, "489.6 \u00b1 44.7");
    EXPECT_EQ(ranges[2].label, "Daily leakage (m\u00b3/day), flat profile (assumed)");

    // Stated percentages scale the ranges; no current zone, no ranges.
    project.extension.uncertainties = StatedUncertainties{0, 0, 0};
    // With all percentages at zero each half-width is zero, yet it keeps the decimals of its
    // figure: two for the first two, one for the leakage.
    EXPECT_EQ(
        values(statedRanges(project)),
        (std::vector<std::string>{"17.20 \u00b1 0.00", "11.33 \u00b1 0.00", "489.6 \u00b1 0.0"}));
    project.currentZone.reset();
    EXPECT_TRUE(statedRanges(project).empty());
}

TEST(SensitivitySummary, PercentilesAndTrialLeakage) {
    // Without a result the labels are still there and the values are empty.
    EXPECT_EQ(sensitivitySummary(std::nullopt).percentiles[3].label, "P(bursts >= 1)");
    EXPECT_EQ(sensitivitySummary(std::nullopt).percentiles[0].value, "");

    SensitivityResult result;
    // Percentiles interpolate at rank p * (n - 1): P95 of five counts is at 3.8, so 3 + 0.8 * 1 =
    // 3.8. Four of the five counts reach 1, hence 0.800.
    result.burstCounts = {4, 0.5, 2, 3, 1}; // sorted 0.5 1 2 3 4
    SensitivitySummary summary = sensitivitySummary(result);
    EXPECT_EQ(summary.percentiles[0].value, "0.6"); // 0.5 + 0.2 * 0.5
    EXPECT_EQ(summary.percentiles[1].value, "2.0");
    EXPECT_EQ(summary.percentiles[2].value, "3.8");
    EXPECT_EQ(summary.percentiles[3].value, "0.800");
    EXPECT_FALSE(summary.dailyLeakage);

    // Given unsorted. With three values P5 is at rank 0.1, so 400 + 0.1 * 50 = 405, and P95 is at
    // 1.9, so 450 + 0.9 * 50 = 495.
    result.dailyLeakages = {500, 400, 450};
    summary = sensitivitySummary(result);
    ASSERT_TRUE(summary.dailyLeakage);
    EXPECT_EQ(summary.dailyLeakage.value().value, "405.0 / 450.0 / 495.0");

    // The stated line uses the second and third range only; the first range and the labels E, B
    // and D don't appear.
    const std::vector<std::string> lines = sensitivityPrintLines(
        summary,
        {{"E", "17.20 \u00b1 2.46"}, {"B", "11.33 \u00b1 1.62"}, {"D", "457.4 \u00b1 42.5"}});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "BURSTS P5 / P50 / P95 : 0.6 / 2.0 / 3.8", "P(BURSTS >= 1) : 0.800",
                         "DAILY LEAKAGE P5 / P50 / P95 : 405.0 / 450.0 / 495.0 m\u00b3/day",
                         "STATED 95 % : 11.33 \u00b1 1.62 BURSTS, 457.4 \u00b1 42.5 m\u00b3/day"}));
}

TEST(SensitivitySummary, RunKeepsEveryValidTrialsCount) {
    Project project = singleZoneProject(workedExampleZone());
    ParamTable table;
    labelParamTable(table);
    fillParamTable(table, project);
    // A fixed seed makes the trials repeatable.
    RandomGenerator random(7);
    SensitivityEngine engine(table, random);
    const SensitivityResult result = engine.runTrials(project.zones[0].equivalentBursts);
    ASSERT_EQ(result.burstCounts.size(), static_cast<std::size_t>(result.valid));
    double sum = 0;
    for (const double count : result.burstCounts)
        sum += count;
    // Compared as text with one decimal, the form in which the engine gives its mean.
    EXPECT_EQ(realToText(1, sum / result.valid), result.mean.value());
}
