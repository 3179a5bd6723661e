// One sensitivity run of 50,000 trials on a typical zone.

#include "analysis/Sensitivity.h"

#include "../tests/core/CoreTestSupport.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace {

nivlaro::Project TypicalProject() {
    nivlaro::ZoneRec zone;
    zone.NightFlowReference = "RV-2401";
    zone.MainsLength = 38.2;
    zone.NumConnections = 2410;
    zone.NumProperties = 2630;
    zone.Population = 6480;
    zone.AZNP = 47.5;
    zone.MeasuredMinNF = 42.6;
    zone.UnMetered = {{"Primary school", 2, 180}, {"Care home", 1, 650}};
    zone.Metered = {{"Riverside General Hospital", 3.4}, {"Bakery", 1.1}};
    return nivlaro::test::SingleZoneProject(std::move(zone));
}

void CalcValues50000(benchmark::State& state) {
    const nivlaro::Project project = TypicalProject();
    nivlaro::ParamTable table;
    nivlaro::LabelParamTable(table);
    nivlaro::FillParamTable(table, project);
    nivlaro::RandomGenerator random(12345);
    nivlaro::SensitivityEngine engine(table, random);
    for (auto _ : state) {
        nivlaro::SensitivityResult result = engine.CalcValues(project.Zones[0].ESPB);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CalcValues50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
