/*
 * Sets the open project's zones, extension and cursors aside, lets openProject fill the emptied
 * project, and decides by how that call ends whether the old state returns or what was read stays.
 */
#include "files/ProjectLoad.h"

#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"

namespace nivlaro {

namespace {
void makeFirstZoneCurrent(Project& project) {
    if (!project.zones.empty())
        project.currentZone = 0;
}
} // namespace

std::vector<std::string> loadProjectFile(Project& project, const std::filesystem::path& fileName) {
    // Kept until the file proves to be a project file: one that is not leaves the open
    // project as it was.
    std::vector<ZoneRecord> previousZones;
    // Besides keeping the old zones without a copy, the swap hands the reader the empty zone list
    // it requires.
    previousZones.swap(project.zones);
    const ProjectExtension previousExtension = project.extension;
    const auto previousZone = project.currentZone;
    const auto previousUnmetered = project.currentUnmetered;
    const auto previousMetered = project.currentMetered;
    // Cursors into the old list could point past the end of the new one.
    project.currentZone.reset();
    project.currentUnmetered.reset();
    project.currentMetered.reset();
    std::vector<std::string> notes;
    try {
        notes = openProject(project, fileName);
    } catch (const NotAProjectFileError&) {
        // Constants and dataSaved are not put back here, so this relies on the error being raised
        // before either changes.
        project.zones.swap(previousZones);
        project.extension = previousExtension;
        project.currentZone = previousZone;
        project.currentUnmetered = previousUnmetered;
        project.currentMetered = previousMetered;
        throw;
    } catch (...) {
        // If three zones were read before the failure, all three stay and zone 0 becomes current.
        makeFirstZoneCurrent(project);
        throw;
    }
    makeFirstZoneCurrent(project);
    return notes;
}

} // namespace nivlaro
