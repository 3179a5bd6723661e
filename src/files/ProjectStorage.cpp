#include "files/ProjectStorage.h"

#include "files/AtomicFile.h"
#include "files/ExtensionFile.h"
#include "files/ProjectDigest.h"
#include "files/ProjectFile.h"
#include "files/RegularFile.h"
#include "model/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view StagedEnd = ".new";
constexpr std::string_view SetAsideEnd = ".old";
constexpr std::string_view DamagedCopyEnd = ".bak";

// The end of the extension file's links, where its new bytes go; the name itself for a loop
// of links, which the save then refuses.
fs::path extensionTarget(const fs::path& extension) {
    try {
        return saveTarget(extension);
    } catch (const FileError&) {
        return extension;
    }
}

// The files of one project on disk. The second names sit beside the file they stand in for,
// so that their renames stay inside one folder.
struct PairNames {
    explicit PairNames(const fs::path& fileName)
        : target(saveTarget(fileName)), extension(extensionFileName(target)),
          extensionEnd(extensionTarget(extension)),
          staged(extensionEnd.native() + std::string(StagedEnd)),
          setAside(extension.native() + std::string(SetAsideEnd)) {}
    fs::path target;       // the project file, links followed
    fs::path extension;    // NAME.nfa.json, maybe a link
    fs::path extensionEnd; // the file the extension file's name leads to
    fs::path staged;       // a save's new extension file until the project file is in place
    fs::path setAside;     // a stale extension file moved aside until the project file is in place
};

std::vector<RowIdentity> rowIdentitiesOf(const Project& project) {
    std::vector<RowIdentity> identities;
    identities.reserve(project.zones.size());
    for (const ZoneRecord& zone : project.zones)
        identities.push_back({zone.reference, zone.measureDate});
    return identities;
}

bool isPresent(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
}

bool alone(const PairNames& names) {
    return !isPresent(names.extension) && !isPresent(names.staged) && !isPresent(names.setAside);
}

bool isRegularFile(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A file of ours by that name (or a link by that name) is removed; a folder or any other kind
// of file is not ours and is left alone.
void removeIfOurs(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)
            return;
        raiseFileError("remove", file, errno);
    }
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return;
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        raiseFileError("remove", file, errno);
}

void renameFile(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        raiseFileError("replace", to, errno);
}

// Refuses the save before anything is written when file's name with end added cannot fit.
void requireNameFits(const fs::path& file, std::string_view end) {
    if (!siblingNameFits(file, end))
        raiseFileError("create", file.native() + std::string(end), ENAMETOOLONG);
}

// ---- Opening --------------------------------------------------------------------------------

std::string anotherProjectMessage(const fs::path& extensionFile) {
    return "The extension file belongs to another project: \"" + extensionFile.string() +
           "\". The project opens without it; the next save keeps it as \"" +
           damagedCopyName(extensionFile) + "\".";
}

std::string danglingLinkMessage(const fs::path& extensionFile) {
    std::error_code error;
    const fs::path to = fs::read_symlink(extensionFile, error);
    return "The extension file \"" + extensionFile.string() + "\" is a link to \"" + to.string() +
           "\", which does not exist. The project opens without its extension data.";
}

struct Candidate {
    fs::path file;
    std::string bytes;
};

// Applies the extension file that carries the project file's digest, and finishes a save that
// stopped before that file reached its own name: it is put in place and the other is removed.
std::vector<std::string> applyMatching(ProjectExtension& extension, const ProjectRows& rows,
                                       const PairNames& names, const Candidate& matching) {
    std::vector<std::string> notes;
    try {
        ExtensionFileContents contents = parseExtensionFile(matching.bytes, rows.identities,
                                                            names.extension, rows.mostConnections);
        extension = std::move(contents.extension);
        if (contents.droppedRows > 0)
            notes.push_back(droppedRowsMessage(contents.droppedRows));
    } catch (const ExtensionFileError& damaged) {
        return {damaged.what()};
    }
    try {
        if (matching.file != names.extension)
            renameFile(matching.file, names.extensionEnd);
        for (const fs::path& other : {names.staged, names.setAside})
            if (other != matching.file)
                removeIfOurs(other);
    } catch (const FileError& unfinished) {
        notes.push_back(unfinished.what()); // the next save finishes it
    }
    return notes;
}

