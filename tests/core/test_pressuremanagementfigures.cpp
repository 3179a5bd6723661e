/*
 * Checks the layer that turns typed step test cells and a typed target pressure into displayed
 * texts, notes and chart data. readStepTest parses the rows into points, and stepTestFigures,
 * whatIfFigures and stepTestChart build on such rows. They report bad input differently:
 * stepTestFigures puts the message in its note, stepTestChart in its description, while
 * whatIfFigures throws. The numbers are those of the worked step test, with 4.6 as the normal
 * night use.
 */
#include "analysis/PressureManagementFigures.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nivlaro;
using namespace nivlaro::test;

TEST(StepTestTexts, BlankRowsSkippedBadOnesNamed) {
    // A row counts as blank when both its cells are empty or hold blanks, so the third row typed
    // becomes the second step.
    const StepTestTexts texts = {{"45", "25.0"}, {"", " "}, {"35", "20.6"}};
    const std::vector<StepTestPoint> steps = readStepTest(texts);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].nightPressure, 35);
    EXPECT_EQ(steps[1].minimumNightFlow, 20.6);
    EXPECT_EQ(stepTestFigures(texts, 4.6).exponent, "0.967");
    EXPECT_EQ(stepTestFigures(texts, 4.6).note, "From 2 steps.");
    EXPECT_EQ(stepTestFigures({{"50", "24.6"}, {"40", "20.6"}, {"30", "16"}}, 4.6).exponent,
              "1.104");

    struct Case {
        StepTestTexts texts;
        const char* note;
    };
    // One filled cell is enough to make a row a step, and the other cell is then missed by name.
    // Messages count steps from 1.
    const Case cases[] = {
        {{{"45", "25"}, {"35", ""}}, "Step 2: the minimum night flow is missing."},
        {{{"", "25"}}, "Step 1: the night pressure is missing."},
        {{{"45", "25"}, {"3x", "20"}}, "Step 2: '3x' is not a valid floating point value"},
        {{{"45", "25"}}, "A step test needs at least two steps."},
    };
    for (const Case& c : cases) {
        const StepTestFigures figures = stepTestFigures(c.texts, 4.6);
        // A failed fit leaves the exponent blank, so no stale or partial figure stands beside the
        // message.
        EXPECT_EQ(figures.exponent, "");
        EXPECT_EQ(figures.note, c.note);
    }
    // The way back from points to cells writes the short form: 25.0 becomes "25", not "25.0".
    EXPECT_EQ(stepTestFill({{45, 25}, {35, 20.6}}), (StepTestTexts{{"45", "25"}, {"35", "20.6"}}));
}

TEST(WhatIf, ProjectExponentsOrTheStepTests) {
    Project project = singleZoneProject(workedExampleZone());
    project.extension = profileExtension(WorkedExampleDay);
    // The arguments are the project, the index of the zone, the typed steps and the typed target.
    // With no steps the exponents come from the project, and the note says so.
    WhatIfFigures figures = whatIfFigures(project, 0, {}, "35");
    EXPECT_EQ(figures.predictedNightLeakage, "17.36");
    EXPECT_EQ(figures.dailyLeakageNow, "457.4");
    EXPECT_EQ(figures.dailyLeakageAtTarget, "390.5");
    EXPECT_EQ(figures.dailySaving, "66.9");
    EXPECT_EQ(figures.exponents, "The project's exponents: 1.50 background, 0.50 bursts; "
                                 "pressures: typical pressure profile.");

    // Steps typed, but the project's daily figures use the components: so does the what-if.
    const StepTestTexts steps = {{"45", "25.0"}, {"35", "20.6"}};
    figures = whatIfFigures(project, 0, steps, "35");
    EXPECT_EQ(figures.dailyLeakageNow, "457.4");
    EXPECT_EQ(figures.exponents, "The project's exponents: 1.50 background, 0.50 bursts, as the "
                                 "project chooses over the step test; pressures: typical "
                                 "pressure profile.");

    project.extension.dailyExponents = DailyExponents::StepTest;
    figures = whatIfFigures(project, 0, steps, "35");
    EXPECT_EQ(figures.exponents, "N1 = 0.967 from the step test, on both parts, as the project "
                                 "chooses; pressures: typical pressure profile.");
    // 20.4 x (35/45)^0.967
    EXPECT_EQ(figures.predictedNightLeakage, "16.00");
    // The project still asks for the step test here, but none is typed, so its own exponents stand
    // in and the note tells the user why.
    EXPECT_EQ(whatIfFigures(project, 0, {}, "35").exponents,
              "The project's exponents: 1.50 background, 0.50 bursts; there is no step test; "
              "pressures: typical pressure profile.");

    EXPECT_EQ(messageOf([&] { whatIfFigures(project, 0, {}, "abc"); }),
              "Target night pressure (m): 'abc' is not a valid floating point value");
    EXPECT_EQ(messageOf([&] { whatIfFigures(project, 0, {}, " "); }),
              "Type a target night pressure.");
    EXPECT_EQ(messageOf([&] { whatIfFigures(project, 0, {}, "0"); }),
              "The target night pressure must be above 0 m.");
    // A step test that has been started but cannot be fitted is an error; it does not fall back on
    // the project's exponents as an empty one does.
    EXPECT_EQ(messageOf([&] {
                  whatIfFigures(project, 0, {{"45", "25"}}, "35");
              }),
              "A step test needs at least two steps.");
}

