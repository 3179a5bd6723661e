#pragma once
// Simulated zone-years with known bursts, to measure the burst alarm on: one project per
// zone, a row per night, with pressure-dependent leakage, night use that varies by weekday and
// season, logger noise, gaps, frozen loggers (marked by the data checks) and bursts of a known
// size that start and end on known nights.

#include "model/Project.h"

#include <cstdint>
#include <vector>

namespace nivlaro {

struct SimulatedBurst {
    std::size_t firstRow = 0; // the first row (table order = date order) the burst is in
    std::size_t lastRow = 0;  // the last one; rows between are all in it
    double equivalents = 0.0; // its size in burst equivalents
};

// A slow climb of unreported leakage: not a burst, but what the rise test is for.
struct SimulatedRise {
    std::size_t firstRow = 0;
    std::size_t fullRow = 0;  // the row where it reaches its full size
    double equivalents = 0.0; // its full size
};

struct SimulatedZone {
    Project project;
    std::vector<bool> inBurst; // by row: a burst is running that night
    std::vector<bool> suspect; // by row: the data checks marked it
    std::vector<SimulatedBurst> bursts;
    std::vector<SimulatedRise> rises;
};

struct SimulationOptions {
    int nights = 365;            // nights in the year, before gaps take some
    double burstFreeShare = 0.2; // zones without any burst
    double burstsPerYear = 2.5;  // mean of the others
    double slowRiseShare = 0.0;  // zones with a slow climb of unreported leakage
    double minimumEquivalents = 0.5;
    double maximumEquivalents = 10.0;
};

// One zone-year, the same for the same seed and options.
SimulatedZone simulateZoneYear(std::uint64_t seed, const SimulationOptions& options = {});

} // namespace nivlaro
