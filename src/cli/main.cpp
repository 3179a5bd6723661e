// nivlaro-cli: the engine's tables, reports, graph data and sensitivity runs for batch work.

#include "analysis/GraphData.h"
#include "analysis/LeakageIndicators.h"
#include "analysis/Report.h"
#include "analysis/Sensitivity.h"
#include "analysis/Uncertainty.h"
#include "cli/CliMessages.h"
#include "cli/IndicatorsCommand.h"
#include "cli/LoggerCommands.h"
#include "cli/SummaryCommand.h"
#include "files/AtomicFile.h"
#include "files/ExtensionFile.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"
#include "model/Workers.h"
#include "model/ZoneTable.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

using namespace nivlaro;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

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
    "  nivlaro-cli --help | --version\n";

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
    "                      in the window, and complete or why not\n"
    "  import PROJECT LOGGER --out OUT\n"
    "                      PROJECT with a new row for each complete night, copied from the\n"
    "                      last row (or row N, counted from 0, with --from-row N), written\n"
    "                      to OUT with its extension file; nights whose date a row has\n"
    "                      already are skipped; --prefix P goes before each reference\n"
    "\n"
    "Logger options:\n"
    "  --pressure FILE         pressures from a separate file, joined on the timestamps\n"
    "  --window HH:MM-HH:MM    the night window (default 00:00-06:00)\n"
    "  --flow-unit U           l/s, m3/h, Ml/d or m3 (a totaliser), instead of the header's\n"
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
    "\n"
    "A FILE or IN of - is read from standard input, an OUT of - is written to standard\n"
    "output (the project file alone, without extension data).\n"
    "\n"
    "Errors go to standard error; the exit status is 1 when a command fails and 2 for\n"
    "bad usage.\n";

// Bad command-line usage: reported with the usage text, exit status 2.
struct UsageError {
    std::string message;
};

template <typename T> T parseNumber(std::string_view text, const char* what) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError{std::string(what) + " must be a whole number, not '" + std::string(text) +
                         "'"};
    return value;
}

// The name that stands for standard input or output on the command line.
constexpr std::string_view StandardStream = "-";
constexpr const char* StandardInputName = "(standard input)";
constexpr const char* StandardOutputName = "(standard output)";

std::string shownFileName(const std::string& fileName) {
    return fileName == StandardStream ? StandardInputName : fileName;
}

std::string readStandardInput() {
    std::string bytes;
    char piece[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, piece, sizeof piece);
        if (got == 0)
            return bytes;
        if (got > 0)
            bytes.append(piece, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            throw FileError(
                fileMessage(StandardInputName, 0, std::generic_category().message(errno)));
    }
}

void writeStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (put >= 0)
            bytes.remove_prefix(static_cast<std::size_t>(put));
        else if (errno != EINTR)
            throw FileError(
                fileMessage(StandardOutputName, 0, std::generic_category().message(errno)));
    }
}

// The reader's own file errors name the file already; the others are given its name, and a
// rejected text also its line.
template <typename Read> void reading(const std::string& fileName, Read&& read) {
    try {
        read();
    } catch (const FileError&) {
        throw;
    } catch (const ConvertError& error) {
        std::string message = error.what();
        // what() ends at a NUL inside the text; the reader's strict conversions are all of
        // whole numbers, so the message is rebuilt in that form.
        if (error.value().find('\0') != std::string::npos)
            message = "'" + error.value() + std::string(invalidInteger("").what()).substr(1);
        throw Error(fileMessage(shownFileName(fileName), error.line(),
                                conversionMessage(message, error.value())));
    } catch (const Error& error) {
        throw Error(fileMessage(shownFileName(fileName), 0, error.what()));
    }
}

// What the user is told about the extension file goes to standard error without failing the
// command; standard input has none.
Project load(const std::string& fileName) {
    Project project;
    project.zones.clear();
    reading(fileName, [&] {
        if (fileName == StandardStream) {
            readProjectBytes(project, readStandardInput());
        } else {
            for (const std::string& note : openProject(project, fileName))
                std::cerr << fileMessage(fileName, 0, note) << '\n';
        }
    });
    return project;
}

// The project of a command that the process ends with, left for the end of the process to
// take back at once rather than freed zone by zone (a tenth of the command's time for a
// large project).
Project& keptToTheEnd(Project project) {
    return *new Project(std::move(project));
}

std::size_t zoneIndex(const Project& project, long long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= project.zones.size())
        throw UsageError{"zone " + std::to_string(index) + " does not exist (the project has " +
                         std::to_string(project.zones.size()) + " zones)"};
    return static_cast<std::size_t>(index);
}

