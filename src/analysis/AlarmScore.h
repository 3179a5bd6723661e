#pragma once
// How well the burst alarm does on simulated zone-years whose bursts are known: per night, the
// share of burst nights found and the false alarms; per burst, the nights it took to be found,
// by size. Nights the data checks marked are left out: the alarm does not judge them.

#include "analysis/AlarmDetector.h"
#include "analysis/SimulatedZones.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace nivlaro {

struct BurstSizeScore {
    double fromEquivalents = 0;
    double toEquivalents = 0;
    int bursts = 0;
    int onFirstNight = 0;
    int withinThreeNights = 0;
    int found = 0;
};

struct RiseScore {
    int rises = 0;
    int reported = 0;       // a rise or burst state while it climbs or within 30 nights after
    int nightsToReport = 0; // summed over those reported
};

struct AlarmScore {
    int zones = 0;
    double zoneYears = 0;
    long burstNights = 0;
    long burstNightsFound = 0;
    long quietNights = 0;
    long falseAlarmNights = 0;
    std::array<BurstSizeScore, 4> sizes{
        {{0.5, 1, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}, {2, 5, 0, 0, 0, 0}, {5, 10.001, 0, 0, 0, 0}}};
    RiseScore rise;

    double truePositiveRate() const;
    double falseAlarmsPerZoneYear() const;
    double f1() const;
    // Whole bursts of at least 2 equivalents found on their first night, of all of them.
    double largeOnFirstNight() const;
    // Bursts of 1 to 2 equivalents found within three nights, of all of them.
    double mediumWithinThreeNights() const;

    // Adds one zone; alarms are its rows' verdicts in table order (alarmsByRow).
    void add(const SimulatedZone& zone, const std::vector<RowAlarm>& alarms);
};

// The figures as lines of text, for the benchmark's output and bench/README.md.
std::string scoreReport(const AlarmScore& score);

// Scores the alarm of settings over the zones of seeds first..first+count-1.
AlarmScore scoreAlarm(std::uint64_t firstSeed, int count, const SimulationOptions& options,
                      const AlarmSettings& settings);

} // namespace nivlaro
