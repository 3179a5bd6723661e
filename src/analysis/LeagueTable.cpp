/*
 * Condenses a project into the figures of its latest row, a trend, an alarm state and a survey
 * recommendation, then formats them as table fields or delimited lines. summariseProject leads: it
 * parses the dates, picks the row with latestRow, collects indicators and alarms, fits the trend
 * with rateOfRise and lets surveySummary derive the survey figures from what is already in the
 * summary. Values that cannot be worked out stay empty optionals and are shown as empty text, or
 * as a reason for the survey interval. Headings and fields are parallel arrays matched by
 * position.
 */
#include "analysis/LeagueTable.h"

#include "model/ShownText.h"

#include "analysis/LeakageIndicators.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>

namespace nivlaro {

std::optional<double> rowDate(std::string_view text, int currentYear) {
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return std::nullopt; // the common case of no date, without an exception
    try {
        return textToDate(text, currentYear);
    } catch (const ConvertError&) {
        return std::nullopt; // not a date: the row has none
    }
}

// Picks the row with the greatest date; >= lets the later row win a tie, so dates 5, 9, 9 give
// index 2. If no row has a date, the last row stands in, so a result does not imply a known date.
std::optional<std::size_t> latestRow(const std::vector<std::optional<double>>& dates) {
    if (dates.empty())
        return std::nullopt;
    std::optional<std::size_t> latest;
    double latestDate = 0;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const std::optional<double> date = dates[i];
        if (date && (!latest || *date >= latestDate)) {
            latest = i;
            latestDate = *date;
        }
    }
    return latest ? latest : dates.size() - 1;
}

// Slope of a least-squares line through the excess night flows, scaled from days to months. Days
// -20, -10, 0 with flows 1, 2, 3 have means -10 and 2, sxx 200 and sxy 20: a rise of 0.1 per day,
// then multiplied by DaysPerMonth.
std::optional<double> rateOfRise(const std::vector<std::optional<double>>& dates,
                                 const std::vector<double>& excessNightFlows, double latestDate,
                                 const std::vector<bool>& leftOut) {
    // Days are counted from the latest date, which keeps the sums small and exact.
    std::vector<std::pair<Extended, Extended>> points;
    for (std::size_t i = 0; i < dates.size() && i < excessNightFlows.size(); ++i) {
        // A shorter or empty leftOut is allowed: rows beyond its end are kept.
        if (i < leftOut.size() && leftOut[i])
            continue;
        const std::optional<double> date = dates[i];
        // The window is open at its old end and closed at the latest date: a row exactly
        // TrendWindowDays old is out.
        if (date && *date > latestDate - TrendWindowDays && *date <= latestDate)
            points.emplace_back(static_cast<Extended>(*date) - latestDate, excessNightFlows[i]);
    }
    // Two points would fit a line perfectly whatever the noise, so at least three are required.
    if (points.size() < 3)
        return std::nullopt;
    Extended meanX = 0, meanY = 0;
    for (const auto& [x, y] : points) {
        meanX += x;
        meanY += y;
    }
    meanX /= static_cast<Extended>(points.size());
    meanY /= static_cast<Extended>(points.size());
    Extended sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sxx += (x - meanX) * (x - meanX);
        sxy += (x - meanX) * (y - meanY);
    }
    // When the points share one date, sxx is 0 and the slope is undefined. The negated test also
    // catches NaN.
    if (!(sxx > 0))
        return std::nullopt;
    return toDouble(sxy / sxx * DaysPerMonth);
}

std::string alarmText(double limit) {
    return "Alarm: minimum night flow above " + realToText(2, limit) + " m\u00b3/hr";
}

