/*
 * Scores the burst alarm by counting first and dividing last. scoreAlarm simulates one zone per
 * seed, runs the detector over its nights and passes the verdicts to AlarmScore::add, which raises
 * the running counts; the rates and scoreReport are worked out from those counts when asked for.
 * The zone's flags and the verdicts are read with the same row index, so the verdicts must be in
 * table order by the time add sees them.
 */
#include "analysis/AlarmScore.h"

#include "model/NumberText.h"

namespace nivlaro {

// With no burst nights counted there was nothing to miss, so the rate is 1 instead of a division
// by zero.
double AlarmScore::truePositiveRate() const {
    return burstNights > 0
               ? static_cast<double>(burstNightsFound) / static_cast<double>(burstNights)
               : 1.0;
}

double AlarmScore::falseAlarmsPerZoneYear() const {
    return zoneYears > 0 ? static_cast<double>(falseAlarmNights) / zoneYears : 0.0;
}

// Twice the nights found, over that plus the false alarms and the missed nights. With 8 of 10
// burst nights found and 2 false alarms it is 16 / (16 + 2 + 2) = 0.8.
double AlarmScore::f1() const {
    const double found = static_cast<double>(burstNightsFound);
    const double denominator = 2 * found + static_cast<double>(falseAlarmNights) +
                               static_cast<double>(burstNights - burstNightsFound);
    return denominator > 0 ? 2 * found / denominator : 1.0;
}

double AlarmScore::largeOnFirstNight() const {
    // The 2-5 and 5-10 bands are pooled before dividing, so each burst weighs the same whichever
    // band it is in.
    const int bursts = sizes[2].bursts + sizes[3].bursts;
    return bursts > 0 ? static_cast<double>(sizes[2].onFirstNight + sizes[3].onFirstNight) / bursts
                      : 1.0;
}

double AlarmScore::mediumWithinThreeNights() const {
    return sizes[1].bursts > 0 ? static_cast<double>(sizes[1].withinThreeNights) / sizes[1].bursts
                               : 1.0;
}

void AlarmScore::add(const SimulatedZone& zone, const std::vector<RowAlarm>& alarms) {
    ++zones;
    // A zone with any rows counts as one whole year, however many rows it has.
    zoneYears += zone.inBurst.empty() ? 0.0 : 1.0;
    for (std::size_t row = 0; row < alarms.size(); ++row) {
        if (zone.suspect[row])
            continue;
        // A Rise verdict is not an alarm here: on a burst night it leaves the night missed, on a
        // quiet one it costs nothing.
        const bool alarm = alarms[row].state == AlarmState::Burst;
        if (zone.inBurst[row]) {
            ++burstNights;
            burstNightsFound += alarm;
        } else {
            ++quietNights;
            falseAlarmNights += alarm;
        }
    }
    for (const SimulatedBurst& burst : zone.bursts) {
        int nights = 0;
        int found = 0; // nights counted up to the first alarm, 0 for none
        // Suspect rows do not use up a night: if the first row is suspect, the second silent and
        // the third alarms, found is 2.
        for (std::size_t row = burst.firstRow; row <= burst.lastRow && !found; ++row) {
            if (zone.suspect[row])
                continue;
            ++nights;
            if (alarms[row].state == AlarmState::Burst)
                found = nights;
        }
        if (nights == 0)
            continue; // the data checks marked every night of it
        for (BurstSizeScore& size : sizes) {
            // The bands are half open, so a burst of exactly 2 equivalents belongs to 2-5; the
            // last band's end of 10.001 lets a burst of 10 in.
            if (burst.equivalents < size.fromEquivalents || burst.equivalents >= size.toEquivalents)
                continue;
            ++size.bursts;
            size.onFirstNight += found == 1;
            size.withinThreeNights += found >= 1 && found <= 3;
            size.found += found >= 1;
        }
    }
    for (const SimulatedRise& climb : zone.rises) {
        ++rise.rises;
        // The end is exclusive: with fullRow 100 the rows up to 130 are searched, or up to the
        // last row if that comes sooner.
        const std::size_t end = std::min(alarms.size(), climb.fullRow + 31);
        for (std::size_t row = climb.firstRow; row < end; ++row)
            if (alarms[row].state == AlarmState::Rise || alarms[row].state == AlarmState::Burst) {
                ++rise.reported;
                rise.nightsToReport += static_cast<int>(row - climb.firstRow) + 1;
                break;
            }
    }
}

std::string scoreReport(const AlarmScore& score) {
    const auto percent = [](double share) { return realToText(1, share * 100) + " %"; };
    std::string text;
    text += "zone-years " + std::to_string(score.zones) + ", burst nights " +
            std::to_string(score.burstNights) + ", quiet nights " +
            std::to_string(score.quietNights) + "\n";
    text += "burst nights found " + percent(score.truePositiveRate()) +
            ", false-alarm nights per zone-year " + realToText(2, score.falseAlarmsPerZoneYear()) +
            ", F1 " + realToText(3, score.f1()) + "\n";
    for (const BurstSizeScore& size : score.sizes) {
        const auto share = [&](int count) {
            // An empty band shows "-", where the rate methods would answer 1.
            return size.bursts > 0 ? percent(static_cast<double>(count) / size.bursts) : "-";
        };
        text += "bursts " + realToText(1, size.fromEquivalents) + "-" +
                realToText(1, size.toEquivalents) + " eq: " + std::to_string(size.bursts) +
                ", first night " + share(size.onFirstNight) + ", within 3 nights " +
                share(size.withinThreeNights) + ", ever " + share(size.found) + "\n";
    }
    if (score.rise.rises > 0)
        text += "slow rises " + std::to_string(score.rise.rises) + ", reported " +
                percent(static_cast<double>(score.rise.reported) / score.rise.rises) +
                (score.rise.reported > 0
                     ? ", after " +
                           realToText(1, static_cast<double>(score.rise.nightsToReport) /
                                             score.rise.reported) +
                           " nights on average"
                     : std::string()) +
                "\n";
    return text;
}

AlarmScore scoreAlarm(std::uint64_t firstSeed, int count, const SimulationOptions& options,
                      const AlarmSettings& settings) {
    AlarmScore score;
    for (int i = 0; i < count; ++i) {
        SimulatedZone zone = simulateZoneYear(firstSeed + static_cast<std::uint64_t>(i), options);
        // The year is fixed, so the reading of two-digit years does not depend on when the scoring
        // runs.
        std::vector<AlarmNight> nights = alarmNights(zone.project, 2025);
        // detectAlarms answers in date order; without alarmsByRow a verdict could be scored
        // against another row's flags.
        score.add(zone, alarmsByRow(detectAlarms(nights, settings)));
    }
    return score;
}

} // namespace nivlaro
