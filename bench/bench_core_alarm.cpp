// The burst alarm scored on simulated zone-years whose bursts are known (the figures of
// bench/README.md), then its speed over one project of 100,000 rows against the fixed rule's.
// Options after the benchmark's own: --zones=N (2,000), --seed=S (first zone's seed, 1),
// --score-only.

#include "analysis/AlarmDetector.h"
#include "analysis/AlarmScore.h"
#include "analysis/SimulatedZones.h"
#include "model/NumberText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace nivlaro;

// One long project: a simulated zone of 100,000 nights, with bursts as often as in a year.
const std::vector<AlarmNight>& longProject() {
    // Built on the first call and kept until the process ends, so both rules work on the same
    // nights.
    static const std::vector<AlarmNight> nights = [] {
        SimulationOptions options;
        options.nights = 100000;
        options.burstFreeShare = 0;
        // Multiplies the default count by 100000 / 365, about 274, to keep the yearly rate over
        // the longer run.
        options.burstsPerYear = options.burstsPerYear * options.nights / 365;
        return alarmNights(simulateZoneYear(1, options).project, 2025);
    }();
    return nights;
}

double secondsOf(const AlarmSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(detectAlarms(longProject(), settings));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs the fixed rule and then the default one, so a change in machine speed
// touches both. The framework's own time covers the pair; the counter "ms" is the default rule
// alone. With 0.6 s measured over 3 iterations, "ms" is 200.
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
    // Takes the benchmark's own options out of argv first, so the loop below sees what remains; it
    // passes over arguments it doesn't know.
    benchmark::Initialize(&argc, argv);
    int zones = 2000;
    std::uint64_t seed = 1;
    bool scoreOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The view reaches the end of the argument, so the text after the 8 characters of the
        // prefix is still null-terminated, as atoi needs.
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
    // Each zone gets a slow climb and no burst, so burst-state nights counted here are false
    // alarms.
    SimulationOptions climbs;
    climbs.burstFreeShare = 1;
    climbs.slowRiseShare = 1;
    // A quarter of the zones, 500 by default, starting from the same seed. Fewer than 4 zones give
    // 0 here, and the max(1, ...) divisors below then avoid a division by zero. The average nights
    // are taken over the climbs reported, not over all climbs.
    const AlarmScore climbing = scoreAlarm(seed, zones / 4, climbs, AlarmSettings{});
    std::cout << "\nNoise-aware rule, zones with a climb of 1.5-4 equivalents over 4-10 weeks "
                 "and no burst:\n"
              << "zone-years " << climbing.zones << ", climbs reported "
              << realToText(1, 100.0 * climbing.rise.reported / std::max(1, climbing.rise.rises))
              << " %, after "
              << realToText(1, static_cast<double>(climbing.rise.nightsToReport) /
                                   std::max(1, climbing.rise.reported))
              << " nights on average; burst-state nights per zone-year "
              << realToText(2, climbing.falseAlarmsPerZoneYear()) << "\n\n";
    // The scores are already printed by now, so --score-only skips just the timing.
    if (!scoreOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
