#include "files/ProjectLoad.h"

#include "files/ProjectStorage.h"

namespace nivlaro {

namespace {
void makeFirstZoneCurrent(Project& project) {
    if (!project.zones.empty())
        project.currentZone = 0;
}
} // namespace

std::vector<std::string> loadProjectFile(Project& project, const std::filesystem::path& fileName) {
    project.zones.clear();
    project.currentZone.reset();
    project.currentUnmetered.reset();
    project.currentMetered.reset();
    std::vector<std::string> notes;
    try {
        notes = openProject(project, fileName);
    } catch (...) {
        makeFirstZoneCurrent(project);
        throw;
    }
    makeFirstZoneCurrent(project);
    return notes;
}

} // namespace nivlaro
