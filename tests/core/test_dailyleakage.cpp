/*
 * Checks how night losses become a day's leakage through night-day factors, which add up each
 * hour's pressure over the night pressure, raised to an exponent. The model is built from one
 * exponent for background losses, one for bursts and an optional profile, and is then asked for
 * the factors of a row's day. Pressures logged on the day come before a typed factor, a typed
 * factor before the profile's sum, and with none of these the night pressure is taken to hold all
 * day. The tests share one calculated zone whose night losses add up to 20.4.
 */
#include "analysis/DailyLeakage.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// Calculated on the first call and then shared. The reference is const, so no test can change the
// figures for another.
const ZoneRecord& workedRow() {
    static const ZoneRecord zone = [] {
        ZoneRecord z = workedExampleZone();
        calculateZone(z, ZoneConstants{});
        return z;
    }();
    return zone;
}

// The day must have factors, since they are dereferenced without a check here. A day without them
// has no daily figure.
double dailyOf(const RowPressureDay& day) {
    return dailyLeakage(workedRow().backgroundLosses, workedRow().excessNightFlow, *day.factors);
}

} // namespace

TEST(DailyLeakage, WorkedExampleWithTypicalProfile) {
    const ProjectExtension extension = profileExtension(WorkedExampleDay);
    const NightDayFactorModel model(1.5, 0.5, &extension);
    const RowPressureDay day = model.pressureDay(45);
    EXPECT_EQ(day.source, PressureSource::TypicalProfile);
    ASSERT_TRUE(day.factors);
    EXPECT_EQ(realToText(3, day.factors->background), "20.568");
    EXPECT_EQ(realToText(3, day.factors->bursts), "22.766");
    // Background losses and excess flow each take their own factor, so the result lies between
    // 20.4 x 20.568 = 419.6 and 20.4 x 22.766 = 464.4.
    EXPECT_EQ(realToText(1, dailyOf(day)), "457.4");
    EXPECT_EQ(realToText(2, day.averagePressure), "40.55");
    // The one-power form agrees with the hour-by-hour sum.
    EXPECT_NEAR(day.factors->background,
                static_cast<double>(nightDayFactor(WorkedExampleDay, 45, 1.5)), 1e-12);
    // Asking for a single exponent must agree with the factor pressureDay gives for the same
    // exponent.
    EXPECT_NEAR(*model.factorFor(1.5, 45), day.factors->background, 1e-12);
}

// Dividing each hour by the night pressure of 45 and handing the model the same 45 again brings
// back the original pressures, so a profile of ratios and a day of logged pressures must end in
// the same factors and average.
TEST(DailyLeakage, RatiosAndLoggerPressuresGiveTheSameFactors) {
    const ProjectExtension ratioProfile =
        profileExtension(ratios(WorkedExampleDay, 45), ProfileKind::RatiosToNightPressure);
    const RowPressureDay fromRatios = NightDayFactorModel(1.5, 0.5, &ratioProfile).pressureDay(45);
    const RowPressureDay fromLogger =
        NightDayFactorModel(1.5, 0.5, nullptr).pressureDay(45, {WorkedExampleDay});
    EXPECT_EQ(fromLogger.source, PressureSource::LoggerPressures);
    for (const RowPressureDay* day : {&fromRatios, &fromLogger}) {
        ASSERT_TRUE(day->factors);
        EXPECT_NEAR(day->factors->background, 20.567942, 1e-6);
        EXPECT_NEAR(day->factors->bursts, 22.765961, 1e-6);
        EXPECT_NEAR(day->averagePressure, 40.545833, 1e-6);
    }
}