void expect(const std::vector<std::string>& args, std::size_t least, std::size_t most) {
    if (args.size() < least || args.size() > most)
        throw UsageError{"wrong number of arguments for '" + args[0] + "'"};
}

// Files from this size up are tabled zone by zone, holding only the rows' text: the same
// output, and the same error, as from the project read whole. A project with an extension
// file is read whole: its rows' data is matched to the rows only once all are read.
constexpr std::uintmax_t StreamedTableFrom = std::uintmax_t{256} << 20;

bool streamsTable(const std::string& fileName) {
    if (fileName == StandardStream)
        return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    if (error || size < StreamedTableFrom)
        return false;
    try {
        const std::filesystem::path extension = extensionFileName(saveTarget(fileName));
        return std::filesystem::status(extension, error).type() ==
               std::filesystem::file_type::not_found;
    } catch (const FileError&) {
        return false; // the normal path reports it as opening does
    }
}

void streamedTable(const std::string& fileName) {
    std::string text;
    std::exception_ptr failure; // the first failing zone's; the rows stop before it
    ZoneConstants constants;
    std::optional<NightDayFactorModel> factors; // from the constants, once they are read
    reading(fileName, [&] {
        streamProjectFile(
            fileName, constants,
            [&](ZoneRecord& zone) {
                if (failure)
                    return; // the rest is still read: a bad text later raises its error
                const std::size_t rowStart = text.size();
                try {
                    calculateZone(zone, constants);
                    if (!factors)
                        factors.emplace(constants.backgroundPressureFactor,
                                        constants.burstPressureFactor, nullptr);
                    appendZoneRow(text, zone);
                    appendIndicatorCells(text, zoneIndicators(zone, *factors, nullptr, 0.0));
                } catch (...) {
                    text.resize(rowStart);
                    failure = std::current_exception();
                    return;
                }
                text += '\n';
            },
            [&] {
                text.clear();
                failure = nullptr;
                factors.reset();
            });
    });
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (failure)
        std::rethrow_exception(failure);
}

// The rows are formatted in blocks on all processors and written in order, a round of blocks
// at a time so that only a round's text is held. A block ends before its first row whose
// indicators raise; the table ends there, with that row's error.
void writeTableRows(const Project& project, const LeakageCalculator& leakage, std::size_t rows,
                    std::exception_ptr& failure) {
    constexpr std::size_t RowsPerBlock = 2048;
    constexpr std::size_t BlocksPerRound = 32;
    struct Block {
        std::string text;
        std::exception_ptr failure;
    };
    std::vector<Block> blocks(BlocksPerRound);
    for (std::size_t roundStart = 0; roundStart < rows;
         roundStart += RowsPerBlock * BlocksPerRound) {
        const std::size_t count =
            std::min(BlocksPerRound, (rows - roundStart + RowsPerBlock - 1) / RowsPerBlock);
        std::atomic<std::size_t> next{0};
        runParts(std::min<unsigned>(availableProcessors(), static_cast<unsigned>(count)),
                 [&](unsigned) {
                     for (std::size_t k = next++; k < count; k = next++) {
                         Block& block = blocks[k];
                         block.text.clear();
                         const std::size_t first = roundStart + k * RowsPerBlock;
                         const std::size_t last = std::min(rows, first + RowsPerBlock);
                         for (std::size_t i = first; i < last; ++i) {
                             const std::size_t rowStart = block.text.size();
                             try {
                                 appendZoneRow(block.text, project.zones[i]);
                                 appendIndicatorCells(block.text, leakage.rowIndicators(i));
                             } catch (...) {
                                 block.text.resize(rowStart);
                                 block.failure = std::current_exception();
                                 break;
                             }
                             block.text += '\n';
                         }
                     }
                 });
        for (std::size_t k = 0; k < count; ++k) {
            std::cout.write(blocks[k].text.data(),
                            static_cast<std::streamsize>(blocks[k].text.size()));
            if (blocks[k].failure) {
                failure = blocks[k].failure;
                return;
            }
        }
    }
}

int table(const std::vector<std::string>& args) {
    if (isTableExport(args))
        return tableExportCommand(args, std::cout);
    expect(args, 2, 2);
    if (streamsTable(args[1])) {
        streamedTable(args[1]);
        return 0;
    }
    Project& project = keptToTheEnd(load(args[1]));
    const LeakageCalculator leakage(project, &project.extension);
    // The calculation stops at the first failing zone; the rows before it are printed
    // before its message, or before that of an earlier row's indicators.
    std::exception_ptr failure;
    std::size_t rows = project.zones.size();
    try {
        calculateAll(project);
    } catch (...) {
        failure = std::current_exception();
        rows = project.currentZone.value_or(0);
    }
    writeTableRows(project, leakage, rows, failure);
    if (failure)
        std::rethrow_exception(failure);
    return 0;
}

