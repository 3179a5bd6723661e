/*
 * Turns the nights found in logger data into table cells and tab-separated text, alarm marks, the
 * figures of a day's chart, and the record and summary of an import. The table is cut from the
 * line nightLineText gives for a night, so cell order follows that line. Alarms are judged by
 * adding the nights to the project's own run of nights; the results line up by index with the
 * nights passed in, and nightAlarmMarks keeps that order when it words them through
 * nightAlarmText. Nothing is kept between calls, and only recordLoggerRows changes the project.
 */
#include "analysis/NightTable.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <set>

namespace nivlaro {

// The order must match the tab-separated fields of nightLineText, since nightTableCells fills its
// cells by position.
const NightCells& nightTableHeadings() {
    static const NightCells headings = {
        "Date", "Min night flow (m3/hr)", "Time", "AZNP (m)", "Readings", "Status"};
    return headings;
}

NightCells nightTableCells(const NightResult& night) {
    const std::string line = nightLineText(night);
    NightCells cells;
    std::size_t from = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The last cell looks for no tab and takes the rest of the line, so no text is dropped.
        const std::size_t tab = i + 1 < cells.size() ? line.find('\t', from) : std::string::npos;
        cells[i] = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
        // When the fields run out, from rests at the line's end, where substr still gives an empty
        // cell; one further would throw.
        from = tab == std::string::npos ? line.size() : tab + 1;
    }
    return cells;
}

std::string nightTableText(const std::vector<NightResult>& nights) {
    const auto join = [](const NightCells& cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i)
            line += (i > 0 ? "\t" : "") + cells[i];
        return line + "\n";
    };
    std::string text = join(nightTableHeadings());
    for (const NightResult& night : nights)
        text += join(nightTableCells(night));
    return text;
}

// Gives one alarm for each night, in the order of nights, with zoneIndex as the index into nights
// rather than a project row. Nights without a minimum, or whose date is already in the run, are
// not judged and keep the default state.
std::vector<RowAlarm> nightAlarms(const Project& project, std::size_t sourceRow,
                                  const std::vector<NightResult>& nights, int currentYear) {
    std::vector<AlarmNight> run = alarmNights(project, currentYear);
    // Entries of run below this index are the project's own nights; those from it on are table
    // nights.
    const std::size_t imported = run.size();
    std::set<double> taken;
    for (const AlarmNight& row : run)
        if (row.date)
            taken.insert(*row.date);
    // Stands in for a night without its own pressure; 0 when sourceRow is not a row of the
    // project.
    const double sourcePressure =
        sourceRow < project.zones.size() ? project.zones[sourceRow].averageZoneNightPressure : 0.0;
    std::vector<std::size_t> nightOfRun; // the table night of each night added to the run
    for (std::size_t i = 0; i < nights.size(); ++i) {
        const NightResult& night = nights[i];
        const double date = std::floor(night.date);
        // The minimum is tested first, so a night without one does not claim its date. A failed
        // insert means the project, or an earlier table night, already holds that date.
        if (!night.minimumNightFlow || !taken.insert(date).second)
            continue;
        AlarmNight& added = run.emplace_back();
        added.date = date;
        // As the row will hold it: rounded to 3 decimals.
        added.minimumNightFlow = textToReal(realToText(3, *night.minimumNightFlow));
        added.pressure =
            night.nightPressure ? textToReal(realToText(3, *night.nightPressure)) : sourcePressure;
        added.burstFlow = burstEquivalentFlow(added.pressure, project.constants);
        added.suspect = night.dataFaults != 0;
        // With 10 project nights and the second of three table nights skipped, this holds 0 and 2,
        // so an alarm at run index 11 belongs to table night 2.
        nightOfRun.push_back(i);
    }
    // Filled beforehand so that nights left out of the run still carry their index and date.
    std::vector<RowAlarm> byNight(nights.size());
    for (std::size_t i = 0; i < nights.size(); ++i) {
        byNight[i].zoneIndex = i;
        byNight[i].date = std::floor(nights[i].date);
    }
    for (RowAlarm& alarm : detectAlarms(run, alarmSettings(project.extension)))
        if (alarm.zoneIndex >= imported) {
            const std::size_t night = nightOfRun[alarm.zoneIndex - imported];
            alarm.zoneIndex = night;
            byNight[night] = alarm;
        }
    return byNight;
}

