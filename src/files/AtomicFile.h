#pragma once
// Saving a file so that it holds either its old contents or all of the new: the bytes go to a
// temporary beside the target, reach the disk, and are renamed over it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nivlaro {

// The form of every file message: Cannot ACTION file "FILE". REASON (raises FileError).
[[noreturn]] void raiseFileError(std::string_view action, const std::filesystem::path& file,
                                 std::string_view reason);
// The same with the system's text for an errno value.
[[noreturn]] void raiseFileError(std::string_view action, const std::filesystem::path& file,
                                 int error);

// The file that a save to fileName writes: the end of its chain of symbolic links (a link is
// saved through, never replaced; its target need not exist yet), else fileName itself.
// Raises FileError ("Cannot create file ...") for a loop of links.
std::filesystem::path saveTarget(const std::filesystem::path& fileName);

// The longest file name the folder takes (NAME_MAX), 255 where the system does not say.
std::size_t longestNameIn(const std::filesystem::path& folder);

// Whether the file beside target named target's name followed by suffix (for instance
// ".json") fits the folder's longest name, so that a save of both can refuse at once.
bool siblingNameFits(const std::filesystem::path& target, std::string_view suffix);

// A name for a temporary beside target that fits whenever target's name does: the name with
// a unique tag, its end cut where the whole would exceed longestName bytes.
std::string temporaryNameFor(const std::filesystem::path& target, std::size_t longestName);

// Whether leaf is the name of a temporary that temporaryNameFor gives for target
// (".NAME.TAG.tmp", NAME cut as there).
bool isTemporaryNameOf(const std::filesystem::path& target, std::string_view leaf);
// Removes the temporaries that saves of target killed part-way left behind: regular files of
// exactly that name pattern, last changed more than a minute ago (so that a save running now
// keeps its own). Failures are left to the next save.
void removeStaleTemporaries(const std::filesystem::path& target);

// The steps of a save of several files, in order. A kill between two steps leaves the files
// as they stand after the earlier one; tests stop a save there through a SaveSeam.
enum class SaveStep {
    TemporariesWritten, // every new file complete on the disk under a temporary name
    BackupKept,         // a copy of an extension file that is not the project's own kept
    ExtensionStaged,    // the new extension file under its second name, or a stale one aside
    ProjectReplaced,    // the project file renamed into place
    ExtensionPlaced,    // the extension file renamed into place, or the stale one removed
};
inline constexpr SaveStep SaveSteps[] = {SaveStep::TemporariesWritten, SaveStep::BackupKept,
                                         SaveStep::ExtensionStaged, SaveStep::ProjectReplaced,
                                         SaveStep::ExtensionPlaced};
// Called after each step; a seam that throws SaveStopped ends the save on the spot, leaving
// every file as a kill there would (temporaries included).
using SaveSeam = std::function<void(SaveStep)>;
struct SaveStopped {};

// One file being saved. The constructor checks the target (an existing folder or any other
// file that is not a regular one is refused) and creates the temporary; write adds bytes;
// commit puts them in place. Destroyed without commit, it leaves the old file as it was and
// nothing behind. Every failure raises FileError naming fileName and the system's reason.
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& fileName);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // The file that commit replaces or creates (saveTarget of the name given).
    const std::filesystem::path& target() const { return target_; }
    // Buffered; a write that fails is reported by commit.
    void write(std::string_view bytes);
    // Writes what is left, flushes the file to the disk and gives it its temporary name, so
    // that a save of several files can fail before any of them is replaced.
    void prepare();
    // Prepares the file unless that was done, and renames it over the target.
    void commit();
    // The same, renamed to finalName (in the target's folder) instead.
    void commit(const std::filesystem::path& finalName);
    // Leaves the temporary where it is, as a kill would; the destructor then removes nothing.
    void abandon() { committed_ = true; }

private:
    void flush();
    void writeOut(std::string_view bytes);

    std::filesystem::path fileName_;
    std::filesystem::path target_;
    std::filesystem::path folder_;
    std::string temporaryName_; // empty while the file has no name (O_TMPFILE)
    std::string buffer_;
    std::size_t written_ = 0; // bytes in the file so far
    int fd_ = -1;
    int writeError_ = 0;
    bool prepared_ = false;
    bool committed_ = false;
};

// Saves the bytes that produce hands to the file, as AtomicFile does.
void writeFileAtomically(const std::filesystem::path& fileName,
                         const std::function<void(AtomicFile&)>& produce);
void writeFileAtomically(const std::filesystem::path& fileName, std::string_view bytes);

} // namespace nivlaro
