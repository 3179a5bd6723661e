// `nivlaro-cli nights` and `import` on a year and on ten years of one-minute logger readings,
// each against `wc -l` on the same file: both run as processes, in turn, on the same processors
// (4 and 2), the median of several runs of each; and the peak memory of the tool's process
// against the file's size, for those files and for a file of bare stamp lines.

#include "../tests/core/LoggerTestData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace nivlaro;
namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "nivlaro-bench-XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// The tool and the example project beside this benchmark in the build.
fs::path buildFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Days of one-minute readings from the tests' generator, written a day at a time.
std::string readingsFile(int days) {
    const fs::path file = Folder() / ("days" + std::to_string(days) + ".csv");
    if (fs::exists(file))
        return file.string();
    std::ofstream out(file, std::ios::binary);
    for (int day = 0; day < days; ++day) {
        test::LoggerTestOptions options;
        options.start = test::clockAt(2011, 1, 1) + std::int64_t{day} * 86400;
        options.days = 1;
        options.intervalMinutes = 1;
        const std::string text = test::makeLoggerText(options);
        out << (day == 0 ? text : text.substr(text.find('\n') + 1));
    }
    return file.string();
}

// A year of stamps without readings: the most lines, and readings, for the bytes. Backwards in
// time, the file can't be read day by day and is read whole.
std::string bareStampsFile(bool backwards) {
    const fs::path file = Folder() / (backwards ? "stamps-backwards.csv" : "stamps.csv");
    if (fs::exists(file))
        return file.string();
    std::ofstream out(file, std::ios::binary);
    out << "Time,Flow (l/s)\n";
    constexpr int Minutes = 365 * 1440;
    for (int line = 0; line < Minutes; ++line) {
        const int minute = backwards ? Minutes - 1 - line : line;
        const std::int64_t day = test::clockAt(2023, 1, 1) / 86400 + minute / 1440;
        const date::year_month_day ymd{date::sys_days(date::days(day))};
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02u/%02u/%04d %02d:%02d\n",
                      static_cast<unsigned>(ymd.day()), static_cast<unsigned>(ymd.month()),
                      static_cast<int>(ymd.year()), minute % 1440 / 60, minute % 60);
        out << stamp;
    }
    return file.string();
}

struct Run {
    double seconds = 0.0;
    double peakMegabytes = 0.0;
};

// A command run as its own process, its output thrown away: wall time and peak memory.
Run runProcess(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return {std::chrono::duration<double>(end - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double fileMegabytes(const std::string& file) {
    return static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}

std::vector<std::string> toolCommand(const std::string& cpus, const std::string& command,
                                     const std::string& file) {
    std::vector<std::string> args{"taskset", "-c", cpus, (buildFolder() / "nivlaro-cli").string(),
                                  command};
    if (command == "import")
        args.push_back((buildFolder() / "../../examples/riverside-zone.nfa").string());
    args.push_back(file);
    if (command == "import")
        args.insert(args.end(), {"--out", (Folder() / "imported.nfa").string()});
    return args;
}

// Args: days of readings, processors (4 or 2), 0 for nights or 1 for import.
void BM_LoggerAgainstWc(benchmark::State& state) {
    const std::string file = readingsFile(static_cast<int>(state.range(0)));
    const std::string cpus = state.range(1) == 4 ? "0-3" : "0,1";
    const std::string command = state.range(2) == 0 ? "nights" : "import";
    const std::vector<std::string> wc{"taskset", "-c", cpus, "wc", "-l", file};
    const std::vector<std::string> tool = toolCommand(cpus, command, file);
    runProcess(wc); // the file into the page cache
    std::vector<double> wcSeconds, toolSeconds, peaks;
    for (auto _ : state) {
        wcSeconds.push_back(runProcess(wc).seconds);
        const Run run = runProcess(tool);
        toolSeconds.push_back(run.seconds);
        peaks.push_back(run.peakMegabytes);
    }
    const double megabytes = fileMegabytes(file);
    const double wcMedian = median(wcSeconds);
    const double toolMedian = median(toolSeconds);
    const double peak = *std::max_element(peaks.begin(), peaks.end());
    state.counters["file_MiB"] = megabytes;
    state.counters["wc_ms"] = 1000 * wcMedian;
    state.counters["tool_ms"] = 1000 * toolMedian;
    state.counters["ratio_to_wc"] = toolMedian / wcMedian; // goal <= 5 (4 cores), <= 10 (2)
    state.counters["peak_MiB"] = peak;
    state.counters["peak_to_file"] = peak / megabytes;
    state.counters["peak_goal_MiB"] = 64 + 0.5 * megabytes;
}
BENCHMARK(BM_LoggerAgainstWc)
    ->ArgsProduct({{365, 3650}, {4, 2}, {0, 1}})
    ->ArgNames({"days", "cpus", "import"})
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);

// Peak memory of `nights` on the bare stamp lines (arg 1: backwards in time) and a small file,
// beside the file's size.
void BM_PeakOnBareStamps(benchmark::State& state) {
    const std::string file = bareStampsFile(state.range(0) == 1);
    const std::string small = (Folder() / "small.csv").string();
    std::ofstream(small) << "Time,Flow (l/s)\n01/01/2023 00:00,1.0\n01/01/2023 00:01,1.0\n";
    double peak = 0.0;
    double floor = 0.0;
    for (auto _ : state) {
        peak = runProcess(toolCommand("0-3", "nights", file)).peakMegabytes;
        floor = runProcess(toolCommand("0-3", "nights", small)).peakMegabytes;
    }
    const double megabytes = fileMegabytes(file);
    state.counters["file_MiB"] = megabytes;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_to_file"] = peak / megabytes; // goal < 3
    state.counters["small_file_peak_MiB"] = floor;     // the process without a file to speak of
}
BENCHMARK(BM_PeakOnBareStamps)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
