#pragma once
// One line of the league table of many projects: the latest row's figures, the rate of rise of
// the excess night flow, the alarm, where the survey crews are due, and the line's texts.

#include "analysis/AlarmDetector.h"
#include "analysis/DailyLeakage.h"
#include "analysis/SurveyInterval.h"
#include "model/Project.h"
#include "model/ProjectExtension.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nivlaro {

inline constexpr double TrendWindowDays = 365.0;
inline constexpr double DaysPerMonth = 30.4375;

// The day number of a row's date text, or none where it is not a valid date.
std::optional<double> rowDate(std::string_view text, int currentYear);

// The row with the greatest valid date, the last of equal ones; without any valid date the
// last row; none for no rows.
std::optional<std::size_t> latestRow(const std::vector<std::optional<double>>& dates);

// The least-squares slope of the excess night flow against the date over the rows dated after
// latestDate - 365 days up to it, in m3/hr per month; none with fewer than three such rows
// (or when they all share one date). Rows marked in leftOut (those in a burst: the slope is
// that of the leakage between repairs) are not counted.
std::optional<double> rateOfRise(const std::vector<std::optional<double>>& dates,
                                 const std::vector<double>& excessNightFlows, double latestDate,
                                 const std::vector<bool>& leftOut = {});

// What a flagged row says: "Alarm: minimum night flow above 12.34 m³/hr".
std::string alarmText(double limit);

struct ProjectSummary {
    std::string zoneName;
    std::string fileName;
    std::size_t rowCount = 0;
    std::optional<std::size_t> latestRow;
    std::string latestDateText;       // the latest row's date as it stands in the row
    std::optional<double> latestDate; // its day number, where valid
    std::optional<double> minimumNightFlow;
    std::optional<double> excessNightFlow;
    std::optional<double> bursts;
    std::optional<double> dailyLeakage;  // m3/day
    std::optional<double> perConnection; // l/connection/day
    std::optional<double> infrastructureIndex;
    std::string indicativeNote;       // why the ILI is only indicative; empty otherwise
    std::optional<double> rateOfRise; // m3/hr per month, between repairs
    bool alarm = false;
    // Where to send the crews: the latest row's alarm state and rise, the value of its excess
    // night flow, and the survey interval from the rate of rise and the project's costs.
    AlarmState alarmState = AlarmState::None;
    std::optional<double> riseBursts;
    std::optional<double> excessValue; // per day, in the project's currency
    std::optional<RiseRate> riseRate;
    SurveyEconomics survey;
    std::optional<double> monthsSinceSurvey; // to the latest row's date
    bool surveyDue = false;
    std::string surveyDueReason; // why it is due: "a burst is open", ...; empty when not due
    std::string currency;
};

// project must be recalculated; extension (the leakage data) may be null; the alarm and the
// survey figures use the project's own. currentYear settles two-digit years.
ProjectSummary summariseProject(const Project& project, std::string fileName,
                                const ProjectExtension* extension, int currentYear);

// The survey part of a summary whose latest row, date and rate of rise are set.
void surveySummary(ProjectSummary& summary, const ProjectExtension& extension,
                   const ZoneRecord& latest, const RowPressureDay& pressureDay);

enum class SummaryFormat { TabSeparated, Csv };

inline constexpr std::size_t SummaryColumns = 22;
// The column headings and a project's fields as shown, empty where there is none.
const std::array<std::string, SummaryColumns>& summaryHeadings();
std::array<std::string, SummaryColumns> summaryFields(const ProjectSummary& summary);
// The shown decimals of each column holding a number; -1 for a text column. A sum of money is
// followed by its currency; the survey interval may be a reason ("no rise").
inline constexpr std::array<int, SummaryColumns> SummaryDecimals = {
    -1, -1, 0, -1, 2, 2, 1, 1, 0, 1, 2, -1, -1, 1, 0, 1, 2, 1, 0, 0, 1, -1};
inline constexpr std::size_t LatestDateColumn = 3;
inline constexpr std::size_t ValueColumn = 14; // the table's default order: the largest first
inline constexpr const char* SurveyDueText = "survey due";

// Lines without their line end; CSV lines end in CR LF, tab-separated ones as the output does.
std::string summaryHeader(SummaryFormat format);
std::string summaryLine(const ProjectSummary& summary, SummaryFormat format);
// A field quoted as RFC 4180 needs it: where it holds a comma, a double quote, CR or LF.
std::string csvField(std::string_view text);
// "burst" or "rise" for those states, empty for the others.
std::string summaryStateText(AlarmState state);
// The rate of rise with its sign, 2 decimals ("+0.25", "-0.10").
std::string rateOfRiseText(double rate);

} // namespace nivlaro
