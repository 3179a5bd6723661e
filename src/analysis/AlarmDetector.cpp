#include "analysis/AlarmDetector.h"

#include "analysis/LeagueTable.h"
#include "model/Extended.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nivlaro {

AlarmSettings alarmSettings(const ProjectExtension& extension) {
    AlarmSettings settings;
    settings.rule = extension.alarmRule.value_or(
        extension.alarmThresholdPercent ? AlarmRule::FixedPercentage : AlarmRule::NoiseAware);
    settings.thresholdPercent =
        extension.alarmThresholdPercent.value_or(DefaultAlarmThresholdPercent);
    settings.spreadMultiple = extension.alarmSpreadMultiple.value_or(DefaultAlarmSpreadMultiple);
    settings.minimumBursts = extension.alarmMinimumBursts.value_or(DefaultAlarmMinimumBursts);
    return settings;
}

std::string_view alarmStateWord(AlarmState state) {
    switch (state) {
    case AlarmState::Burst:
        return "burst";
    case AlarmState::Rise:
        return "rise";
    case AlarmState::SuspectData:
        return "suspect data";
    case AlarmState::WarmUp:
        return "warm-up";
    case AlarmState::None:
        break;
    }
    return "";
}

double burstEquivalentFlow(double averageZoneNightPressure, const ZoneConstants& constants) {
    if (!(averageZoneNightPressure > 0) || !(constants.burstsPerUnit > 0))
        return 0.0;
    const double flow = std::pow(averageZoneNightPressure / 50, constants.burstPressureFactor) *
                        constants.burstsPerUnit;
    return std::isfinite(flow) ? flow : 0.0;
}

namespace {

// Table indices in date order: dated rows by date, then the undated ones, each in table order.
std::vector<std::size_t> dateOrder(const std::vector<AlarmNight>& nights) {
    std::vector<std::size_t> order(nights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = nights[a].date;
        const auto& y = nights[b].date;
        return x && (!y || *x < *y);
    });
    return order;
}

void setRise(RowAlarm& row, const AlarmNight& night) {
    row.rise = toDouble(static_cast<Extended>(night.minimumNightFlow) - *row.expected);
    if (night.burstFlow > 0)
        row.riseBursts = *row.rise / night.burstFlow;
}

// A row is a burst when its flow exceeds L * (1 + threshold), L the lowest flow of the (up to)
// ten nearest earlier rows not flagged.
std::vector<RowAlarm> fixedPercentage(const std::vector<AlarmNight>& nights,
                                      const std::vector<std::size_t>& order,
                                      double thresholdPercent) {
    const Extended factor = 1 + static_cast<Extended>(thresholdPercent) / 100;
    std::vector<RowAlarm> rows;
    rows.reserve(order.size());
    std::vector<double> unflagged;
    for (const std::size_t index : order) {
        const AlarmNight& night = nights[index];
        RowAlarm& row = rows.emplace_back();
        row.zoneIndex = index;
        row.date = night.date;
        if (unflagged.empty()) {
            row.state = night.suspect || !night.date ? AlarmState::SuspectData : AlarmState::WarmUp;
            if (row.state == AlarmState::WarmUp)
                unflagged.push_back(night.minimumNightFlow);
            continue;
        }
        const auto first = unflagged.end() - static_cast<std::ptrdiff_t>(
                                                 std::min(unflagged.size(), AlarmReferenceRows));
        const Extended lowest = *std::min_element(first, unflagged.end());
        row.expected = toDouble(lowest);
        if (night.suspect || !night.date) {
            row.state = AlarmState::SuspectData;
            continue;
        }
        const Extended limit = lowest * factor;
        row.threshold = toDouble(limit);
        setRise(row, night);
        if (night.minimumNightFlow > limit)
            row.state = AlarmState::Burst;
        else
            unflagged.push_back(night.minimumNightFlow);
    }
    return rows;
}

} // namespace

std::vector<RowAlarm> detectAlarms(const std::vector<AlarmNight>& nights,
                                   const AlarmSettings& settings) {
    const std::vector<std::size_t> order = dateOrder(nights);
    return fixedPercentage(nights, order, settings.thresholdPercent);
}

std::vector<RowAlarm> detectAlarms(const Project& project, int currentYear) {
    std::vector<AlarmNight> nights;
    nights.reserve(project.zones.size());
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        const ZoneRecord& zone = project.zones[i];
        AlarmNight& night = nights.emplace_back();
        night.date = rowDate(zone.measureDate, currentYear);
        night.minimumNightFlow = zone.measuredMinimumNightFlow;
        night.burstFlow = burstEquivalentFlow(zone.averageZoneNightPressure, project.constants);
    }
    return detectAlarms(nights, alarmSettings(project.extension));
}

std::vector<RowAlarm> alarmsByRow(std::vector<RowAlarm> alarms) {
    std::sort(alarms.begin(), alarms.end(),
              [](const RowAlarm& a, const RowAlarm& b) { return a.zoneIndex < b.zoneIndex; });
    return alarms;
}

} // namespace nivlaro
