// A year of one-minute logger readings (525,600 lines) read and analysed, beside `wc -l` on the
// same file in the same run, and the memory the reading takes against the file's size.

#include "../tests/core/LoggerTestData.h"
#include "analysis/NightMinimum.h"
#include "files/LoggerFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace nivlaro;
namespace fs = std::filesystem;

constexpr int Days = 365;

fs::path Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "nivlaro-bench-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// Written a day at a time from the tests' generator, so the benchmark holds no copy of it.
const std::string& yearFile() {
    static const std::string path = [] {
        const fs::path file = Folder() / "year.csv";
        std::ofstream out(file, std::ios::binary);
        for (int day = 0; day < Days; ++day) {
            test::LoggerTestOptions options;
            options.start = test::clockAt(2023, 1, 1) + std::int64_t{day} * 86400;
            options.days = 1;
            options.intervalMinutes = 1;
            std::string text = test::makeLoggerText(options);
            out << (day == 0 ? text : text.substr(text.find('\n') + 1));
        }
        return file.string();
    }();
    return path;
}

double fileMegabytes() {
    return static_cast<double>(fs::file_size(yearFile())) / 1e6;
}

// `wc -l FILE` run as its own process, its output thrown away.
void runWc() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string path = yearFile();
    char wc[] = "wc";
    char lines[] = "-l";
    char* argv[] = {wc, lines, path.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "wc", &actions, nullptr, argv, environ) != 0)
        std::abort();
    int status = 0;
    waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
}

std::size_t readAndAnalyse() {
    const LoggerData data = readLoggerFile(yearFile(), {});
    const std::vector<NightResult> nights = findNightMinimums(data);
    if (nights.size() != Days ||
        nightLineText(nights[100]).find("\t25.000\t02:30\t45.00\t360\tcomplete") ==
            std::string::npos)
        std::abort();
    return nights.size();
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A /proc/self/status figure in MB.
double statusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtod(line.c_str() + std::strlen(key), nullptr) / 1000;
    return 0.0;
}

void BM_ReadMemory(benchmark::State& state) {
    const double fileSize = fileMegabytes();
    double held = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // peak resident memory back to the current
        const double before = statusMegabytes("VmRSS:");
        benchmark::DoNotOptimize(readAndAnalyse());
        peak = statusMegabytes("VmHWM:");
        held = peak - before;
    }
    state.counters["file_MB"] = fileSize;
    state.counters["peak_rss_MB"] = peak;
    state.counters["read_peak_MB"] = held;
    state.counters["peak_to_file"] = peak / fileSize;      // goal < 3
    state.counters["read_peak_to_file"] = held / fileSize; // the reading's own share
}
// First, before other runs leave freed memory with the allocator.
BENCHMARK(BM_ReadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WcLines(benchmark::State& state) {
    runWc(); // the file into the page cache
    for (auto _ : state)
        runWc();
    state.counters["file_MB"] = fileMegabytes();
}
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAndAnalyseYear(benchmark::State& state) {
    runWc();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAndAnalyse());
}
BENCHMARK(BM_ReadAndAnalyseYear)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in turn in every iteration, so the ratio compares like with like.
void BM_YearAgainstWc(benchmark::State& state) {
    runWc();
    double wcSeconds = 0.0;
    double readSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        runWc();
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(readAndAnalyse());
        const auto end = std::chrono::steady_clock::now();
        wcSeconds += seconds(middle - start);
        readSeconds += seconds(end - middle);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["wc_ms"] = 1000 * wcSeconds / iterations;
    state.counters["read_ms"] = 1000 * readSeconds / iterations;
    state.counters["ratio_to_wc"] = readSeconds / wcSeconds; // goal <= 10
}
BENCHMARK(BM_YearAgainstWc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
