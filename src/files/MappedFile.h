#pragma once
// A file's bytes read in place: a regular file mapped into memory, standard input read whole.
// A mapped file that another program shortens would fault on its lost pages (SIGBUS); the
// mapping is guarded so that the pages read as zeros instead and the next check raises.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace nivlaro {

class MappedFile {
public:
    // Maps a regular file; raises FileError as RegularFile does when it cannot be opened.
    explicit MappedFile(const std::filesystem::path& fileName);
    // Maps the regular file open on fd, from its start; messages name it shownName.
    MappedFile(std::filesystem::path shownName, int fd);
    // Bytes already in memory (standard input, a pipe).
    MappedFile(std::filesystem::path shownName, std::string bytes);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return {data_, size_}; }

    // Gives back the pages of [from, to) (and a few beside it) that the process has read; they
    // are read from the file again should they be needed. Keeps a long read at a fixed memory.
    void release(std::size_t from, std::size_t to) const;

    // Raises FileError ("Cannot read file ... The file became shorter while it was being
    // read") once the file has lost bytes since it was mapped; what was read of them is void.
    void checkUnchanged() const;

private:
    void map(int fd);

    std::filesystem::path fileName_;
    int fd_ = -1;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mappedLength_ = 0; // 0: the bytes are held in `held_`
    int guardSlot_ = -1;
    std::string held_;
};

// Runs work that reads the file, and should it fail, raises first the file's own error if it
// lost bytes meanwhile: its vanished pages read as zeros, which make any error.
template <typename Work> void guardedRead(const MappedFile& file, Work&& work) {
    try {
        work();
    } catch (...) {
        file.checkUnchanged();
        throw;
    }
}

} // namespace nivlaro
