#include "files/MappedFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

namespace {

// The mappings the fault handler may mend. A signal handler can reach nothing else, so this
// one table is shared by the process; slots are taken and freed with atomics only.
struct GuardedRange {
    std::atomic<bool> taken{false};
    std::atomic<char*> begin{nullptr}; // none while the slot is being filled or freed
    std::atomic<char*> end{nullptr};
    std::atomic<bool> faulted{false};
};
constexpr int GuardSlots = 64;
std::array<GuardedRange, GuardSlots> guardedRanges;
struct sigaction previousBusAction {};

std::size_t pageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

void onBusFault(int signal, siginfo_t* info, void* context) {
    const auto* address = static_cast<const char*>(info->si_addr);
    for (GuardedRange& range : guardedRanges) {
        char* const begin = range.begin.load();
        char* const end = range.end.load();
        if (begin == nullptr || address < begin || address >= end)
            continue;
        // Zeros in place of the lost pages, to the mapping's end; the read goes on and the
        // owner's next check raises.
        const auto page = static_cast<std::size_t>(::getpagesize());
        char* const lost = begin + static_cast<std::size_t>(address - begin) / page * page;
        void* mended = ::mmap(lost, static_cast<std::size_t>(end - lost), PROT_READ,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (mended != MAP_FAILED) {
            range.faulted = true;
            return;
        }
        break;
    }
    // Not ours: as the process would have had it without this handler.
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        if (previousBusAction.sa_sigaction != nullptr) {
            previousBusAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL); // the faulting access runs again and ends the process
}

void installBusHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusFault;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousBusAction);
    });
}

int takeGuardSlot(char* begin, std::size_t length) {
    installBusHandler();
    for (int slot = 0; slot < GuardSlots; ++slot) {
        bool taken = false;
        GuardedRange& range = guardedRanges[static_cast<std::size_t>(slot)];
        if (range.taken.compare_exchange_strong(taken, true)) {
            range.faulted = false;
            range.end = begin + length;
            range.begin = begin;
            return slot;
        }
    }
    return -1; // more files mapped at once than slots: that file is checked by its size only
}

} // namespace

MappedFile::MappedFile(const std::filesystem::path& fileName) : fileName_(fileName) {
    RegularFile file(fileName); // its checks and messages
    size_ = file.size();
    map(file.descriptor());
}

MappedFile::MappedFile(std::filesystem::path shownName, int fd) : fileName_(std::move(shownName)) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        raiseFileError("read", fileName_, errno);
    size_ = static_cast<std::size_t>(info.st_size);
    map(fd);
}

void MappedFile::map(int fd) {
    fd_ = ::dup(fd);
    if (fd_ < 0)
        raiseFileError("open", fileName_, errno);
    if (size_ == 0)
        return;
    mappedLength_ = (size_ + pageSize() - 1) / pageSize() * pageSize();
    void* mapped = ::mmap(nullptr, mappedLength_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        mappedLength_ = 0;
        raiseFileError("read", fileName_, error);
    }
    data_ = static_cast<char*>(mapped);
    guardSlot_ = takeGuardSlot(data_, mappedLength_);
}

MappedFile::MappedFile(std::filesystem::path shownName, std::string bytes)
    : fileName_(std::move(shownName)), held_(std::move(bytes)) {
    data_ = held_.data();
    size_ = held_.size();
}

MappedFile::~MappedFile() {
    if (mappedLength_ != 0) {
        if (guardSlot_ >= 0) {
            GuardedRange& range = guardedRanges[static_cast<std::size_t>(guardSlot_)];
            range.begin = nullptr;
            range.end = nullptr;
            range.taken = false;
        }
        ::munmap(data_, mappedLength_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

void MappedFile::release(std::size_t from, std::size_t to) const {
    if (mappedLength_ == 0)
        return;
    // A fault maps the pages of the aligned 64 KiB around it (the kernel's fault-around), so
    // those go too: a neighbour still reading one of them only faults it in again, from the
    // same file.
    constexpr std::size_t FaultAround = std::size_t{64} << 10;
    from = from / FaultAround * FaultAround;
    to = std::min(mappedLength_, (to + FaultAround - 1) / FaultAround * FaultAround);
    if (from < to)
        ::madvise(data_ + from, to - from, MADV_DONTNEED);
}

void MappedFile::checkUnchanged() const {
    if (mappedLength_ == 0)
        return;
    bool shorter = guardSlot_ >= 0 && guardedRanges[static_cast<std::size_t>(guardSlot_)].faulted;
    struct stat info {};
    if (!shorter && ::fstat(fd_, &info) == 0 && static_cast<std::size_t>(info.st_size) < size_)
        shorter = true;
    if (shorter)
        raiseFileError("read", fileName_, "The file became shorter while it was being read");
}

} // namespace nivlaro