TEST(DailyLeakage, FlatProfileIsTwentyFourTimesTheNight) {
    HourlyValues flat;
    flat.fill(45);
    const ProjectExtension extension = profileExtension(flat);
    const RowPressureDay profiled = NightDayFactorModel(1.5, 0.5, &extension).pressureDay(45);
    // Each hour contributes (45/45) to the exponent, which is exactly 1 whatever the exponent, so
    // the sum can be compared without a tolerance.
    EXPECT_EQ(profiled.factors->background, 24.0);
    EXPECT_EQ(profiled.factors->bursts, 24.0);

    const RowPressureDay assumed = NightDayFactorModel(1.5, 0.5, nullptr).pressureDay(45);
    EXPECT_EQ(assumed.source, PressureSource::AssumedFlat);
    EXPECT_EQ(pressureSourceText(assumed.source), "flat profile (assumed)");
    EXPECT_EQ(assumed.averagePressure, 45.0);
    // 24 x 20.4 = 489.6, the most direct check of the zone's night losses.
    EXPECT_EQ(realToText(1, dailyOf(assumed)), "489.6");
    EXPECT_NEAR(dailyOf(assumed), 24 * (workedRow().backgroundLosses + workedRow().excessNightFlow),
                1e-12);
}

TEST(DailyLeakage, TypedFactorReplacesTheProfileSumButNotLoggerPressures) {
    ProjectExtension extension = profileExtension(WorkedExampleDay);
    // One typed value stands for both exponents, so background and bursts get the same factor.
    extension.typedNightDayFactor = 21.0;
    const NightDayFactorModel model(1.5, 0.5, &extension);
    const RowPressureDay typed = model.pressureDay(45);
    EXPECT_EQ(typed.source, PressureSource::TypedFactor);
    EXPECT_EQ(typed.factors->background, 21.0);
    EXPECT_EQ(typed.factors->bursts, 21.0);
    EXPECT_EQ(realToText(2, typed.averagePressure), "40.55"); // still the profile's
    EXPECT_EQ(realToText(1, dailyOf(typed)), "428.4");        // 20.4 x 21
    // The exponent here is neither of the model's two, and the typed factor is still returned
    // unchanged.
    EXPECT_EQ(*model.factorFor(0.967, 45), 21.0);

    // A logged day flat at 45 gives 24, which cannot be mistaken for the typed 21 or the profile's
    // 20.568.
    HourlyValues logged;
    logged.fill(45);
    const RowPressureDay logger = model.pressureDay(45, {logged});
    EXPECT_EQ(logger.source, PressureSource::LoggerPressures);
    EXPECT_EQ(logger.factors->background, 24.0);
}

// A new project's row has no night pressure; pressures then give no factor, ratios still do.
TEST(DailyLeakage, NoNightPressure) {
    const ProjectExtension pressures = profileExtension(WorkedExampleDay);
    // The hours would have to be divided by a night pressure of zero, so the factors are left
    // empty instead of infinite.
    EXPECT_FALSE(NightDayFactorModel(1.5, 0.5, &pressures).pressureDay(0).factors);
    EXPECT_FALSE(NightDayFactorModel(1.5, 0.5, nullptr).pressureDay(0, {WorkedExampleDay}).factors);
    EXPECT_FALSE(NightDayFactorModel(1.5, 0.5, &pressures).factorFor(1.5, 0));

    const ProjectExtension ratioProfile =
        profileExtension(ratios(WorkedExampleDay, 45), ProfileKind::RatiosToNightPressure);
    // Ratios are already relative to the night pressure, so no division is needed. The average
    // pressure is scaled by the night pressure and therefore becomes 0.
    const RowPressureDay day = NightDayFactorModel(1.5, 0.5, &ratioProfile).pressureDay(0);
    ASSERT_TRUE(day.factors);
    EXPECT_EQ(day.averagePressure, 0.0);
}

TEST(DailyLeakage, NegativePressureWithFractionalExponentIsAnInvalidOperation) {
    HourlyValues pressures = WorkedExampleDay;
    pressures[3] = -1;
    const ProjectExtension extension = profileExtension(pressures);
    // A negative number has no real power of 1.5. The error comes while the model is being built,
    // before a night pressure is given.
    EXPECT_EQ(messageOf([&] { NightDayFactorModel(1.5, 0.5, &extension); }),
              "Invalid floating point operation");
}

