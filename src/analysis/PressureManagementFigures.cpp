/*
 * Turns the typed step grid and target pressure into the texts and chart points of the pressure
 * management dialog. The grid goes through readStepTest each time, so the exponent, the chart and
 * the what-if share one set of rules for blank and half-filled rows. The exponent and the chart
 * catch its errors and show them as a note or description, while the what-if lets them reach its
 * caller. Nothing is kept between calls: each works from the texts and project it is given.
 */
#include "analysis/PressureManagementFigures.h"

#include "analysis/LeakageConstants.h"
#include "analysis/LeakageIndicators.h"
#include "analysis/Sensitivity.h"
#include "model/Error.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>

namespace nivlaro {

namespace {

// True for an empty text as well as for one of spaces alone. A tab is not a space here, so such a
// cell counts as filled and goes on to readCell.
bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

std::string optionalText(int decimals, const std::optional<double>& value) {
    return value ? realToText(decimals, *value) : std::string();
}

} // namespace

const std::array<const char*, 2> StepTestHeadings = {"AZNP (m)", "Minimum night flow (m\u00b3/hr)"};

StepTestTexts stepTestFill(const std::vector<StepTestPoint>& steps) {
    StepTestTexts texts;
    for (const StepTestPoint& step : steps)
        texts.push_back({constantText(step.nightPressure), constantText(step.minimumNightFlow)});
    return texts;
}

std::vector<StepTestPoint> readStepTest(const StepTestTexts& texts) {
    std::vector<StepTestPoint> steps;
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const auto& cells = texts[row];
        if (blank(cells[0]) && blank(cells[1]))
            continue;
        // Numbered by grid row, with the skipped blank rows counted: if row 1 is blank and row 2
        // is half filled, the message says "Step 2", where the user sees it.
        const std::string step = "Step " + std::to_string(row + 1);
        for (int c = 0; c < 2; ++c)
            if (blank(cells[c]))
                throw Error(step + ": the " + (c == 0 ? "night pressure" : "minimum night flow") +
                            " is missing.");
        try {
            // A braced list is evaluated left to right, so when both cells are unreadable the
            // message is about the pressure.
            steps.push_back({readCell(cells[0]), readCell(cells[1])});
        } catch (const Error& e) {
            throw Error(step + ": " + e.what());
        }
    }
    return steps;
}

std::vector<LabelledText> pressureManagementRowFigures(const ZoneRecord& zone) {
    // The same sum that pressureReduction scales when one exponent serves both parts.
    const double night = zone.backgroundLosses + zone.excessNightFlow;
    return {{"Reference", zone.reference},
            {"Night pressure AZNP (m)", realToText(2, zone.averageZoneNightPressure)},
            {"Normal night use (m\u00b3/hr)", realToText(2, zone.normalNightUse)},
            {"Night leakage (m\u00b3/hr)", realToText(2, night)}};
}

StepTestFigures stepTestFigures(const StepTestTexts& texts, double normalNightUse) {
    StepTestFigures figures;
    try {
        const std::vector<StepTestPoint> steps = readStepTest(texts);
        // An exception leaves the exponent empty, since the assignment is never reached.
        // PressureManagementError derives from Error, so the one handler turns both a bad cell and
        // a failed fit into the note.
        figures.exponent = realToText(3, leakageExponent(steps, normalNightUse));
        figures.note = "From " + std::to_string(steps.size()) + " steps" +
                       (steps.size() > 2 ? " (least-squares slope)." : ".");
    } catch (const Error& e) {
        figures.note = e.what();
    }
    return figures;
}

