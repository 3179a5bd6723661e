// The main window with 100,000 zones: a project loaded until the table shows, a refresh of
// every row, and the program's peak memory. Runs on the offscreen platform.

#include "GuiBenchSupport.h"
#include "analysis/Sensitivity.h"
#include "files/ProjectFile.h"
#include "model/Project.h"
#include "ui/Prompts.h"
#include "ui/ZoneTableModel.h"
#include "ui/fmMain.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

using nivlaro::bench::BenchZone;
using nivlaro::bench::SilentPrompts;

constexpr int ZoneCount = 100000;

// One main window over one project file of 100,000 zones, shared by the benchmarks.
struct Bench {
    QTemporaryDir dir;
    QString file = dir.filePath("large.nfa");
    nivlaro::Project project;
    SilentPrompts prompts{nivlaro::Prompts::Answer::No};
    nivlaro::RandomGenerator random{12345};
    nivlaro::TfrmMain window{project, prompts, random};

    Bench() {
        {
            nivlaro::Project large;
            large.Zones.clear();
            for (int i = 0; i < ZoneCount; ++i)
                large.Zones.push_back(BenchZone(i));
            nivlaro::WriteProjectFile(large, QFile::encodeName(file).toStdString());
        }
        window.SetExecutablePath(dir.filePath("nivlaro"));
        window.show();
        QApplication::processEvents();
    }
    // Paints the visible rows now, as the screen would show them.
    void showTable() {
        window.MainGrid()->viewport()->repaint();
        QApplication::processEvents();
    }
    static Bench& get() {
        static Bench bench;
        return bench;
    }
};

double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    return 0.0;
}

void Check(benchmark::State& state, const Bench& bench) {
    if (!bench.prompts.errors.isEmpty())
        state.SkipWithError(bench.prompts.errors.constFirst().toStdString().c_str());
    else if (bench.window.Model().rowCount() != ZoneCount)
        state.SkipWithError("the table does not show every zone");
}

void BM_LoadProject100k(benchmark::State& state) {
    Bench& bench = Bench::get();
    for (auto _ : state) {
        bench.window.LoadProject(bench.file);
        bench.showTable();
    }
    Check(state, bench);
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_RefreshDisplay100k(benchmark::State& state) {
    Bench& bench = Bench::get();
    if (bench.window.Model().rowCount() != ZoneCount)
        bench.window.LoadProject(bench.file);
    for (auto _ : state) {
        bench.window.RefreshDisplay();
        bench.showTable();
    }
    Check(state, bench);
    state.counters["peak_MB"] = PeakMegabytes();
}

BENCHMARK(BM_LoadProject100k)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_RefreshDisplay100k)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    return nivlaro::bench::RunGuiBenchmarks(argc, argv);
}
