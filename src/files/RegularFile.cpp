/*
 * Opens a path, makes sure through the open descriptor that it is a regular file, and then reads
 * by offset with pread, which neither uses nor moves the file position. The whole-file reader
 * builds on this and asks for pieces until an empty one comes back.
 */
#include "files/RegularFile.h"

#include "files/AtomicFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

RegularFile::RegularFile(const std::filesystem::path& fileName) : fileName_(fileName) {
    // Non-blocking, so that opening a pipe by mistake cannot hang; files ignore it.
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        raiseFileError("open", fileName, errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // close may change errno, so the error of fstat is kept first.
        const int error = errno;
        ::close(fd_);
        raiseFileError("open", fileName, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        if (S_ISDIR(info.st_mode))
            raiseFileError("open", fileName, EISDIR);
        raiseFileError("open", fileName, "Not a regular file");
    }
    size_ = static_cast<std::size_t>(info.st_size);
}

RegularFile::~RegularFile() {
    ::close(fd_);
}

std::string_view RegularFile::readAt(std::size_t offset, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
        if (got >= 0)
            return {buffer, static_cast<std::size_t>(got)};
        if (errno != EINTR)
            raiseFileError("read", fileName_, errno);
    }
}

std::string readWholeFile(const std::filesystem::path& fileName) {
    RegularFile file(fileName);
    std::string bytes;
    char piece[1 << 16];
    for (;;) {
        // The bytes gathered so far give the next offset, so a short read simply continues from
        // where it ended.
        const std::string_view got = file.readAt(bytes.size(), piece, sizeof piece);
        if (got.empty())
            return bytes;
        bytes.append(got);
    }
}

} // namespace nivlaro