std::string nightAlarmText(const RowAlarm& alarm) {
    if (alarm.state == AlarmState::None)
        return {};
    std::string text = "Alarm: " + std::string(alarmStateWord(alarm.state));
    if (alarm.state == AlarmState::SuspectData)
        return text + ", not judged: the night's readings failed a check";
    if (alarm.state == AlarmState::WarmUp)
        return text + ", no night is judged until the alarm has learnt the zone's level";
    // Both values are needed for the sentence; either may be absent, as may the threshold below.
    if (alarm.rise && alarm.expected)
        text += ", " + realToText(3, *alarm.rise) + " m3/hr above the expected " +
                realToText(3, *alarm.expected) + " m3/hr";
    if (alarm.threshold)
        text += ", threshold " + realToText(3, *alarm.threshold) + " m3/hr";
    return text;
}

// Gives one mark for each alarm at the same index. Warm-up nights stay blank except the earliest
// by date, so a long warm-up is announced once even when the nights are not in date order.
std::vector<NightAlarmMark> nightAlarmMarks(const std::vector<RowAlarm>& alarms) {
    std::vector<NightAlarmMark> marks(alarms.size());
    std::optional<std::size_t> firstWarmUp;
    for (std::size_t i = 0; i < alarms.size(); ++i) {
        if (alarms[i].state == AlarmState::WarmUp) {
            if (!firstWarmUp || alarms[i].date < alarms[*firstWarmUp].date)
                firstWarmUp = i;
            continue;
        }
        marks[i] = {std::string(alarmStateWord(alarms[i].state)), nightAlarmText(alarms[i])};
    }
    if (firstWarmUp)
        marks[*firstWarmUp] = {std::string(alarmStateWord(AlarmState::WarmUp)),
                               nightAlarmText(alarms[*firstWarmUp])};
    return marks;
}

std::string nightTableTitle(const LoggerData& data) {
    std::string title = "Nights of " + data.flowFile;
    if (!data.pressureFile.empty())
        title += " and " + data.pressureFile;
    return title;
}

namespace {

// Minutes from midnight as "hh:mm": 90 gives "01:30", and 1440 wraps to "00:00".
std::string hourText(int minutes) {
    const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return two(minutes / 60 % 24) + ":" + two(minutes % 60);
}

} // namespace

