// The tool's zone table (and the lines of report and indicators) of a file read block by block
// against the same file read whole.

#include "CoreTestSupport.h"
#include "ScratchFolder.h"
#include "analysis/Report.h"
#include "cli/IndicatorsCommand.h"
#include "cli/ProjectInput.h"
#include "cli/ReportCommand.h"
#include "cli/ResaveCommand.h"
#include "cli/TableCommand.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace nivlaro;
namespace fs = std::filesystem;

namespace {

// Holds all that one run produces, so that a single comparison covers rows, error and notes. Rows
// and an error can both be present, when a zone fails after others were written.
struct Table {
    std::string out;
    std::string error;
    std::string notes; // what opening told of the extension file
    bool operator==(const Table&) const = default;
};

// Used by the test framework when a comparison fails: gives the size of the rows instead of
// printing them all.
std::ostream& operator<<(std::ostream& os, const Table& table) {
    return os << table.out.size() << " bytes, error '" << table.error << "', notes '" << table.notes
              << "'";
}

Table whole(const std::string& file) {
    Table table;
    std::ostringstream out, notes;
    // The error is caught here and the texts are read afterwards, so the rows written before a
    // failure are kept.
    table.error = test::errorOf([&] {
        Project project = loadProject(file, notes);
        writeZoneTable(project, out);
    });
    table.out = out.str();
    table.notes = notes.str();
    return table;
}

// The counterpart of whole() for the same file. The block size is a parameter so that the tests
// can put block borders in the middle of a record.
Table streamed(const std::string& file, std::size_t blockBytes) {
    Table table;
    std::ostringstream out, notes;
    table.error = test::errorOf([&] { writeStreamedZoneTable(file, out, notes, blockBytes); });
    table.out = out.str();
    table.notes = notes.str();
    return table;
}

// A project of that many copies of the default zone, each with its number as its reference.
Project numberedZones(std::size_t count) {
    Project project;
    project.zones.assign(count, project.zones.front());
    // Distinct references make a lost, repeated or swapped row visible, and let extension data be
    // matched to its zone.
    for (std::size_t i = 0; i < project.zones.size(); ++i)
        project.zones[i].reference = std::to_string(i);
    return project;
}

// The indicators command's lines of the file read whole, or read in blocks of that size.
Table indicators(const std::string& file, std::optional<std::size_t> blockBytes) {
    Table table;
    std::ostringstream out, notes;
    table.error = test::errorOf([&] {
        if (!blockBytes) {
            Project project = loadProject(file, notes);
            printIndicators(project, out);
            return;
        }
        // Holds the lines back so that they can be withdrawn if a later block turns out not to
        // read. It lives inside the lambda and is gone before out is read below.
        ProvisionalOutput held(out);
        // The callback only appends a zone's line to the text it is given; the function handles
        // reading, calculation and writing.
        writeStreamedZoneLines(
            file, held, notes, indicatorsHeader() + '\n',
            [](std::string& text, const ZoneRecord& zone, const RowIndicators& row) {
                text += indicatorsLine(zone.reference, zone.measureDate, row);
            },
            *blockBytes);
    });
    table.out = out.str();
    table.notes = notes.str();
    return table;
}

// Counts line ends, so a last line without one would not be counted.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(StreamedZoneTable, SameRowsAndErrorAsTheFileReadWhole) {
    test::ScratchFolder folder;
    const fs::path file = folder.path() / "zones.nfa";
    // Builds the bytes of a 50-zone file in which every zone differs from the others. The change
    // comes last, so it can override any of the values set here.
    const auto zones = [](const std::function<void(Project&)>& change) {
        Project project;
        project.constants.mainsLosses = 0; // so that only the chosen zone's indicators overflow
        project.zones.assign(50, ZoneRecord{});
        for (std::size_t i = 0; i < project.zones.size(); ++i) {
            project.zones[i].reference = std::to_string(100 + i);
            project.zones[i].averageZoneNightPressure = 30 + static_cast<double>(i);
            project.zones[i].measuredMinimumNightFlow = 5 + static_cast<double>(i % 7);
            project.zones[i].connections = 200 + static_cast<int>(i);
            project.zones[i].mainsLength = 2 + static_cast<double>(i % 5);
        }
        change(project);
        return projectFileBytes(project);
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t rows;
        std::string error; // empty: none; else how it ends
    };
    // Two faults in one file: zone 10 can't be calculated, and the last zone, with 200 + 49 = 249
    // connections, gets a text that isn't an integer. Reading whole meets the bad text before any
    // row is written, so the reading in blocks must report that error too and give no rows,
    // although it reaches zone 10 first.
    std::string badTextLate = zones([](Project& p) { p.zones[10].averageZoneNightPressure = -5; });
    badTextLate.replace(badTextLate.rfind("NumberOfConnections = 249"), 25,
                        "NumberOfConnections = 2.5");
    // The row count is the number of zones before the failing one: zone 20 fails after the 20 rows
    // of zones 0 to 19. The last case has a byte that isn't valid UTF-8 on its own, in zone 45, so
    // the encoding shows only after many blocks have been read.
    const Case cases[] = {
        {"every zone", zones([](Project&) {}), 50, ""},
        {"a zone that fails", zones([](Project& p) { p.zones[20].averageZoneNightPressure = -5; }),
         20, "Invalid floating point operation"},
        {"indicators that fail", zones([](Project& p) {
             // Close to the largest double, about 1.8e308, so multiplying it by even 1.1
             // overflows.
             p.zones[30].mainsLength = 1.7e308;
             p.zones[30].averageZoneNightPressure = 100;
         }),
         30, "Floating point overflow"},
        {"a bad text after a failing zone", badTextLate, 0, "'2.5' is not a valid integer value"},
        {"Windows-1252 late", zones([](Project& p) { p.zones[45].reference = "\xC9tang"; }), 50,
         ""},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << c.bytes;
        const Table expected = whole(file.string());
        const Table expectedIndicators = indicators(file.string(), std::nullopt);
        // One byte at a time, blocks that cut through the zones, and one block larger than the
        // whole file.
        for (const std::size_t blockBytes :
             {std::size_t{1}, std::size_t{700}, std::size_t{1} << 20}) {
            EXPECT_EQ(streamed(file.string(), blockBytes), expected)
                << c.name << ", " << blockBytes;
            EXPECT_EQ(indicators(file.string(), blockBytes), expectedIndicators)
                << "indicators, " << c.name << ", " << blockBytes;
        }
        // Checks the reference itself, since two runs that were wrong in the same way would
        // compare equal.
        EXPECT_EQ(lines(expected.out), c.rows) << c.name;
        EXPECT_TRUE(expected.error.ends_with(c.error)) << c.name << ": " << expected.error;
    }
    // report and resave read a file with an extension file whole; the table pairs it in blocks.
    EXPECT_TRUE(readsInBlocks(file.string()));
    EXPECT_TRUE(readsInBlocks(StandardStream.data()));
    std::ofstream(fs::path(file) += ".json") << "{}";
    EXPECT_FALSE(readsInBlocks(file.string()));
}