int Report(const std::vector<std::string>& args) {
    expect(args, 2, 4);
    Project project = load(args[1]);
    calculateAll(project);
    const long long last = static_cast<long long>(project.zones.size()) - 1;
    long long first = 0;
    long long finish = last;
    if (args.size() > 2)
        first =
            static_cast<long long>(zoneIndex(project, parseNumber<long long>(args[2], "FIRST")));
    if (args.size() > 3) {
        finish = parseNumber<long long>(args[3], "LAST");
        if (finish < first)
            throw UsageError{"LAST must not be below FIRST"};
        if (finish > last)
            finish = last; // the report ends at the last zone
    }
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
    Project project = load(args[1]);
    calculateAll(project);
    GraphData data;
    try {
        buildGraph(project, data);
    } catch (const Error&) {
        printPoints(data); // the points of the zones before the bad date
        throw;
    }
    printPoints(data);
    return 0;
}

int indicators(const std::vector<std::string>& args) {
    expect(args, 2, 2);
    Project project = load(args[1]);
    printIndicators(project, std::cout);
    return 0;
}

int sensitivity(const std::vector<std::string>& args) {
    if (args.size() < 2)
        throw UsageError{"wrong number of arguments for 'sensitivity'"};
    std::optional<long long> zoneArg;
    std::optional<std::uint32_t> seed;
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
    Project project = load(args[1]);
    if (project.zones.empty())
        throw Error(fileMessage(shownFileName(args[1]), 0, "the project holds no zone to analyse"));
    calculateAll(project);
    project.currentZone = zoneIndex(project, zoneArg.value_or(0));

    ParamTable table;
    labelParamTable(table);
    fillParamTable(table, project);
    for (const auto& row : table)
        std::cout << row[0] << '\t' << row[1] << '\t' << row[2] << '\t' << row[3] << '\n';

    RandomGenerator random(seed ? *seed : RandomGenerator::seedFromClock());
    SensitivityEngine engine(table, random);
    const RowIndicators row =
        LeakageCalculator(project, &project.extension).rowIndicators(*project.currentZone);
    if (row.pressureDay.source != PressureSource::AssumedFlat)
        engine.setNightDayFactors(row.pressureDay.factors);
    const SensitivityResult result = engine.runTrials(project.current()->equivalentBursts);
    std::cout << "valid\t" << result.valid << '\n';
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
    Project& project = keptToTheEnd(load(args[1]));
    // Standard output takes the project file alone: an extension file has no place there.
    if (args[2] == StandardStream)
        writeStandardOutput(projectFileBytes(project));
    else
        saveProject(project, args[2]);
    return 0;
}

int run(const std::vector<std::string>& args) {
    if (args.empty())
        throw UsageError{"no command given"};
    const std::string& command = args[0];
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
    if (command == "nights" || command == "import") {
        try {
            return command == "nights" ? nightsCommand(args) : importCommand(args);
        } catch (const LoggerUsageError& error) {
            throw UsageError{error.message};
        }
    }
    if (command == "summary")
        return summaryCommand(args, std::cout, std::cerr, currentYear());
    throw UsageError{"unknown command '" + command + "'"};
}

} // namespace

int main(int argc, char** argv) {
    // The threads that read a large project each grow their own heap; grown a page at a
    // time, every step takes the process's memory lock from all the others.
    ::mallopt(M_TOP_PAD, 16 << 20);
    std::ios::sync_with_stdio(false);
    // A failed write to standard output (a full disk, say) stops the command where it
    // happens, while errno still says why; it is a failure, never a success.
    std::cout.exceptions(std::ios::badbit);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        try {
            const int status = run(args);
            std::cout.flush();
            return status;
        } catch (const std::ios_base::failure&) {
            throw;
        } catch (const UsageError& error) {
            std::cout.flush();
            std::cerr << "nivlaro-cli: " << error.message << "\n" << UsageText;
            return ExitUsage;
        } catch (const CommandUsageError& error) {
            std::cout.flush();
            std::cerr << "nivlaro-cli: " << error.message << "\n" << UsageText;
            return ExitUsage;
        } catch (const std::exception& error) {
            std::cout.flush();
            std::cerr << error.what() << '\n';
            return ExitFailure;
        }
    } catch (const std::ios_base::failure&) {
        const int reason = errno != 0 ? errno : EIO;
        std::cout.exceptions(std::ios::goodbit); // the flush at exit may fail again, quietly
        std::cerr << fileMessage(StandardOutputName, 0, std::generic_category().message(reason))
                  << '\n';
        return ExitFailure;
    }
}
