// The league table over 1,000 project files of 24 rows each: every file read, recalculated and
// summarised into its line; and the tool's summary of 10,000 such files. The baseline reads the
// same files' bytes and nothing more, so the ratio shows the program's own share of the work.

#include "analysis/LeagueFiles.h"
#include "analysis/LeagueTable.h"
#include "files/ProjectFile.h"
#include "model/Project.h"

#include "Baseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace nivlaro;
namespace fs = std::filesystem;
namespace bench = nivlaro::bench;

constexpr int FileCount = 1000;
constexpr int RowsPerFile = 24;
constexpr int Year = 2024;

fs::path Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "nivlaro-bench-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

std::vector<fs::path>& files() {
    static std::vector<fs::path> files;
    return files;
}

// Two years of monthly rows per zone, written by the program's own writer; the first `count`
// of them also as plain copies into `copies` (written without a flush each, to be quick).
void generateFiles(const fs::path& copies, int count) {
    for (int f = 0; f < std::max(FileCount, count); ++f) {
        Project project;
        project.constants.zoneName = "Zone " + std::to_string(f);
        project.zones.clear();
        for (int r = 0; r < RowsPerFile; ++r) {
            ZoneRecord zone;
            zone.reference = "NF-" + std::to_string(r);
            zone.measureDate =
                "15/" + std::to_string(1 + r % 12) + "/" + std::to_string(2022 + r / 12);
            zone.mainsLength = 5 + (f % 40) * 0.5;
            zone.connections = 300 + f % 4000;
            zone.properties = zone.connections + 20;
            zone.population = zone.properties * 2;
            zone.averageZoneNightPressure = 30 + (f * 7 + r) % 40 * 0.5;
            zone.measuredMinimumNightFlow = 10 + (f * 13 + r * 5) % 300 * 0.1;
            zone.unmeteredUsers = {{"School", 1, 150}, {"Care home", 1, 500}};
            zone.meteredUsers = {{"Hospital", 1.2}, {"Bakery", 0.8}};
            project.zones.push_back(std::move(zone));
        }
        const std::string name = "zone" + std::to_string(f) + ".nfa";
        if (f < count)
            std::ofstream(copies / name, std::ios::binary) << projectFileBytes(project);
        if (f >= FileCount)
            continue;
        const fs::path file = Folder() / name;
        writeProjectFile(project, file);
        files().push_back(file);
    }
}

constexpr int ToolFileCount = 10'000;

fs::path toolFolder() {
    static const fs::path folder = [] {
        fs::path made = Folder() / "tool";
        fs::create_directory(made);
        return made;
    }();
    return folder;
}

std::size_t readBytes() {
    std::size_t total = 0;
    for (const fs::path& file : files()) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        total += bytes.size();
    }
    return total;
}

// As the league table and the summary command do it: each file read with its extension file,
// recalculated and summarised into its line.
std::size_t summarise() {
    std::size_t total = summaryHeader(SummaryFormat::TabSeparated).size();
    for (const LeagueSource& source : leagueSources({Folder()})) {
        const LeagueEntry entry = summariseFile(source, source.path.filename().string(), Year);
        total += summaryLine(*entry.summary, SummaryFormat::TabSeparated).size();
    }
    return total;
}

double secondsOf(std::size_t (*work)()) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadBytes1000Files(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readBytes());
}
BENCHMARK(BM_ReadBytes1000Files)->Unit(benchmark::kMillisecond);

// Goal: within 1 s. The ratio is to the baseline measured alongside each run.
void BM_Summarise1000Files(benchmark::State& state) {
    double summarised = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += secondsOf(readBytes);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(summarise());
        summarised +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio_to_read_bytes"] = summarised / baseline;
}
BENCHMARK(BM_Summarise1000Files)->Unit(benchmark::kMillisecond);

// nivlaro-cli summary of 10,000 projects as its own process; x_cat its time over `cat` of
// the same files' bytes, measured just before. Goal: within 2 x.
void BM_CliSummary10000Files(benchmark::State& state) {
    const std::vector<std::string> cat = {"sh", "-c", "cat " + toolFolder().string() + "/*.nfa"};
    const double catSeconds = bench::medianProcessSeconds(cat, 5);
    const double seconds = bench::runEachIteration(state, {bench::programFolder() + "nivlaro-cli",
                                                           "summary", toolFolder().string()})
                               .seconds;
    bench::reportRatio(state, seconds, catSeconds, "x_cat");
}
BENCHMARK(BM_CliSummary10000Files)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    generateFiles(toolFolder(), ToolFileCount);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