// A project with an extension file read block by block against the pair opened whole: the
// same rows, report and indicators, notes, error and files left, for the pair as saved, a project
// file changed since (its rows' data matched by reference and date), a damaged extension file,
// another project's, a save stopped before the extension file reached its name, and a bad text.
TEST(StreamedZoneTable, APairedFileGivesWhatOpeningThePairGives) {
    test::ScratchFolder folder;
    const fs::path pair = folder.path() / "pair";
    const fs::path file = pair / "zones.nfa";
    Project project = numberedZones(40);
    // Varied values, so that extension data given to the wrong zone changes the figures.
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        project.zones[i].averageZoneNightPressure = 30 + static_cast<double>(i);
        project.zones[i].connections = 200 + static_cast<int>(i) * 7;
        project.zones[i].mainsLength = 2 + static_cast<double>(i % 5);
    }
    ProjectExtension& extension = project.extension;
    extension.privatePipeLength = 0.5;
    // The ratios run from 0.80 to 1.02 over twelve hours and then repeat.
    HourlyValues ratios{};
    for (std::size_t hour = 0; hour < ratios.size(); ++hour)
        ratios[hour] = 0.8 + 0.02 * static_cast<double>(hour % 12);
    extension.typicalProfile = PressureProfile{ProfileKind::RatiosToNightPressure, ratios};
    extension.dailyExponents = DailyExponents::StepTest;
    // One extension row for each zone, matched by index as long as the pair is as saved.
    extension.rows.resize(40);
    // Rows near the start, the middle and the end, so that with small blocks their zones are read
    // far apart. Their pressures differ too: 38, 56 and 73.
    for (const std::size_t row : {3u, 21u, 38u}) {
        extension.rows[row].logger = LoggerProvenance{"flow.csv", "", "03:15", 24, {}, {}, {}, {}};
        extension.rows[row].logger->hourlyPressures.assign(24, 35.0 + static_cast<double>(row));
    }
    extension.rows[7].stepTest = {{45, 25.0}, {35, 20.6}};
    extension.rows[30].stepTest = {{45, 25.0}, {35, 20.6}};

    // Writes the project file alone, so the extension file on disk still describes the project as
    // it was saved before.
    const auto rewriteProject = [&](const std::function<void(Project&)>& change) {
        Project changed = project;
        change(changed);
        writeProjectFile(changed, file);
    };
    struct Case {
        const char* name;
        std::function<void()> after; // what happens to the saved pair
    };
    // In "changed since" zone 3 is removed, so zone 21 is now at index 20 and matching by index
    // would give its logger data to zone 22. In "another project's" every reference differs, so no
    // row can be matched.
    const Case cases[] = {
        {"as saved", [] {}},
        {"changed since",
         [&] { rewriteProject([](Project& p) { p.zones.erase(p.zones.begin() + 3); }); }},
        {"damaged", [&] { std::ofstream(fs::path(file) += ".json") << "{"; }},
        {"another project's",
         [&] {
             rewriteProject([](Project& p) {
                 for (ZoneRecord& zone : p.zones)
                     zone.reference += " elsewhere";
             });
         }},
        {"a save stopped",
         [&] { fs::rename(fs::path(file) += ".json", fs::path(file) += ".json.new"); }},
        {"a bad text",
         [&] {
             std::string bytes = projectFileBytes(project);
             // The offset 22 is the length of the searched text, so just the first digit of the
             // last zone's 473 is replaced, which gives "2.573".
             bytes.replace(bytes.rfind("NumberOfConnections = ") + 22, 1, "2.5");
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         }},
    };
    // Makes the pair afresh and then applies the case. It runs before every reading, because
    // opening a pair may change the files and the next reading must start from the same state.
    const auto setUp = [&](const Case& c) {
        fs::remove_all(pair);
        fs::create_directories(pair);
        saveProject(project, file);
        c.after();
    };
    // Lists names with sizes, so a file that was renamed, removed or rewritten to another length
    // shows up.
    const auto filesLeft = [&] {
        std::string names;
        for (const auto& entry : fs::directory_iterator(pair))
            names += entry.path().filename().string() + " " +
                     std::to_string(fs::file_size(entry.path())) + "\n";
        return names;
    };
    // The report of zones 2 to 35, whole and in blocks.
    const auto wholeReport = [&] {
        Table report;
        std::ostringstream notes;
        report.error = test::errorOf([&] {
            Project read = loadProject(file.string(), notes);
            // The report is taken from calculated zones; the variant in blocks is given only the
            // file and has to calculate by itself.
            calculateAll(read);
            streamReport(read, 2, 35, [&](const std::string& line) { report.out += line + '\n'; });
        });
        report.notes = notes.str();
        return report;
    };
    const auto reportInBlocks = [&](std::size_t blockBytes) {
        Table report;
        std::ostringstream out, notes;
        report.error = test::errorOf([&] {
            // The callback gives the range of zones to report. It ignores its argument here, as
            // the range is the same for each case.
            writeReportInBlocks(
                file.string(),
                [](std::size_t) { return std::pair<std::size_t, std::size_t>(2, 35); }, out, notes,
                blockBytes);
        });
        report.out = out.str();
        report.notes = notes.str();
        return report;
    };
    for (const Case& c : cases) {
        setUp(c);
        const Table expected = whole(file.string());
        // Taken directly after the whole reading, before setUp makes the folder again.
        const std::string expectedFiles = filesLeft();
        setUp(c);
        const Table expectedReport = wholeReport();
        setUp(c);
        const Table expectedIndicators = indicators(file.string(), std::nullopt);
        // At least rows or an error must come out, otherwise two empty results would pass as
        // equal.
        EXPECT_FALSE(expected.out.empty() && expected.error.empty()) << c.name;
        for (const std::size_t blockBytes :
             {std::size_t{1}, std::size_t{700}, std::size_t{1} << 20}) {
            setUp(c);
            EXPECT_EQ(streamed(file.string(), blockBytes), expected)
                << c.name << ", blocks of " << blockBytes;
            // Must come before the next setUp, as it looks at what the reading in blocks left
            // behind.
            EXPECT_EQ(filesLeft(), expectedFiles) << c.name;
            setUp(c);
            EXPECT_EQ(reportInBlocks(blockBytes), expectedReport)
                << "report, " << c.name << ", blocks of " << blockBytes;
            setUp(c);
            EXPECT_EQ(indicators(file.string(), blockBytes), expectedIndicators)
                << "indicators, " << c.name << ", blocks of " << blockBytes;
        }
    }
}

