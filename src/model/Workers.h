#pragma once
// How many threads a long calculation may spread over, and running its parts on them.

#include <cstddef>
#include <functional>

namespace nivlaro {

// The processors this process may run on (taskset and cgroup limits included), at least one.
unsigned availableProcessors();

// Runs work(0) ... work(parts - 1) on the threads of a pool (Debian's oneTBB), part 0 on the
// calling thread, and returns when all are done; parts may run one after another on one
// thread, so no part may wait for another to start. Should a part raise, the error reaches
// the caller once all parts have ended.
void runParts(unsigned parts, const std::function<void(unsigned)>& work);

// Runs work(0) ... work(count - 1) on up to `threads` of those threads, each item taken by
// whichever thread is free first, so that uneven items even out; as runParts otherwise.
void runEach(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

// Runs make(0) ... make(count - 1) on the pool's threads, at most `inFlight` items made and not
// yet delivered at once, and deliver(i) on one thread at a time in the order of i as each is
// made. Once deliver returns false, nothing more is made or delivered. An error raised by
// either stops the rest and reaches the caller.
void runInOrder(std::size_t count, std::size_t inFlight,
                const std::function<void(std::size_t)>& make,
                const std::function<bool(std::size_t)>& deliver);

} // namespace nivlaro
