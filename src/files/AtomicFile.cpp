/*
 * Replaces a file by writing the new bytes to a temporary in the same folder, flushing them to the
 * disk and renaming the temporary over the target. The constructor follows links, refuses
 * unsuitable targets and opens the temporary, without a name where the system allows it; write
 * gathers bytes in a buffer; commit runs prepare and then renames. A failed write is kept in
 * writeError_ and surfaces in prepare, which closes the descriptor, so bytes must be written
 * before it. Temporary names are built and recognised by one stem rule, which lets
 * removeStaleTemporaries find what a killed save left.
 */
#include "files/AtomicFile.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

namespace {

// 1 MiB: the buffer is written out once it holds this much.
constexpr std::size_t PieceSize = 1 << 20;
constexpr int LongestLinkChain = 40; // the kernel's own limit

// Returns 0 or the errno of the failure. The loop is needed because the system may take only part
// of the bytes in one call.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

// The counter keeps two calls at the same tick of one process apart. The remainder stays below
// 2^32, which takes at most 7 digits in base 36 (36^7 is larger), the length isTag accepts.
std::string uniqueTag() {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned long long tag = static_cast<unsigned long long>(ticks) * 31u +
                                   static_cast<unsigned long long>(::getpid()) * 7919u +
                                   counter.fetch_add(1);
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, tag % 0xFFFFFFFFu, 36).ptr;
    return std::string(text, static_cast<std::size_t>(end - text));
}

// A bare name such as "a.txt" has an empty parent path, which open and pathconf could not use, so
// "." stands for it.
std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

void syncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable; the new file is complete either way.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

void raiseFileError(std::string_view action, const std::filesystem::path& file,
                    std::string_view reason) {
    std::string message = "Cannot ";
    message.append(action).append(" file \"").append(file.string()).append("\". ");
    message.append(reason);
    throw FileError(message, file.string());
}

void raiseFileError(std::string_view action, const std::filesystem::path& file, int error) {
    raiseFileError(action, file, std::generic_category().message(error));
}

std::filesystem::path saveTarget(const std::filesystem::path& fileName) {
    std::filesystem::path target = fileName;
    // Each turn inspects one path, so a chain of 40 links is followed to its end and a 41st link
    // raises ELOOP.
    for (int hop = 0; hop <= LongestLinkChain; ++hop) {
        struct stat info {};
        // lstat looks at the link itself, not at what it points to. A path that does not exist is
        // returned too, so a link may lead to a file still to be created.
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0)
            raiseFileError("create", fileName, errno);
        // readlink adds no terminating zero; its count alone gives the length.
        link.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(link);
        // A relative link counts from the folder that holds it: "/a/b" pointing to "../c" becomes
        // "/a/../c".
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    raiseFileError("create", fileName, ELOOP);
}

std::size_t longestNameIn(const std::filesystem::path& folder) {
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : std::size_t{NAME_MAX};
}

bool siblingNameFits(const std::filesystem::path& target, std::string_view suffix) {
    const std::size_t length = target.filename().native().size() + suffix.size();
    return length <= longestNameIn(folderOf(target));
}

