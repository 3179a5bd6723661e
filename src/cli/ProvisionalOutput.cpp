/*
 * Delivers output that a command may still withdraw. The constructor picks the route: bytes go
 * straight to the target, or they gather in memory and spill to a temporary file. Until keep is
 * called, takeBack can undo everything; afterwards writes go straight out.
 */
#include "cli/ProvisionalOutput.h"

#include "cli/CliMessages.h"
#include "model/Error.h"

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

namespace {

// Reads errno, so it must be called right after the failed system call, before anything else can
// change it.
[[noreturn]] void raise(const std::string& shownName) {
    throw FileError(fileMessage(shownName, 0, std::generic_category().message(errno)));
}

bool isNullDevice(const struct stat& info) {
    struct stat null {};
    // The device number is compared, not a path, so a descriptor is recognised however it was
    // opened.
    return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && info.st_rdev == null.st_rdev;
}

} // namespace

void writeAll(int fd, std::string_view bytes, const std::string& shownName) {
    // A write may accept only part of the bytes; the loop drops that part and goes on. An
    // interrupted call is simply repeated.
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put >= 0)
            bytes.remove_prefix(static_cast<std::size_t>(put));
        else if (errno != EINTR)
            raise(shownName);
    }
}

int openUnnamedTemporary(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = folder + "/nivlaro-XXXXXX";
    // Replaces the X's in name with the characters chosen, so the unlink below removes the right
    // file. The open descriptor keeps the data until it is closed.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

ProvisionalOutput::ProvisionalOutput(int fd, std::string shownName, std::size_t heldInMemory)
    : fd_(fd), shownName_(std::move(shownName)), heldInMemory_(heldInMemory) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return; // held: the first write tells what is wrong
    if (isNullDevice(info)) {
        inPlace_ = true;
    } else if (S_ISREG(info.st_mode)) {
        // Only where the output ends the file: cutting back must lose nothing that was there.
        const int flags = ::fcntl(fd, F_GETFL);
        // In append mode writes land at the end whatever the offset says, so the size is the true
        // start. Appending to a 500-byte file gives 500; an offset of 0 in that file without
        // append mode means holding the output instead.
        const off_t at =
            flags >= 0 && (flags & O_APPEND) != 0 ? info.st_size : ::lseek(fd, 0, SEEK_CUR);
        if (at >= 0 && at == info.st_size) {
            inPlace_ = true;
            truncates_ = true;
            start_ = at;
        }
    }
}

ProvisionalOutput::ProvisionalOutput(std::ostream& out, std::size_t heldInMemory)
    : stream_(&out), heldInMemory_(heldInMemory) {}

ProvisionalOutput::~ProvisionalOutput() {
    if (spool_ >= 0)
        ::close(spool_);
}

void ProvisionalOutput::putOut(std::string_view bytes) {
    if (stream_)
        stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    else
        writeAll(fd_, bytes, shownName_);
}

void ProvisionalOutput::write(std::string_view bytes) {
    if (inPlace_ || kept_) {
        putOut(bytes);
        return;
    }
    held_.append(bytes);
    // Tested after appending, so the memory may pass the limit by one write: with a limit of 10,
    // writes of 6 and 5 spill all 11 bytes.
    if (held_.size() >= heldInMemory_)
        spill();
}

// The memory's share goes to the temporary file, opened at the first spill.
void ProvisionalOutput::spill() {
    const std::string folder = std::filesystem::temp_directory_path().string();
    if (spool_ < 0) {
        spool_ = openUnnamedTemporary(folder);
        if (spool_ < 0)
            raise(folder);
    }
    writeAll(spool_, held_, folder);
    held_.clear();
}

void ProvisionalOutput::takeBack() {
    held_.clear();
    if (spool_ >= 0) {
        ::close(spool_);
        spool_ = -1;
    }
    // Truncating does not move the offset; without the seek, later output would leave a gap of
    // zeros.
    if (truncates_ && (::ftruncate(fd_, start_) != 0 || ::lseek(fd_, start_, SEEK_SET) < 0))
        raise(shownName_);
}

void ProvisionalOutput::keep() {
    if (spool_ >= 0) {
        const std::string folder = std::filesystem::temp_directory_path().string();
        if (::lseek(spool_, 0, SEEK_SET) < 0)
            raise(folder);
        std::string piece(std::size_t{1} << 20, '\0');
        for (;;) {
            const ssize_t got = ::read(spool_, piece.data(), piece.size());
            if (got == 0)
                break;
            if (got < 0 && errno != EINTR)
                raise(folder);
            if (got > 0)
                putOut(std::string_view(piece).substr(0, static_cast<std::size_t>(got)));
        }
        ::close(spool_);
        spool_ = -1;
    }
    // The temporary file holds the older bytes, so memory must follow it to preserve the order.
    putOut(held_);
    held_.clear();
    kept_ = true;
}

} // namespace nivlaro
