#pragma once
// The nights of logger data as the import window's table, its copy and its print-out show
// them, and the import's provenance put where the project keeps it.

#include "analysis/AlarmDetector.h"
#include "analysis/LoggerImport.h"
#include "analysis/NightMinimum.h"
#include "model/Project.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nivlaro {

inline constexpr int NightTableColumns = 6;
using NightCells = std::array<std::string, NightTableColumns>;

// "Date", "Min night flow (m3/hr)", "Time", "AZNP (m)", "Readings", "Status".
const NightCells& nightTableHeadings();
// The cells of a `nights` line: the same texts.
NightCells nightTableCells(const NightResult& night);
// The heading line and one line per night, tab-separated (the "Copy data" text).
std::string nightTableText(const std::vector<NightResult>& nights);

// What the alarm would make of each night were the nights imported after the project's rows:
// by night, in table order. A night takes the source row's AZNP when it has none; a night the
// import would skip (no minimum, or a date a row has) is left out of the run, its state None.
std::vector<RowAlarm> nightAlarms(const Project& project, std::size_t sourceRow,
                                  const std::vector<NightResult>& nights, int currentYear);
// "Alarm: burst, 12.300 m3/hr above the expected 8.100 m3/hr, threshold 10.200 m3/hr" (a rise
// likewise), "Alarm: suspect data, ..." or "Alarm: warm-up, ..."; empty for a night the alarm
// passes.
std::string nightAlarmText(const RowAlarm& alarm);
// A night's mark in the table's "Alarm" column: the state's word, and nightAlarmText for its
// tooltip. The warm-up is said once, on its first night by date; the other warm-up nights,
// like the nights passed, have no mark.
struct NightAlarmMark {
    std::string word;
    std::string text;
};
std::vector<NightAlarmMark> nightAlarmMarks(const std::vector<RowAlarm>& alarms);

// "Nights of FILE" (with " and PRESSURE FILE" when there is one).
std::string nightTableTitle(const LoggerData& data);

// What the chart of one night shows: the readings of the night's date (and of the evening
// before for a window across midnight), in hours from midnight starting the date.
struct NightChartPoint {
    double hour = 0.0;
    double flow = 0.0;     // m3/hr; NaN when missing
    double pressure = 0.0; // m; NaN when missing or not read
};
// One metered series of a zone of several, as the chart draws it beside the net flow.
struct NightChartSeries {
    std::string name; // "Inlet east.csv, Flow (m3/h)": the file's name without its folder
    std::vector<std::pair<double, double>> points; // hour, flow as metered (m3/hr; NaN missing)
};
struct NightChartData {
    std::vector<NightChartPoint> points;  // the net flow of several series
    std::vector<NightChartSeries> series; // each series, when there are several
    double firstHour = 0.0;               // the chart's span
    double lastHour = 24.0;
    double windowStart = 0.0; // the night window, hours
    double windowEnd = 6.0;
    std::optional<double> minimumStart; // the minimum hour; none for a weekly figure
    bool hasPressure = false;
    std::string summary; // the chart's text alternative
};
NightChartData nightChartData(const LoggerData& data, const NightResult& night,
                              const NightWindow& window);

// The added rows' origins into the project's extension data (rows[i].logger).
void recordLoggerRows(Project& project, const LoggerImportResult& result);

// "N nights added; M already in the project; K without a minimum" (the zero parts left out).
std::string importSummaryText(const LoggerImportResult& result);

} // namespace nivlaro
