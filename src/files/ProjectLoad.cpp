#include "files/ProjectLoad.h"

#include "files/ProjectFile.h"

namespace nivlaro {

namespace {
void makeFirstZoneCurrent(Project& project) {
    if (!project.zones.empty())
        project.currentZone = 0;
}
} // namespace

void loadProjectFile(Project& project, const std::filesystem::path& fileName) {
    project.zones.clear();
    project.currentZone.reset();
    project.currentUnmetered.reset();
    project.currentMetered.reset();
    try {
        readProjectFile(project, fileName);
    } catch (...) {
        makeFirstZoneCurrent(project);
        throw;
    }
    makeFirstZoneCurrent(project);
}

} // namespace nivlaro
