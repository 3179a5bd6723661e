/*
 * Turns analysed logger nights into new zone rows of a project. Both public overloads end in
 * appendNights, which visits the nights by date, skips those without a flow or with a date already
 * used, and fills a copy of the source row for each of the others. The overloads differ only in
 * where a night's origin comes from: worked out from the readings, or handed in. The origins are
 * returned with the new zone indexes, not written into the project's extension here.
 */
#include "analysis/LoggerImport.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <set>

namespace nivlaro {

namespace {

// The day number of a row's date text, or none when it is no date.
std::optional<double> rowDate(const std::string& text) {
    try {
        return std::floor(textToDate(text));
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

// As the project file stores it: written with 3 decimals and read back.
double storedFigure(double value) {
    return textToReal(realToText(3, value));
}

} // namespace

std::string isoDateText(double date) {
    const CalendarDate calendar = decodeDate(date);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", calendar.year, calendar.month,
                  calendar.day);
    return buffer;
}

namespace {

// The nights in date order, each row's origin from provenanceOf(night's index).
LoggerImportResult appendNights(Project& project, std::size_t sourceRow,
                                const std::vector<NightResult>& nights,
                                const std::function<LoggerProvenance(std::size_t)>& provenanceOf,
                                std::string_view referencePrefix) {
    if (sourceRow >= project.zones.size())
        throw Error("There is no row " + std::to_string(sourceRow) + " to copy; the project has " +
                    std::to_string(project.zones.size()) + " rows, counted from 0");
    // Indexes are sorted, not the nights, because provenanceOf needs a night's place in the
    // caller's list. The sort is stable, so of two nights with equal dates the one listed first
    // comes first.
    std::vector<std::size_t> order(nights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return nights[a].date < nights[b].date; });
    // A row whose date text is no date blocks nothing.
    std::set<double> taken;
    for (const ZoneRecord& zone : project.zones)
        if (const auto date = rowDate(zone.measureDate))
            taken.insert(*date);

    // A copy, not a reference: push_back below may move the rows to new memory, which would leave
    // a reference dangling.
    const ZoneRecord source = project.zones[sourceRow];
    LoggerImportResult result;
    for (const std::size_t index : order) {
        const NightResult& night = nights[index];
        const double date = std::floor(night.date);
        // Tested before the date is claimed, so a night without a flow doesn't keep out another
        // night of the same date that has one.
        if (!night.minimumNightFlow) {
            ++result.skippedWithoutFlow;
            continue;
        }
        // insert both tests and claims the date, so two nights of one date in the same import give
        // one row.
        if (!taken.insert(date).second) {
            ++result.skippedExisting;
            continue;
        }
        ZoneRecord row = source;
        row.measureDate = dateToText(date);
        row.reference = std::string(referencePrefix) + isoDateText(date);
        row.measuredMinimumNightFlow = storedFigure(*night.minimumNightFlow);
        if (night.nightPressure)
            row.averageZoneNightPressure = storedFigure(*night.nightPressure);
        project.zones.push_back(std::move(row));
        // The new row is the last one, so its index is the size less one. The origin is asked for
        // only now, which spares working it out for skipped nights.
        result.addedRows.emplace_back(project.zones.size() - 1, provenanceOf(index));
    }
    if (!result.addedRows.empty())
        project.dataSaved = false;
    return result;
}

} // namespace

LoggerImportResult appendLoggerNights(Project& project, std::size_t sourceRow,
                                      std::vector<NightResult> nights, const LoggerData& data,
                                      std::string_view referencePrefix) {
    // The lambda refers to this function's own nights and data; that holds because appendNights
    // has finished with it before returning.
    return appendNights(
        project, sourceRow, nights,
        [&](std::size_t night) { return nightProvenance(nights[night], data); }, referencePrefix);
}

LoggerImportResult appendLoggerNights(Project& project, std::size_t sourceRow,
                                      const std::vector<NightResult>& nights,
                                      const std::vector<LoggerProvenance>& provenance,
                                      std::string_view referencePrefix) {
    // provenance is read at the night's index without a range check, so it must be at least as
    // long as nights.
    return appendNights(
        project, sourceRow, nights, [&](std::size_t night) { return provenance[night]; },
        referencePrefix);
}

} // namespace nivlaro
