#pragma once
// The yardstick the speed goals are stated against: `wc -l` on the same file, run as its own
// process in the same run as the benchmark, so a ratio to it holds across machines.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace nivlaro::bench {

// Seconds of one `wc -l FILE`, output thrown away; the median of seven runs.
inline double wcLinesSeconds(const std::string& fileName) {
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char wc[] = "wc";
        char lines[] = "-l";
        std::string name = fileName;
        char* argv[] = {wc, lines, name.data(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0)
            throw std::runtime_error("cannot run wc");
        int status = 0;
        waitpid(pid, &status, 0);
        const auto stop = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&actions);
        runs.push_back(std::chrono::duration<double>(stop - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Sets the counter x_wc: the benchmark's mean time per iteration over the baseline's time.
inline void reportRatio(benchmark::State& state, double seconds, double baselineSeconds,
                        const char* name = "x_wc") {
    state.counters[name] =
        benchmark::Counter(seconds / static_cast<double>(state.iterations()) / baselineSeconds);
}

} // namespace nivlaro::bench
