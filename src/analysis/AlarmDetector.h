#pragma once
// The burst alarm: for each row, in date order, the zone's expected night flow from recent
// rows not in an alarm, the night-to-night spread around it, the row's rise above it and
// whether that rise is a burst, a slow rise, or cannot be judged.

#include "model/Project.h"
#include "model/ProjectExtension.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

inline constexpr double DefaultAlarmThresholdPercent = 20.0;
inline constexpr std::size_t AlarmReferenceRows = 10; // earlier rows the fixed rule compares with
inline constexpr double DefaultAlarmSpreadMultiple = 4.5;
inline constexpr double DefaultAlarmMinimumBursts = 0.5; // burst equivalents

// The project's alarm settings, each its own or the default.
struct AlarmSettings {
    AlarmRule rule = AlarmRule::NoiseAware;
    double thresholdPercent = DefaultAlarmThresholdPercent; // the fixed rule's
    double spreadMultiple = DefaultAlarmSpreadMultiple;
    double minimumBursts = DefaultAlarmMinimumBursts;
};
AlarmSettings alarmSettings(const ProjectExtension& extension);

enum class AlarmState { None, Burst, Rise, SuspectData, WarmUp };
// "burst", "rise", "suspect data", "warm-up", or empty for none.
std::string_view alarmStateWord(AlarmState state);

// One row's verdict. The figures are empty where the row has none: all of them in the
// warm-up; spread under the fixed rule; threshold, rise and its equivalents of a suspect row.
struct RowAlarm {
    std::size_t zoneIndex = 0;        // the row in table order
    std::optional<double> date;       // day number; none for a row without a valid date
    std::optional<double> expected;   // m3/hr, the level the zone's recent nights set
    std::optional<double> spread;     // m3/hr, the robust night-to-night spread around it
    std::optional<double> threshold;  // m3/hr, the night flow above which the row is a burst
    std::optional<double> rise;       // m3/hr above the expected level
    std::optional<double> riseBursts; // the rise in burst equivalents at the row's pressure
    AlarmState state = AlarmState::None;
};

// What the detector needs of one row.
struct AlarmNight {
    std::optional<double> date;    // day number of the morning the night window ends on
    double minimumNightFlow = 0.0; // m3/hr
    double burstFlow = 0.0; // m3/hr of one burst equivalent at the row's pressure; 0: unknown
    bool suspect = false;   // the logger data failed its checks
    double pressure = 0.0;  // m, the average zone night pressure; 0: unknown
};

// One burst equivalent at a pressure, as the ESPB figure uses it: burstsPerUnit * (P/50)^N2;
// 0 where the pressure or burstsPerUnit is not above 0.
double burstEquivalentFlow(double averageZoneNightPressure, const ZoneConstants& constants);

// Every row's verdict, in date order (rows of one date, and rows without a date after the
// dated ones, in table order). nights are in table order.
std::vector<RowAlarm> detectAlarms(const std::vector<AlarmNight>& nights,
                                   const AlarmSettings& settings);
// What the detector needs of a project's rows, in table order; currentYear settles two-digit
// years. A row is suspect where its logger data failed a check.
std::vector<AlarmNight> alarmNights(const Project& project, int currentYear);
// Whether a row's logger data failed a check.
bool isSuspect(const ProjectExtension& extension, std::size_t row);
// detectAlarms of alarmNights with the project's own settings.
std::vector<RowAlarm> detectAlarms(const Project& project, int currentYear);

// By table row: the threshold each row in the burst state exceeded; none for the others.
std::vector<std::optional<double>> burstThresholds(const Project& project, int currentYear);

// The alarm list's heading line and a row's line (tab-separated, without a line end): date,
// reference, minimum night flow, expected level, threshold, rise in burst equivalents,
// "ALARM" for a burst, and the state's word.
std::string alarmsHeader();
std::string alarmLine(const ZoneRecord& zone, const RowAlarm& alarm);

// The same verdicts by table row.
std::vector<RowAlarm> alarmsByRow(std::vector<RowAlarm> alarms);

} // namespace nivlaro
