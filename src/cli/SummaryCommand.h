#pragma once
// The tool's commands over many projects and into spreadsheets: "summary FILE... [--csv]", the
// league table of the projects, and "table FILE --csv | --xlsx OUT", the zone table exported.

#include <iosfwd>
#include <string>
#include <vector>

namespace nivlaro {

struct LeagueEntry;

// Bad usage of these commands; the tool reports it with its usage text (exit status 2).
struct CommandUsageError {
    std::string message;
};

// The form the tool gives the message of a project that failed: the reader's file errors name
// the file already, the others get its name, and a rejected text its line.
std::string summaryEntryMessage(const LeagueEntry& entry, const std::string& name);

// args[0] is "summary". The header line, then one line per project read, in the order given
// (a folder stands for the project files in it and below); a file that fails gets no line,
// its name and message go to err and the status is 1 once all are done.
int summaryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   int currentYear);

// True when a "table" command line asks for an export.
bool isTableExport(const std::vector<std::string>& args);
// args: "table", FILE, then "--csv" (CSV on out) or "--xlsx" OUT (a workbook written to OUT).
int tableExportCommand(const std::vector<std::string>& args, std::ostream& out);

} // namespace nivlaro
