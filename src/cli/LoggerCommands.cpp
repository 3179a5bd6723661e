/*
 * Turns logger exports into night figures, which one command prints and the other appends to a
 * project. Both share one parser and one reading path: columns are settled from the start of a
 * file where a unit was given, the files are read, and the nights may then be condensed to weeks.
 * Import loads the project and checks its dates before it reads any logger file, and saves only
 * after the new rows have been appended and recorded. Bad usage is raised as LoggerUsageError,
 * apart from the errors of the data itself.
 */
#include "cli/LoggerCommands.h"

#include "analysis/LoggerImport.h"
#include "analysis/NightMinimum.h"
#include "analysis/NightStream.h"
#include "analysis/NightTable.h"
#include "cli/CliMessages.h"
#include "cli/ProjectInput.h"
#include "files/LoggerFile.h"
#include "files/LoggerStream.h"
#include "files/MeteredFlow.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "model/Error.h"
#include "model/NumberText.h"
#include "model/Project.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>

namespace nivlaro {

namespace {

// The command line as given. The read options are copied and adapted for each file, so they stay
// free of any column choice made for one of them.
struct LoggerArguments {
    std::vector<std::string> positional;
    std::string pressureFile;
    NightWindow window;
    LoggerReadOptions read;
    std::vector<FlowSeriesRequest> moreSeries; // --inlet and --outlet, in the order given
    bool checkData = true;
    bool weekly = false;
    // Empty when the option is absent, which import takes as the project's last row; 0 is a real
    // choice, the first row.
    std::optional<long long> fromRow;
    std::string prefix;
    std::string out;
};

// Tells the parser which options consume the next word. The import options are unknown to the
// other command, which therefore rejects them as unexpected arguments.
bool takesValue(std::string_view option, bool forImport) {
    for (std::string_view name : {"--pressure", "--window", "--flow-unit", "--pressure-unit",
                                  "--pressure-offset", "--time-zone", "--inlet", "--outlet"})
        if (option == name)
            return true;
    if (forImport)
        for (std::string_view name : {"--from-row", "--prefix", "--out"})
            if (option == name)
                return true;
    return false;
}

// Walks the words once, sorting them into positional arguments, flags and options with a value. It
// checks the form of the options; how many positional arguments are right is left to each command.
LoggerArguments parseArguments(const std::vector<std::string>& args, bool forImport) {
    LoggerArguments parsed;
    std::vector<std::string> seen;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" or a word such as "-5" counts as positional, since only a leading "--" marks
        // an option.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        const bool repeats = arg == "--inlet" || arg == "--outlet";
        // Only option names enter the list, never their values, so a file name may occur twice.
        // The two series options may repeat because each adds one more series.
        for (const std::string& earlier : seen)
            if (earlier == arg && !repeats)
                throw LoggerUsageError{"'" + arg + "' is given twice"};
        seen.push_back(arg);
        if (arg == "--month-first") {
            parsed.read.monthFirst = true;
            continue;
        }
        if (arg == "--stamp-at-end") {
            parsed.read.stampAtEnd = true;
            continue;
        }
        if (arg == "--weekly") {
            parsed.weekly = true;
            continue;
        }
        if (arg == "--no-checks") {
            parsed.checkData = false;
            continue;
        }
        if (!takesValue(arg, forImport))
            throw LoggerUsageError{"unexpected argument '" + arg + "'"};
        if (i + 1 >= args.size())
            throw LoggerUsageError{"'" + arg + "' needs a value"};
        // The next word is taken whatever it looks like, even with leading dashes, and the index
        // moves past it so that it is not parsed again.
        const std::string& value = args[++i];
        if (arg == "--inlet" || arg == "--outlet") {
            try {
                parsed.moreSeries.push_back(parseFlowSeries(
                    value, arg == "--inlet" ? FlowDirection::Inlet : FlowDirection::Outlet));
            } catch (const Error& error) {
                // Rethrown as a usage error so that the tool shows its usage text with the
                // message.
                throw LoggerUsageError{error.what()};
            }
        } else if (arg == "--pressure") {
            parsed.pressureFile = value;
        } else if (arg == "--window") {
            try {
                parsed.window = parseNightWindow(value);
            } catch (const Error& error) {
                throw LoggerUsageError{error.what()};
            }
        } else if (arg == "--flow-unit") {
            parsed.read.flowUnit = flowUnitFromText(value);
            if (!parsed.read.flowUnit)
                throw LoggerUsageError{"unknown flow unit '" + value +
                                       "'; choose l/s, m3/h, Ml/d or m3 (a totaliser)"};
        } else if (arg == "--pressure-unit") {
            parsed.read.pressureUnit = pressureUnitFromText(value);
            if (!parsed.read.pressureUnit)
                throw LoggerUsageError{"unknown pressure unit '" + value + "'; choose m or bar"};
        } else if (arg == "--pressure-offset") {
            try {
                parsed.read.pressureOffset = textToReal(value);
            } catch (const Error&) {
                throw LoggerUsageError{"the pressure offset must be a number of metres, not '" +
                                       value + "'"};
            }
        } else if (arg == "--time-zone") {
            parsed.read.timeZone = value;
        } else if (arg == "--from-row") {
            long long row = 0;
            // Success alone is not enough: "12x" parses as 12 but stops before the end, so the end
            // pointer is compared too. An empty value fails with an error code, and "-1" parses
            // but is refused by the sign test.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), row);
            if (ec != std::errc() || end != value.data() + value.size() || row < 0)
                throw LoggerUsageError{"N must be a whole number from 0, not '" + value + "'"};
            parsed.fromRow = row;
        } else if (arg == "--prefix") {
            parsed.prefix = value;
        } else if (arg == "--out") {
            parsed.out = value;
        }
    }
    return parsed;
}

// The first lines of a file, enough for its header.
std::string fileStart(const std::string& path) {
    // 65536 bytes. A longer file is cut there, possibly in the middle of a line.
    constexpr std::size_t HeaderBytes = 1 << 16;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {}; // a pipe is read once, by the reader

    std::ifstream in(path, std::ios::binary);
    std::string bytes(HeaderBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short file fills only part of the buffer, so the unread zero bytes are cut off. A file
    // that did not open gives an empty string.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// A unit given for a header that names none: the first data column not taken otherwise.
void chooseUnnamedColumns(LoggerReadOptions& options, const std::string& path, bool flow,
                          bool pressure) {
    // A unit counts only for a quantity wanted from this file; without one the file is not opened
    // here.
    if (!(flow && options.flowUnit) && !(pressure && options.pressureUnit))
        return;
    const std::string start = fileStart(path);
    if (start.empty())
        return; // the reader reports the file
    const LoggerLayout layout = detectLoggerLayout(start, path);
    // Gives the lowest column that is neither the time, a detected default nor the one passed in.
    // An empty optional equals no index, so an undetected column excludes nothing.
    const auto firstFree = [&](std::optional<std::size_t> taken) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < layout.columns.size(); ++i)
            if (i != layout.timeColumn && i != taken && i != layout.defaultFlow &&
                i != layout.defaultPressure)
                return i;
        return std::nullopt;
    };
    // Searches only where the header names no flow. With the time in column 0, two unnamed columns
    // and both units given, flow takes column 1 and pressure column 2.
    if (flow && options.flowUnit && !layout.defaultFlow)
        options.flowColumn = firstFree(layout.defaultPressure);
    // The column just given to flow is excluded, or one column would serve both. Where only
    // pressure is wanted, the flow column belongs to another file and excludes nothing.
    if (pressure && options.pressureUnit && !layout.defaultPressure)
        options.pressureColumn = firstFree(flow ? options.flowColumn : std::nullopt);
}

// The options of the first flow file, and of a separate pressure file, with the columns a
// given unit chooses.
LoggerReadOptions firstSeriesOptions(const LoggerArguments& parsed, const std::string& flowFile) {
    LoggerReadOptions options = parsed.read;
    if (parsed.pressureFile.empty()) {
        chooseUnnamedColumns(options, flowFile, true, true);
        return options;
    }
    // With a separate pressure file each file is searched for its own quantity alone, and the two
    // choices are then joined in one set of options.
    chooseUnnamedColumns(options, flowFile, true, false);
    LoggerReadOptions pressureOptions = options;
    chooseUnnamedColumns(pressureOptions, parsed.pressureFile, false, true);
    options.pressureColumn = pressureOptions.pressureColumn;
    return options;
}

// The nights of the zone's files (weekly figures with --weekly), each with its origin when
// asked for: read once, day by day, or whole when a file is out of time order.
StreamedNights nightsOf(const LoggerArguments& parsed, const std::string& flowFile,
                        bool withProvenance) {
    LoggerReadOptions more = parsed.read;
    more.flowUnit.reset(); // --flow-unit is the first file's alone
    const StreamedNights nights =
        readZoneNights({flowFile, parsed.pressureFile, firstSeriesOptions(parsed, flowFile),
                        parsed.moreSeries, more},
                       parsed.window, parsed.checkData, withProvenance);
    // The weekly step works on the finished nights, so the window and the data checks have already
    // been applied to single nights.
    return parsed.weekly ? streamedWeeklyFigures(nights) : nights;
}

// The project and its extension file; what the user is to be told about the extension file
// goes to standard error.
Project loadProject(const std::string& fileName) {
    Project project;
    project.zones.clear();
    std::vector<std::string> notes;
    try {
        // The handlers below run from the most specific to the general: a FileError names its file
        // already, a ConvertError also supplies a line and the rejected value, and the rest get
        // the file name only.
        notes = openProject(project, fileName);
    } catch (const FileError&) {
        throw;
    } catch (const ConvertError& error) {
        throw Error(
            fileMessage(fileName, error.line(), conversionMessage(error.what(), error.value())));
    } catch (const Error& error) {
        throw Error(fileMessage(fileName, 0, error.what()));
    }
    for (const std::string& note : notes)
        std::cerr << fileMessage(fileName, 0, note) << '\n';
    return project;
}

} // namespace