// The rows written before a late bad text is found are taken back on every kind of output: a
// regular file (cut back to what it held before), a pipe (the rows held in memory, or past a
// small share of it in a temporary file).
TEST(StreamedZoneTable, ALateBadTextLeavesNoRowsOnAnyOutput) {
    test::ScratchFolder folder;
    const fs::path file = folder.path() / "zones.nfa";
    const fs::path outFile = folder.path() / "out.txt";
    Project project = numberedZones(60);
    // Taken before zone 5 is changed below, so good and badLate have no failing zone.
    const std::string good = projectFileBytes(project);
    std::string badLate = good;
    badLate.replace(badLate.rfind("NumberOfConnections = ") + 22, 1, "2.5");
    project.zones[5].averageZoneNightPressure = -5;
    const std::string failing = projectFileBytes(project);
    std::string failingThenBad = failing;
    failingThenBad.replace(failingThenBad.rfind("NumberOfConnections = ") + 22, 1, "2.5");

    // The first two are regular files, which can be cut back in place. The pipes can't be, and
    // differ in how much is held in memory.
    enum class Kind { File, AppendedFile, Pipe, SpooledPipe };
    const auto tableTo = [&](Kind kind) {
        Table table;
        std::string out;
        if (kind == Kind::File || kind == Kind::AppendedFile) {
            // With O_APPEND each write goes to the end of the file whatever the current offset, so
            // cutting back has to work in that mode as well.
            const int fd =
                ::open(outFile.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | (kind == Kind::File ? 0 : O_APPEND), 0600);
            // Stands for what an earlier command wrote to the same output. Taking rows back must
            // stop after these 7 bytes.
            EXPECT_EQ(::write(fd, "before\n", 7), 7);
            ProvisionalOutput output(fd, "out");
            EXPECT_TRUE(output.inPlace());
            table.error = test::errorOf(
                [&] { writeStreamedZoneTable(file.string(), output, std::cerr, 300); });
            ::close(fd);
            std::ifstream in(outFile, std::ios::binary);
            out.assign(std::istreambuf_iterator<char>(in), {});
            EXPECT_TRUE(out.starts_with("before\n"));
            // substr throws when its start is past the end, so the start is limited to the size.
            table.out = out.substr(std::min<std::size_t>(out.size(), 7));
            return table;
        }
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        // Must run while the table is written: a pipe holds a limited amount, and a writer with no
        // reader would block once it is full.
        std::thread reader([&] {
            char piece[4096];
            // read gives 0 only when the write end is closed, which ends the loop.
            for (ssize_t got; (got = ::read(ends[0], piece, sizeof piece)) > 0;)
                out.append(piece, static_cast<std::size_t>(got));
        });
        {
            // A limit of 1 MiB keeps these rows in memory, and 64 bytes sends them to the
            // temporary file. The block around it ends the output's life before the pipe is
            // closed.
            ProvisionalOutput output(ends[1], "pipe", kind == Kind::Pipe ? 1 << 20 : 64);
            EXPECT_FALSE(output.inPlace());
            table.error = test::errorOf(
                [&] { writeStreamedZoneTable(file.string(), output, std::cerr, 300); });
        }
        ::close(ends[1]);
        // Has to follow the closing of the write end, or the reader would wait for ever. The text
        // is used only after the join, since the thread writes to it until then.
        reader.join();
        ::close(ends[0]);
        table.out = out;
        return table;
    };
    struct Case {
        const char* name;
        const std::string& bytes;
        std::size_t rows;
    };
    // Zone 5 fails after five rows, which stay. A bad text takes back every row, even when a zone
    // has failed before it.
    const Case cases[] = {{"every zone", good, 60},
                          {"a bad text late", badLate, 0},
                          {"a failing zone", failing, 5},
                          {"a bad text after a failing zone", failingThenBad, 0}};
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const Table expected = whole(file.string());
        EXPECT_EQ(lines(expected.out), c.rows) << c.name;
        // tableTo fills no notes, so equality also needs the whole reading to have had nothing to
        // tell, which fits a file without an extension file.
        for (const Kind kind : {Kind::File, Kind::AppendedFile, Kind::Pipe, Kind::SpooledPipe})
            EXPECT_EQ(tableTo(kind), expected) << c.name << ", output " << static_cast<int>(kind);
    }
}