TEST(DailyLeakage, ADayOfTwentyThreeOrTwentyFiveClockHoursSumsTheHoursItHas) {
    // Spring: 01:00-02:00 never shows; autumn: it shows twice.
    std::vector<int> spring = {0};
    // Hours 0 and 2 to 23, which makes 23 values.
    for (int hour = 2; hour < 24; ++hour)
        spring.push_back(hour);
    // Hour 1 is listed twice, which makes 25 values.
    std::vector<int> autumn = {0, 1};
    for (int hour = 1; hour < 24; ++hour)
        autumn.push_back(hour);
    // The share of one hour in the factor at a night pressure of 45.
    const auto term = [](double pressure, double exponent) {
        return std::pow(pressure / 45, exponent);
    };
    const double hourOne = WorkedExampleDay[1];
    const ProjectExtension profile = profileExtension(WorkedExampleDay);
    const ProjectExtension ratioProfile =
        profileExtension(ratios(WorkedExampleDay, 45), ProfileKind::RatiosToNightPressure);
    const NightDayFactorModel profiled(1.5, 0.5, &profile);
    const NightDayFactorModel byRatios(1.5, 0.5, &ratioProfile);
    // With neither profile nor logged pressures, each listed hour counts as 1, so the factor is 23
    // in spring and 25 in autumn.
    const NightDayFactorModel alone(1.5, 0.5, nullptr);
    const double full = static_cast<double>(nightDayFactor(WorkedExampleDay, 45, 1.5));
    // The expected sum is the full day's less hour 1's share in spring, and plus that share once
    // more in autumn.
    for (const auto& [hours, sign] : {std::pair{&spring, -1.0}, std::pair{&autumn, 1.0}}) {
        SCOPED_TRACE(hours->size());
        const double expected = full + sign * term(hourOne, 1.5);
        // Logger pressures of that day: one a clock hour it has.
        std::vector<double> logged;
        // Looked up by clock hour and not by position, so autumn takes hour 1's pressure twice and
        // spring skips it.
        for (const int hour : *hours)
            logged.push_back(WorkedExampleDay[static_cast<std::size_t>(hour)]);
        const RowPressureDay fromLogger = alone.pressureDay(45, {logged, *hours});
        EXPECT_NEAR(fromLogger.factors->background, expected, 1e-9);
        // The 24-value profile filled by clock hour, as pressures or as ratios.
        for (const NightDayFactorModel* model : {&profiled, &byRatios}) {
            // Empty pressures with a list of hours tell the model to use its profile for just
            // those hours.
            const RowPressureDay day = model->pressureDay(45, {{}, *hours});
            EXPECT_EQ(day.source, PressureSource::TypicalProfile);
            EXPECT_NEAR(day.factors->background, expected, 1e-9);
            EXPECT_NEAR(day.factors->bursts, static_cast<double>(nightDayFactor(logged, 45, 0.5)),
                        1e-9);
            EXPECT_NEAR(*model->factorFor(1.5, 45, {{}, *hours}), expected, 1e-9);
            EXPECT_NEAR(day.averagePressure, fromLogger.averagePressure, 1e-9);
        }
        // Without any profile the night pressure holds for each hour the day has.
        EXPECT_EQ(alone.pressureDay(45, {{}, *hours}).factors->background,
                  static_cast<double>(hours->size()));
    }
}

// Unlike a negative value in a profile, which throws, a bad logged hour only leaves the factors
// empty. The source still says logger pressures, so the model does not quietly fall back to the
// flat assumption.
TEST(DailyLeakage, ALoggedHourAtOrBelowZeroGivesNoDailyFiguresRatherThanAFailure) {
    for (const double low : {0.0, -3.5}) {
        std::vector<double> day(WorkedExampleDay.begin(), WorkedExampleDay.end());
        // One such hour among 24 is enough to leave the whole day without factors.
        day[3] = low;
        const NightDayFactorModel model(1.5, 0.5, nullptr);
        const RowPressureDay row = model.pressureDay(45, {day});
        EXPECT_EQ(row.source, PressureSource::LoggerPressures);
        EXPECT_FALSE(row.factors);
        EXPECT_FALSE(model.factorFor(1.5, 45, {day}));
    }
}
