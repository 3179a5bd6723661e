#pragma once
// Huge pages for large lists: a few page faults instead of one for every 4 KiB, which are most
// of the time a fresh process (or a list larger than any before) takes to fill them.

#include <cstddef>
#include <vector>

namespace nivlaro {

inline constexpr std::size_t HugePageSize = std::size_t{2} << 20;

// Asks for huge pages under the whole huge pages of the bytes, where the system offers them;
// a hint only, which changes no byte.
void preferHugePages(void* begin, std::size_t bytes);

// The same under the room a list has made and not yet used.
template <class T> void preferHugePages(std::vector<T>& list) {
    preferHugePages(list.data() + list.size(), (list.capacity() - list.size()) * sizeof(T));
}

} // namespace nivlaro