ProjectSummary summariseProject(const Project& project, std::string fileName,
                                const ProjectExtension* extension, int currentYear) {
    ProjectSummary summary;
    summary.zoneName = project.constants.zoneName;
    summary.fileName = std::move(fileName);
    const std::vector<ZoneRecord>& zones = project.zones;
    summary.rowCount = zones.size();

    // Both lists keep one element per zone, undated rows included, so that a row index means the
    // same in dates, excess, inBurst and zones.
    std::vector<std::optional<double>> dates;
    std::vector<double> excess;
    dates.reserve(zones.size());
    excess.reserve(zones.size());
    for (const ZoneRecord& zone : zones) {
        dates.push_back(rowDate(zone.measureDate, currentYear));
        excess.push_back(zone.excessNightFlow);
    }
    summary.latestRow = latestRow(dates);
    // Happens when the project has no zones; the summary then carries just its names and a row
    // count of 0.
    if (!summary.latestRow)
        return summary;
    const std::size_t latest = *summary.latestRow;
    const ZoneRecord& zone = zones[latest];
    // The text is kept as typed even when it did not parse, in which case latestDate is empty.
    summary.latestDateText = zone.measureDate;
    summary.latestDate = dates[latest];
    summary.minimumNightFlow = zone.measuredMinimumNightFlow;
    summary.excessNightFlow = zone.excessNightFlow;
    summary.bursts = zone.equivalentBursts;

    const RowIndicators indicators = LeakageCalculator(project, extension).rowIndicators(latest);
    summary.dailyLeakage = indicators.dailyLeakage;
    summary.perConnection = indicators.perConnection;
    summary.infrastructureIndex = indicators.infrastructureIndex;
    summary.indicativeNote = indicators.indicativeNote;

    const std::vector<RowAlarm> alarms = alarmsByRow(detectAlarms(project, currentYear));
    // Rows in a burst are kept out of the trend, since the extra flow of a burst would tilt the
    // slope meant to show gradual rise.
    std::vector<bool> inBurst(zones.size(), false);
    for (const RowAlarm& row : alarms)
        if (row.zoneIndex < inBurst.size())
            inBurst[row.zoneIndex] = row.state == AlarmState::Burst;
    // The window is counted back from the latest date, so without one there is no trend.
    if (summary.latestDate)
        summary.rateOfRise = rateOfRise(dates, excess, *summary.latestDate, inBurst);
    if (latest < alarms.size()) {
        summary.alarmState = alarms[latest].state;
        summary.riseBursts = alarms[latest].riseBursts;
    }
    summary.alarm = summary.alarmState == AlarmState::Burst;
    // Comes last because it reads the rate of rise, the latest date and the alarm flag set above.
    surveySummary(summary, project.extension, zone, indicators.pressureDay);
    return summary;
}

// Works as a chain in which a missing link empties what depends on it: the pressure-day factor and
// the rate of rise give the rise rate, and surveyEconomics takes its daily figure, with the two
// costs, to find the interval. The value of the excess needs the factor and the water cost but no
// trend.
void surveySummary(ProjectSummary& summary, const ProjectExtension& extension,
                   const ZoneRecord& latest, const RowPressureDay& pressureDay) {
    summary.currency = extension.currency.value_or(std::string());
    const std::optional<double> factor =
        pressureDay.factors ? std::optional(pressureDay.factors->bursts) : std::nullopt;
    if (factor && extension.waterCost)
        summary.excessValue = dailyValue(latest.excessNightFlow, *factor, *extension.waterCost);
    if (factor && summary.rateOfRise)
        summary.riseRate = riseRate(*summary.rateOfRise, *factor, latest.mainsLength);
    summary.survey = surveyEconomics(
        summary.riseRate ? std::optional(summary.riseRate->dailyPerYear) : std::nullopt,
        extension.surveyCost, extension.waterCost);
    // A survey recorded after the latest row would give a negative count, so it is held at 0.
    if (extension.lastSurvey && summary.latestDate)
        summary.monthsSinceSurvey =
            std::max(0.0, monthsBetween(*extension.lastSurvey, *summary.latestDate));
    // Never surveyed counts as the interval passed.
    const bool intervalPassed = summary.survey.intervalMonths &&
                                (!summary.monthsSinceSurvey ||
                                 *summary.monthsSinceSurvey >= *summary.survey.intervalMonths);
    // An open burst makes a survey due whatever the interval says. Otherwise a known interval is
    // needed: with 14 months, 15 since the last survey is due and 13 is not.
    summary.surveyDue = summary.alarm || intervalPassed;
    // The burst is named first, even if the interval has passed as well.
    if (summary.alarm)
        summary.surveyDueReason = "A burst is open";
    else if (intervalPassed)
        summary.surveyDueReason = summary.monthsSinceSurvey
                                      ? "The economic survey interval has passed"
                                      : "An interval is known and no survey is recorded";
}

