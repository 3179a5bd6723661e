#include "model/Workers.h"

#include <thread>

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

} // namespace nivlaro
