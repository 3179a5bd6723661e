#pragma once
// The projects of a league table: the files named or found in folders, each read, recalculated
// and summarised on its own, so that one bad file never stops the others.

#include "analysis/LeagueTable.h"
#include "files/ProjectFile.h" // NotAProjectFileText

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

// One file to list: a project to read, or (message set) one that is listed with the reason it
// is not read.
struct LeagueSource {
    std::filesystem::path path;
    std::string message;
};

// The files in the order given; a folder stands for the project files (".nfa", any case) in it
// and its subfolders, sorted by path. Other files in a folder are listed as not project files,
// except hidden ones and a project's extension files; a folder that cannot be read is listed
// with its reason. Links to folders are not followed.
std::vector<LeagueSource> leagueSources(const std::vector<std::filesystem::path>& paths);

struct LeagueEntry {
    std::filesystem::path path;
    std::optional<ProjectSummary> summary; // none when the file failed
    std::string message;                   // the failure, naming the file where it can
    int line = 0;                          // the failing line from 1, or 0
    std::string value;                     // the text a conversion rejected
    bool namesFile = false;                // the message names the file already
};

// The message as a list shows it: with its line where the reader gave one.
std::string entryMessage(const LeagueEntry& entry);

// Reads and recalculates one project and hands it to use; a failure, of the reading or of
// use, is the entry's message. The entry has no summary.
LeagueEntry readLeagueProject(const LeagueSource& source,
                              const std::function<void(const Project&)>& use);

// Reads, recalculates and summarises one project; a failure is the entry's message.
// shownName is the file as the table names it. With datesRequired, a row whose date is not a
// valid date fails the file (requireDates) instead of counting as a row without a date.
LeagueEntry summariseFile(const LeagueSource& source, const std::string& shownName, int currentYear,
                          bool datesRequired = false);

} // namespace nivlaro
