#pragma once
// Opening a project file into the open project, as the main window's Open does.

#include "model/Project.h"

#include <filesystem>
#include <string>
#include <vector>

namespace nivlaro {

// Empties the project's zones and cursors and opens the file into it with its extension data
// (openProject), returning the notes for the user. The constants and dataSaved stay until the
// file gives new ones. Whatever was read is the project then, also when the read fails
// part-way: its first zone is current (none without zones) and the error propagates. A file
// that is no project file at all (NotAProjectFileError) leaves the project as it was.
std::vector<std::string> loadProjectFile(Project& project, const std::filesystem::path& fileName);

} // namespace nivlaro
