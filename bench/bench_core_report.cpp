// The zone report and the graph data of many zones: the cost of a zone at 1,000,000 zones
// against that at 100,000, measured in the same run (linear when the ratio is near 1).

#include "analysis/GraphData.h"
#include "analysis/Report.h"
#include "model/DateText.h"
#include "model/Project.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nivlaro;

Project manyZones(int count) {
    Project project;
    project.zones.clear();
    project.zones.reserve(static_cast<std::size_t>(count));
    std::uint32_t s = 1;
    for (int i = 0; i < count; ++i) {
        s = s * 134775813u + 1u;
        ZoneRecord zone;
        zone.reference = "NH-" + std::to_string(100000 + i);
        zone.measureDate = dateToText(36000 + static_cast<int>(s >> 20) % 9000);
        zone.mainsLength = 10 + (s >> 8) % 4000 / 100.0;
        zone.connections = 500 + static_cast<int>(s % 3000);
        zone.properties = zone.connections + 20;
        zone.population = zone.properties * 2;
        zone.averageZoneNightPressure = 25 + (s >> 4) % 5000 / 100.0;
        zone.measuredMinimumNightFlow = 10 + (s >> 12) % 6000 / 100.0;
        project.zones.push_back(std::move(zone));
    }
    calculateAll(project);
    return project;
}

// Seconds a zone of `project` costs in work(project): the median of `runs`.
double perZone(const Project& project, const std::function<void(const Project&)>& work, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work(project);
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] / static_cast<double>(project.zones.size());
}

// Reports ns_per_zone_100k, ns_per_zone_1M and their ratio, the goal's figure.
void linearity(benchmark::State& state, const std::function<void(const Project&)>& work) {
    const Project small = manyZones(100'000);
    const Project large = manyZones(1'000'000);
    double smallCost = 0, largeCost = 0;
    for (auto _ : state) {
        smallCost = perZone(small, work, 5);
        largeCost = perZone(large, work, 3);
    }
    state.counters["ns_per_zone_100k"] = smallCost * 1e9;
    state.counters["ns_per_zone_1M"] = largeCost * 1e9;
    state.counters["ratio_1M_100k"] = largeCost / smallCost;
}

// As the report window has it: the lines with their formats, then the plain text.
void BM_ReportLinearity(benchmark::State& state) {
    linearity(state, [](const Project& project) {
        const auto lines = buildReport(project, 0, static_cast<int>(project.zones.size()) - 1);
        benchmark::DoNotOptimize(reportPlainText(lines).size());
    });
}
BENCHMARK(BM_ReportLinearity)->Iterations(1)->Unit(benchmark::kSecond);

// As the command-line tool has it: each line written as it comes (here into a buffer that
// is emptied as it fills).
void BM_ReportStreamedLinearity(benchmark::State& state) {
    linearity(state, [](const Project& project) {
        std::string buffer;
        std::size_t total = 0;
        streamReport(project, 0, static_cast<int>(project.zones.size()) - 1,
                     [&](const std::string& line) {
                         buffer += line;
                         buffer += '\n';
                         if (buffer.size() > (1 << 16)) {
                             total += buffer.size();
                             buffer.clear();
                         }
                     });
        benchmark::DoNotOptimize(total + buffer.size());
    });
}
BENCHMARK(BM_ReportStreamedLinearity)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GraphLinearity(benchmark::State& state) {
    linearity(state, [](const Project& project) {
        GraphData data;
        buildGraph(project, data);
        benchmark::DoNotOptimize(data.points.data());
    });
}
BENCHMARK(BM_GraphLinearity)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