namespace {

// The part of the target's name that a temporary with a tail of this length keeps.
std::string_view temporaryStem(std::string_view name, std::size_t tailLength,
                               std::size_t longestName) {
    // One byte is for the leading dot. With a limit of 255 and the 12-byte tail of a 7-digit tag,
    // the stem may have 242 bytes. The comparison comes first because the unsigned subtraction
    // would wrap.
    const std::size_t room = longestName > tailLength + 1 ? longestName - tailLength - 1 : 1;
    if (name.size() <= room)
        return name;
    // name[cut] is the first byte left out, in range because the name is longer than room. If
    // bytes 241 and 242 form one character, cut moves from 242 to 241 and the whole character
    // goes.
    std::size_t cut = room;
    // Not inside a UTF-8 sequence, so that the name still reads as text.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

bool isTag(std::string_view text) {
    return !text.empty() && text.size() <= 7 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

} // namespace

bool isTemporaryNameOf(const std::filesystem::path& target, std::string_view leaf) {
    constexpr std::string_view End = ".tmp";
    if (leaf.size() < 2 + End.size() || leaf.front() != '.' || !leaf.ends_with(End))
        return false;
    const std::string_view inner = leaf.substr(1, leaf.size() - 1 - End.size());
    // The last dot separates the tag, as the target's name may hold dots itself:
    // ".plan.txt.4f9k2.tmp" splits into "plan.txt" and "4f9k2".
    const std::size_t dot = inner.rfind('.');
    if (dot == std::string_view::npos || !isTag(inner.substr(dot + 1)))
        return false;
    // The tail runs from the dot before the tag to the end. Tags vary in length and the cut
    // depends on it, so the stem is worked out again for this very tail.
    const std::string_view tail = leaf.substr(1 + dot);
    const std::string name = target.filename().native();
    return inner.substr(0, dot) ==
           temporaryStem(name, tail.size(), longestNameIn(folderOf(target)));
}

void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path folder = folderOf(target);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return;
    const auto minuteAgo = std::chrono::system_clock::now() - std::chrono::minutes(1);
    for (const auto& entry : entries) {
        const std::string leaf = entry.path().filename().native();
        if (!isTemporaryNameOf(target, leaf))
            continue;
        struct stat info {};
        // A link that happens to have a matching name is left alone, since lstat does not follow
        // it.
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (changed < minuteAgo)
            ::unlink(entry.path().c_str());
    }
}

std::string temporaryNameFor(const std::filesystem::path& target, std::size_t longestName) {
    std::string tail = ".";
    tail.append(uniqueTag()).append(".tmp");
    const std::string whole = target.filename().native();
    const std::string_view name = temporaryStem(whole, tail.size(), longestName);
    std::string leaf;
    leaf.reserve(1 + name.size() + tail.size());
    leaf.append(".").append(name).append(tail);
    // Staying in the target's folder keeps both names on one file system, which rename requires.
    return (target.parent_path() / leaf).native();
}

// folder_ is computed from target_, so target_ must stay declared before it. Messages name
// fileName_, the path the caller gave, even when a link led elsewhere.
AtomicFile::AtomicFile(const std::filesystem::path& fileName)
    : fileName_(fileName), target_(saveTarget(fileName)), folder_(folderOf(target_)) {
    const std::string leaf = target_.filename().native();
    // A path ending in a slash has an empty file name and is refused as a folder.
    if (leaf.empty() || leaf == "." || leaf == "..")
        raiseFileError("create", fileName_, EISDIR);
    struct stat old {};
    bool replacing = false;
    if (::lstat(target_.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            raiseFileError("create", fileName_, EISDIR);
        // A pipe, a device or a socket is never replaced by a regular file.
        if (!S_ISREG(old.st_mode))
            raiseFileError("create", fileName_, "Not a regular file");
        replacing = true;
    } else if (errno != ENOENT) {
        raiseFileError("create", fileName_, errno);
    }
    const std::size_t longestName = longestNameIn(folder_);
    // temporaryNameFor shortens a long name, so creating the temporary would not reveal that the
    // target's own name does not fit.
    if (leaf.size() > longestName)
        raiseFileError("create", fileName_, ENAMETOOLONG);

    // An unnamed file leaves nothing behind if the program is killed while it writes; it
    // gets its name through /proc just before the rename.
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // These errors can mean that the kernel or the file system lacks O_TMPFILE. fd_ is then
        // still -1 and the loop below makes a named temporary; other errors end the save.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            raiseFileError("create", fileName_, errno);
    }
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        std::string name = temporaryNameFor(target_, longestName);
        // O_EXCL makes a taken name fail with EEXIST instead of opening somebody else's file; the
        // next turn tries a new tag.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temporaryName_ = std::move(name);
        else if (errno != EEXIST)
            raiseFileError("create", fileName_, errno);
    }
    if (fd_ < 0)
        raiseFileError("create", fileName_, EEXIST);
    // The new file keeps the permissions of the one it replaces.
    if (replacing)
        ::fchmod(fd_, old.st_mode & 07777);
    // An append starts with less than PieceSize buffered, so pieces of up to 4096 bytes never make
    // the buffer reallocate.
    buffer_.reserve(PieceSize + 4096);
}

