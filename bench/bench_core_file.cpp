// Reading and writing a project of 100,000 zones (two entries in each list), and the memory
// that project takes once it is held in the model.

#include "files/ProjectFile.h"
#include "model/Project.h"

#include "Baseline.h"
#include "ZoneFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace nivlaro;
namespace fs = std::filesystem;
namespace bench = nivlaro::bench;

constexpr int ZoneCount = 100'000;

fs::path Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "nivlaro-bench-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

fs::path inputFile() {
    return Folder() / "zones.nfa";
}

void generateInput() {
    bench::writeZoneFile(inputFile(), ZoneCount);
}

double residentMB() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

double peakResidentMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3; // kilobytes on Linux
}

Project readInput() {
    Project project;
    project.zones.clear();
    readProjectFile(project, inputFile());
    return project;
}

// Runs first, before any other benchmark has held a project.
void BM_ProjectMemory(benchmark::State& state) {
    for (auto _ : state) {
        const double before = residentMB();
        const double peakBefore = peakResidentMB();
        Project project = readInput();
        benchmark::DoNotOptimize(project.zones.data());
        state.counters["held_MB"] = residentMB() - before;
        state.counters["peak_rss_MB"] = peakResidentMB();
        state.counters["peak_rss_before_MB"] = peakBefore;
        state.counters["zones"] = static_cast<double>(project.zones.size());
    }
}
BENCHMARK(BM_ProjectMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// x_wc: the read's time over that of `wc -l` on the same file, measured just before.
void BM_ReadProjectFile(benchmark::State& state) {
    const double wc = bench::wcLinesSeconds(inputFile().string());
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Project project = readInput();
        benchmark::DoNotOptimize(project.zones.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        project = Project();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(inputFile())) / 1e6;
    bench::reportRatio(state, seconds, wc);
}
BENCHMARK(BM_ReadProjectFile)->Unit(benchmark::kMillisecond);

void BM_WriteProjectFile(benchmark::State& state) {
    Project project = readInput();
    const fs::path output = Folder() / "saved.nfa";
    for (auto _ : state)
        writeProjectFile(project, output);
    const auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    if (bytes(output) != bytes(inputFile()))
        state.SkipWithError("the saved file differs from the one read");
}
BENCHMARK(BM_WriteProjectFile)->Unit(benchmark::kMillisecond);

// The text alone, without the disk: the part of a save that is the program's own work.
void BM_ProjectFileBytes(benchmark::State& state) {
    Project project = readInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(projectFileBytes(project));
}
BENCHMARK(BM_ProjectFileBytes)->Unit(benchmark::kMillisecond);

// The command-line tool on the same file, as its own process; x_wc as above.
double cliOnInput(benchmark::State& state, const std::vector<std::string>& args) {
    const double wc = bench::wcLinesSeconds(inputFile().string());
    const double seconds = bench::runEachIteration(state, args).seconds;
    bench::reportRatio(state, seconds, wc);
    return seconds;
}
void BM_CliTable(benchmark::State& state) {
    cliOnInput(state, {bench::programFolder() + "nivlaro-cli", "table", inputFile().string()});
}
BENCHMARK(BM_CliTable)->UseManualTime()->Unit(benchmark::kMillisecond);

// Seconds the disk takes to replace a copy of the file with the same bytes, flushed (`dd
// conv=fsync` over an existing copy beside it): what any durable save of the file costs; the
// median of five runs.
double replaceOnDiskSeconds(const fs::path& copy) {
    const std::vector<std::string> dd = {"dd", "if=" + inputFile().string(), "of=" + copy.string(),
                                         "bs=1M", "conv=fsync"};
    bench::runProcess(dd);
    std::vector<double> runs;
    runs.reserve(5);
    for (int run = 0; run < 5; ++run)
        runs.push_back(bench::runProcess(dd).seconds);
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// x_disk: its time over that of the disk's own replacing of the file, measured just before.
void BM_CliResave(benchmark::State& state) {
    const double disk = replaceOnDiskSeconds(Folder() / "copied.nfa");
    const double seconds =
        cliOnInput(state, {bench::programFolder() + "nivlaro-cli", "resave", inputFile().string(),
                           (Folder() / "resaved.nfa").string()});
    bench::reportRatio(state, seconds, disk, "x_disk");
}
BENCHMARK(BM_CliResave)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same save into memory (a folder in /dev/shm, where a flush costs nothing): the tool's
// own part of a resave.
void BM_CliResaveToMemory(benchmark::State& state) {
    std::error_code error;
    if (!fs::is_directory("/dev/shm", error)) {
        state.SkipWithError("no /dev/shm on this machine");
        return;
    }
    std::string pattern = "/dev/shm/nivlaro-bench-XXXXXX";
    const fs::path folder(::mkdtemp(pattern.data()));
    cliOnInput(state, {bench::programFolder() + "nivlaro-cli", "resave", inputFile().string(),
                       (folder / "resaved.nfa").string()});
    fs::remove_all(folder, error);
}
BENCHMARK(BM_CliResaveToMemory)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    generateInput();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
