#include "files/ProjectStorage.h"

#include "files/AtomicFile.h"
#include "files/ExtensionFile.h"
#include "files/ProjectFile.h"
#include "files/RegularFile.h"
#include "model/Error.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ExtensionSuffix = ".json";
constexpr std::string_view DamagedCopySuffix = ".json.bak";

std::vector<RowIdentity> rowIdentitiesOf(const Project& project) {
    std::vector<RowIdentity> identities;
    identities.reserve(project.zones.size());
    for (const ZoneRecord& zone : project.zones)
        identities.push_back({zone.reference, zone.measureDate});
    return identities;
}

// The bytes of an extension file that does not read as one, so that the save keeps them;
// none when there is no such file or it reads. A file that cannot be read stops the save:
// what it holds is not known, so it is not replaced.
std::optional<std::string> damagedExtensionAt(const fs::path& extensionFile) {
    std::error_code error;
    if (!fs::is_regular_file(extensionFile, error))
        return std::nullopt;
    std::string bytes = readWholeFile(extensionFile);
    try {
        parseExtensionFile(bytes, {}, extensionFile);
    } catch (const ExtensionFileError&) {
        return bytes;
    }
    return std::nullopt;
}

// Keeps a damaged extension file's copy; refuses before anything is written when its name
// cannot fit.
void checkDamagedCopyFits(const std::optional<std::string>& damaged, const fs::path& target,
                          const fs::path& extensionFile) {
    if (damaged && !siblingNameFits(target, DamagedCopySuffix))
        raiseFileError("create", damagedCopyName(extensionFile), ENAMETOOLONG);
}

void keepDamagedCopy(const std::optional<std::string>& damaged, const fs::path& extensionFile) {
    if (damaged)
        writeFileAtomically(damagedCopyName(extensionFile), *damaged);
}

// A stale extension file (or a link by that name) is removed; a folder or any other kind of
// file by that name is not ours and is left alone.
void removeStaleExtension(const fs::path& extensionFile) {
    struct stat info {};
    if (::lstat(extensionFile.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)
            return;
        raiseFileError("remove", extensionFile, errno);
    }
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return;
    if (::unlink(extensionFile.c_str()) != 0 && errno != ENOENT)
        raiseFileError("remove", extensionFile, errno);
}

// The old extension file, kept under a temporary name (a second link to it) while the new one
// replaces it, so that it can be put back when the project file then fails to be replaced.
class ExtensionRollback {
public:
    explicit ExtensionRollback(fs::path target) : target_(std::move(target)) {
        struct stat info {};
        if (::lstat(target_.c_str(), &info) != 0)
            return; // no old file: a rollback removes the new one
        hadOld_ = true;
        if (!S_ISREG(info.st_mode))
            return;
        const std::size_t longest =
            longestNameIn(target_.parent_path().empty() ? fs::path(".") : target_.parent_path());
        for (int attempt = 0; attempt < 100 && kept_.empty(); ++attempt) {
            std::string name = temporaryNameFor(target_, longest);
            if (::link(target_.c_str(), name.c_str()) == 0)
                kept_ = std::move(name);
            else if (errno != EEXIST)
                break; // a file system without hard links: no way back, as with one file
        }
    }
    ExtensionRollback(const ExtensionRollback&) = delete;
    ExtensionRollback& operator=(const ExtensionRollback&) = delete;
    ~ExtensionRollback() {
        if (!kept_.empty())
            ::unlink(kept_.c_str());
    }

    void restore() {
        if (!kept_.empty()) {
            if (::rename(kept_.c_str(), target_.c_str()) == 0)
                kept_.clear();
        } else if (!hadOld_) {
            ::unlink(target_.c_str());
        }
    }

private:
    fs::path target_;
    std::string kept_;
    bool hadOld_ = false;
};

void saveWithoutExtension(Project& project, const fs::path& fileName, const fs::path& extensionFile,
                          const fs::path& target) {
    const std::optional<std::string> damaged = damagedExtensionAt(extensionFile);
    checkDamagedCopyFits(damaged, target, extensionFile);
    const bool wasSaved = project.dataSaved;
    keepDamagedCopy(damaged, extensionFile);
    writeProjectFile(project, fileName);
    try {
        removeStaleExtension(extensionFile);
    } catch (...) {
        project.dataSaved = wasSaved;
        throw;
    }
}

void saveWithExtension(Project& project, const fs::path& fileName, const fs::path& extensionFile,
                       const fs::path& target) {
    // Everything that can refuse the save does so before a byte is written.
    const std::string projectBytes = projectFileBytes(project);
    const std::string extensionBytes =
        extensionFileBytes(project.extension, rowIdentitiesOf(project));
    AtomicFile projectOut(fileName);
    if (!siblingNameFits(target, ExtensionSuffix))
        raiseFileError("create", extensionFile, ENAMETOOLONG);
    const std::optional<std::string> damaged = damagedExtensionAt(extensionFile);
    checkDamagedCopyFits(damaged, target, extensionFile);
    AtomicFile extensionOut(extensionFile);

    projectOut.write(projectBytes);
    extensionOut.write(extensionBytes);
    projectOut.prepare();
    extensionOut.prepare();

    keepDamagedCopy(damaged, extensionFile);
    ExtensionRollback rollback(extensionOut.target());
    extensionOut.commit();
    try {
        projectOut.commit();
    } catch (...) {
        rollback.restore();
        throw;
    }
    project.dataSaved = true;
}

} // namespace

std::string droppedRowsMessage(std::size_t rows) {
    if (rows == 1)
        return "1 row lost its extension data: the project file was changed without its "
               "extension file, and that row no longer has the reference and date its data was "
               "saved with.";
    return std::to_string(rows) +
           " rows lost their extension data: the project file was changed without its "
           "extension file, and those rows no longer have the reference and date their data was "
           "saved with.";
}

std::vector<std::string> openProject(Project& project, const fs::path& fileName) {
    project.extension = ProjectExtension{};
    readProjectFile(project, fileName);

    const fs::path extensionFile = extensionFileName(saveTarget(fileName));
    std::error_code error;
    if (fs::status(extensionFile, error).type() == fs::file_type::not_found)
        return {};
    std::string bytes;
    try {
        bytes = readWholeFile(extensionFile);
    } catch (const FileError& unreadable) {
        return {std::string(unreadable.what()) + " The project opens without its extension data."};
    }
    try {
        ExtensionFileContents contents =
            parseExtensionFile(bytes, rowIdentitiesOf(project), extensionFile);
        project.extension = std::move(contents.extension);
        if (contents.droppedRows > 0)
            return {droppedRowsMessage(contents.droppedRows)};
    } catch (const ExtensionFileError& damaged) {
        return {damaged.what()};
    }
    return {};
}

void saveProject(Project& project, const fs::path& fileName) {
    const fs::path target = saveTarget(fileName);
    const fs::path extensionFile = extensionFileName(target);
    if (project.extension.empty())
        saveWithoutExtension(project, fileName, extensionFile, target);
    else
        saveWithExtension(project, fileName, extensionFile, target);
}

} // namespace nivlaro