AtomicFile::~AtomicFile() {
    // prepare sets fd_ to -1, so the descriptor is not closed twice. An unnamed file disappears
    // with this close; a named one needs the unlink below.
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporaryName_.empty())
        ::unlink(temporaryName_.c_str());
}

void AtomicFile::write(std::string_view bytes) {
    // The short cut needs an empty buffer, or the large piece would overtake bytes written
    // earlier.
    if (buffer_.empty() && bytes.size() >= PieceSize) {
        writeOut(bytes); // a large piece goes out as it is, not copied first
        return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= PieceSize)
        flush();
}

void AtomicFile::flush() {
    writeOut(buffer_);
    buffer_.clear();
}

void AtomicFile::writeOut(std::string_view bytes) {
    // The first error sticks: later bytes are dropped, and prepare reports the original cause.
    if (writeError_ != 0 || bytes.empty())
        return;
    writeError_ = writeAll(fd_, bytes);
    if (writeError_ != 0)
        return;
    // The disk starts on these bytes now, while the rest is made, rather than all at the
    // flush before the rename; the flush still waits for every byte.
    ::sync_file_range(fd_, static_cast<off_t>(written_), static_cast<off_t>(bytes.size()),
                      SYNC_FILE_RANGE_WRITE);
    // The offset at which the next piece starts, needed for its sync range.
    written_ += bytes.size();
}

void AtomicFile::prepare() {
    if (prepared_)
        return;
    flush();
    if (writeError_ != 0)
        raiseFileError("write", fileName_, writeError_);
    // Flushing comes before linking, so an unnamed file gets a name only when its contents are
    // complete on the disk.
    if (::fsync(fd_) != 0)
        raiseFileError("write", fileName_, errno);
    if (temporaryName_.empty()) {
        const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
        const std::size_t longestName = longestNameIn(folder_);
        for (int attempt = 0; temporaryName_.empty(); ++attempt) {
            std::string name = temporaryNameFor(target_, longestName);
            // The /proc entry is a symbolic link to the open file; AT_SYMLINK_FOLLOW links that
            // file rather than the entry. linkat does not overwrite, so a taken name gives EEXIST
            // and another tag is tried.
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
                temporaryName_ = std::move(name);
            else if (errno != EEXIST || attempt == 100)
                raiseFileError("create", fileName_, errno);
        }
    }
    const int fd = fd_;
    // Cleared before the close, so that if the error below is raised the destructor does not close
    // the same number again.
    fd_ = -1;
    // A network file may report a lost write only when it is closed.
    if (::close(fd) != 0)
        raiseFileError("write", fileName_, errno);
    prepared_ = true;
}

void AtomicFile::commit() {
    commit(target_);
}

void AtomicFile::commit(const std::filesystem::path& finalName) {
    prepare();
    if (::rename(temporaryName_.c_str(), finalName.c_str()) != 0)
        raiseFileError("replace", finalName == target_ ? fileName_ : finalName, errno);
    // After the rename the temporary name is gone, and the destructor must not unlink it.
    committed_ = true;
    // Only the target's folder is synced, which is why finalName has to lie in it.
    syncFolder(folder_);
}

void writeFileAtomically(const std::filesystem::path& fileName,
                         const std::function<void(AtomicFile&)>& produce) {
    AtomicFile file(fileName);
    // If produce throws, file is destroyed without a commit and the target stays as it was.
    produce(file);
    file.commit();
}

void writeFileAtomically(const std::filesystem::path& fileName, std::string_view bytes) {
    // The lambda holds only a view, which is enough because it runs before this call returns.
    writeFileAtomically(fileName, [bytes](AtomicFile& file) { file.write(bytes); });
}

} // namespace nivlaro
