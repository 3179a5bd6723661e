// nivlaro-cli: the engine's tables, reports, graph data and sensitivity runs for batch work.

#include "analysis/AlarmDetector.h"
#include "analysis/GraphData.h"
#include "analysis/LeakageIndicators.h"
#include "analysis/Report.h"
#include "analysis/Sensitivity.h"
#include "analysis/Uncertainty.h"
#include "cli/BalanceCommand.h"
#include "cli/CliMessages.h"
#include "cli/IndicatorsCommand.h"
#include "cli/LoggerCommands.h"
#include "cli/ProjectInput.h"
#include "cli/ReportCommand.h"
#include "cli/ResaveCommand.h"
#include "cli/SummaryCommand.h"
#include "cli/TableCommand.h"
#include "files/LoggerFile.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/NumberText.h"
#include "model/Project.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace nivlaro;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// commandHelp cuts a command's usage out of this text: the line that starts with the program and
// command names, then the lines after it that begin with 14 spaces. A wrapped usage line must keep
// that indent or it is lost from the command's help.
constexpr const char* UsageText =
    "Usage:\n"
    "  nivlaro-cli table FILE [--csv | --xlsx OUT]\n"
    "  nivlaro-cli report FILE [FIRST [LAST]]\n"
    "  nivlaro-cli graph FILE\n"
    "  nivlaro-cli indicators FILE\n"
    "  nivlaro-cli sensitivity FILE [--zone N] [--seed S]\n"
    "  nivlaro-cli resave IN OUT\n"
    "  nivlaro-cli nights LOGGER [LOGGER OPTIONS]\n"
    "  nivlaro-cli import PROJECT LOGGER [LOGGER OPTIONS] [--from-row N]\n"
    "              [--prefix P] --out OUT\n"
    "  nivlaro-cli summary FILE... [--csv]\n"
    "  nivlaro-cli alarms FILE\n"
    "  nivlaro-cli balance FILE [--zones FILE...] [--csv]\n"
    "  nivlaro-cli --help | --version\n";

