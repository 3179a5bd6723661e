#pragma once
// How many threads a long calculation may spread over: the processors this process may run
// on (taskset and cgroup limits included), at least one.

namespace nivlaro {

unsigned availableProcessors();

} // namespace nivlaro
