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

// Where a row imported from logger data came from.
struct LoggerProvenance {
    std::string flowFile;                        // the logger file as the user named it
    std::string pressureFile;                    // empty when flow and pressure came in one file
    std::string timeOfMinimum;                   // "hh:mm", empty for a weekly figure
    int readingsCounted = 0;                     // readings found in the night window
    std::optional<HourlyValues> hourlyPressures; // m, clock hours 00-23 of the night's date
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

struct ProjectExtension {
    std::optional<double> privatePipeLength;       // km, a zone constant; none means 0
    std::optional<PressureProfile> typicalProfile; // project-wide typical day
    std::optional<double> typedNightDayFactor;     // hours per day; replaces the profile's sum
    std::optional<StatedUncertainties> uncertainties;
    std::optional<double> alarmThresholdPercent; // none means 20 %
    std::vector<RowExtension> rows; // index = zone index; may be shorter than the zones
    std::string unknownKeys;        // a JSON object of keys this version does not read

    // Nothing to write: the extension file is then not written (and a stale one removed).
    bool empty() const;
    // Deleting a row deletes its data; the later rows move up with their zones.
    void removeRow(std::size_t index);
};

} // namespace nivlaro