// The layout matters to commandHelp, which cuts this text by its indents. A command's line starts
// with two spaces and its name, an option's with two spaces and a dash, and a continuation with at
// least three spaces. A blank line ends a command's part, and the logger options end at the next
// command's line.
constexpr const char* HelpText =
    "Night-flow analysis of a project file (.nfa) without the desktop program.\n"
    "\n"
    "  table FILE          one line per zone: the zone table's twelve cells, tab-separated\n"
    "                      (the night figures, then daily leakage in m\u00b3/day, leakage\n"
    "                      in l/connection/day and the ILI, empty where there is none)\n"
    "  table FILE --csv    the zone table as CSV (one header row, CR LF line ends)\n"
    "  table FILE --xlsx OUT\n"
    "                      the zone table as an Excel workbook written to OUT\n"
    "  report FILE [FIRST [LAST]]\n"
    "                      the zone report for zones FIRST to LAST (counted from 0;\n"
    "                      all zones by default)\n"
    "  graph FILE          one line per graph point in date order: the date, then the\n"
    "                      four series values\n"
    "  indicators FILE     a header line, then one line per zone: reference, date, the\n"
    "                      Night-Day Factors, daily leakage, leakage per connection and\n"
    "                      per km, UARL, ILI, why the ILI is indicative, and where the\n"
    "                      pressures came from\n"
    "  sensitivity FILE [--zone N] [--seed S]\n"
    "                      the burst sensitivity analysis of zone N (counted from 0,\n"
    "                      default 0); S fixes the random generator's starting state;\n"
    "                      ends with the burst count's P5, P50, P95 and P(bursts >= 1)\n"
    "  resave IN OUT       read IN and write it to OUT as the program saves it, with\n"
    "                      its extension file (OUT.json) when the project has one\n"
    "  nights LOGGER       one line per night of a logger export, in date order: the date,\n"
    "                      minimum night flow (m3/hr), its time, AZNP (m), readings found\n"
    "                      in the window, and complete or why not (\"suspect: stuck\",\n"
    "                      \"negative\" or \"spikes\" for a night failing the data checks)\n"
    "  import PROJECT LOGGER --out OUT\n"
    "                      PROJECT with a new row for each complete night that passes the\n"
    "                      data checks, copied from the last row (or row N, counted from\n"
    "                      0, with --from-row N), written to OUT with its extension file;\n"
    "                      nights whose date a row has already are skipped; --prefix P\n"
    "                      goes before each reference\n"
    "\n"
    "Logger options:\n"
    "  --inlet FILE[:COLUMN[:UNIT]]\n"
    "                          one more flow series added to the zone's flow (LOGGER's\n"
    "                          first flow column is the first); COLUMN is a header text or a\n"
    "                          number from 1, UNIT as for --flow-unit; may be repeated\n"
    "  --outlet FILE[:COLUMN[:UNIT]]\n"
    "                          a flow series taken from the zone's flow; may be repeated\n"
    "  --no-checks             no data checks (stuck loggers, negative flow, spikes)\n"
    "  --pressure FILE         pressures from a separate file, joined on the timestamps\n"
    "  --window HH:MM-HH:MM    the night window (default 00:00-06:00)\n"
    "  --flow-unit U           l/s, m3/h, Ml/d or m3 (a totaliser), instead of the header's\n"
    "                          (LOGGER's alone)\n"
    "  --pressure-unit U       m or bar, instead of the header's\n"
    "  --pressure-offset M     metres added to every pressure (default 0)\n"
    "  --time-zone TZ          the zone of the clock times, e.g. Europe/London\n"
    "  --month-first           slashed dates are mm/dd\n"
    "  --stamp-at-end          a stamp marks the end of its interval\n"
    "  --weekly                the 20th percentile of each run of 7 complete nights\n"
    "  summary FILE... [--csv]\n"
    "                      the league table: a header line, then one line per project\n"
    "                      (a folder: the project files in it and its subfolders) with\n"
    "                      its latest row, trend and alarm; tab-separated, or CSV\n"
    "  alarms FILE         a header line, then one line per row in date order: the date,\n"
    "                      reference, minimum night flow, the level expected, the\n"
    "                      threshold (m3/hr), the rise in burst equivalents, ALARM for a\n"
    "                      burst, and the state (burst, rise, suspect data, warm-up)\n"
    "  balance FILE [--zones FILE...] [--csv]\n"
    "                      the water balance of FILE (.nwb): a line per figure with\n"
    "                      its value and 95 % range; with --zones, the projects' (or\n"
    "                      folders') night-flow leakage over the period against the\n"
    "                      real losses of the part they cover\n"
    "\n"
    "A FILE or IN of - is read from standard input, an OUT of - is written to standard\n"
    "output (the project file alone, without extension data).\n"
    "\n"
    "Errors go to standard error; the exit status is 1 when a command fails and 2 for\n"
    "bad usage.\n";

// Bad command-line usage: reported with the usage text, exit status 2.
struct UsageError {
    // The type does not derive from std::exception, so main needs a handler of its own for it;
    // without one the throw would end the process instead of giving status 2.
    std::string message;
};

// Accepts the text only when it is used up to its end. from_chars stops at the first character
// that does not fit, so "12x" leaves end at the x and is refused; so are an empty text, a leading
// space or plus sign, and a value too large for T. With an unsigned T, "-1" is refused as well.
template <typename T> T parseNumber(std::string_view text, const char* what) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError{std::string(what) + " must be a whole number, not '" + std::string(text) +
                         "'"};
    return value;
}

// The project of a command that the process ends with, left for the end of the process to
// take back at once rather than freed zone by zone (a tenth of the command's time for a
// large project).
Project& keptToTheEnd(Project project) {
    // Nothing deletes this object, so the reference stays good until the process ends. Each call
    // leaves one more project behind, which suits a command that loads one project and then
    // finishes.
    auto* kept = new Project(std::move(project));
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(kept); // left on purpose, not lost
#endif
    return *kept;
}

// Turns a number counted from 0 into an index, or raises a usage error. With 5 zones, 0 to 4 pass
// while 5 and -1 are refused; with no zones every number is refused.
std::size_t zoneIndex(std::size_t zones, long long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= zones)
        throw UsageError{"zone " + std::to_string(index) + " does not exist (the project has " +
                         std::to_string(zones) + " zones)"};
    return static_cast<std::size_t>(index);
}

