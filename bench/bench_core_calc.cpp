// Recalculating every zone of a 100,000-zone project, as each table refresh does.

#include "model/Project.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Many zones with varied inputs and two entries in each list; pressures to 0.01 m between
// 25 and 75 m, as they are logged.
nivlaro::Project largeProject(int zones) {
    nivlaro::Project project;
    project.zones.clear();
    project.zones.reserve(static_cast<std::size_t>(zones));
    std::uint32_t s = 1;
    auto next = [&s](int range) {
        s = s * 134775813u + 1u;
        return static_cast<int>((static_cast<std::uint64_t>(s) * static_cast<unsigned>(range)) >>
                                32);
    };
    for (int i = 0; i < zones; ++i) {
        nivlaro::ZoneRecord zone;
        zone.reference = "NF" + std::to_string(i);
        zone.mainsLength = 10 + next(4000) / 100.0;
        zone.connections = 500 + next(3000);
        zone.properties = zone.connections + next(300);
        zone.population = zone.properties * 2 + next(1000);
        zone.averageZoneNightPressure = 25 + next(5000) / 100.0;
        zone.measuredMinimumNightFlow = 10 + next(6000) / 100.0;
        zone.unmeteredUsers = {{"School", 1 + next(3), 150.0 + next(100)},
                               {"Care home", 1, 400.0 + next(300)}};
        zone.meteredUsers = {{"Hospital", next(500) / 100.0}, {"Bakery", next(200) / 100.0}};
        project.zones.push_back(std::move(zone));
    }
    return project;
}

void calculateAll100000(benchmark::State& state) {
    nivlaro::Project project = largeProject(100000);
    for (auto _ : state) {
        nivlaro::calculateAll(project);
        benchmark::DoNotOptimize(project.zones.back().equivalentBursts);
    }
}
BENCHMARK(calculateAll100000)->Unit(benchmark::kMillisecond);

// The worst case: no two zones share a pressure, so no pressure correction can be shared.
void calculateAll100000DistinctPressures(benchmark::State& state) {
    nivlaro::Project project = largeProject(100000);
    for (std::size_t i = 0; i < project.zones.size(); ++i)
        project.zones[i].averageZoneNightPressure = 25 + static_cast<double>(i) * 0.0005;
    for (auto _ : state) {
        nivlaro::calculateAll(project);
        benchmark::DoNotOptimize(project.zones.back().equivalentBursts);
    }
}
BENCHMARK(calculateAll100000DistinctPressures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
