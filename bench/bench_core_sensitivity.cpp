// One sensitivity run of 50,000 trials on a typical zone.

#include "analysis/Sensitivity.h"
#include "model/Workers.h"

#include "../tests/core/CoreTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

nivlaro::Project typicalProject() {
    nivlaro::ZoneRecord zone;
    zone.reference = "RV-2401";
    zone.mainsLength = 38.2;
    zone.connections = 2410;
    zone.properties = 2630;
    zone.population = 6480;
    zone.averageZoneNightPressure = 47.5;
    zone.measuredMinimumNightFlow = 42.6;
    zone.unmeteredUsers = {{"Primary school", 2, 180}, {"Care home", 1, 650}};
    zone.meteredUsers = {{"Riverside General Hospital", 3.4}, {"Bakery", 1.1}};
    return nivlaro::test::singleZoneProject(std::move(zone));
}

struct Run {
    nivlaro::Project project = typicalProject();
    nivlaro::ParamTable table;
    nivlaro::RandomGenerator random{12345};
    nivlaro::SensitivityEngine engine{table, random};
    explicit Run(unsigned workers) {
        nivlaro::labelParamTable(table);
        nivlaro::fillParamTable(table, project);
        engine.setWorkers(workers);
    }
    nivlaro::SensitivityResult once() {
        return engine.runTrials(project.zones[0].equivalentBursts);
    }
};

// Seconds of one run made one trial after the other, as before the trials were spread over
// threads: the median of nine.
double sequentialSeconds() {
    Run run(1);
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run.once());
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The run on every processor the process may use (taskset limits them); `speedup` is the
// sequential run's time, measured just before, over this one's.
void calcValues50000(benchmark::State& state) {
    const double sequential = sequentialSeconds();
    Run run(0);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nivlaro::SensitivityResult result = run.once();
        benchmark::DoNotOptimize(result);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["speedup"] = sequential / (seconds / static_cast<double>(state.iterations()));
    state.counters["workers"] = nivlaro::availableProcessors();
}
BENCHMARK(calcValues50000)->Unit(benchmark::kMillisecond);

// The baseline: the same run on the calling thread alone.
void calcValues50000Sequential(benchmark::State& state) {
    Run run(1);
    for (auto _ : state) {
        nivlaro::SensitivityResult result = run.once();
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(calcValues50000Sequential)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