namespace {

std::string optionalText(int decimals, const std::optional<double>& value) {
    return value ? realToText(decimals, *value) : std::string();
}

// Quoting applies to the CSV form alone; tab-separated fields are written as they are.
template <std::size_t N>
std::string joined(const std::array<std::string, N>& fields, SummaryFormat format) {
    std::string line;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0)
            line += format == SummaryFormat::Csv ? ',' : '\t';
        line += format == SummaryFormat::Csv ? csvField(fields[i]) : fields[i];
    }
    return line;
}

} // namespace

// Quotes a field just where a comma, quote or line break would split it, and doubles the quotes
// inside: a"b,c becomes "a""b,c".
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string summaryStateText(AlarmState state) {
    // Only what sends a crew: a suspect night or the warm-up says nothing here.
    return state == AlarmState::Burst || state == AlarmState::Rise
               ? std::string(alarmStateWord(state))
               : std::string();
}

// A rise gets an explicit plus, such as "+1.25", so that it stands out from a fall.
std::string rateOfRiseText(double rate) {
    const std::string text = realToText(2, rate);
    return rate > 0 ? "+" + text : text;
}

// The order here must match summaryFields, and code that addresses columns by number depends on it
// too, so a new column has to go into both at the same place.
const std::array<std::string, SummaryColumns>& summaryHeadings() {
    static const std::array<std::string, SummaryColumns> headings = {
        "Zone",
        "File",
        "Rows",
        "Latest date",
        "Min. night flow (m\u00b3/hr)",
        "Excess night flow (m\u00b3/hr)",
        "Bursts",
        "Daily leakage (m\u00b3/day)",
        "Leakage (l/conn/day)",
        "ILI",
        "Trend (m\u00b3/hr/month)",
        "Alarm",
        "State",
        "Rise (bursts)",
        "Value per day",
        "Rise rate (m\u00b3/day/year)",
        "Rise rate (m\u00b3/km/day/year)",
        "Survey interval (months)",
        "Survey budget per year",
        "Unreported leakage (m\u00b3/year)",
        "Months since survey",
        "Survey due"};
    return headings;
}

// When there is no survey interval, its column carries the reason instead, so a reader of that
// column must expect words as well as numbers.
std::array<std::string, SummaryColumns> summaryFields(const ProjectSummary& summary) {
    return {summary.zoneName,
            summary.fileName,
            std::to_string(summary.rowCount),
            summary.latestDateText,
            optionalText(2, summary.minimumNightFlow),
            optionalText(2, summary.excessNightFlow),
            optionalText(1, summary.bursts),
            optionalText(1, summary.dailyLeakage),
            optionalText(0, summary.perConnection),
            optionalText(1, summary.infrastructureIndex),
            summary.rateOfRise ? rateOfRiseText(*summary.rateOfRise) : std::string(),
            summary.alarm ? "ALARM" : "",
            summaryStateText(summary.alarmState),
            optionalText(1, summary.riseBursts),
            summary.excessValue ? moneyText(*summary.excessValue, summary.currency) : "",
            summary.riseRate ? realToText(1, summary.riseRate->dailyPerYear) : "",
            summary.riseRate ? optionalText(2, summary.riseRate->perKmPerYear) : "",
            summary.survey.intervalMonths ? realToText(1, *summary.survey.intervalMonths)
                                          : summary.survey.reason,
            summary.survey.yearlyBudget ? moneyText(*summary.survey.yearlyBudget, summary.currency)
                                        : "",
            optionalText(0, summary.survey.unreportedLeakage),
            optionalText(1, summary.monthsSinceSurvey),
            summary.surveyDue ? SurveyDueText : ""};
}

std::string summaryHeader(SummaryFormat format) {
    return joined(summaryHeadings(), format);
}

std::string summaryLine(const ProjectSummary& summary, SummaryFormat format) {
    auto fields = summaryFields(summary);
    // The names are free text, so they pass through printableName before being joined into a line.
    // This works on the local copy; summaryFields itself returns them unchanged.
    for (const std::size_t name : {std::size_t{0}, std::size_t{1}}) // the zone and the file
        fields[name] = printableName(fields[name]);
    return joined(fields, format);
}

} // namespace nivlaro
