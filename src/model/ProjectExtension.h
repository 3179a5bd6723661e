#pragma once
// What a project holds beyond the ".nfa" fields. The ".nfa" format is fixed and positional, so
// this lives in the extension file beside the project (NAME.nfa.json).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

inline constexpr int HoursPerDay = 24;
using HourlyValues = std::array<double, HoursPerDay>;

// One metered flow series of a zone: the zone's flow is its inlets less its outlets.
enum class FlowDirection { Inlet, Outlet };
struct LoggerSeries {
    std::string file;   // the logger file as the user named it
    std::string column; // header text or column number from 1; empty: the file's first flow column
    std::string unit;   // the unit's text as the options name it; empty: the file's own
    FlowDirection direction = FlowDirection::Inlet;
};

// Where a row imported from logger data came from.
struct LoggerProvenance {
    std::string flowFile;      // the logger file as the user named it
    std::string pressureFile;  // empty when flow and pressure came in one file
    std::string timeOfMinimum; // "hh:mm", empty for a weekly figure
    int readingsCounted = 0;   // readings found in the night window
    // m, one a clock hour of the night's date as the day really has them: 23, 24 or 25;
    // empty when not logged
    std::vector<double> hourlyPressures;
    // The clock hours of that day in order where the clock changed (0, 2, 3, ... in spring;
    // 0, 1, 1, 2, ... in autumn); empty for 00-23 once each.
    std::vector<int> clockHours;
    std::string dataCheck;            // empty when the night passed, else "stuck, spikes" etc.
    std::vector<LoggerSeries> series; // the flow series summed into the night's flow
};

struct StepTestPoint {
    double nightPressure = 0.0;    // AZNP at the step, m
    double minimumNightFlow = 0.0; // m3/hr
};

// A row's own data beyond the ".nfa"; rows are matched by reference and date.
struct RowExtension {
    std::optional<LoggerProvenance> logger;
    std::vector<StepTestPoint> stepTest;
    std::string unknownKeys; // a JSON object of keys this version does not read, kept as read
    bool empty() const { return !logger && stepTest.empty() && unknownKeys.empty(); }
};

enum class ProfileKind { Pressures, RatiosToNightPressure };
struct PressureProfile {
    ProfileKind kind = ProfileKind::Pressures;
    HourlyValues values{};
};

// Uncertainties at 95 % confidence, in per cent of the value.
struct StatedUncertainties {
    double minimumNightFlowPercent = 5.0;
    double backgroundLossesPercent = 50.0;
    double nightUsePercent = 30.0;
};

// Which exponents turn a row's night leakage into daily figures: the two components' (background
// and bursts), or the row's step test N1 for both parts.
enum class DailyExponents { Components, StepTest };

// How a row's night flow is judged a burst: against the zone's own night-to-night spread, or
// a fixed percentage above the lowest recent night.
enum class AlarmRule { NoiseAware, FixedPercentage };

struct ProjectExtension {
    std::optional<double> privatePipeLength;       // km, a zone constant; none means 0
    std::optional<PressureProfile> typicalProfile; // project-wide typical day
    std::optional<double> typedNightDayFactor;     // hours per day; replaces the profile's sum
    std::optional<StatedUncertainties> uncertainties;
    std::optional<double> alarmThresholdPercent;  // none means 20 %
    std::optional<DailyExponents> dailyExponents; // none means Components
    // None means noise-aware, except beside a stated alarmThresholdPercent: its user chose
    // the fixed rule.
    std::optional<AlarmRule> alarmRule;
    std::optional<double> alarmSpreadMultiple; // threshold in spreads above the level
    std::optional<double> alarmMinimumBursts;  // smallest burst alarmed, in burst equivalents
    std::optional<double> surveyCost;          // one leak survey of the zone, in currency
    std::optional<double> waterCost;           // marginal cost of water, currency per m3
    std::optional<std::string> currency;       // the text shown after money, e.g. "EUR"
    std::optional<double> lastSurvey;          // day number of the last survey's date
    std::vector<RowExtension> rows;            // index = zone index; may be shorter than the zones
    std::string unknownKeys;                   // a JSON object of keys this version does not read

    // Nothing to write: the extension file is then not written (and a stale one removed).
    bool empty() const;
    // Deleting a row deletes its data; the later rows move up with their zones.
    void removeRow(std::size_t index);
};

} // namespace nivlaro
