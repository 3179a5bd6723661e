// The sensitivity window's Start button (50,000 trials, ten repaints, the chart) and the zone
// report for 1,000 zones, built and shown. Runs on the offscreen platform.

#include "GuiBenchSupport.h"
#include "analysis/Sensitivity.h"
#include "model/Project.h"
#include "outputs/fmReport.h"
#include "outputs/fmStats.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

using nivlaro::bench::BenchZone;
using nivlaro::bench::SilentPrompts;

void BM_StatsStartButton(benchmark::State& state) {
    nivlaro::Project project;
    project.Zones = {BenchZone(7)};
    nivlaro::CalculateAll(project);
    project.CurrentZone = 0;
    SilentPrompts prompts;
    nivlaro::RandomGenerator random(12345);
    nivlaro::TfrmStats stats(project, prompts, random, nullptr);
    stats.show();
    QApplication::processEvents();
    for (auto _ : state) {
        stats.StartBtn->click();
        QApplication::processEvents(); // the chart's update is part of the run
    }
    if (!prompts.errors.isEmpty())
        state.SkipWithError(qPrintable(prompts.errors.front()));
}
BENCHMARK(BM_StatsStartButton)->Unit(benchmark::kMillisecond);

void BM_Report1000ZonesShown(benchmark::State& state) {
    nivlaro::Project project;
    project.Constants.ZoneName = "Riverside";
    project.Zones.clear();
    for (int i = 0; i < 1000; ++i)
        project.Zones.push_back(BenchZone(i));
    nivlaro::CalculateAll(project);
    SilentPrompts prompts;
    nivlaro::TfrmReport report(project, prompts, nullptr);
    report.Start = 0;
    report.Finish = 999;
    for (auto _ : state) {
        report.show();
        QApplication::processEvents();
        report.hide();
    }
}
BENCHMARK(BM_Report1000ZonesShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return nivlaro::bench::RunGuiBenchmarks(argc, argv);
}
