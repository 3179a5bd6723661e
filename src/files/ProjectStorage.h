#pragma once
// Opening and saving a project together with its extension file beside it (NAME.nfa.json,
// ExtensionFile.h), as Open, Save and the command-line tool do.
//
// Saving: a project without extension data is saved exactly as writeProjectFile saves it,
// and an extension file left at the target from before is removed by the same save. With
// data, both files are written in full to temporaries first, then renamed: the extension file,
// then the project file. When the extension file's name cannot fit beside the target, the save
// refuses before writing anything. A link is saved through to its target, and the extension
// file goes beside the target.
//
// If the second rename fails, the old extension file is put back (it is kept under a
// temporary name until the project file is in place; a new one is removed when there was
// none). Only when that too fails does the new extension file stay beside the old project
// file; its rows then apply only where the reference and date still match, and the other
// rows are dropped with the usual message when the project is next opened.
//
// An extension file at the target that does not read as one (damaged, or from a newer
// version) is kept as NAME.nfa.json.bak before the save replaces or removes it.

#include "model/Project.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nivlaro {

class AtomicFile;

// Reads the project file into the project (as readProjectFile, whose errors propagate; the
// caller has emptied the zone list), then the extension file beside it when there is one.
// Returns what the user is to be told, one sentence each: rows whose data was dropped, or an
// extension file that could not be read, in which case the project opens without its data.
std::vector<std::string> openProject(Project& project, const std::filesystem::path& fileName);

// Saves the project and its extension data as described above. Sets dataSaved only when
// everything succeeded. Failures raise FileError (or the project file's own errors) naming the
// file, before anything is replaced.
void saveProject(Project& project, const std::filesystem::path& fileName);

// Saves a project without extension data whose file's bytes produce hands to the file, as
// saveProject saves such a project (a stale extension file at the target removed).
void saveProjectFileAlone(const std::filesystem::path& fileName,
                          const std::function<void(AtomicFile&)>& produce);

// The message for rows whose extension data was dropped on opening.
std::string droppedRowsMessage(std::size_t rows);

} // namespace nivlaro
