/*
 * Works out how widely seven consecutive logged nights spread around one row's minimum night flow,
 * and words the result for display. loggedSpread takes the row's date, gathers one flow for each
 * of the seven dates ending there and gives up unless all are present; linearPercentile then turns
 * those flows into P10 and P90. A date text that doesn't parse rules its row out instead of
 * raising.
 */
#include "analysis/LoggedSpread.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace nivlaro {

namespace {

std::optional<double> dayOf(const std::string& text) {
    try {
        return std::floor(textToDate(text));
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

// A row imported night by night: a weekly figure has no time of the minimum.
bool loggedNight(const Project& project, std::size_t row) {
    if (row >= project.extension.rows.size() || row >= project.zones.size())
        return false;
    const auto& logger = project.extension.rows[row].logger;
    return logger && !logger->timeOfMinimum.empty();
}

} // namespace

double linearPercentile(std::vector<double> values, double fraction) {
    if (values.empty())
        throw Error("No values for a percentile");
    std::sort(values.begin(), values.end());
    // Seven values at fraction 0.1 give position 0.6: the smallest value plus 0.6 of the step to
    // the next. At fraction 1 the position is the last index, so above is held there too.
    const double position = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] +
           (position - static_cast<double>(below)) * (values[above] - values[below]);
}

std::optional<LoggedSpread> loggedSpread(const Project& project, std::size_t row) {
    if (!loggedNight(project, row))
        return std::nullopt;
    const auto last = dayOf(project.zones[row].measureDate);
    if (!last)
        return std::nullopt;
    std::map<double, double> flowOfDate; // the first logged row of each date
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        if (!loggedNight(project, i))
            continue;
        const auto date = dayOf(project.zones[i].measureDate);
        // For D = 100 the dates 94 to 100 pass, as 93 > 93 fails. emplace keeps the flow already
        // stored, so a later row of the same date changes nothing.
        if (date && *date <= *last && *date > *last - SpreadNights)
            flowOfDate.emplace(*date, project.zones[i].measuredMinimumNightFlow);
    }
    // The keys are whole days within a span of seven, so seven entries mean that no date is
    // missing.
    if (flowOfDate.size() < static_cast<std::size_t>(SpreadNights))
        return std::nullopt;
    std::vector<double> flows;
    flows.reserve(flowOfDate.size());
    for (const auto& [date, flow] : flowOfDate)
        flows.push_back(flow);
    const double value = project.zones[row].measuredMinimumNightFlow;
    LoggedSpread spread;
    spread.p10 = linearPercentile(flows, 0.1);
    spread.p90 = linearPercentile(flows, 0.9);
    // The row's own value can lie outside P10 to P90, so the range is widened to hold it: flows 10
    // to 16 in steps of 1 give P10 = 10.6, and a row at 10 gets low = 10.
    spread.low = std::min(spread.p10, value);
    spread.high = std::max(spread.p90, value);
    return spread;
}

std::string spreadUsedText(const std::optional<LoggedSpread>& spread) {
    if (!spread)
        return "Measured Min NF: Min and Max 20 % either side of the row's value";
    return "Measured Min NF: Min and Max from the 7 logged nights ending on this row (P10 " +
           realToText(3, spread->p10) + ", P90 " + realToText(3, spread->p90) + " m3/hr)";
}

} // namespace nivlaro
