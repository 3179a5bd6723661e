/*
 * Checks two linked calculations: the fit of one leakage exponent to the steps of a step test, and
 * the leakage predicted when a zone's night pressure is lowered. leakageExponent takes the normal
 * night use off each step's flow and gives the slope of ln(leakage) against ln(pressure).
 * pressureReduction scales the night leakage from the present pressure to the target, with the
 * model's two exponents or, when it is set, with the fitted one in their place. The figures belong
 * together: flow 25.0 less night use 4.6 is the leakage 20.4 that workedInputs splits into 3.2018
 * and 17.1982.
 */
#include "analysis/PressureManagement.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

TEST(StepTest, TwoSteps) {
    const double n1 = leakageExponent({{45, 25.0}, {35, 20.6}}, 4.6);
    EXPECT_EQ(realToText(3, n1), "0.967");
    // With two points the fitted line passes through both, so the slope is ln(1.275) / ln(1.2857)
    // = 0.2429 / 0.2513 = 0.967.
    EXPECT_NEAR(n1, std::log(20.4 / 16.0) / std::log(45.0 / 35.0), 1e-12);
    // The order of the steps does not matter.
    EXPECT_NEAR(leakageExponent({{35, 20.6}, {45, 25.0}}, 4.6), n1, 1e-15);
}

TEST(StepTest, ThreeStepsTakeTheLeastSquaresSlope) {
    // Leakage 20, 16 and 11.4 at 50, 40 and 30 m: no single power law, slope 1.10409.
    EXPECT_NEAR(leakageExponent({{50, 24.6}, {40, 20.6}, {30, 16.0}}, 4.6), 1.1040875, 1e-7);
    // Points on an exact power law give its exponent.
    std::vector<StepTestPoint> steps;
    // With the night use 2.0 taken off, 0.3 x p^0.8 remains; the factor 0.3 moves the line but not
    // its slope.
    for (const double p : {30.0, 37.0, 45.0, 52.0})
        steps.push_back({p, 2.0 + 0.3 * std::pow(p, 0.8)});
    EXPECT_NEAR(leakageExponent(steps, 2.0), 0.8, 1e-12);
}

TEST(StepTest, InvalidSteps) {
    struct Case {
        std::vector<StepTestPoint> steps;
        const char* message;
    };
    // A leakage of 4.6 - 4.6 = 0 has no logarithm, and equal pressures would leave the slope
    // dividing by 0.
    const Case cases[] = {
        {{}, "A step test needs at least two steps."},
        {{{45, 25}}, "A step test needs at least two steps."},
        {{{45, 25}, {0, 20}}, "Every step needs a night pressure above 0 m."},
        {{{45, 25}, {35, 4.6}},
         "Every step needs a minimum night flow above the normal night use."},
        {{{45, 25}, {45, 20}}, "The steps need at least two different night pressures."},
    };
    for (const Case& c : cases) {
        try {
            leakageExponent(c.steps, 4.6);
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const PressureManagementError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

namespace {

PressureReductionInputs workedInputs(double target) {
    return {3.2018, 17.1982, 45, target, std::nullopt};
}

} // namespace

TEST(PressureReduction, ProjectExponentsOnTheirParts) {
    const ProjectExtension extension = profileExtension(WorkedExampleDay);
    const NightDayFactorModel model(1.5, 0.5, &extension);
    const PressureReduction result = pressureReduction(workedInputs(35), model, {});
    // 3.2018 x (35/45)^1.5 + 17.1982 x (35/45)^0.5 = 2.196 + 15.167 = 17.364.
    EXPECT_NEAR(result.predictedNightLeakage, 17.363615, 1e-6);
    EXPECT_EQ(realToText(1, *result.dailyLeakageNow), "457.4");
    EXPECT_NEAR(*result.dailyLeakageAtTarget, 390.472033, 1e-5);
    EXPECT_NEAR(*result.dailySaving, 66.915955, 1e-5);

    // With the target at the present pressure the ratio is 1, and the saving must be exactly 0,
    // not just close to it.
    const PressureReduction unchanged = pressureReduction(workedInputs(45), model, {});
    EXPECT_EQ(*unchanged.dailySaving, 0.0);
}

TEST(PressureReduction, StepTestExponentOnBoth) {
    const ProjectExtension extension = profileExtension(WorkedExampleDay);
    const NightDayFactorModel model(1.5, 0.5, &extension);
    PressureReductionInputs inputs = workedInputs(35);
    inputs.stepTestExponent = leakageExponent({{45, 25.0}, {35, 20.6}}, 4.6);
    const PressureReduction result = pressureReduction(inputs, model, {});
    // At the step's own lower pressure the prediction is that step's leakage.
    EXPECT_NEAR(result.predictedNightLeakage, 16.0, 1e-9);
    // The figure for now changes too, from 457.4, because the fitted exponent also enters the
    // daily leakage. The saving is 442.634 x (1 - 16 / 20.4) = 95.470.
    EXPECT_NEAR(*result.dailyLeakageNow, 442.633958, 1e-5);
    EXPECT_NEAR(*result.dailySaving, 95.470069, 1e-5);
}

TEST(PressureReduction, InvalidPressures) {
    const NightDayFactorModel model(1.5, 0.5, nullptr);
    PressureReductionInputs inputs = workedInputs(0);
    EXPECT_EQ(messageOf([&] { pressureReduction(inputs, model, {}); }),
              "The target night pressure must be above 0 m.");
    // Fresh inputs put the target right again, so the night pressure is the one bad value left.
    inputs = workedInputs(35);
    inputs.nightPressure = 0;
    EXPECT_EQ(messageOf([&] { pressureReduction(inputs, model, {}); }),
              "The row needs a night pressure above 0 m.");
}
