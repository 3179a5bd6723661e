// The main window with 100,000 zones: a project loaded until the table shows, a refresh of
// every row, and the program's peak memory. Runs on the offscreen platform.

#include "GuiBenchSupport.h"
#include "analysis/Sensitivity.h"
#include "files/ProjectFile.h"
#include "gui/common/Prompts.h"
#include "gui/common/ZoneTableModel.h"
#include "gui/main/MainWindow.h"
#include "model/Project.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using nivlaro::bench::benchZone;
using nivlaro::bench::SilentPrompts;

constexpr int ZoneCount = 100000;

// One main window over one project file of 100,000 zones, shared by the benchmarks.
struct Bench {
    QTemporaryDir dir;
    QString file = dir.filePath("large.nfa");
    QString oneZoneFile = dir.filePath("one.nfa");
    nivlaro::Project project;
    SilentPrompts prompts{nivlaro::Prompts::Answer::No};
    nivlaro::RandomGenerator random{12345};
    nivlaro::MainWindow window{project, prompts, random};

    Bench() {
        {
            nivlaro::Project large;
            large.zones.clear();
            for (int i = 0; i < ZoneCount; ++i)
                large.zones.push_back(benchZone(i));
            nivlaro::writeProjectFile(large, QFile::encodeName(file).toStdString());
            large.zones.resize(1);
            nivlaro::writeProjectFile(large, QFile::encodeName(oneZoneFile).toStdString());
        }
        window.setExecutablePath(dir.filePath("nivlaro"));
        window.show();
        QApplication::processEvents();
    }
    // Paints the visible rows now, as the screen would show them.
    // NOLINTNEXTLINE(readability-make-member-function-const): it paints the window
    void showTable() {
        window.zoneTable()->viewport()->repaint();
        QApplication::processEvents();
    }
    // Made on first use; let go of before the application ends (main).
    static std::unique_ptr<Bench>& shared() {
        static std::unique_ptr<Bench> bench;
        return bench;
    }
    static Bench& get() {
        if (!shared())
            shared() = std::make_unique<Bench>();
        return *shared();
    }
};

double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    return 0.0;
}

void check(benchmark::State& state, const Bench& bench) {
    if (!bench.prompts.errors.isEmpty())
        state.SkipWithError(bench.prompts.errors.constFirst().toStdString().c_str());
    else if (bench.window.tableModel().rowCount() != ZoneCount)
        state.SkipWithError("the table does not show every zone");
}

// Milliseconds from loadProject to the rows painted, for a file; the median of five.
double loadMilliseconds(Bench& bench, const QString& file) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        bench.window.loadProject(file);
        bench.showTable();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// beyond_1zone_ms: the load's time beyond that of a 1-zone file, measured in the same run.
void BM_LoadProject100k(benchmark::State& state) {
    Bench& bench = Bench::get();
    const double oneZone = loadMilliseconds(bench, bench.oneZoneFile);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.window.loadProject(bench.file);
        bench.showTable();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    check(state, bench);
    state.counters["one_zone_ms"] = oneZone;
    state.counters["beyond_1zone_ms"] = total / static_cast<double>(state.iterations()) - oneZone;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_RefreshDisplay100k(benchmark::State& state) {
    Bench& bench = Bench::get();
    if (bench.window.tableModel().rowCount() != ZoneCount)
        bench.window.loadProject(bench.file);
    for (auto _ : state) {
        bench.window.refreshTable();
        bench.showTable();
    }
    check(state, bench);
    state.counters["peak_MB"] = peakMegabytes();
}

BENCHMARK(BM_LoadProject100k)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_RefreshDisplay100k)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return nivlaro::bench::runGuiBenchmarks(argc, argv, [] { Bench::shared().reset(); });
}
