// The tool's table, resave and report of one project file at sizes from 10,000 to 4,000,000 zones,
// each as its own process beside its yardstick measured in the same run: `wc -l` on the same
// file (for the report too, whose text is some twelve times the file's), and for resave `dd
// conv=fsync` writing the same bytes. The files are made in the temporary folder (TMPDIR) when the
// run starts and removed at its end.

#include "Baseline.h"
#include "ZoneFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace bench = nivlaro::bench;

fs::path folder() {
    static const fs::path made = [] {
        std::string pattern = (fs::temp_directory_path() / "nivlaro-stream-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return made;
}

// The file of that many zones, made once.
fs::path zoneFile(long zones) {
    static std::map<long, fs::path> made;
    auto [at, isNew] =
        made.try_emplace(zones, folder() / ("zones-" + std::to_string(zones) + ".nfa"));
    if (isNew)
        bench::writeZoneFile(at->second, zones);
    return at->second;
}

// Runs the tool; reports its time per zone, its peak memory against the goal's bound (64 MiB
// plus 1 % of the file) and its time over the yardstick's (x_yardstick: `wc -l` for table and
// report, dd for resave; one name, as the CSV output wants the same counters in every run).
void runTool(benchmark::State& state, const std::vector<std::string>& args, double yardstick) {
    const long zones = state.range(0);
    const double fileBytes = static_cast<double>(fs::file_size(zoneFile(zones)));
    const bench::ProcessRun runs = bench::runEachIteration(state, args);
    const double peakMB = runs.peakMB;
    const double perRun = runs.seconds / static_cast<double>(state.iterations());
    state.counters["us_per_zone"] = perRun / static_cast<double>(zones) * 1e6;
    state.counters["peak_MB"] = peakMB;
    state.counters["x_memory_goal"] = peakMB * 1e6 / (64.0 * 1024 * 1024 + fileBytes / 100);
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["x_yardstick"] = perRun / yardstick;
}

void BM_Table(benchmark::State& state) {
    const std::string file = zoneFile(state.range(0)).string();
    const double wc = bench::medianProcessSeconds({"wc", "-l", file}, 5);
    runTool(state, {bench::programFolder() + "nivlaro-cli", "table", file}, wc);
}

void BM_Report(benchmark::State& state) {
    const std::string file = zoneFile(state.range(0)).string();
    const double wc = bench::medianProcessSeconds({"wc", "-l", file}, 5);
    runTool(state, {bench::programFolder() + "nivlaro-cli", "report", file}, wc);
}

// dd writing the bytes resave writes (the same file's), flushed, over an earlier copy.
void BM_Resave(benchmark::State& state) {
    const std::string file = zoneFile(state.range(0)).string();
    const std::string copy = (folder() / "copied.nfa").string();
    const std::vector<std::string> dd = {"dd", "if=" + file, "of=" + copy, "bs=1M", "conv=fsync"};
    bench::runProcess(dd);
    const double disk = bench::medianProcessSeconds(dd, 3);
    fs::remove(copy);
    const std::string out = (folder() / "resaved.nfa").string();
    runTool(state, {bench::programFolder() + "nivlaro-cli", "resave", file, out}, disk);
    fs::remove(out);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
    for (const long zones : {10'000L, 100'000L, 1'000'000L, 4'000'000L})
        benchmark->Arg(zones);
}
BENCHMARK(BM_Table)->Apply(sizes);
BENCHMARK(BM_Resave)->Apply(sizes);
BENCHMARK(BM_Report)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    return 0;
}