TEST(ResaveInBlocks, WritesWhatASaveOfTheWholeReadWrites) {
    test::ScratchFolder folder;
    const fs::path in = folder.path() / "in.nfa";
    const fs::path out = folder.path() / "out.nfa";
    Project project = numberedZones(40);
    // The first text is plain ASCII and the second fits Windows-1252. The third has a letter,
    // U+0100, that Windows-1252 lacks, so the whole file needs another encoding although 35 zones
    // come before it.
    for (const char* late : {"North", "\xC3\x89tang", "\xE2\x82\xAC and \xC4\x80"}) {
        project.zones[35].reference = late; // one text late in the file decides the encoding
        writeProjectFile(project, in);
        for (const std::size_t blockBytes : {std::size_t{1}, std::size_t{900}}) {
            resaveInBlocks(in.string(), out.string(), blockBytes);
            std::ifstream saved(out, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(saved), {}};
            // Byte for byte, so encoding, line ends and order are covered along with the values.
            EXPECT_EQ(bytes, projectFileBytes(project)) << late << ", " << blockBytes;
        }
    }
    // A file that does not read leaves the file at OUT as it was.
    std::string bad = projectFileBytes(project);
    bad.replace(bad.rfind("NumberOfConnections = ") + 22, 1, "2.5");
    std::ofstream(in, std::ios::binary) << bad;
    // The last good save used this same project, so these are the bytes OUT must still hold.
    const std::string before = projectFileBytes(project);
    // Only the end of the message is compared; what comes before it is left open.
    EXPECT_TRUE(test::errorOf([&] {
                    resaveInBlocks(in.string(), out.string(), 1);
                }).ends_with("'2.5' is not a valid integer value"));
    std::ifstream saved(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), before);
    // Saves begun on a guess that did not hold left no temporary behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}