// The bounds count the command's own name in args[0], so 2 and 4 for the report mean FILE and up
// to two numbers. args must not be empty, because the message reads args[0]; run has refused that
// case already.
void expect(const std::vector<std::string>& args, std::size_t least, std::size_t most) {
    if (args.size() < least || args.size() > most)
        throw UsageError{"wrong number of arguments for '" + args[0] + "'"};
}

// Chooses between an export, rows written block by block to the descriptor, and a project held
// whole. The export is asked about first, because expect would refuse its additional arguments.
int table(const std::vector<std::string>& args) {
    if (isTableExport(args))
        return tableExportCommand(args, std::cout);
    expect(args, 2, 2);
    if (readsInBlocks(args[1], true)) {
        std::cout.flush(); // the rows go to the descriptor itself
        ProvisionalOutput out(STDOUT_FILENO, StandardOutputName);
        writeStreamedZoneTable(args[1], out, std::cerr);
    } else
        writeZoneTable(keptToTheEnd(loadProject(args[1], std::cerr)), std::cout);
    return 0;
}

// The zones FIRST..LAST of the report's arguments, of a project of `zones` zones.
std::pair<std::size_t, std::size_t> reportRange(const std::vector<std::string>& args,
                                                std::size_t zones) {
    // Signed, so that a project without zones gives -1 here instead of wrapping to a huge number.
    // Without FIRST and LAST the result is then 0 to 0, by the max at the end.
    const long long last = static_cast<long long>(zones) - 1;
    long long first = 0;
    long long finish = last;
    // FIRST must name an existing zone, while LAST may lie past the end. With 10 zones, "3 99"
    // gives zones 3 to 9, but a FIRST of 12 is a usage error.
    if (args.size() > 2)
        first = static_cast<long long>(zoneIndex(zones, parseNumber<long long>(args[2], "FIRST")));
    if (args.size() > 3) {
        finish = parseNumber<long long>(args[3], "LAST");
        // Compared before LAST is cut to the last zone. FIRST has passed zoneIndex by now, so the
        // cut cannot bring finish below it.
        if (finish < first)
            throw UsageError{"LAST must not be below FIRST"};
        if (finish > last)
            finish = last; // the report ends at the last zone
    }
    // The first zone is always reported.
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(std::max(first, finish))};
}

// Both ways calculate the zones before they work out the range, so a zone that fails is reported
// ahead of a bad FIRST or LAST. The block way passes the range as a function because the zone
// count comes only with the read.
int Report(const std::vector<std::string>& args) {
    expect(args, 2, 4);
    if (readsInBlocks(args[1], true)) {
        writeReportInBlocks(
            args[1], [&](std::size_t zones) { return reportRange(args, zones); }, std::cout,
            std::cerr);
        return 0;
    }
    Project project = loadProject(args[1], std::cerr);
    calculateAll(project);
    const auto [first, finish] = reportRange(args, project.zones.size());
    // Line by line, never holding the whole report.
    streamReport(project, static_cast<int>(first), static_cast<int>(finish),
                 [](const std::string& line) { std::cout << line << '\n'; });
    return 0;
}

void printPoints(const GraphData& data) {
    for (const GraphPoint& point : data.points) {
        std::string line = dateToText(point.x);
        for (double y : point.y)
            line += '\t' + realToText(3, y);
        std::cout << line << '\n';
    }
}

int Graph(const std::vector<std::string>& args) {
    expect(args, 2, 2);
    Project project = loadProject(args[1], std::cerr);
    // Outside the try below, so a zone that cannot be calculated ends the command before a point
    // is printed. Only a failure of buildGraph still prints the points collected so far.
    calculateAll(project);
    // Declared before the try so that the handlers can still reach the points added before the
    // throw.
    GraphData data;
    try {
        buildGraph(project, data);
    } catch (const ConvertError&) {
        printPoints(data); // the points of the zones before the bad date
        // An error raised here leaves in place of the one from buildGraph; the throw after it is
        // reached only when requireDates finds nothing to object to.
        readingFile(args[1], [&] { requireDates(project); });
        throw;
    } catch (const Error&) {
        printPoints(data);
        throw;
    }
    printPoints(data);
    return 0;
}

