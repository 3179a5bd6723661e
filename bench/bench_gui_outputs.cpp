// The sensitivity window's Start button (50,000 trials, ten repaints, the chart) and the zone
// report for 1,000 zones, built and shown. Runs on the offscreen platform.

#include "GuiBenchSupport.h"
#include "analysis/Sensitivity.h"
#include "gui/common/Prompts.h"
#include "gui/outputs/ReportWindow.h"
#include "gui/outputs/SensitivityWindow.h"
#include "model/Project.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

using nivlaro::bench::benchZone;
using nivlaro::bench::SilentPrompts;

// The window is built and shown once, before the loop, so its construction stays out of the time.
// Each iteration is one full press of the button.
void BM_StatsStartButton(benchmark::State& state) {
    nivlaro::Project project;
    project.zones = {benchZone(7)};
    nivlaro::calculateAll(project);
    project.currentZone = 0;
    SilentPrompts prompts;
    nivlaro::RandomGenerator random(12345);
    nivlaro::SensitivityWindow stats(project, prompts, random, nullptr);
    stats.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // The button is found by its object name, so the name here must match the one the window
        // gives it. click() emits the signal before it returns.
        stats.findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QApplication::processEvents(); // the chart's update is part of the run
    }
    // Prompts collects errors instead of stopping the loop, so they are looked at here; otherwise
    // a run that failed early would pass as a fast one.
    if (!prompts.errors.isEmpty())
        state.SkipWithError(qPrintable(prompts.errors.front()));
}
BENCHMARK(BM_StatsStartButton)->Unit(benchmark::kMillisecond);

void BM_Report1000ZonesShown(benchmark::State& state) {
    nivlaro::Project project;
    project.constants.zoneName = "Riverside";
    project.zones.clear();
    for (int i = 0; i < 1000; ++i)
        project.zones.push_back(benchZone(i));
    nivlaro::calculateAll(project);
    SilentPrompts prompts;
    nivlaro::ReportWindow report(project, prompts, nullptr);
    // Both are zero-based, so 999 is the last of the 1,000 zones made above; change it along with
    // the loop's count.
    report.firstZone = 0;
    report.lastZone = 999;
    for (auto _ : state) {
        report.show();
        QApplication::processEvents();
        // Hidden again so that the next show() does its work anew: on a window already visible it
        // does nothing.
        report.hide();
    }
}
BENCHMARK(BM_Report1000ZonesShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return nivlaro::bench::runGuiBenchmarks(argc, argv);
}
