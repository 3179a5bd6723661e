// One sensitivity run of 50,000 trials on a typical zone.

#include "analysis/Sensitivity.h"

#include "../tests/core/CoreTestSupport.h"

#include <benchmark/benchmark.h>

#include <utility>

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

void calcValues50000(benchmark::State& state) {
    const nivlaro::Project project = typicalProject();
    nivlaro::ParamTable table;
    nivlaro::labelParamTable(table);
    nivlaro::fillParamTable(table, project);
    nivlaro::RandomGenerator random(12345);
    nivlaro::SensitivityEngine engine(table, random);
    for (auto _ : state) {
        nivlaro::SensitivityResult result = engine.runTrials(project.zones[0].equivalentBursts);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(calcValues50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