int nightsCommand(const std::vector<std::string>& args) {
    const LoggerArguments parsed = parseArguments(args, false);
    // Checked before any file is opened, so wrong usage is reported first.
    if (parsed.positional.size() != 1)
        throw LoggerUsageError{"wrong number of arguments for 'nights'"};
    for (const NightResult& night : nightsOf(parsed, parsed.positional[0], false).nights)
        std::cout << nightLineText(night) << '\n';
    return 0;
}

int importCommand(const std::vector<std::string>& args) {
    const LoggerArguments parsed = parseArguments(args, true);
    if (parsed.positional.size() != 2)
        throw LoggerUsageError{"wrong number of arguments for 'import'"};
    if (parsed.out.empty())
        throw LoggerUsageError{"'import' needs --out OUT"};
    const std::string& projectFile = parsed.positional[0];
    Project project = loadProject(projectFile);
    // The rows' dates tell which nights the project already holds.
    readingFile(projectFile, [&] { requireDates(project); });
    if (project.zones.empty())
        throw Error(fileMessage(projectFile, 0, "the project holds no row to copy"));
    // Counted from 0: a project of five rows copies row 4 by default. The subtraction relies on
    // the check for an empty project above.
    const std::size_t source =
        parsed.fromRow ? static_cast<std::size_t>(*parsed.fromRow) : project.zones.size() - 1;

    // Origins are asked for here because the loop below reads one for each night it keeps.
    const StreamedNights nights = nightsOf(parsed, parsed.positional[1], true);
    StreamedNights trusted;
    for (std::size_t i = 0; i < nights.nights.size(); ++i)
        if (nights.nights[i].trusted()) {
            // Both lists grow together, so that index i still means the same night in each after
            // the others are dropped.
            trusted.nights.push_back(nights.nights[i]);
            trusted.provenance.push_back(nights.provenance[i]);
        }
    const LoggerImportResult result =
        appendLoggerNights(project, source, trusted.nights, trusted.provenance, parsed.prefix);
    recordLoggerRows(project, result);
    // The result goes to the file named by --out, after the rows and their record are both in the
    // project.
    saveProject(project, parsed.out);
    std::cout << importSummaryText(result) << '\n';
    return 0;
}

} // namespace nivlaro
