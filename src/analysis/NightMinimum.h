#pragma once
// Every night's minimum night flow in logger data: the smallest mean of an hour of consecutive
// readings inside the night window, its pressure, and whether the night is complete.

#include "files/LoggerFile.h"
#include "model/ProjectExtension.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

// The night window in clock minutes from midnight; a start after the end runs across midnight
// (22:00-06:00), and the night of date D is the window ending on D.
struct NightWindow {
    int startMinute = 0;
    int endMinute = 6 * 60;
};

// "HH:MM-HH:MM"; raises Error for any other text or an empty window.
NightWindow parseNightWindow(std::string_view text);

// Why a night's readings should not be trusted, as flags.
enum DataFault : unsigned {
    StuckSeries = 1,  // a series repeats one value for 2 hours or more
    NegativeFlow = 2, // a net flow below zero
    FlowSpikes = 4,   // more than 2 readings far from both their neighbours
};
// "stuck", "negative", "spikes", joined by ", " in that order; empty for none.
std::string dataFaultText(unsigned faults);

struct NightResult {
    double date = 0.0;                      // the night's date D as a day number (encodeDate)
    std::optional<double> minimumNightFlow; // m3/hr; none when no hour is complete
    std::optional<double> nightPressure;    // AZNP, m; none without pressure for the whole hour
    std::int64_t timeOfMinimum = 0;         // clock time of the minimum hour's first reading
    int readingsFound = 0;                  // readings with a flow inside the window
    int readingsSpanned = 0;                // readings the window spans in real time
    bool complete = false;
    bool weekly = false;     // the 20th percentile of the 7 nights ending on D
    unsigned dataFaults = 0; // DataFault flags
    bool hasMinimum() const { return minimumNightFlow.has_value(); }
    // Complete and passing the data checks: ticked for import.
    bool trusted() const { return complete && dataFaults == 0; }
    int readingsMissing() const { return std::max(0, readingsSpanned - readingsFound); }
};

// The nights of every date whose window holds a reading, in date order; with checkData each
// night gets the data checks' faults.
std::vector<NightResult> findNightMinimums(const LoggerData& data, const NightWindow& window = {},
                                           bool checkData = true);

// For each night ending a run of 7 trusted nights on consecutive dates: the 20th percentile of
// their minimum night flows (linear between the ordered values at 0.2 x 6) and the mean of their
// pressures (none when one has none).
std::vector<NightResult> weeklyFigures(const std::vector<NightResult>& nights);

// The clock hours of date D as the day really has them, in order: 00-23 once each, but on a day
// the clock goes forward the skipped hour left out (23) and on a day it goes back the repeated
// hour twice (25); from the readings' clock shifts (a named time zone's or the stamps' own).
std::vector<int> clockHoursOfDay(const LoggerData& data, double date);

// The means of the pressures in each of those clock hours; none when an hour has no pressure.
std::optional<std::vector<double>> hourlyMeanPressures(const LoggerData& data, double date);

// "hh:mm" of the minimum, empty for a weekly figure or a night without a minimum.
std::string minimumTimeText(const NightResult& night);
// "complete", "incomplete: no complete hour" or "incomplete: N of M readings missing"; a night
// failing the data checks reads "suspect: stuck, spikes", after "; " when incomplete.
std::string nightStatusText(const NightResult& night);
// One line of `nights`: date, minimum night flow, time, AZNP, readings found, status, by tabs.
std::string nightLineText(const NightResult& night);

// What a zone row made from the night keeps of its origin.
LoggerProvenance nightProvenance(const NightResult& night, const LoggerData& data);

} // namespace nivlaro
