// Recalculating every zone of a 100,000-zone project, as each table refresh does.

#include "model/Project.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Many zones with varied inputs and two entries in each list; pressures to 0.01 m between
// 25 and 75 m, as they are logged.
nivlaro::Project LargeProject(int zones) {
    nivlaro::Project project;
    project.Zones.clear();
    project.Zones.reserve(static_cast<std::size_t>(zones));
    std::uint32_t s = 1;
    auto next = [&s](int range) {
        s = s * 134775813u + 1u;
        return static_cast<int>((static_cast<std::uint64_t>(s) * static_cast<unsigned>(range)) >>
                                32);
    };
    for (int i = 0; i < zones; ++i) {
        nivlaro::ZoneRec zone;
        zone.NightFlowReference = "NF" + std::to_string(i);
        zone.MainsLength = 10 + next(4000) / 100.0;
        zone.NumConnections = 500 + next(3000);
        zone.NumProperties = zone.NumConnections + next(300);
        zone.Population = zone.NumProperties * 2 + next(1000);
        zone.AZNP = 25 + next(5000) / 100.0;
        zone.MeasuredMinNF = 10 + next(6000) / 100.0;
        zone.UnMetered = {{"School", 1 + next(3), 150.0 + next(100)},
                          {"Care home", 1, 400.0 + next(300)}};
        zone.Metered = {{"Hospital", next(500) / 100.0}, {"Bakery", next(200) / 100.0}};
        project.Zones.push_back(std::move(zone));
    }
    return project;
}

void CalculateAll100000(benchmark::State& state) {
    nivlaro::Project project = LargeProject(100000);
    for (auto _ : state) {
        nivlaro::CalculateAll(project);
        benchmark::DoNotOptimize(project.Zones.back().ESPB);
    }
}
BENCHMARK(CalculateAll100000)->Unit(benchmark::kMillisecond);

// The worst case: no two zones share a pressure, so no pressure correction can be shared.
void CalculateAll100000DistinctPressures(benchmark::State& state) {
    nivlaro::Project project = LargeProject(100000);
    for (std::size_t i = 0; i < project.Zones.size(); ++i)
        project.Zones[i].AZNP = 25 + static_cast<double>(i) * 0.0005;
    for (auto _ : state) {
        nivlaro::CalculateAll(project);
        benchmark::DoNotOptimize(project.Zones.back().ESPB);
    }
}
BENCHMARK(CalculateAll100000DistinctPressures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
