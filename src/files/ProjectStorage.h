#pragma once
// Opening and saving a project together with its extension file beside it (NAME.nfa.json,
// ExtensionFile.h), as Open, Save and the command-line tool do.
//
// Saving: a project without extension data is saved exactly as writeProjectFile saves it,
// and an extension file left at the target from before is removed by the same save. With
// data, both files are written in full to temporaries first; the extension file, which records
// the digest of the new project-file bytes, goes to its second name NAME.nfa.json.new, the
// project file into place, then the extension file to its own name. A stale extension file of
// a save without data is moved aside as NAME.nfa.json.old before the project file is replaced,
// and removed after. When a name cannot fit beside the target, the save refuses before
// writing anything. A link is saved through to its target, and the extension file goes beside
// the target.
//
// Opening pairs the project file with whichever of these files records its digest, and
// finishes a save stopped part-way (the matching file is put in place, the other removed).
// Only when none does (the project file was changed by another program) is NAME.nfa.json
// applied by the rows' references and dates, and not at all when none of its rows matches:
// it then belongs to another project.
//
// An extension file at the target that is not the pair's own (damaged, from a newer version,
// saved with other project-file bytes, or another project's) is kept as NAME.nfa.json.bak
// before the save replaces or removes it. Each save also removes the temporaries that earlier
// saves of the same files left when they were killed.

#include "files/AtomicFile.h"
#include "files/ExtensionFile.h"
#include "model/Project.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nivlaro {

// Reads the project file into the project (as readProjectFile, whose errors propagate; the
// caller has emptied the zone list), then the extension file beside it when there is one.
// Returns what the user is to be told, one sentence each: rows whose data was dropped, or an
// extension file that could not be read, in which case the project opens without its data.
std::vector<std::string> openProject(Project& project, const std::filesystem::path& fileName);

// What opening needs of a project's rows to pair its extension file with them: each row's
// reference and date in table order, and the largest number of connections (at least 1).
struct ProjectRows {
    std::vector<RowIdentity> identities;
    std::int64_t mostConnections = 1;
};
// openProject's second part for a project file read elsewhere (block by block): the extension
// file beside fileName into extension, paired with the rows that rows() gives, asked for only
// when there is an extension file to pair. digest(), when given, is projectDigest of the
// project file's bytes as read (else the file is read again for it). Returns the same notes.
std::vector<std::string> openExtensionOf(ProjectExtension& extension,
                                         const std::filesystem::path& fileName,
                                         const std::function<ProjectRows()>& rows,
                                         const std::function<std::string()>& digest = {});

// Saves the project and its extension data as described above. Sets dataSaved only when
// everything succeeded. Failures raise FileError (or the project file's own errors) naming the
// file; before the project file is replaced, they leave the old pair as it was. seam, when
// given, is called after each step (tests stop the save there).
void saveProject(Project& project, const std::filesystem::path& fileName,
                 const SaveSeam& seam = {});

// Whether no extension file, nor anything a save stopped part-way leaves, is beside the
// project file: opening then reads the file alone, and a save of a project without extension
// data writes the file alone. Raises FileError for a loop of links.
bool standsAlone(const std::filesystem::path& fileName);

// Saves a project file that standsAlone, its bytes handed to the file by produce, as
// saveProject saves a project without extension data there.
void saveProjectFileAlone(const std::filesystem::path& fileName,
                          const std::function<void(AtomicFile&)>& produce);

// The message for rows whose extension data was dropped on opening.
std::string droppedRowsMessage(std::size_t rows);

} // namespace nivlaro
