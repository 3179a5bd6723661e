#include "analysis/NightStream.h"

#include "model/DateText.h"
#include "model/Workers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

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

namespace {

// Nights found while the file was checked, of the dates [from, to).
struct FoldedNights {
    std::size_t piece = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    StreamedNights nights;
};

// A run of nights' dates, found anew or taken from a fold.
struct NightSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;
    const FoldedNights* folded = nullptr;
};

// The dates [from, to) in blocks of `days`, each fold's dates taken whole.
std::vector<NightSpan> nightSpans(std::int64_t from, std::int64_t to, std::int64_t days,
                                  const std::vector<FoldedNights>& folded) {
    std::vector<NightSpan> spans;
    const auto addGap = [&](std::int64_t gapTo) {
        for (; from < gapTo; from = std::min(from + days, gapTo))
            spans.push_back({from, std::min(from + days, gapTo), nullptr});
    };
    for (const FoldedNights& fold : folded) {
        if (fold.to <= from || fold.from >= to)
            continue;
        addGap(std::max(fold.from, from));
        const std::int64_t end = std::min(fold.to, to);
        spans.push_back({from, end, &fold});
        from = end;
    }
    addGap(to);
    return spans;
}

StreamedNights streamNights(const LoggerZoneStream& zone, const NightWindow& window, bool checkData,
                            bool withProvenance, int blockDays,
                            const std::vector<FoldedNights>& folded) {
    const std::int64_t days = std::max(blockDays, 1);
    const std::int64_t firstNight = zone.firstDay() - 1;
    const std::int64_t endNight = zone.lastDay() + 3;
    const std::vector<NightSpan> spans = nightSpans(firstNight, endNight, days, folded);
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
    std::vector<StreamedNights> found(spans.size());
    runEach(spans.size(), availableProcessors(), [&](std::size_t span) {
        const std::int64_t from = spans[span].from;
        const std::int64_t to = spans[span].to;
        StreamedNights& mine = found[span];
        if (const FoldedNights* fold = spans[span].folded) {
            for (std::size_t i = 0; i < fold->nights.nights.size(); ++i) {
                const std::int64_t day = nightDay(fold->nights.nights[i]);
                if (day < from || day >= to)
                    continue;
                mine.nights.push_back(fold->nights.nights[i]);
                if (withProvenance)
                    mine.provenance.push_back(fold->nights.provenance[i]);
            }
            return;
        }
        const LoggerData data =
            zone.days(from - before, to + after, withProvenance ? nullptr : &band);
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

StreamedNights wholeNights(const LoggerZoneStream& zone, const NightWindow& window, bool checkData,
                           bool withProvenance) {
    StreamedNights nights;
    const LoggerData data = zone.whole();
    nights.nights = findNightMinimums(data, window, checkData);
    if (withProvenance)
        for (const NightResult& night : nights.nights)
            nights.provenance.push_back(nightProvenance(night, data));
    return nights;
}

} // namespace

StreamedNights streamNightMinimums(const LoggerZoneStream& zone, const NightWindow& window,
                                   bool checkData, bool withProvenance, int blockDays) {
    return streamNights(zone, window, checkData, withProvenance, blockDays, {});
}

StreamedNights readZoneNights(const ZoneLoggerFiles& files, const NightWindow& window,
                              bool checkData, bool withProvenance, std::size_t pieceBytes,
                              int blockDays) {
    // Each piece's nights found as it is checked, on the guess that its interval and decimals
    // are the file's; those of a wrong guess are found again a block at a time.
    std::mutex guard;
    std::vector<FoldedNights> folded;
    const PieceFold fold = [&](std::size_t piece, const LoggerData& data, std::int64_t fromDay,
                               std::int64_t toDay) {
        // The days either side of a night's date that its readings reach, as for a block.
        const bool shifts = std::any_of(data.readings.begin(), data.readings.end(),
                                        [](const LoggerReading& r) { return r.clockShift != 0; }) ||
                            !data.timeZone.empty();
        const std::int64_t before = 1 + (window.startMinute > window.endMinute ? 1 : 0) + shifts;
        const std::int64_t after = 1 + (shifts ? 1 : 0);
        FoldedNights mine{piece, fromDay + before, toDay - after, {}};
        if (mine.from >= mine.to)
            return;
        for (NightResult& night : findNightMinimums(data, window, checkData)) {
            const std::int64_t day = nightDay(night);
            if (day < mine.from || day >= mine.to)
                continue;
            if (withProvenance)
                mine.nights.provenance.push_back(nightProvenance(night, data));
            mine.nights.nights.push_back(night);
        }
        const std::lock_guard lock(guard);
        folded.push_back(std::move(mine));
    };
    const LoggerZoneStream zone(files.flow, files.pressure, files.options, files.more,
                                files.moreOptions, pieceBytes, &fold);
    if (!zone.streams())
        return wholeNights(zone, window, checkData, withProvenance);
    std::erase_if(folded, [&](const FoldedNights& one) { return !zone.foldHeld(one.piece); });
    std::sort(folded.begin(), folded.end(),
              [](const FoldedNights& a, const FoldedNights& b) { return a.from < b.from; });
    StreamedNights nights =
        streamNights(zone, window, checkData, withProvenance, blockDays, folded);
    zone.checkUnchanged();
    return nights;
}

StreamedNights zoneNightMinimums(const LoggerZoneStream& zone, const NightWindow& window,
                                 bool checkData, bool withProvenance, int blockDays) {
    if (!zone.streams())
        return wholeNights(zone, window, checkData, withProvenance);
    StreamedNights nights = streamNightMinimums(zone, window, checkData, withProvenance, blockDays);
    zone.checkUnchanged();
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