TEST(StepTestChart, StepsTheFittedLineAndTheFurthestStepInWords) {
    // The leakages are 24.6 - 4.6 = 20, 20.6 - 4.6 = 16 and 16 - 4.6 = 11.4; the blank last row
    // adds no dot.
    const StepTestChart chart =
        stepTestChart({{"50", "24.6"}, {"40", "20.6"}, {"30", "16"}, {"", ""}}, 4.6);
    ASSERT_EQ(chart.steps.size(), 3u);
    EXPECT_DOUBLE_EQ(chart.steps[1].lnPressure, std::log(40.0));
    EXPECT_DOUBLE_EQ(chart.steps[1].lnLeakage, std::log(16.0));
    ASSERT_TRUE(chart.lineStart && chart.lineEnd);
    // The line runs from the lowest pressure to the highest, although the steps were typed from
    // the highest down.
    EXPECT_DOUBLE_EQ(chart.lineStart->lnPressure, std::log(30.0));
    EXPECT_DOUBLE_EQ(chart.lineEnd->lnPressure, std::log(50.0));
    EXPECT_NEAR((chart.lineEnd->lnLeakage - chart.lineStart->lnLeakage) /
                    (chart.lineEnd->lnPressure - chart.lineStart->lnPressure),
                1.104, 0.0005);
    EXPECT_EQ(chart.title, "Step test: N1 = 1.104");
    EXPECT_TRUE(chart.description.starts_with(
        "ln(leakage) against ln(pressure), each step a dot, the fitted line through them. Step 1: "
        "50.00 m, leakage 20.00 m\u00b3/hr. Step "
        "2: 40.00 m, leakage 16.00"));
    EXPECT_NE(chart.description.find("Fitted line: N1 = 1.104. Furthest from the line: step "),
              std::string::npos);

    // A step below the night use is listed but not drawn, and gives no line.
    const StepTestChart bad = stepTestChart({{"45", "25"}, {"35", "4"}}, 4.6);
    // 4 - 4.6 = -0.60 has no logarithm, so one dot is left, and the missing line takes the
    // exponent out of the title as well.
    EXPECT_EQ(bad.steps.size(), 1u);
    EXPECT_FALSE(bad.lineStart);
    EXPECT_EQ(bad.title, "Step test");
    EXPECT_NE(bad.description.find("leakage -0.60 m\u00b3/hr, not drawn. No fitted line: Every "
                                   "step needs a minimum night flow above the normal night use."),
              std::string::npos);
    // A missing cell, unlike a leakage below 0, leaves no chart at all, and the description
    // carries the message alone.
    EXPECT_EQ(stepTestChart({{"45", ""}}, 4.6).description,
              "No chart: Step 1: the minimum night flow is missing.");
}
