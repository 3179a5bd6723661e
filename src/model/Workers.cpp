#include "model/Workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_group.h>

#if defined(__linux__)
#include <sched.h>
#endif

namespace nivlaro {

unsigned availableProcessors() {
#if defined(__linux__)
    // hardware_concurrency counts every processor of the machine, also those the process was
    // not given; more threads than processors only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

void runParts(unsigned parts, const std::function<void(unsigned)>& work) {
    // The library's threads stay from one call to the next, so a call costs no thread starts.
    tbb::task_group group;
    unsigned handedOut = 1;
    try {
        for (; handedOut < parts; ++handedOut)
            group.run([&work, part = handedOut] { work(part); });
    } catch (const std::exception&) {
        // No room for more tasks: this thread runs the parts not handed out.
    }
    try {
        if (parts > 0)
            work(0);
        for (unsigned part = handedOut; part < parts; ++part)
            work(part);
    } catch (...) {
        group.wait(); // the parts handed out must end before what they share goes
        throw;
    }
    group.wait();
}

void runEach(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto parts =
        static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(threads, 1u)));
    runParts(parts, [&](unsigned) {
        for (std::size_t item = next++; item < count; item = next++)
            work(item);
    });
}

void runInOrder(std::size_t count, std::size_t inFlight,
                const std::function<void(std::size_t)>& make,
                const std::function<bool(std::size_t)>& deliver) {
    std::size_t next = 0;
    std::atomic<bool> stopped{false};
    tbb::parallel_pipeline(
        std::max<std::size_t>(inFlight, 1),
        tbb::make_filter<void, std::size_t>(tbb::filter_mode::serial_in_order,
                                            [&](tbb::flow_control& control) -> std::size_t {
                                                if (next >= count || stopped) {
                                                    control.stop();
                                                    return 0;
                                                }
                                                return next++;
                                            }) &
            tbb::make_filter<std::size_t, std::size_t>(tbb::filter_mode::parallel,
                                                       [&](std::size_t item) {
                                                           if (!stopped)
                                                               make(item);
                                                           return item;
                                                       }) &
            tbb::make_filter<std::size_t, void>(tbb::filter_mode::serial_in_order,
                                                [&](std::size_t item) {
                                                    if (!stopped && !deliver(item))
                                                        stopped = true;
                                                }));
}

} // namespace nivlaro
