/*
 * Narrows a byte range to the whole huge pages inside it and advises the kernel on those alone.
 */
#include "model/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace nivlaro {

void preferHugePages(void* begin, std::size_t bytes) {
    // A start 0.5 MiB past a boundary skips 1.5 MiB.
    const std::size_t past = reinterpret_cast<std::uintptr_t>(begin) % HugePageSize;
    const std::size_t skip = past == 0 ? 0 : HugePageSize - past;
    if (bytes < skip + HugePageSize)
        return;
    ::madvise(static_cast<char*>(begin) + skip, (bytes - skip) / HugePageSize * HugePageSize,
              MADV_HUGEPAGE);
}

} // namespace nivlaro
