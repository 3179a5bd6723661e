/*
 * Builds the names and descriptions of the two charts from the points given, keeping no state
 * between calls. Figures are written to two decimals and exceedance probabilities as whole
 * percentages; empty input gets a fixed sentence instead.
 */
#include "analysis/ChartSummary.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

namespace nivlaro {

namespace {

std::string Figure(double value) {
    return realToText(2, value);
}

} // namespace

std::string graphChartName(const std::string& title, int page, int pageCount) {
    std::string name = "Night flow graph";
    if (!title.empty())
        name += ": " + title;
    return name + ", page " + std::to_string(page) + " of " + std::to_string(pageCount);
}

std::string graphChartDescription(std::span<const GraphPoint> points) {
    if (points.empty())
        return "No dated zones.";
    std::string text;
    for (const GraphPoint& p : points) {
        if (!text.empty())
            text += ' ';
        text += dateToText(p.x) + ":";
        for (int s = 0; s < GraphSeriesCount; ++s) {
            text += s == 0 ? " " : ", ";
            text += GraphSeriesTitles[static_cast<std::size_t>(s)];
            text += ' ' + Figure(p.own[static_cast<std::size_t>(s)]);
        }
        text += '.';
    }
    return text;
}

std::string exceedanceChartDescription(const std::vector<CurvePoint>& curve) {
    if (curve.empty())
        return "No results: press Start to run the analysis.";
    std::string text = "Probability of Exceedance (%) against Number of Bursts, from " +
                       Figure(curve.front().x) + " to " + Figure(curve.back().x) + ".";
    // Each level takes the first point at or below it and prints that point's own probability:
    // with 93, 60 and 8 %, level 90 gives 60 %, and levels 50 and 10 both give the 8 % point. A
    // level the curve never falls to is left out. This expects the probability to fall along the
    // curve.
    for (const int percent : {90, 50, 10}) {
        for (const CurvePoint& p : curve) {
            if (p.y <= percent) {
                text += " Probability of exceeding " + Figure(p.x) +
                        " bursts: " + realToText(0, p.y) + " %.";
                break;
            }
        }
    }
    return text;
}

} // namespace nivlaro
