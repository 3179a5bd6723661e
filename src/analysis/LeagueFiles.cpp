/*
 * Expands paths into a list of sources, then reads them one at a time into entries that hold a
 * result or the reason there is none. leagueSources walks folders and may attach a message to a
 * source; readLeagueProject passes such a message straight on without opening the file. Otherwise
 * it opens, recalculates and hands the project to a callback, turning standard exceptions into the
 * entry's message. summariseFile is that reader with a callback that makes the summary.
 */
#include "analysis/LeagueFiles.h"

#include "files/ProjectStorage.h"
#include "model/Error.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>
#include <utility>

namespace nivlaro {

namespace {

namespace fs = std::filesystem;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may be.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Files beside a project that belong to it: its extension file and that file's kept copy.
bool isCompanionFile(const std::string& lowerName) {
    return endsWith(lowerName, ".nfa.json") || endsWith(lowerName, ".nfa.json.bak");
}

void collectFolder(const fs::path& folder, std::vector<LeagueSource>& sources) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        sources.push_back(
            {folder, "Cannot read folder \"" + folder.string() + "\". " + error.message()});
        return;
    }
    // Gathered before use so that they can be sorted: a directory iterator gives no fixed order.
    // If reading stops midway, the reason is listed and the entries found so far are still
    // handled.
    std::vector<fs::path> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        entries.push_back(it->path());
    }
    if (error)
        sources.push_back(
            {folder, "Cannot read folder \"" + folder.string() + "\". " + error.message()});
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        // Hidden files and folders (a writer's temporaries among them) are no one's zones.
        if (entry.filename().string().starts_with('.'))
            continue;
        // The error_code overloads do not throw, so an entry whose status cannot be read falls
        // through to the name checks below.
        std::error_code statError;
        const fs::file_status status = fs::status(entry, statError);
        // A link into a folder above would walk for ever: links to folders are not followed.
        if (fs::is_directory(status) && !fs::is_symlink(fs::symlink_status(entry, statError))) {
            collectFolder(entry, sources);
            continue;
        }
        // What is still a directory here is a link to one, and it is left out without an entry.
        if (fs::is_directory(status))
            continue;
        const std::string name = lowered(entry.filename().string());
        if (endsWith(name, ".nfa"))
            sources.push_back({entry, {}}); // even when unreadable: the read says why
        else if (!isCompanionFile(name))
            sources.push_back({entry, NotAProjectFileText});
    }
}

} // namespace

std::vector<LeagueSource> leagueSources(const std::vector<fs::path>& paths) {
    std::vector<LeagueSource> sources;
    for (const fs::path& path : paths) {
        std::error_code error;
        // A path that does not exist is not a directory either, so it is listed as a project and
        // the failure shows up when it is read. Files named directly are not checked for their
        // ending.
        if (fs::is_directory(path, error))
            collectFolder(path, sources);
        else
            sources.push_back({path, {}});
    }
    return sources;
}

std::string entryMessage(const LeagueEntry& entry) {
    if (entry.line > 0)
        return entry.message + " (line " + std::to_string(entry.line) + ")";
    return entry.message;
}

LeagueEntry readLeagueProject(const LeagueSource& source,
                              const std::function<void(const Project&)>& use) {
    LeagueEntry entry;
    entry.path = source.path;
    if (!source.message.empty()) {
        entry.message = source.message;
        return entry;
    }
    try {
        Project project;
        project.zones.clear();
        // With its extension file, for the leakage figures where the project has them; a
        // damaged extension file leaves the summary without them.
        openProject(project, source.path);
        // Must come before use, which reads calculated results.
        calculateAll(project);
        use(project);
    } catch (const FileError& error) {
        entry.message = error.what();
        // Tells the caller that the message already names the file, so it need not be added again.
        entry.namesFile = true;
    } catch (const ConvertError& error) {
        entry.message = error.what();
        entry.line = error.line();
        entry.value = error.value();
    } catch (const std::exception& error) {
        entry.message = error.what();
    }
    return entry;
}

LeagueEntry summariseFile(const LeagueSource& source, const std::string& shownName, int currentYear,
                          bool datesRequired) {
    // Filled by the callback's last step, so it stays empty if opening, calculating, the date
    // check or the summary itself throws.
    std::optional<ProjectSummary> summary;
    LeagueEntry entry = readLeagueProject(source, [&](const Project& project) {
        if (datesRequired)
            requireDates(project);
        summary = summariseProject(project, shownName, &project.extension, currentYear);
    });
    entry.summary = std::move(summary);
    return entry;
}

} // namespace nivlaro
