#include "model/Workers.h"

#include <exception>
#include <thread>
#include <vector>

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
    std::vector<std::jthread> threads;
    unsigned started = 1;
    try {
        threads.reserve(parts > 0 ? parts - 1 : 0);
        for (; started < parts; ++started)
            threads.emplace_back(work, started);
    } catch (const std::exception&) {
        // Fewer threads: this one runs the parts that did not start.
    }
    if (parts > 0)
        work(0);
    for (unsigned part = started; part < parts; ++part)
        work(part);
}

} // namespace nivlaro