std::vector<std::string> openExtension(ProjectExtension& extension,
                                       const std::function<ProjectRows()>& projectRows,
                                       const std::function<std::string()>& digestOfProject,
                                       const PairNames& names) {
    const bool hasExtension = isPresent(names.extension);
    const bool hasStaged = isRegularFile(names.staged);
    const bool hasSetAside = isRegularFile(names.setAside);
    if (!hasExtension && !hasStaged && !hasSetAside)
        return {};
    std::error_code error;
    const bool extensionReadable =
        hasExtension && fs::status(names.extension, error).type() != fs::file_type::not_found;
    std::vector<Candidate> candidates;
    candidates.reserve(3);
    const std::string* extensionBytes = nullptr; // the first candidate's, not copied
    if (extensionReadable) {
        try {
            candidates.push_back({names.extension, readWholeFile(names.extension)});
            extensionBytes = &candidates.front().bytes;
        } catch (const FileError& unreadable) {
            return {std::string(unreadable.what()) +
                    " The project opens without its extension data."};
        }
    }
    if (hasStaged)
        candidates.push_back({names.staged, readWholeFile(names.staged)});
    if (hasSetAside)
        candidates.push_back({names.setAside, readWholeFile(names.setAside)});

    const std::string digest = digestOfProject ? digestOfProject() : fileDigest(names.target);
    const ProjectRows rows = projectRows();
    for (const Candidate& candidate : candidates)
        if (recordedProjectDigest(candidate.bytes) == digest)
            return applyMatching(extension, rows, names, candidate);

    // No file was saved with this project file: it was changed by another program. The
    // extension file's rows go only where their reference and date still are.
    if (hasExtension && !extensionReadable)
        return {danglingLinkMessage(names.extension)};
    if (!extensionBytes)
        return {};
    try {
        ExtensionFileContents contents = parseExtensionFile(*extensionBytes, rows.identities,
                                                            names.extension, rows.mostConnections);
        if (contents.rowsWithData > 0 && contents.droppedRows == contents.rowsWithData)
            return {anotherProjectMessage(names.extension)};
        extension = std::move(contents.extension);
        if (contents.droppedRows > 0)
            return {droppedRowsMessage(contents.droppedRows)};
    } catch (const ExtensionFileError& damaged) {
        return {damaged.what()};
    }
    return {};
}

// ---- Saving ---------------------------------------------------------------------------------

// The bytes of the extension file at the target when the save must keep a copy of them: it
// does not read, it was saved with other project-file bytes than those on disk now, or all its
// rows belong to other rows than the project's. None when it is the pair's own or not there.
// A file that cannot be read stops the save: what it holds is not known, so it is not
// replaced.
std::optional<std::string> extensionToKeep(const PairNames& names, const Project& project) {
    std::error_code error;
    if (!fs::is_regular_file(names.extension, error))
        return std::nullopt;
    std::string bytes = readWholeFile(names.extension);
    try {
        const ExtensionFileContents contents = parseExtensionFile(
            bytes, rowIdentitiesOf(project), names.extension, mostConnections(project));
        if (!contents.projectDigest.empty()) {
            if (isRegularFile(names.target) && fileDigest(names.target) == contents.projectDigest)
                return std::nullopt;
            return bytes;
        }
        if (contents.rowsWithData > 0 && contents.droppedRows == contents.rowsWithData)
            return bytes;
    } catch (const ExtensionFileError&) {
        return bytes;
    }
    return std::nullopt;
}

void keepCopy(const std::optional<std::string>& kept, const PairNames& names) {
    if (kept)
        writeFileAtomically(damagedCopyName(names.extension), *kept);
}

void step(const SaveSeam& seam, SaveStep done) {
    if (seam)
        seam(done);
}

// What a save leaves once it is done: no second names and no temporaries of earlier saves
// that were stopped part-way.
void removeTemporariesOfKilledSaves(const PairNames& names) {
    removeStaleTemporaries(names.target);
    removeStaleTemporaries(names.extensionEnd);
    removeStaleTemporaries(damagedCopyName(names.extension));
}

void removeLeftovers(const PairNames& names) {
    removeIfOurs(names.staged);
    removeIfOurs(names.setAside);
    removeTemporariesOfKilledSaves(names);
}

