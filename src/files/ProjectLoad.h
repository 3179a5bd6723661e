#pragma once
// Opening a project file into the open project, as the main window's Open does.

#include "model/Project.h"

#include <filesystem>

namespace nivlaro {

// Empties the project's zones and cursors and reads the file into it (readProjectFile). The
// constants, the extension data and dataSaved stay until the file gives new ones. Whatever
// was read is the project then, also when the read fails part-way: its first zone is current
// (none without zones) and the error propagates.
void loadProjectFile(Project& project, const std::filesystem::path& fileName);

} // namespace nivlaro
