#pragma once
// The alarm as the graph draws it: a band from each row's expected level up to its threshold,
// behind the night flow, and a mark on every alarm night; in the daily leakage view the band is
// moved into m3/day with each row's Night-Day Factor for bursts.

#include "analysis/AlarmDetector.h"
#include "model/Project.h"

#include <cstddef>
#include <string>
#include <vector>

namespace nivlaro {

struct AlarmBandPoint {
    double date = 0.0;      // day number
    double expected = 0.0;  // the band's foot, in the plotted quantity
    double threshold = 0.0; // its top
    double plotted = 0.0;   // the row's plotted value (night flow or daily leakage): the mark's
    bool alarm = false;     // a burst night
};

struct AlarmBand {
    std::vector<AlarmBandPoint> points; // dated rows with a threshold, in date order
    std::size_t rowsWithoutFactor = 0;  // daily view: rows left out for want of a factor
};

// The band of a recalculated project from its rows' verdicts (detectAlarms). In the daily view
// a row's band is its daily leakage moved by (level - minimum night flow) x its bursts'
// Night-Day Factor: a burst adds leakage at the burst exponent all day.
AlarmBand alarmBand(const Project& project, const std::vector<RowAlarm>& alarms, bool dailyLeakage);

// The points dated from first to last.
std::vector<AlarmBandPoint> bandWithin(const AlarmBand& band, double first, double last);

// What the band and the marks show, for the chart's text alternative: "The shaded band runs
// from the expected level to the alarm threshold. Alarm nights: 05/03/2016 (12.40 above
// 11.20 m³/hr)." Empty without a band.
std::string alarmBandDescription(const std::vector<AlarmBandPoint>& shown, bool dailyLeakage,
                                 std::size_t rowsWithoutFactor);

} // namespace nivlaro