// The new extension file goes under its second name first, the project file into place, then
// the extension file to its own: at every instant one of the extension files on disk records
// the digest of the project file on disk, and opening pairs them.
void saveWithExtension(Project& project, const fs::path& fileName, const PairNames& names,
                       const SaveSeam& seam) {
    // Everything that can refuse the save does so before a byte is written.
    const std::string projectBytes = projectFileBytes(project);
    const std::string extensionBytes = extensionFileBytes(
        project.extension, rowIdentitiesOf(project), projectDigest(projectBytes));
    AtomicFile projectOut(fileName);
    requireNameFits(names.target, ".json");
    requireNameFits(names.extensionEnd, StagedEnd);
    const std::optional<std::string> kept = extensionToKeep(names, project);
    if (kept)
        requireNameFits(names.extension, DamagedCopyEnd);
    AtomicFile extensionOut(names.extension);
    bool staged = false;
    try {
        projectOut.write(projectBytes);
        extensionOut.write(extensionBytes);
        projectOut.prepare();
        extensionOut.prepare();
        step(seam, SaveStep::TemporariesWritten);
        keepCopy(kept, names);
        step(seam, SaveStep::BackupKept);
        extensionOut.commit(names.staged);
        staged = true;
        step(seam, SaveStep::ExtensionStaged);
        projectOut.commit();
    } catch (const SaveStopped&) {
        projectOut.abandon();
        extensionOut.abandon();
        throw;
    } catch (...) {
        if (staged)
            ::unlink(names.staged.c_str()); // the old pair stays as it was
        throw;
    }
    step(seam, SaveStep::ProjectReplaced);
    // Should this fail, opening puts the staged file in place.
    renameFile(names.staged, extensionOut.target());
    step(seam, SaveStep::ExtensionPlaced);
    removeLeftovers(names);
    project.dataSaved = true;
}

// A project without extension data is saved exactly as writeProjectFile saves it; a stale
// extension file at the target is moved aside before the project file is replaced and
// removed after, so that a stop between the two still pairs the old project with it.
void saveWithoutExtension(Project& project, const fs::path& fileName, const PairNames& names,
                          const SaveSeam& seam) {
    if (alone(names)) {
        writeProjectFile(project, fileName);
        removeTemporariesOfKilledSaves(names);
        return;
    }
    AtomicFile projectOut(fileName);
    const std::optional<std::string> kept = extensionToKeep(names, project);
    if (kept)
        requireNameFits(names.extension, DamagedCopyEnd);
    struct stat info {};
    const bool stale = ::lstat(names.extension.c_str(), &info) == 0 &&
                       (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
    if (stale)
        requireNameFits(names.extension, SetAsideEnd);
    bool setAside = false;
    try {
        writeProjectTo(project, projectOut);
        projectOut.prepare();
        step(seam, SaveStep::TemporariesWritten);
        keepCopy(kept, names);
        step(seam, SaveStep::BackupKept);
        if (stale) {
            renameFile(names.extension, names.setAside);
            setAside = true;
        }
        step(seam, SaveStep::ExtensionStaged);
        projectOut.commit();
    } catch (const SaveStopped&) {
        projectOut.abandon();
        throw;
    } catch (...) {
        if (setAside)
            ::rename(names.setAside.c_str(), names.extension.c_str());
        throw;
    }
    step(seam, SaveStep::ProjectReplaced);
    removeIfOurs(names.setAside);
    step(seam, SaveStep::ExtensionPlaced);
    removeLeftovers(names);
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
    return openExtension(
        project.extension,
        [&] {
            return ProjectRows{rowIdentitiesOf(project), mostConnections(project)};
        },
        {}, PairNames(fileName));
}

std::vector<std::string> openExtensionOf(ProjectExtension& extension,
                                         const std::filesystem::path& fileName,
                                         const std::function<ProjectRows()>& rows,
                                         const std::function<std::string()>& digest) {
    extension = ProjectExtension{};
    return openExtension(extension, rows, digest, PairNames(fileName));
}

bool standsAlone(const fs::path& fileName) {
    return alone(PairNames(fileName));
}

void saveProjectFileAlone(const fs::path& fileName,
                          const std::function<void(AtomicFile&)>& produce) {
    writeFileAtomically(fileName, produce);
    removeTemporariesOfKilledSaves(PairNames(fileName));
}

void saveProject(Project& project, const fs::path& fileName, const SaveSeam& seam) {
    const PairNames names(fileName);
    if (project.extension.empty())
        saveWithoutExtension(project, fileName, names, seam);
    else
        saveWithExtension(project, fileName, names, seam);
}

} // namespace nivlaro
