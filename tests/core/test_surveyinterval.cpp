#include "analysis/SurveyInterval.h"

#include "model/DateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace nivlaro;

// The guide's worked example: the excess night flow climbs 0.5 m3/hr a month, the bursts'
// Night-Day Factor is 20 hours, 40 km of mains; a survey costs 5000, water 0.80 a m3.
TEST(SurveyInterval, GuideWorkedExample) {
    const RiseRate rate = riseRate(0.5, 20, 40);
    EXPECT_DOUBLE_EQ(rate.dailyPerYear, 120); // m3/day per year
    EXPECT_DOUBLE_EQ(*rate.perKmPerYear, 3);
    const SurveyEconomics economics = surveyEconomics(rate.dailyPerYear, 5000, 0.8);
    EXPECT_EQ(economics.reason, "");
    EXPECT_NEAR(*economics.intervalMonths, 6.4106, 1e-4);
    EXPECT_NEAR(*economics.yearlyBudget, 9359.49, 1e-2);
    EXPECT_NEAR(*economics.unreportedLeakage, 11699.36, 1e-2);
    // At the optimum a year's surveys cost what the water they leave costs.
    EXPECT_NEAR(*economics.yearlyBudget, *economics.unreportedLeakage * 0.8, 1e-9);
    EXPECT_EQ(moneyText(*economics.yearlyBudget, "GBP"), "9359 GBP");
}

// The short form sqrt(0.789 CI / (CV RR)) in months agrees to the shown decimal.
TEST(SurveyInterval, ShortFormInMonths) {
    const struct {
        double surveyCost, waterCost, rise;
        double months, budget, leakage;
    } cases[] = {
        {2000, 0.5, 10, 17.8, 1351, 2702},
        {1500, 0.3, 36.5, 10.4, 1731, 5771},
        {5000, 0.8, 120, 6.4, 9359, 11699},
    };
    for (const auto& c : cases) {
        const SurveyEconomics e = surveyEconomics(c.rise, c.surveyCost, c.waterCost);
        EXPECT_NEAR(*e.intervalMonths, c.months, 0.05) << c.surveyCost;
        EXPECT_NEAR(std::sqrt(0.789 * c.surveyCost / (c.waterCost * c.rise)), c.months, 0.05);
        EXPECT_NEAR(*e.yearlyBudget, c.budget, 0.5) << c.surveyCost;
        EXPECT_NEAR(*e.unreportedLeakage, c.leakage, 0.5) << c.surveyCost;
    }
}

TEST(SurveyInterval, ReasonsInsteadOfFigures) {
    const std::optional<double> none;
    const struct {
        std::optional<double> rise, surveyCost, waterCost;
        const char* reason;
    } cases[] = {
        {none, 5000, 0.8, "no rise"},
        {0.0, 5000, 0.8, "no rise"},
        {-3.0, 5000, 0.8, "no rise"},
        {-3.0, none, none, "no rise"},
        {10.0, none, 0.8, "survey cost not set"},
        {10.0, 0.0, 0.8, "survey cost not set"},
        {10.0, none, none, "survey cost not set"},
        {10.0, 5000, none, "water cost not set"},
        {10.0, 5000, 0.0, "water cost not set"},
    };
    for (const auto& c : cases) {
        const SurveyEconomics e = surveyEconomics(c.rise, c.surveyCost, c.waterCost);
        EXPECT_EQ(e.reason, c.reason);
        EXPECT_FALSE(e.intervalMonths || e.yearlyBudget || e.unreportedLeakage) << c.reason;
    }
}

TEST(SurveyInterval, RiseRateWithoutMainsAndMoney) {
    EXPECT_FALSE(riseRate(0.5, 20, 0).perKmPerYear);
    EXPECT_DOUBLE_EQ(riseRate(-0.25, 24, 10).dailyPerYear, -72);
    EXPECT_DOUBLE_EQ(dailyValue(2.5, 20, 0.8), 40);
    EXPECT_EQ(moneyText(39.5, ""), "40");
    EXPECT_EQ(moneyText(1234.4, "\u20ac"), "1234 \u20ac");
    EXPECT_DOUBLE_EQ(monthsBetween(encodeDate(2024, 1, 1), encodeDate(2024, 1, 1) + 30.4375 * 3),
                     3);
}