int indicators(const std::vector<std::string>& args) {
    expect(args, 2, 2);
    if (readsInBlocks(args[1], true)) {
        std::cout.flush(); // the lines go to the descriptor itself
        ProvisionalOutput out(STDOUT_FILENO, StandardOutputName);
        // The header brings its own line end, because the head is written as given while each
        // zone's line gets one added. The joined header is a temporary that lives until this call
        // returns, which is as long as the view of it is used, also when a repeated read writes it
        // again.
        writeStreamedZoneLines(
            args[1], out, std::cerr, indicatorsHeader() + '\n',
            [](std::string& text, const ZoneRecord& zone, const RowIndicators& row) {
                text += indicatorsLine(zone.reference, zone.measureDate, row);
            });
        return 0;
    }
    Project project = loadProject(args[1], std::cerr);
    printIndicators(project, std::cout);
    return 0;
}

// Checks the options before loading the project, so that a mistyped one costs no read; only
// whether zone N exists has to wait for the zone count. Then it calculates, selects the zone,
// prints its parameters and runs the trials on them.
int sensitivity(const std::vector<std::string>& args) {
    if (args.size() < 2)
        throw UsageError{"wrong number of arguments for 'sensitivity'"};
    std::optional<long long> zoneArg;
    std::optional<std::uint32_t> seed;
    // Options come as name and value pairs from args[2] on, and the value's presence is tested
    // before it is read. A repeated option falls through to the last branch, because its optional
    // is already set: a second "--seed" is reported as unexpected.
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            throw UsageError{"'" + args[i] + "' needs a value"};
        if (args[i] == "--zone" && !zoneArg)
            zoneArg = parseNumber<long long>(args[i + 1], "N");
        else if (args[i] == "--seed" && !seed)
            seed = parseNumber<std::uint32_t>(args[i + 1], "S");
        else
            throw UsageError{"unexpected argument '" + args[i] + "'"};
    }
    Project project = loadProject(args[1], std::cerr);
    // Tested ahead of zoneIndex, which would otherwise blame the command line for a default zone 0
    // that does not exist and give status 2 instead of 1.
    if (project.zones.empty())
        throw Error(fileMessage(shownFileName(args[1]), 0, "the project holds no zone to analyse"));
    calculateAll(project);
    // Has to be set before the current zone is used below, for the indicators and for the burst
    // count given to the trials.
    project.currentZone = zoneIndex(project.zones.size(), zoneArg.value_or(0));

    ParamTable table;
    labelParamTable(table);
    fillParamTable(table, project);
    for (const auto& row : table)
        std::cout << row[0] << '\t' << row[1] << '\t' << row[2] << '\t' << row[3] << '\n';

    // The test is whether a seed was given, not its value, so "--seed 0" fixes the starting state
    // like another number and does not fall back to the clock.
    RandomGenerator random(seed ? *seed : RandomGenerator::seedFromClock());
    SensitivityEngine engine(table, random);
    const RowIndicators row =
        LeakageCalculator(project, &project.extension).rowIndicators(*project.currentZone);
    // Factors are handed over only when they rest on something other than the flat assumption;
    // otherwise the engine runs as constructed. This has to come before runTrials to have an
    // effect on the result.
    if (row.pressureDay.source != PressureSource::AssumedFlat)
        engine.setNightDayFactors(row.pressureDay.factors);
    const SensitivityResult result = engine.runTrials(project.current()->equivalentBursts);
    std::cout << "valid\t" << result.valid << '\n';
    // The mean and the deviation may be absent. Their lines are printed even so, with nothing
    // after the tab, so a script reading the output finds the same labels in the same order.
    std::cout << "mean\t" << result.mean.value_or("") << '\n';
    std::cout << "stddev\t" << result.stdDev.value_or("") << '\n';
    for (const CurvePoint& point : result.curve)
        std::cout << realToText(2, point.x) << '\t' << realToText(0, point.y) << '\n';
    for (const std::string& line : percentileLines(burstCountPercentiles(result.burstCounts)))
        std::cout << line << '\n';
    return 0;
}