StepTestChart stepTestChart(const StepTestTexts& texts, double normalNightUse) {
    StepTestChart chart;
    chart.title = "Step test";
    std::vector<StepTestPoint> steps;
    try {
        steps = readStepTest(texts);
    } catch (const Error& e) {
        // A grid that cannot be read gives no points at all, not even those of its good rows.
        chart.description = std::string("No chart: ") + e.what();
        return chart;
    }
    std::string text =
        "ln(leakage) against ln(pressure), each step a dot, the fitted line through them.";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double leakage = steps[i].minimumNightFlow - normalNightUse;
        text += " Step " + std::to_string(i + 1) + ": " + realToText(2, steps[i].nightPressure) +
                " m, leakage " + realToText(2, leakage) + " m\u00b3/hr";
        // The logarithms need both values above 0. A step that fails is still named in the
        // description, so the words account for each step although the drawing does not.
        if (steps[i].nightPressure > 0 && leakage > 0) {
            chart.steps.push_back({std::log(steps[i].nightPressure), std::log(leakage)});
            text += ".";
        } else {
            text += ", not drawn.";
        }
    }
    try {
        // Must come before chart.steps[0] is read: it raises unless there are at least two steps,
        // each with a pressure and a leakage above 0. Past it no step was left out above, so
        // indexes in chart.steps match those in steps.
        const double slope = leakageExponent(steps, normalNightUse);
        double meanX = 0, meanY = 0, lowX = chart.steps[0].lnPressure, highX = lowX;
        for (const StepTestChart::Point& p : chart.steps) {
            meanX += p.lnPressure;
            meanY += p.lnLeakage;
            lowX = std::min(lowX, p.lnPressure);
            highX = std::max(highX, p.lnPressure);
        }
        meanX /= static_cast<double>(chart.steps.size());
        meanY /= static_cast<double>(chart.steps.size());
        // A least-squares line passes through the point of the means, so that point and the slope
        // fix it. With means (3, 1) and slope 2, x = 3.5 gives 1 + 2 * 0.5 = 2.
        const auto at = [&](double x) { return meanY + slope * (x - meanX); };
        // The line ends at the lowest and highest pressures tested, so it suggests nothing beyond
        // them.
        chart.lineStart = StepTestChart::Point{lowX, at(lowX)};
        chart.lineEnd = StepTestChart::Point{highX, at(highX)};
        chart.title = "Step test: N1 = " + realToText(3, slope);
        text += " Fitted line: N1 = " + realToText(3, slope) + ".";
        // A line through two steps meets both, so a distance from it tells something only from
        // three steps on.
        if (chart.steps.size() > 2) {
            // Where a bad step shows: the step furthest from the line.
            std::size_t furthest = 0;
            // Below any distance, so the first step is taken even when it lies exactly on the
            // line. The strict comparison keeps the earlier of two equal distances.
            double departure = -1;
            for (std::size_t i = 0; i < chart.steps.size(); ++i) {
                const double off =
                    std::abs(chart.steps[i].lnLeakage - at(chart.steps[i].lnPressure));
                if (off > departure) {
                    departure = off;
                    furthest = i;
                }
            }
            text += " Furthest from the line: step " + std::to_string(furthest + 1) + ", by " +
                    realToText(3, departure) + " in ln(leakage).";
        }
    } catch (const PressureManagementError& e) {
        // The points gathered above stay in the chart; only the line is missing, and the title
        // remains the plain "Step test".
        text += std::string(" No fitted line: ") + e.what();
    }
    chart.description = text;
    return chart;
}

WhatIfFigures whatIfFigures(const Project& project, std::size_t zoneIndex,
                            const StepTestTexts& stepTexts, const std::string& targetText) {
    // at() raises std::out_of_range for an index past the last zone, which is not one of the
    // dialog's Error messages.
    const ZoneRecord& zone = project.zones.at(zoneIndex);
    double target = 0;
    if (blank(targetText))
        throw Error("Type a target night pressure.");
    try {
        target = readCell(targetText);
    } catch (const Error& e) {
        throw Error(std::string("Target night pressure (m): ") + e.what());
    }
    // Read whichever exponents the project chooses, so a half-filled row stops the what-if even
    // when the step test would not be used.
    const std::vector<StepTestPoint> steps = readStepTest(stepTexts);
    PressureReductionInputs inputs{zone.backgroundLosses, zone.excessNightFlow,
                                   zone.averageZoneNightPressure, target, std::nullopt};
    WhatIfFigures figures;
    const LeakageCalculator calculator(project, &project.extension);
    // The project's one choice of daily exponents, as the zone table and the report use it.
    if (calculator.stepTestChosen() && !steps.empty()) {
        // A grid with steps that cannot be fitted, a single step for instance, raises here; it
        // does not fall back to the project's exponents.
        inputs.stepTestExponent = leakageExponent(steps, zone.normalNightUse);
        figures.exponents = "N1 = " + realToText(3, *inputs.stepTestExponent) +
                            " from the step test, on both parts, as the project chooses";
    } else {
        figures.exponents = "The project's exponents: " +
                            realToText(2, project.constants.backgroundPressureFactor) +
                            " background, " + realToText(2, project.constants.burstPressureFactor) +
                            " bursts";
        if (!steps.empty())
            figures.exponents += ", as the project chooses over the step test";
        else if (calculator.stepTestChosen())
            figures.exponents += "; there is no step test";
    }
    // The same logged day goes to the reduction and to the pressureDay call after it, so the
    // source named in the text is the one the figures rest on.
    const LoggedDay pressures = loggedDay(&project.extension, zoneIndex);
    const PressureReduction reduction =
        pressureReduction(inputs, calculator.factorModel(), pressures);
    const RowPressureDay day =
        calculator.factorModel().pressureDay(zone.averageZoneNightPressure, pressures);
    figures.exponents += "; pressures: " + std::string(pressureSourceText(day.source)) + ".";
    figures.predictedNightLeakage = realToText(2, reduction.predictedNightLeakage);
    // A figure that could not be worked out becomes an empty text, which keeps it apart from a
    // true "0.0".
    figures.dailyLeakageNow = optionalText(1, reduction.dailyLeakageNow);
    figures.dailyLeakageAtTarget = optionalText(1, reduction.dailyLeakageAtTarget);
    figures.dailySaving = optionalText(1, reduction.dailySaving);
    return figures;
}

} // namespace nivlaro
