#pragma once
// The nights of a zone's logger files found a block of days at a time on the pool's threads:
// each block reads its days with those either side that its nights' readings, their
// neighbours and their day's hourly pressures reach, so the nights are those of the whole data.

#include "analysis/NightMinimum.h"
#include "files/LoggerStream.h"
#include "model/ProjectExtension.h"

#include <cstddef>
#include <string>
#include <vector>

namespace nivlaro {

struct StreamedNights {
    std::vector<NightResult> nights;          // as findNightMinimums gives them
    std::vector<LoggerProvenance> provenance; // by night, when asked for: nightProvenance's
};

// The nights of every date whose window holds a reading, in date order, with blockDays
// nights' dates to a block (few in tests, to cut anywhere).
StreamedNights streamNightMinimums(const LoggerZoneStream& zone, const NightWindow& window,
                                   bool checkData, bool withProvenance, int blockDays = 16);

// The same for any zone: read whole when a file is out of time order, and raising FileError
// when a file became shorter while it was read.
StreamedNights zoneNightMinimums(const LoggerZoneStream& zone, const NightWindow& window,
                                 bool checkData, bool withProvenance, int blockDays = 16);

// A zone's logger files and how to read them, as LoggerZoneStream takes them.
struct ZoneLoggerFiles {
    std::string flow;
    std::string pressure; // empty: the flow file's pressures
    LoggerReadOptions options;
    std::vector<FlowSeriesRequest> more;
    LoggerReadOptions moreOptions;
};

// zoneNightMinimums of the files, read once where the zone is one file in time order with one
// interval throughout: each piece's nights are found as it is checked.
StreamedNights readZoneNights(const ZoneLoggerFiles& files, const NightWindow& window,
                              bool checkData, bool withProvenance,
                              std::size_t pieceBytes = LoggerPieceBytes, int blockDays = 16);

// weeklyFigures of the nights, each week with the provenance its last night's day gives it.
StreamedNights streamedWeeklyFigures(const StreamedNights& nights);

} // namespace nivlaro