int resave(const std::vector<std::string>& args) {
    expect(args, 3, 3);
    // Where a save would pair the project with an extension file, it is read whole.
    if (readsInBlocks(args[1]) && (args[2] == StandardStream || readsInBlocks(args[2]))) {
        resaveInBlocks(args[1], args[2]);
        return 0;
    }
    Project& project = keptToTheEnd(loadProject(args[1], std::cerr));
    // Standard output takes the project file alone: an extension file has no place there.
    if (args[2] == StandardStream)
        writeStandardOutput(projectFileBytes(project));
    else
        saveProject(project, args[2]);
    return 0;
}

// The lines of text from the first that starts with one of the starts, up to the first line
// after it that ends the block (and without that line).
std::string linesFrom(std::string_view text, std::string_view start,
                      const std::function<bool(std::string_view line)>& endsBlock) {
    std::string block;
    bool inside = false;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further line feed find gives npos, and min turns that into the end of the
        // text. The step to end + 1 then passes the size, so a last line without a line end is
        // still taken and the loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Asked only once inside and before the start is looked for, so the starting line is never
        // tested as an end. It must not be: a command's usage line is itself one that nextUsage
        // would stop at.
        if (inside && endsBlock(line))
            break;
        // The start has to be followed by a space or the line's end, so "re" does not match the
        // line of "report". The character after it is read only when the line is longer than the
        // start.
        if (!inside)
            inside = line.substr(0, start.size()) == start &&
                     (line.size() == start.size() || line[start.size()] == ' ');
        if (inside)
            block.append(line).append("\n");
    }
    return block;
}

// A command's part of the help: its usage lines, what it does and, for the logger commands,
// their options. Empty for a name that is no command.
std::string commandHelp(const std::string& command) {
    // The closing space keeps a longer name with the same beginning from counting as this command.
    // Further forms of the command stay in its part: for "table", the line "  table FILE --csv"
    // continues it and "  report FILE" ends it.
    const std::string own = "  " + command + " ";
    const auto nextCommand = [&](std::string_view line) {
        // The length is tested first, which makes the reads of places 0 and 2 valid and lets a
        // blank line end the part. After that the third character decides: a space is a
        // continuation, a dash an option, and something else a command's line.
        return line.size() < 3 || line[0] != ' ' ||
               (line[2] != ' ' && line[2] != '-' && line.substr(0, own.size()) != own);
    };
    const auto nextUsage = [](std::string_view line) {
        // A line with less than 14 leading spaces ends the usage, so "import" keeps its second
        // line and the others stop after one.
        return line.substr(0, 14) != "              ";
    };
    const std::string usage = linesFrom(UsageText, "  nivlaro-cli " + command, nextUsage);
    const std::string text = linesFrom(HelpText, "  " + command, nextCommand);
    // Both parts must be found. "--help" has a usage line but no entry in the help, and "--inlet"
    // an entry but no usage line, so neither passes for a command.
    if (usage.empty() || text.empty())
        return {};
    std::string help = "Usage:\n" + usage + "\n" + text;
    // The logger options stand apart from both commands in the help and are added to each. They
    // run up to the "summary" line, the first whose third character is neither a space nor a dash.
    if (command == "nights" || command == "import")
        help += "\n" + linesFrom(HelpText, "Logger options:", [](std::string_view line) {
                    return line.size() > 2 && line[0] == ' ' && line[2] != ' ' && line[2] != '-';
                });
    return help;
}

int alarms(const std::vector<std::string>& args) {
    expect(args, 2, 2);
    const Project& project = keptToTheEnd(loadProject(args[1], std::cerr));
    // The dates are checked before the header is written, so a bad one leaves standard output
    // without a half-made table.
    readingFile(args[1], [&] { requireDates(project); });
    std::cout << alarmsHeader() << '\n';
    // The alarms come in date order, which need not be the order of the rows, so each brings the
    // index of its zone.
    for (const RowAlarm& alarm : detectAlarms(project, currentYear()))
        std::cout << alarmLine(project.zones[alarm.zoneIndex], alarm) << '\n';
    return 0;
}

