#pragma once
// How many threads a long calculation may spread over, and running its parts on them.

#include <functional>

namespace nivlaro {

// The processors this process may run on (taskset and cgroup limits included), at least one.
unsigned availableProcessors();

// Runs work(0) ... work(parts - 1), each part on a thread of its own, part 0 on the calling
// thread, and returns when all are done. Should a thread not start, the calling thread runs
// that part too. work must not raise.
void runParts(unsigned parts, const std::function<void(unsigned)>& work);

} // namespace nivlaro
