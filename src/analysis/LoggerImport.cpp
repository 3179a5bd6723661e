#include "analysis/LoggerImport.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

LoggerImportResult appendLoggerNights(Project& project, std::size_t sourceRow,
                                      std::vector<NightResult> nights, const LoggerData& data,
                                      std::string_view referencePrefix) {
    if (sourceRow >= project.zones.size())
        throw Error("There is no row " + std::to_string(sourceRow) + " to copy; the project has " +
                    std::to_string(project.zones.size()) + " rows, counted from 0");
    std::stable_sort(nights.begin(), nights.end(),
                     [](const NightResult& a, const NightResult& b) { return a.date < b.date; });
    std::set<double> taken;
    for (const ZoneRecord& zone : project.zones)
        if (const auto date = rowDate(zone.measureDate))
            taken.insert(*date);

    const ZoneRecord source = project.zones[sourceRow];
    LoggerImportResult result;
    for (const NightResult& night : nights) {
        const double date = std::floor(night.date);
        if (!night.minimumNightFlow) {
            ++result.skippedWithoutFlow;
            continue;
        }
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
        result.addedRows.emplace_back(project.zones.size() - 1, nightProvenance(night, data));
    }
    if (!result.addedRows.empty())
        project.dataSaved = false;
    return result;
}

} // namespace nivlaro
