/*
 * Prints a league table of many projects, or exports one project's zone table. The summary turns
 * its arguments into sources, lets workers fill a ring of entries and prints from it in source
 * order; a failed project becomes a line on err and a status of 1. The export reads and calculates
 * a single project and throws when that fails, leaving the message to its caller.
 */
#include "cli/SummaryCommand.h"

#include "analysis/ExportTables.h"
#include "analysis/LeagueFiles.h"
#include "cli/CliMessages.h"
#include "files/ProjectFile.h"
#include "files/TableExport.h"
#include "model/Error.h"
#include "model/Workers.h"

#include <ostream>

namespace nivlaro {

std::string summaryEntryMessage(const LeagueEntry& entry, const std::string& name) {
    if (entry.line > 0)
        return fileMessage(name, entry.line, conversionMessage(entry.message, entry.value));
    return fileMessage(name, 0, entry.message);
}

int summaryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   int currentYear) {
    SummaryFormat format = SummaryFormat::TabSeparated;
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The option may stand anywhere after the command; another word, even one with dashes, is
        // taken as a path.
        if (args[i] == "--csv")
            format = SummaryFormat::Csv;
        else
            files.emplace_back(args[i]);
    }
    if (files.empty())
        throw CommandUsageError{"wrong number of arguments for 'summary'"};
    const char* lineEnd = format == SummaryFormat::Csv ? "\r\n" : "\n";
    out << summaryHeader(format) << lineEnd;
    int status = 0;
    // The projects are read and summarised on all processors, a few at a time, and their
    // lines written in order.
    const std::vector<LeagueSource> sources = leagueSources(files);
    // With 8 processors there are 32 slots, so sources 0 and 32 share slot 0. This relies on
    // runInOrder never having more than inFlight sources between work and printing.
    const std::size_t inFlight = std::size_t{availableProcessors()} * 4;
    std::vector<LeagueEntry> entries(inFlight);
    runInOrder(
        sources.size(), inFlight,
        [&](std::size_t i) {
            entries[i % inFlight] =
                summariseFile(sources[i], sources[i].path.string(), currentYear, true);
        },
        [&](std::size_t i) {
            const LeagueEntry& entry = entries[i % inFlight];
            if (entry.summary) {
                out << summaryLine(*entry.summary, format) << lineEnd;
                return true;
            }
            // Flushed first so that on a shared terminal the message follows the lines of the
            // projects before it.
            out.flush();
            err << summaryEntryMessage(entry, sources[i].path.string()) << '\n';
            status = 1;
            return true;
        });
    return status;
}

bool isTableExport(const std::vector<std::string>& args) {
    // Starts after FILE, so a file named like an option is still a file.
    for (std::size_t i = 2; i < args.size(); ++i)
        if (args[i] == "--csv" || args[i] == "--xlsx")
            return true;
    return false;
}

int tableExportCommand(const std::vector<std::string>& args, std::ostream& out) {
    const bool csv = args.size() == 3 && args[2] == "--csv";
    const bool xlsx = args.size() == 4 && args[2] == "--xlsx";
    // Extra words end here too: "table FILE --csv more" has four arguments but no --xlsx, so
    // neither form matches.
    if (!csv && !xlsx)
        throw CommandUsageError{"'table' takes FILE --csv or FILE --xlsx OUT"};
    const LeagueSource source{args[1], {}};
    Project project;
    project.zones.clear();
    try {
        readProjectFile(project, source.path);
    } catch (const FileError&) {
        // Passed on with its type kept, since main adds the file name it carries.
        throw;
    } catch (const ConvertError& error) {
        throw Error(
            fileMessage(args[1], error.line(), conversionMessage(error.what(), error.value())));
    } catch (const Error& error) {
        throw Error(fileMessage(args[1], 0, error.what()));
    }
    calculateAll(project);
    const ExportTable table = zoneTableExport(project);
    if (csv)
        out << toCsv(table);
    else
        writeXlsx({table}, args[3]);
    return 0;
}

} // namespace nivlaro
