#include "analysis/NightStream.h"

#include "model/DateText.h"
#include "model/Workers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nivlaro {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// The real days, before and after a block's nights, that their readings reach: night D's
// readings, and its day's hourly pressures, lie on the clock's day D (and D - 1 for a window
// across midnight), a day more either way where clock and real time differ, and a day more for
// the readings' neighbours and stamps moved back by an interval.
std::int64_t daysBefore(const LoggerZoneStream& zone, const NightWindow& window) {
    return 1 + (window.startMinute > window.endMinute ? 1 : 0) + (zone.clockShifts() ? 1 : 0);
}
std::int64_t daysAfter(const LoggerZoneStream& zone) {
    return 1 + (zone.clockShifts() ? 1 : 0);
}

std::int64_t nightDay(const NightResult& night) {
    return static_cast<std::int64_t>(std::floor(night.date - encodeDate(1970, 1, 1)));
}

} // namespace

StreamedNights streamNightMinimums(const LoggerZoneStream& zone, const NightWindow& window,
                                   bool checkData, bool withProvenance, int blockDays) {
    const std::int64_t days = std::max(blockDays, 1);
    const std::int64_t firstNight = zone.firstDay() - 1;
    const std::int64_t endNight = zone.lastDay() + 3;
    const auto blocks = static_cast<std::size_t>((endNight - firstNight + days - 1) / days);
    const std::int64_t before = daysBefore(zone, window);
    const std::int64_t after = daysAfter(zone);
    // Without the days' hourly pressures, a night needs only its window's readings, those an
    // interval either side (neighbours, a totaliser's next volume, stamps moved back, a coarser
    // series' mean) and those its clock changes move into the window.
    const std::int64_t margin =
        std::int64_t{3} * zone.head().intervalMinutes * 60 + zone.shiftSpread();
    ClockBand band;
    band.from = std::int64_t{window.startMinute} * 60 - margin;
    band.to = std::int64_t{window.endMinute} * 60 +
              (window.startMinute > window.endMinute ? SecondsPerDay : 0) + margin;
    std::vector<StreamedNights> found(blocks);
    runEach(blocks, availableProcessors(), [&](std::size_t block) {
        const std::int64_t from = firstNight + static_cast<std::int64_t>(block) * days;
        const std::int64_t to = std::min(from + days, endNight);
        const LoggerData data =
            zone.days(from - before, to + after, withProvenance ? nullptr : &band);
        StreamedNights& mine = found[block];
        for (NightResult& night : findNightMinimums(data, window, checkData)) {
            const std::int64_t day = nightDay(night);
            if (day < from || day >= to)
                continue;
            if (withProvenance)
                mine.provenance.push_back(nightProvenance(night, data));
            mine.nights.push_back(night);
        }
        zone.releaseDays(from, to);
    });
    StreamedNights all;
    for (StreamedNights& block : found) {
        all.nights.insert(all.nights.end(), block.nights.begin(), block.nights.end());
        all.provenance.insert(all.provenance.end(),
                              std::make_move_iterator(block.provenance.begin()),
                              std::make_move_iterator(block.provenance.end()));
    }
    return all;
}

StreamedNights zoneNightMinimums(const LoggerZoneStream& zone, const NightWindow& window,
                                 bool checkData, bool withProvenance, int blockDays) {
    StreamedNights nights;
    if (zone.streams()) {
        nights = streamNightMinimums(zone, window, checkData, withProvenance, blockDays);
        zone.checkUnchanged();
        return nights;
    }
    const LoggerData data = zone.whole();
    nights.nights = findNightMinimums(data, window, checkData);
    if (withProvenance)
        for (const NightResult& night : nights.nights)
            nights.provenance.push_back(nightProvenance(night, data));
    return nights;
}

StreamedNights streamedWeeklyFigures(const StreamedNights& nights) {
    StreamedNights weeks;
    weeks.nights = weeklyFigures(nights.nights);
    if (nights.provenance.empty())
        return weeks;
    for (const NightResult& week : weeks.nights) {
        // A week is dated by its last night, and the nights' dates are unique.
        const auto last = std::lower_bound(
            nights.nights.begin(), nights.nights.end(), week.date,
            [](const NightResult& night, double date) { return night.date < date; });
        LoggerProvenance provenance =
            nights.provenance[static_cast<std::size_t>(last - nights.nights.begin())];
        provenance.timeOfMinimum = minimumTimeText(week);
        provenance.readingsCounted = week.readingsFound;
        provenance.dataCheck = dataFaultText(week.dataFaults);
        weeks.provenance.push_back(std::move(provenance));
    }
    return weeks;
}

} // namespace nivlaro
