// The burst alarm scored on simulated zone-years whose bursts are known (the figures of
// bench/README.md), then its speed over one project of 100,000 rows against the fixed rule's.
// Options after the benchmark's own: --zones=N (2,000), --seed=S (first zone's seed, 1),
// --score-only.

#include "analysis/AlarmDetector.h"
#include "analysis/AlarmScore.h"
#include "analysis/SimulatedZones.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace nivlaro;

// One long project: simulated zone-years one after another, each a year later.
const std::vector<AlarmNight>& longProject() {
    static const std::vector<AlarmNight> nights = [] {
        std::vector<AlarmNight> all;
        for (std::uint64_t seed = 1; all.size() < 100000; ++seed) {
            const SimulatedZone zone = simulateZoneYear(seed);
            const double shift = static_cast<double>(seed) * 366;
            for (AlarmNight night : alarmNights(zone.project, 2025)) {
                *night.date += shift;
                all.push_back(night);
            }
        }
        all.resize(100000);
        return all;
    }();
    return nights;
}

double secondsOf(const AlarmSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(detectAlarms(longProject(), settings));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NoiseAware100000Rows(benchmark::State& state) {
    AlarmSettings fixed;
    fixed.rule = AlarmRule::FixedPercentage;
    double baseline = 0, measured = 0;
    for (auto _ : state) {
        baseline += secondsOf(fixed);
        measured += secondsOf(AlarmSettings{});
    }
    state.counters["x_fixed_rule"] = measured / baseline;
    state.counters["ms"] = measured * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NoiseAware100000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int zones = 2000;
    std::uint64_t seed = 1;
    bool scoreOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--zones="))
            zones = std::atoi(arg.substr(8).data());
        else if (arg.starts_with("--seed="))
            seed = std::strtoull(arg.substr(7).data(), nullptr, 10);
        else if (arg == "--score-only")
            scoreOnly = true;
    }
    AlarmSettings fixed;
    fixed.rule = AlarmRule::FixedPercentage;
    std::cout << "Noise-aware rule, defaults:\n"
              << scoreReport(scoreAlarm(seed, zones, {}, AlarmSettings{}))
              << "\nFixed-percentage rule, 20 %:\n"
              << scoreReport(scoreAlarm(seed, zones, {}, fixed));
    SimulationOptions climbs;
    climbs.burstFreeShare = 1;
    climbs.slowRiseShare = 1;
    std::cout << "\nNoise-aware rule, zones with a slow climb and no burst:\n"
              << scoreReport(scoreAlarm(seed, zones / 4, climbs, AlarmSettings{})) << "\n";
    if (!scoreOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
