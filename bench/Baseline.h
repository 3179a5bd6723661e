#pragma once
// The yardstick the speed goals are stated against: `wc -l` on the same file, run as its own
// process in the same run as the benchmark, so a ratio to it holds across machines.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace nivlaro::bench {

struct ProcessRun {
    double seconds = 0;
    double peakMB = 0; // the process's peak resident memory
    int status = 0;
};

// Runs a program (found on PATH when the name has no slash) with its output thrown away.
inline ProcessRun runProcess(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot run " + args[0]);
    rusage usage{};
    wait4(pid, &run.status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1e3;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Seconds of one run of the program, output thrown away: the median of `runs` runs.
inline double medianProcessSeconds(const std::vector<std::string>& args, int runs) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run)
        times.push_back(runProcess(args).seconds);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Seconds of one `wc -l FILE`, output thrown away; the median of seven runs.
inline double wcLinesSeconds(const std::string& fileName) {
    return medianProcessSeconds({"wc", "-l", fileName}, 7);
}

// The folder of the running program, where the other programs of the build are.
inline std::string programFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

// Runs the program once for each iteration of the benchmark, as its manual time; returns the
// runs' total seconds and the largest peak memory among them.
inline ProcessRun runEachIteration(benchmark::State& state, const std::vector<std::string>& args) {
    ProcessRun total;
    for (auto _ : state) {
        const ProcessRun run = runProcess(args);
        if (run.status != 0)
            state.SkipWithError((args[0] + " failed").c_str());
        total.seconds += run.seconds;
        total.peakMB = std::max(total.peakMB, run.peakMB);
        state.SetIterationTime(run.seconds);
    }
    return total;
}

// Sets the counter x_wc: the benchmark's mean time per iteration over the baseline's time.
inline void reportRatio(benchmark::State& state, double seconds, double baselineSeconds,
                        const char* name = "x_wc") {
    state.counters[name] =
        benchmark::Counter(seconds / static_cast<double>(state.iterations()) / baselineSeconds);
}

} // namespace nivlaro::bench
