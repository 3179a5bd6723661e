#pragma once
// A regular file opened for reading at any offset; the reading side of AtomicFile.h.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace nivlaro {

class RegularFile {
public:
    // Opens without waiting on a pipe; raises FileError ("Cannot open file ...") when the file
    // cannot be opened, is a folder ("Is a directory") or is not a regular file.
    explicit RegularFile(const std::filesystem::path& fileName);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Up to size bytes from offset into buffer; empty at the end. Raises "Cannot read file".
    std::string_view readAt(std::size_t offset, char* buffer, std::size_t size);
    // The size the file had when it was opened.
    std::size_t size() const { return size_; }
    int descriptor() const { return fd_; }

private:
    std::filesystem::path fileName_;
    int fd_ = -1;
    std::size_t size_ = 0;
};

// The whole of a regular file, read as RegularFile reads (its FileErrors).
std::string readWholeFile(const std::filesystem::path& fileName);

} // namespace nivlaro