// Places everything in clock hours from midnight of the night's date, the evening before being
// negative: a 22:00-06:00 window runs from -2 to 6, and the chart then starts at -2 instead of 0.
// It ends at 24, exclusive.
NightChartData nightChartData(const LoggerData& data, const NightResult& night,
                              const NightWindow& window) {
    constexpr std::int64_t SecondsPerDay = 86400;
    const auto day = static_cast<std::int64_t>(std::floor(night.date - encodeDate(1970, 1, 1)));
    const std::int64_t dayStart = day * SecondsPerDay;
    NightChartData chart;
    const bool acrossMidnight = window.startMinute > window.endMinute;
    chart.windowStart = window.startMinute / 60.0 - (acrossMidnight ? 24.0 : 0.0);
    chart.windowEnd = window.endMinute / 60.0;
    chart.firstHour = std::min(0.0, chart.windowStart);
    chart.hasPressure = data.hasPressure();
    // A weekly figure is a percentile over several nights and has no single hour to show.
    if (night.hasMinimum() && !night.weekly)
        chart.minimumStart = static_cast<double>(night.timeOfMinimum - dayStart) / 3600.0;

    // Starting at opposite infinities leaves high below low until a value is seen, which the
    // summary tests to leave out a range without readings.
    double lowFlow = std::numeric_limits<double>::infinity(), highFlow = -lowFlow;
    double lowPressure = lowFlow, highPressure = -lowFlow;
    const auto from = static_cast<std::int64_t>(chart.firstHour * 3600) + dayStart;
    // Clock and real time differ by less than a day either way.
    auto reading =
        std::lower_bound(data.readings.begin(), data.readings.end(), from - SecondsPerDay,
                         [](const LoggerReading& r, std::int64_t t) { return r.realTime < t; });
    // The search and this bound go by real time, in which the readings must be sorted, and reach a
    // day too far at both ends; the clock time test below then picks the chart's readings exactly.
    for (; reading != data.readings.end() && reading->realTime < dayStart + 2 * SecondsPerDay;
         ++reading) {
        const std::int64_t clock = reading->clockTime();
        if (clock < from || clock >= dayStart + SecondsPerDay)
            continue;
        // Readings lacking a flow or pressure are kept as points too, but do not count towards the
        // ranges.
        chart.points.push_back(
            {static_cast<double>(clock - dayStart) / 3600.0, reading->flow, reading->pressure});
        if (reading->hasFlow()) {
            lowFlow = std::min(lowFlow, reading->flow);
            highFlow = std::max(highFlow, reading->flow);
        }
        if (reading->hasPressure()) {
            lowPressure = std::min(lowPressure, reading->pressure);
            highPressure = std::max(highPressure, reading->pressure);
        }
    }

    // A single series gets no line of its own; with several, each is drawn beside the net flow.
    if (data.series.size() > 1)
        for (std::size_t s = 0; s < data.series.size(); ++s) {
            const LoggerSeries& source = data.series[s].source;
            NightChartSeries line;
            // Keeps only the file name after the last slash, or the whole text when there is none.
            const std::size_t slash = source.file.find_last_of('/');
            line.name =
                std::string(source.direction == FlowDirection::Inlet ? "Inlet " : "Outlet ") +
                source.file.substr(slash == std::string::npos ? 0 : slash + 1) + ", " +
                source.column;
            for (const LoggerReading& r : data.seriesReadings(s))
                if (const std::int64_t clock = r.clockTime();
                    clock >= from && clock < dayStart + SecondsPerDay)
                    line.points.emplace_back(static_cast<double>(clock - dayStart) / 3600.0,
                                             r.flow);
            chart.series.push_back(std::move(line));
        }

    // Written last because it quotes the ranges and the counts of points and series gathered
    // above.
    std::string& text = chart.summary;
    text = (night.weekly ? "Week ending " : "Night of ") + dateToText(night.date) + ": ";
    if (night.minimumNightFlow) {
        text += "minimum night flow " + realToText(3, *night.minimumNightFlow) + " m3/hr";
        if (!night.weekly)
            text += " in the hour from " + minimumTimeText(night);
        if (night.nightPressure)
            text += ", AZNP " + realToText(2, *night.nightPressure) + " m";
    } else {
        text += "no complete hour";
    }
    text += "; night window " + hourText(window.startMinute) + "-" + hourText(window.endMinute);
    if (highFlow >= lowFlow)
        text += "; flow over the day from " + realToText(3, lowFlow) + " to " +
                realToText(3, highFlow) + " m3/hr";
    if (highPressure >= lowPressure)
        text += ", pressure from " + realToText(2, lowPressure) + " to " +
                realToText(2, highPressure) + " m";
    text += "; " + std::to_string(chart.points.size()) + " readings shown";
    if (!chart.series.empty())
        text += " of the net flow of " + std::to_string(chart.series.size()) + " series";
    text += ".";
    return chart;
}

// Expects the row indexes as they stand in the project now, so call it before rows are moved or
// removed. The extension's rows grow to reach an index, and an earlier logger record there is
// replaced.
void recordLoggerRows(Project& project, const LoggerImportResult& result) {
    for (const auto& [row, provenance] : result.addedRows) {
        if (project.extension.rows.size() <= row)
            project.extension.rows.resize(row + 1);
        project.extension.rows[row].logger = provenance;
    }
}

// The added count is given even when it is 0, the skipped ones only above 0, as in "3 nights
// added; 1 already in the project". That test also keeps a negative count from reaching the
// unsigned cast.
std::string importSummaryText(const LoggerImportResult& result) {
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text = count(result.addedRows.size(), "night added", "nights added");
    if (result.skippedExisting > 0)
        text += "; " + count(static_cast<std::size_t>(result.skippedExisting),
                             "already in the project", "already in the project");
    if (result.skippedWithoutFlow > 0)
        text += "; " + count(static_cast<std::size_t>(result.skippedWithoutFlow),
                             "without a minimum night flow", "without a minimum night flow");
    return text;
}

} // namespace nivlaro