// Picks the command by args[0] and returns its exit status; what goes wrong leaves as an exception
// for main to word.
int run(const std::vector<std::string>& args) {
    if (args.empty())
        throw UsageError{"no command given"};
    const std::string& command = args[0];
    // Looked at before the commands themselves, so that "summary --help" does not take the option
    // for a file name. For an unknown name the help is empty, and control goes on to the error at
    // the end.
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        if (const std::string help = commandHelp(command); !help.empty()) {
            std::cout << help;
            return 0;
        }
    }
    if (command == "--help" || command == "-h") {
        expect(args, 1, 1);
        std::cout << HelpText << '\n' << UsageText;
        return 0;
    }
    if (command == "--version") {
        expect(args, 1, 1);
        std::cout << "nivlaro-cli " << NIVLARO_VERSION << " (" << ProgramVersionText << ")\n";
        return 0;
    }
    if (command == "table")
        return table(args);
    if (command == "report")
        return Report(args);
    if (command == "graph")
        return Graph(args);
    if (command == "indicators")
        return indicators(args);
    if (command == "sensitivity")
        return sensitivity(args);
    if (command == "resave")
        return resave(args);
    // The logger commands raise types of their own, which main has no handlers for. They are
    // turned here into the two kinds it tells apart: bad usage with status 2, and a failure with
    // status 1.
    if (command == "nights" || command == "import") {
        try {
            return command == "nights" ? nightsCommand(args) : importCommand(args);
        } catch (const LoggerUsageError& error) {
            throw UsageError{error.message};
        } catch (const LoggerFileError& error) {
            // The program's name is put in here because main prints such a message as it stands.
            throw Error(std::string("nivlaro-cli: ") + error.what()); // FILE[:LINE]: message
        }
    }
    if (command == "summary")
        return summaryCommand(args, std::cout, std::cerr, currentYear());
    if (command == "balance")
        return balanceCommand(args, std::cout, std::cerr, currentYear());
    if (command == "alarms")
        return alarms(args);
    throw UsageError{"unknown command '" + command + "'"};
}

} // namespace

// Runs one command and turns its exceptions into a message and a status. The inner try words the
// command's own errors; the outer one is for standard output failing. They are nested because the
// inner handlers flush standard output too, and a throw from one handler is not caught by those
// beside it, only by the try around them.
int main(int argc, char** argv) {
    // The threads that read a large project each grow their own heap; grown a page at a
    // time, every step takes the process's memory lock from all the others.
    ::mallopt(M_TOP_PAD, 16 << 20);
    // Has to come before the first output. From here on std::cout keeps its own buffer, which is
    // why code writing to the descriptor directly flushes it first; otherwise the lines could come
    // out in the wrong order.
    std::ios::sync_with_stdio(false);
    // A failed write to standard output (a full disk, say) stops the command where it
    // happens, while errno still says why; it is a failure, never a success.
    std::cout.exceptions(std::ios::badbit);
    // Leaves out the program's name, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        try {
            const int status = run(args);
            // Flushed inside the try, so that a last write that fails still changes the status; at
            // exit it would be too late to report.
            std::cout.flush();
            return status;
        } catch (const std::ios_base::failure&) {
            // The stream's failure is a std::exception as well, so without this the last handler
            // would take it and lose the reason held in errno.
            throw;
        } catch (const UsageError& error) {
            // What the command printed before the error goes out ahead of the message.
            std::cout.flush();
            std::cerr << "nivlaro-cli: " << error.message << "\n" << UsageText;
            return ExitUsage;
        } catch (const CommandUsageError& error) {
            std::cout.flush();
            std::cerr << "nivlaro-cli: " << error.message << "\n" << UsageText;
            return ExitUsage;
        } catch (const FileError& error) {
            std::cout.flush();
            // An error that carries no file name is printed as it is; the others get the name in
            // front.
            std::cerr << (error.file().empty() ? std::string(error.what())
                                               : fileMessage(error.file(), 0, error.what()))
                      << '\n';
            return ExitFailure;
        } catch (const std::exception& error) {
            std::cout.flush();
            std::cerr << error.what() << '\n';
            return ExitFailure;
        }
    } catch (const std::ios_base::failure&) {
        // Read before the calls below can change errno. Where the failure left it at 0, EIO takes
        // its place, so the message does not report success.
        const int reason = errno != 0 ? errno : EIO;
        std::cout.exceptions(std::ios::goodbit); // the flush at exit may fail again, quietly
        std::cerr << fileMessage(StandardOutputName, 0, std::generic_category().message(reason))
                  << '\n';
        return ExitFailure;
    }
}
