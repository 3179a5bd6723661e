// The league table over 1,000 project files of 24 rows each: every file read, recalculated and
// summarised into its line. The baseline reads the same files' bytes and nothing more, so the
// ratio shows the program's own share of the work.

#include "analysis/LeagueTable.h"
#include "files/ProjectFile.h"
#include "model/Project.h"

#include <benchmark/benchmark.h>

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

std::vector<fs::path>& Files() {
    static std::vector<fs::path> files;
    return files;
}

// Two years of monthly rows per zone, written by the program's own writer.
void GenerateFiles() {
    for (int f = 0; f < FileCount; ++f) {
        Project project;
        project.Constants.ZoneName = "Zone " + std::to_string(f);
        project.Zones.clear();
        for (int r = 0; r < RowsPerFile; ++r) {
            ZoneRec zone;
            zone.NightFlowReference = "NF-" + std::to_string(r);
            zone.MeasureDate =
                "15/" + std::to_string(1 + r % 12) + "/" + std::to_string(2022 + r / 12);
            zone.MainsLength = 5 + (f % 40) * 0.5;
            zone.NumConnections = 300 + f % 4000;
            zone.NumProperties = zone.NumConnections + 20;
            zone.Population = zone.NumProperties * 2;
            zone.AZNP = 30 + (f * 7 + r) % 40 * 0.5;
            zone.MeasuredMinNF = 10 + (f * 13 + r * 5) % 300 * 0.1;
            zone.UnMetered = {{"School", 1, 150}, {"Care home", 1, 500}};
            zone.Metered = {{"Hospital", 1.2}, {"Bakery", 0.8}};
            project.Zones.push_back(std::move(zone));
        }
        const fs::path file = Folder() / ("zone" + std::to_string(f) + ".nfa");
        WriteProjectFile(project, file);
        Files().push_back(file);
    }
}

std::size_t ReadBytes() {
    std::size_t total = 0;
    for (const fs::path& file : Files()) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        total += bytes.size();
    }
    return total;
}

std::size_t Summarise() {
    std::size_t total = summaryHeader(SummaryFormat::TabSeparated).size();
    for (const fs::path& file : Files()) {
        Project project;
        project.Zones.clear();
        ReadProjectFile(project, file);
        CalculateAll(project);
        const ProjectSummary summary =
            summariseProject(project, file.filename().string(), nullptr, Year);
        total += summaryLine(summary, SummaryFormat::TabSeparated).size();
    }
    return total;
}

double SecondsOf(std::size_t (*work)()) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadBytes1000Files(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBytes());
}
BENCHMARK(BM_ReadBytes1000Files)->Unit(benchmark::kMillisecond);

// Goal: within 1 s. The ratio is to the baseline measured alongside each run.
void BM_Summarise1000Files(benchmark::State& state) {
    double summarised = 0, baseline = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += SecondsOf(ReadBytes);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Summarise());
        summarised +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio_to_read_bytes"] = summarised / baseline;
}
BENCHMARK(BM_Summarise1000Files)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    GenerateFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
