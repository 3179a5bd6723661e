#include "analysis/LoggerImport.h"

#include "model/uGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace nivlaro {

namespace {

// The day number of a row's date text, or none when it is no date.
std::optional<double> rowDate(const std::string& text) {
    try {
        return std::floor(StrToDate(text));
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

// As the project file stores it: written with 3 decimals and read back.
double storedFigure(double value) {
    return TextToReal(RealToText(3, value));
}

} // namespace

std::string isoDateText(double date) {
    const CalendarDate calendar = DecodeDate(date);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", calendar.Year, calendar.Month,
                  calendar.Day);
    return buffer;
}

LoggerImportResult appendLoggerNights(Project& project, std::size_t sourceRow,
                                      std::vector<NightResult> nights, const LoggerData& data,
                                      std::string_view referencePrefix) {
    if (sourceRow >= project.Zones.size())
        throw Error("There is no row " + std::to_string(sourceRow) + " to copy; the project has " +
                    std::to_string(project.Zones.size()) + " rows, counted from 0");
    std::stable_sort(nights.begin(), nights.end(),
                     [](const NightResult& a, const NightResult& b) { return a.date < b.date; });
    std::set<double> taken;
    for (const ZoneRec& zone : project.Zones)
        if (const auto date = rowDate(zone.MeasureDate))
            taken.insert(*date);

    const ZoneRec source = project.Zones[sourceRow];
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
        ZoneRec row = source;
        row.MeasureDate = DateToStr(date);
        row.NightFlowReference = std::string(referencePrefix) + isoDateText(date);
        row.MeasuredMinNF = storedFigure(*night.minimumNightFlow);
        if (night.nightPressure)
            row.AZNP = storedFigure(*night.nightPressure);
        project.Zones.push_back(std::move(row));
        result.addedRows.emplace_back(project.Zones.size() - 1, nightProvenance(night, data));
    }
    if (!result.addedRows.empty())
        project.DataSaved = false;
    return result;
}

} // namespace nivlaro
