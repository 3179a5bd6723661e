#pragma once
// The texts of the pressure management dialog: the step test as its grid holds it, N1 as it is
// typed, and the what-if's figures for the current row.

#include "analysis/LabelledText.h"
#include "analysis/PressureManagement.h"
#include "model/Project.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace nivlaro {

// The step grid: (night pressure m, minimum night flow m3/hr) texts, one row a step.
using StepTestTexts = std::vector<std::array<std::string, 2>>;
extern const std::array<const char*, 2> StepTestHeadings;

StepTestTexts stepTestFill(const std::vector<StepTestPoint>& steps);
// Rows left blank are skipped; raises Error for a half-filled row or a text that is not a
// number ("Step 2: ...").
std::vector<StepTestPoint> readStepTest(const StepTestTexts& texts);

// The row the dialog works on, as label / value lines.
std::vector<LabelledText> pressureManagementRowFigures(const ZoneRecord& zone);

// N1 from the grid as it stands: the exponent (3 decimals) or empty, and what it came from or
// why there is none. Never raises.
struct StepTestFigures {
    std::string exponent;
    std::string note;
};
StepTestFigures stepTestFigures(const StepTestTexts& texts, double normalNightUse);

// The step test drawn: ln(leakage) against ln(pressure) of each step, the fitted line and its
// slope N1, and the same in words for a screen reader. Never raises.
struct StepTestChart {
    struct Point {
        double lnPressure;
        double lnLeakage;
    };
    std::vector<Point> steps;       // the steps with a pressure and a leakage above 0
    std::optional<Point> lineStart; // the fitted line over the steps' pressures; none
    std::optional<Point> lineEnd;   // before N1 can be worked out
    std::string title;              // "Step test: N1 = 0.967", or "Step test"
    std::string description;
};
StepTestChart stepTestChart(const StepTestTexts& texts, double normalNightUse);

struct WhatIfFigures {
    std::string predictedNightLeakage; // m3/hr, 2 decimals
    std::string dailyLeakageNow;       // m3/day, 1 decimal; empty where there is none
    std::string dailyLeakageAtTarget;
    std::string dailySaving;
    std::string exponents; // which exponents served, and the source of the pressures
};

// The what-if for the project's zone zoneIndex (results of the last refresh) at the typed
// target night pressure: where the project chose the step test for its daily figures, N1 of a
// grid with steps; otherwise the project's two exponents.
// Raises Error for an empty target or one that is not a number and PressureManagementError as the
// step test or the reduction cannot be worked out.
WhatIfFigures whatIfFigures(const Project& project, std::size_t zoneIndex,
                            const StepTestTexts& stepTexts, const std::string& targetText);

} // namespace nivlaro
