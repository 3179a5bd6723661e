// nivlaro-cli, run as a program: its output forms, exit statuses and messages.

#include "CliRunner.h"
#include "CoreTestSupport.h"
#include "analysis/GraphData.h"
#include "analysis/LeakageIndicators.h"
#include "analysis/Report.h"
#include "analysis/Sensitivity.h"
#include "analysis/Uncertainty.h"
#include "cli/CliMessages.h"
#include "files/ExtensionFile.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ZoneTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

using namespace nivlaro;
namespace fs = std::filesystem;

namespace {

// The tests read this project of 24 zones in place. Changed versions go into the test's own
// folder, so the example can serve as the byte-for-byte reference.
const fs::path Example = fs::path(NIVLARO_EXAMPLES) / "riverside-zone.nfa";

using Outcome = test::CliOutcome;
using test::quote;
using test::readAll;

// Splits at '\n' and leaves a '\r' in the line, so a line of a project file must be searched for
// with its '\r'. A final newline adds no empty line, while an empty line inside the text is kept
// and counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives each test a folder of its own and runs the program through test::runCli. Most expected
// texts are made by calling the library in this process, so a test compares two ways to the same
// result. Status 0 is success, 1 a failure with the data or the output, and 2 bad usage.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at once apart, and the test name keeps the
        // tests of one process apart. The folder is cleared first because a crashed run leaves it
        // behind and the system may give out the same id again.
        dir_ = fs::temp_directory_path() /
               ("nivlaro-cli-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // input, when given, is the file standard input reads.
    Outcome run(const std::vector<std::string>& args, const fs::path& input = {}) const {
        return test::runCli(args, dir_, input);
    }

    fs::path Write(const std::string& name, Project& project) const {
        fs::path path = dir_ / name;
        writeProjectFile(project, path);
        return path;
    }

    // A new Project already holds a zone, so the list is emptied before reading. An Error from the
    // reader goes through to the caller, and some tests catch it to learn the message they expect
    // from the program.
    static Project load(const fs::path& path) {
        Project project;
        project.zones.clear();
        readProjectFile(project, path);
        return project;
    }

    fs::path dir_;
};

// Puts tabs between the cells and none at the end, so a caller that adds further cells must begin
// each with a tab.
std::string joined(const std::array<std::string, ZoneTableColumns>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line;
}

} // namespace

TEST_F(Cli, TableIsTheZoneTableOfTheRecalculatedProject) {
    Project project = load(Example);
    calculateAll(project);
    const Outcome result = run({"table", Example.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), project.zones.size());
    // The fixed count keeps two equally empty lists from passing the loop below.
    ASSERT_EQ(lines.size(), 24u);
    const LeakageCalculator leakage(project, &project.extension);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string expected = joined(zoneRowCells(project.zones[i]));
        for (const std::string& cell : indicatorCells(leakage.rowIndicators(i)))
            expected += "\t" + cell;
        EXPECT_EQ(lines[i], expected);
    }
}

TEST_F(Cli, TablePrintsTheRowsBeforeAFailingZone) {
    Project project;
    project.zones = {ZoneRecord{}, ZoneRecord{}, ZoneRecord{}};
    project.zones[0].reference = "first";
    project.zones[0].averageZoneNightPressure = 50;
    project.zones[1].averageZoneNightPressure = -10; // a negative pressure with the exponent 1.5
    const fs::path file = Write("failing.nfa", project);
    // Row 0 is already out when zone 1 fails, and the third zone, valid in itself, is not reached.
    // A calculation failure is reported as the bare message, without the program and file names
    // that reading errors carry.
    const Outcome result = run({"table", file.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.out).size(), 1u);
    EXPECT_EQ(result.out.substr(0, 6), "first\t");
    EXPECT_EQ(result.err, "Invalid floating point operation\n");
}

// Large tables are made in blocks on several threads: every row in order, and the first
// failing row's indicators end the table wherever it falls (a later block, a later round).
TEST_F(Cli, LargeTableRowsInOrderUpToAFailingRowsIndicators) {
    struct Case {
        std::size_t zones;
        std::size_t failing; // the zone whose indicators overflow
    };
    for (const Case c : {Case{7'000, 5'000}, Case{70'000, 69'000}}) {
        Project project;
        // The overflow must come from the indicators: 0 * 1.7e308 is 0, so the long mains do no
        // harm in the calculation. Otherwise the calculateAll further down would throw and there
        // would be no expected text.
        project.constants.mainsLosses = 0; // the zone itself calculates
        project.zones.assign(c.zones, ZoneRecord{});
        for (std::size_t i = 0; i < c.zones; ++i) {
            // With its index as the reference, a row printed out of place can be recognised. The
            // other inputs repeat with periods of 40, 7 and 3000, so neighbouring rows differ in
            // more than their names.
            project.zones[i].reference = std::to_string(i);
            project.zones[i].averageZoneNightPressure = 30 + static_cast<double>(i % 40);
            project.zones[i].measuredMinimumNightFlow = 2 + static_cast<double>(i % 7);
            project.zones[i].connections = 100 + static_cast<int>(i % 3000);
        }
        project.zones[c.failing].mainsLength = 1.7e308;
        project.zones[c.failing].averageZoneNightPressure = 100;
        const fs::path file = Write("large.nfa", project);
        const Outcome result = run({"table", file.string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "Floating point overflow\n");

        calculateAll(project);
        const LeakageCalculator leakage(project, &project.extension);
        std::string expected;
        // The loop stops short of c.failing: that row must leave nothing in the output, not even
        // the zone cells that come before its indicators.
        for (std::size_t i = 0; i < c.failing; ++i) {
            appendZoneRow(expected, project.zones[i]);
            appendIndicatorCells(expected, leakage.rowIndicators(i));
            expected += '\n';
        }
        EXPECT_EQ(result.out.size(), expected.size()) << c.zones;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, which hold
        // thousands of rows; the sizes compared before it give a first hint.
        EXPECT_TRUE(result.out == expected) << c.zones;
    }
}

TEST_F(Cli, IndicatorsOfEveryZoneAndStopAtAFailingOne) {
    Project project = load(Example);
    calculateAll(project);
    Outcome result = run({"indicators", Example.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 1 + project.zones.size());
    EXPECT_EQ(lines[0], indicatorsHeader());
    const LeakageCalculator leakage(project, &project.extension);
    for (std::size_t i = 0; i < project.zones.size(); ++i)
        EXPECT_EQ(lines[1 + i],
                  indicatorsLine(project.zones[i].reference, project.zones[i].measureDate,
                                 leakage.rowIndicators(i)));

    // The header comes out before the failure, so the two lines expected below are the header and
    // zone 0.
    project.zones[1].averageZoneNightPressure = -10; // fails with the exponent 1.5
    result = run({"indicators", Write("failing.nfa", project).string()});
    EXPECT_EQ(result.status, 1);
    lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find('\t')), project.zones[0].reference);
    EXPECT_EQ(result.err, "Invalid floating point operation\n");
    EXPECT_EQ(run({"indicators"}).status, 2);

    // The extension file beside the project gives the pressures, in table and indicators alike.
    const std::string withProfile = std::string(NIVLARO_FIXTURES) + "/with_profile.nfa";
    lines = Lines(run({"indicators", withProfile}).out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "HS-01\t14/03/2024\t20.568\t22.766\t457.4\t572\t36.59\t36.09\t12.7\t800 "
                        "connections\ttypical pressure profile");
    EXPECT_TRUE(lines[2].ends_with("\tlogger hourly pressures")) << lines[2];
    lines = Lines(run({"table", withProfile}).out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with("\t17.20\t11.3\t457.4\t572\t12.7")) << lines[0];
    // A zone without indicator values still gets three empty cells, which keeps the columns of the
    // table in step.
    EXPECT_TRUE(lines[2].ends_with("\t0.0\t\t\t")) << lines[2];
}

TEST_F(Cli, ReportOfAllOrSomeZones) {
    Project project = load(Example);
    calculateAll(project);
    struct Case {
        std::vector<std::string> range;
        int start, finish;
    };
    // start and finish are inclusive indexes counted from 0. No range means 0 to 23, a missing
    // finish means the last zone, and a finish past the end is cut back: 22 to 99 gives zones 22
    // and 23.
    const std::vector<Case> cases = {{{}, 0, 23},
                                     {{"5"}, 5, 23},
                                     {{"2", "3"}, 2, 3},
                                     {{"22", "99"}, 22, 23},
                                     {{"4", "4"}, 4, 4}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", Example.string()};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const Outcome result = run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, reportPlainText(buildReport(project, c.start, c.finish)) + "\n");
        // An inclusive range holds finish - start + 1 zones, so 5 to 23 gives 19 of them, plus one
        // line that does not depend on the number of zones.
        EXPECT_EQ(Lines(result.out).size(), 1u + ReportLinesPerZone * (c.finish - c.start + 1));
    }
}

TEST_F(Cli, GraphPointsInDateOrder) {
    Project project = load(Example);
    project.zones[3].measureDate = "01/01/2022"; // moves to the front
    project.zones[5].measureDate.clear();        // left out
    const fs::path file = Write("graph.nfa", project);
    calculateAll(project);
    const Outcome result = run({"graph", file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // 24 zones less the one without a date. An empty date only leaves its zone out, whereas a date
    // that cannot be read ends the command, as the next test checks.
    ASSERT_EQ(lines.size(), 23u);
    const ZoneRecord& moved = project.zones[3];
    // The second sum is formed before it is rounded to three decimals; adding the two rounded
    // values could differ by 0.001.
    EXPECT_EQ(lines[0], "01/01/2022\t" + realToText(3, moved.measuredMinimumNightFlow) + "\t" +
                            realToText(3, moved.backgroundLosses + moved.normalNightUse) + "\t" +
                            realToText(3, moved.normalNightUse) + "\t" +
                            realToText(3, moved.equivalentBursts));
    EXPECT_EQ(lines[1].substr(0, 11), "14/01/2023\t");
    EXPECT_EQ(lines[22].substr(0, 11), "16/12/2024\t");
}

TEST_F(Cli, GraphStopsAtABadDate) {
    Project project = load(Example);
    project.zones[2].measureDate = "31/02/2023";
    const fs::path file = Write("baddate.nfa", project);
    const Outcome result = run({"graph", file.string()});
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> lines = Lines(result.out);
    // The two points before the bad date are printed, so output may be present although the status
    // is 1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 10), "14/01/2023");
    const std::vector<std::string> fileLines = Lines(readAll(file));
    // The search gives an index from 0, and the + 1 turns it into the line number used in the
    // message. The '\r' belongs to the text searched for because Lines keeps it.
    const auto dateLine =
        std::find(fileLines.begin(), fileLines.end(), "MeasurementDate = 31/02/2023\r") -
        fileLines.begin() + 1;
    EXPECT_EQ(result.err, "nivlaro-cli: " + file.string() + ":" + std::to_string(dateLine) +
                              ": '31/02/2023' is not a valid date\n");
}

TEST_F(Cli, SensitivityWithAFixedSeed) {
    Project project = load(Example);
    calculateAll(project);
    // fillParamTable is given no zone index, so the zone has to be chosen through currentZone
    // before the table is filled. It must match the --zone 7 passed to the program.
    project.currentZone = 7;
    ParamTable table;
    labelParamTable(table);
    fillParamTable(table, project);
    // A generator with the seed given to the program must lead to the same draws in the same
    // order. That is why the results can be compared as text, without a tolerance. An extra draw
    // anywhere in either path would break the match.
    RandomGenerator random(2024);
    SensitivityEngine engine(table, random);
    const SensitivityResult expected = engine.runTrials(project.zones[7].equivalentBursts);

    const Outcome result = run({"sensitivity", Example.string(), "--seed", "2024", "--zone", "7"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // 17 parameter rows, then the valid, mean and stddev lines, 100 curve points and the 4 lines
    // of percentileLines. The curve therefore begins at index 20 and the percentiles at index 120.
    ASSERT_EQ(lines.size(), 17u + 3u + 100u + 4u);
    for (int row = 0; row < ParamRows; ++row)
        EXPECT_EQ(lines[row], table[row][0] + "\t" + table[row][1] + "\t" + table[row][2] + "\t" +
                                  table[row][3]);
    EXPECT_EQ(lines[17], "valid\t50000");
    EXPECT_EQ(lines[18], "mean\t" + *expected.mean);
    EXPECT_EQ(lines[19], "stddev\t" + *expected.stdDev);
    for (std::size_t j = 0; j < 100; ++j)
        EXPECT_EQ(lines[20 + j],
                  realToText(2, expected.curve[j].x) + "\t" + realToText(0, expected.curve[j].y));
    const auto percentiles = percentileLines(burstCountPercentiles(expected.burstCounts));
    for (std::size_t j = 0; j < percentiles.size(); ++j)
        EXPECT_EQ(lines[120 + j], percentiles[j]);
    EXPECT_EQ(lines[120].substr(0, 3), "P5\t");
    // The same options in another order, in a second process, must give the same bytes.
    EXPECT_EQ(run({"sensitivity", Example.string(), "--zone", "7", "--seed", "2024"}).out,
              result.out);
}

TEST_F(Cli, SensitivityWithoutAValidTrial) {
    Project project = load(Example);
    project.constants.burstsPerUnit = 0;
    const fs::path file = Write("nobursts.nfa", project);
    const Outcome result = run({"sensitivity", file.string(), "--seed", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // Without a valid trial no curve is printed, which leaves 17 + 3 + 4 = 24 lines. The mean and
    // stddev lines stay, with an empty value, so a reader of the output still finds them at 18 and
    // 19, and the run counts as a success.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[9], "Unit ESPB\t0.00\t0.00\t0.00");
    EXPECT_EQ(lines[17], "valid\t0");
    EXPECT_EQ(lines[18], "mean\t");
    EXPECT_EQ(lines[19], "stddev\t");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 20, lines.end()),
              (std::vector<std::string>{"P5\t", "P50\t", "P95\t", "P(bursts >= 1)\t"}));
}

TEST_F(Cli, ResaveRoundTripsAndAFailedReadWritesNothing) {
    const fs::path out = dir_ / "copy.nfa";
    Outcome result = run({"resave", Example.string(), out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readAll(out), readAll(Example));

    // Cut inside the first zone's variable lines.
    const std::string bytes = readAll(Example);
    std::size_t cut = 0;
    for (int line = 0; line < 14; ++line)
        cut = bytes.find('\n', cut) + 1;
    const fs::path truncated = dir_ / "truncated.nfa";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, cut);
    const fs::path target = dir_ / "target.nfa";
    result = run({"resave", truncated.string(), target.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "nivlaro-cli: " + truncated.string() + ":17: '' is not a valid integer value\n");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(run({"table", truncated.string()}).status, 1);
}

TEST_F(Cli, ResaveCarriesTheExtensionFileAndReportsADamagedOneWithoutFailing) {
    Project project = load(Example);
    project.extension.privatePipeLength = 1.25;
    const fs::path in = dir_ / "in.nfa", out = dir_ / "out.nfa";
    saveProject(project, in);
    Outcome result = run({"resave", in.string(), out.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readAll(out.string() + ".json"), readAll(in.string() + ".json"));
    // Standard output takes the project file alone.
    result = run({"resave", in.string(), "-"});
    EXPECT_EQ(result.out, readAll(in));

    const std::string damaged = "[]";
    std::ofstream(in.string() + ".json", std::ios::binary) << damaged;
    // The expected note comes from the parser itself, given the same bytes and the same file name,
    // so the test follows its wording.
    const std::string note =
        test::errorOf([&] { parseExtensionFile(damaged, {}, in.string() + ".json"); });
    // A damaged extension file costs its own data, not the command: the project is still processed
    // with status 0 and the note goes to standard error. The resave here meets the OUT.json
    // written by the first one, which gives the last check something to find removed.
    for (const char* command : {"table", "resave"}) {
        result = command == std::string("table") ? run({command, in.string()})
                                                 : run({command, in.string(), out.string()});
        EXPECT_EQ(result.status, 0) << command;
        EXPECT_EQ(result.err, "nivlaro-cli: " + in.string() + ": " + note + "\n") << command;
    }
    // Without extension data the stale OUT.json went.
    EXPECT_FALSE(fs::exists(out.string() + ".json"));
}

TEST_F(Cli, FileErrorsCarryTheReadersMessage) {
    const fs::path missing = dir_ / "missing.nfa";
    std::string message;
    try {
        // The text thrown by the reader in this process is the one the program must repeat. If
        // nothing were thrown, message would stay empty and the ASSERT below would end the test.
        load(missing);
    } catch (const Error& error) {
        message = error.what();
    }
    ASSERT_FALSE(message.empty());
    // Every message has the form "nivlaro-cli: FILE: message", the reader's message whole.
    for (const char* command : {"table", "report", "graph", "sensitivity"}) {
        const Outcome result = run({command, missing.string()});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_EQ(result.err, "nivlaro-cli: " + missing.string() + ": " + message + "\n")
            << command;
    }
    const fs::path nowhere = dir_ / "no/such/dir.nfa";
    const Outcome result = run({"resave", Example.string(), nowhere.string()});
    EXPECT_EQ(result.status, 1);
    // Only the start is compared, because the system's own reason follows the file name.
    EXPECT_EQ(result.err.rfind("nivlaro-cli: " + nowhere.string() + ": Cannot create file \"" +
                                   nowhere.string() + "\". ",
                               0),
              0u)
        << result.err;
}

TEST_F(Cli, AFileWithoutAnySectionHeaderIsNotAProjectFile) {
    // An empty file, a table of another kind, and noise with an opening bracket but no complete
    // header. None of them may pass as a project that merely has no zones.
    const struct {
        const char* name;
        const char* bytes;
    } files[] = {{"empty.nfa", ""},
                 {"logger.nfa", "Time,Flow (m3/h)\n01/03/2024 00:00,12.5\n"},
                 {"noise.nfa", "\x01\xff\x7f[Zone\r\n"}};
    for (const auto& f : files) {
        const fs::path file = dir_ / f.name;
        std::ofstream(file, std::ios::binary) << f.bytes;
        const std::string message =
            "nivlaro-cli: " + file.string() + ": Not a project file (.nfa)\n";
        // table is run in two of its forms. resave gets an output path so that the check in the
        // loop can show that no file was created for it.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"table", file.string()},
              {"table", file.string(), "--csv"},
              {"report", file.string()},
              {"graph", file.string()},
              {"indicators", file.string()},
              {"sensitivity", file.string()},
              {"resave", file.string(), (dir_ / "out.nfa").string()},
              {"summary", file.string()}}) {
            const Outcome result = run(args);
            EXPECT_EQ(result.status, 1) << f.name << ' ' << args[0];
            EXPECT_EQ(result.err, message) << f.name << ' ' << args[0];
            EXPECT_FALSE(fs::exists(dir_ / "out.nfa"));
        }
    }
}

TEST_F(Cli, EveryCommandPrintsItsOwnPartOfTheHelp) {
    // The command, a text its part holds, and one it must not (another command's).
    const std::vector<std::vector<std::string>> cases = {
        {"table", "table FILE --xlsx OUT", "  report"},
        {"report", "counted from 0", "  graph"},
        {"graph", "four series values", "  table"},
        {"indicators", "Night-Day Factors", "  sensitivity"},
        {"sensitivity", "P(bursts >= 1)", "  resave"},
        {"resave", "OUT.json", "  nights"},
        {"nights", "--inlet FILE[:COLUMN[:UNIT]]", "  import"},
        {"import", "--no-checks", "  summary"},
        {"summary", "league table", "  import"},
        {"balance", "water balance", "  summary"},
        {"alarms", "warm-up", "  table"},
    };
    for (const auto& c : cases) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(c[0] + " " + flag);
            const Outcome result = run({c[0], flag});
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, "");
            // rfind with position 0 can match at the start alone, so the usage of this command
            // must open the output.
            EXPECT_EQ(result.out.rfind("Usage:\n  nivlaro-cli " + c[0] + " ", 0), 0u);
            EXPECT_NE(result.out.find(c[1]), std::string::npos);
            EXPECT_EQ(result.out.find(c[2]), std::string::npos);
        }
    }
    // --help after other arguments, or of no command, is still bad usage.
    EXPECT_EQ(run({"table", Example.string(), "--help"}).status, 2);
    EXPECT_EQ(run({"tabel", "--help"}).status, 2);
}

TEST_F(Cli, NamesWithControlCharactersCannotSplitALineOrReachTheTerminal) {
    Project project = load(Example);
    project.constants.zoneName = "North\tZone\x1b[2J";
    project.zones[0].reference = "RN\t01\x07";
    const fs::path file = Write("tab\tname.nfa", project);
    const std::vector<std::string> table = Lines(run({"table", file.string()}).out);
    EXPECT_NE(std::find_if(table.begin(), table.end(),
                           [](const std::string& line) {
                               // The doubled backslashes are the visible characters of the
                               // escapes, not control characters. The one real tab before the date
                               // is the separator, so the name still fills a single cell.
                               return line.starts_with("RN\\x0901\\x07\t14/01/2023\t");
                           }),
              table.end());
    const std::vector<std::string> summary = Lines(run({"summary", file.string()}).out);
    ASSERT_EQ(summary.size(), 2u);
    // This is the name as it is shown, with the escape spelt out; the file on disk has a real tab
    // in its name.
    const std::string shownFile = (dir_ / "tab\\x09name.nfa").string();
    EXPECT_EQ(summary[1].rfind("North\\x09Zone\\x1B[2J\t" + shownFile + "\t", 0), 0u) << summary[1];
}

TEST_F(Cli, ADateThatIsNotADateIsRefusedWhereItIsNeededAsADate) {
    Project project = load(Example);
    project.zones[2].measureDate = "31/02/2016";
    const fs::path file = Write("baddate.nfa", project);
    // The line number is derived from the project in memory, for the zone with index 2. The three
    // commands must agree on it, although they use the dates for different ends.
    const std::string message = "nivlaro-cli: " + file.string() + ":" +
                                std::to_string(measureDateLine(project, 2)) +
                                ": '31/02/2016' is not a valid date\n";
    for (const char* command : {"graph", "summary", "alarms"}) {
        const Outcome result = run({command, file.string()});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.err, message) << command;
    }
    // Printed only, it is printed as its text.
    const Outcome table = run({"table", file.string()});
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("\t31/02/2016\t"), std::string::npos);
}

TEST_F(Cli, BadUsageExitsWithTwo) {
    const std::string file = Example.string();
    // The example's zones run from 0 to 23, so 24 is the first index refused, and 3 to 1 runs
    // backwards. 4294967296 is 2^32, one more than an unsigned 32-bit number can hold. Even where
    // the file has to be read to know the number of zones, a bad index counts as usage and ends
    // with 2.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"tabel", file},
        {"table"},
        {"table", file, "extra"},
        {"report", file, "x"},
        {"report", file, "-1"},
        {"report", file, "24"},
        {"report", file, "3", "1"},
        {"sensitivity", file, "--zone", "24"},
        {"sensitivity", file, "--zone"},
        {"sensitivity", file, "--seed", "-1"},
        {"sensitivity", file, "--seed", "4294967296"},
        {"sensitivity", file, "--colour", "red"},
        {"resave", file},
        {"--version", "x"},
    };
    for (const auto& args : cases) {
        const Outcome result = run(args);
        std::string shown;
        for (const auto& arg : args)
            shown += arg + " ";
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_EQ(result.out, "") << shown;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos) << shown;
    }
}

TEST_F(Cli, HelpAndVersion) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"table", "report", "graph", "indicators", "sensitivity", "resave"})
        EXPECT_NE(help.out.find(std::string("nivlaro-cli ") + command), std::string::npos);
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    const std::string programVersion = ProgramVersionText;
    // The version is what follows the last 'v'. If the text held none, npos + 1 would wrap to 0
    // and the whole text would be searched for.
    EXPECT_NE(version.out.find(programVersion.substr(programVersion.rfind('v') + 1)),
              std::string::npos)
        << version.out;
}

TEST(CliMessages, RejectedTextsAreShownSafely) {
    const std::string eighty(80, 'a');
    // Two bytes for each character, 160 in all: a limit counted in bytes would cut this text.
    const std::string eightyWide = [] {
        std::string text;
        for (int i = 0; i < 80; ++i)
            text += "\u00e9";
        return text;
    }();
    struct Case {
        std::string value, shown;
    };
    // The limit is 80 shown characters, and an escape counts as the four it takes up. After 76
    // letters \x01 fills the 80 and \x02 gives way to the ellipsis; after 79 letters \x01 would
    // need 83, so it is dropped whole. The explicit length of 3 keeps the text behind the NUL,
    // where a string made from the plain literal would end.
    const std::vector<Case> cases = {
        {"", ""},
        {"12x", "12x"},
        {"Caf\u00e9 \u2013 \u0416", "Caf\u00e9 \u2013 \u0416"}, // UTF-8 is kept
        {"a\tb\x1b[31m\x7f", "a\\x09b\\x1B[31m\\x7F"},          // C0 and DEL
        {std::string("1\0002", 3), "1\\x002"},                  // a NUL byte
        {"x\u0085y", "x\\xC2\\x85y"},                           // a C1 control
        {"\xe9t\xc3", "\\xE9t\\xC3"},                           // bytes outside UTF-8
        {"\xc0\xaf", "\\xC0\\xAF"},                             // an overlong form
        {eighty, eighty},                                       // up to 80 kept
        {eighty + "b", eighty + "\u2026"},                      // the 81st is cut
        {eightyWide + "\u00e9", eightyWide + "\u2026"},         // counted in characters
        {std::string(76, 'a') + "\x01\x02",
         std::string(76, 'a') + "\\x01\u2026"},                           // escaped, then cut
        {std::string(79, 'a') + "\x01", std::string(79, 'a') + "\u2026"}, // no escape split
        {"C:\\data\r\n", "C:\\\\data\\x0D\\x0A"},                         // backslash, CR, LF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownValue(c.value), c.shown) << c.value;
        EXPECT_EQ(conversionMessage("'" + c.value + "' is not a valid integer value", c.value),
                  "'" + c.shown + "' is not a valid integer value")
            << c.value;
    }
    // A message of another form is left as it is.
    EXPECT_EQ(conversionMessage("Floating point overflow", "1e999"), "Floating point overflow");
    // The quotes are part of the match: '12' begins with the value 1 but is another text, so
    // nothing is replaced.
    EXPECT_EQ(conversionMessage("'12' is not a valid date", "1"), "'12' is not a valid date");

    EXPECT_EQ(fileMessage("a.nfa", 17, "m"), "nivlaro-cli: a.nfa:17: m");
    EXPECT_EQ(fileMessage("a.nfa", 0, "m"), "nivlaro-cli: a.nfa: m");
}

TEST_F(Cli, ErrorsInAFileNameItAndTheLine) {
    // The first whole number of the example, "NumberOfConnections", is on line 17.
    const std::vector<std::string> lines = Lines(readAll(Example));
    const auto withConnections = [&](const std::string& name, const std::string& value) {
        std::string bytes;
        for (std::size_t i = 0; i < lines.size(); ++i)
            bytes += (i == 16 ? "NumberOfConnections = " + value + "\r" : lines[i]) + "\n";
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    struct Case {
        std::string value, shown;
    };
    // The length of 4 covers 1, NUL, 2 and ESC. With 100 digits the cut at 80 characters must also
    // apply inside the program's full message.
    const std::vector<Case> cases = {
        {"12x", "12x"},
        {std::string("1\0002\x1b", 4), "1\\x002\\x1B"},
        {std::string(100, '9'), std::string(80, '9') + "\u2026"},
    };
    for (const Case& c : cases) {
        const fs::path file = withConnections("bad.nfa", c.value);
        const std::string expected = "' is not a valid integer value\n";
        for (const char* command : {"table", "report", "graph", "sensitivity"}) {
            const Outcome result = run({command, file.string()});
            EXPECT_EQ(result.status, 1) << command;
            EXPECT_EQ(result.out, "") << command;
            EXPECT_EQ(result.err, "nivlaro-cli: " + file.string() + ":17: '" + c.shown + expected)
                << command;
        }
        // Standard input has no file name, so a fixed text takes its place, while the line number
        // is counted as for a file.
        const Outcome piped = run({"resave", "-", (dir_ / "out.nfa").string()}, file);
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.err, "nivlaro-cli: (standard input):17: '" + c.shown + expected);
        EXPECT_FALSE(fs::exists(dir_ / "out.nfa"));
    }

    // Other errors of the reader name the file too.
    const fs::path huge = withConnections("huge.nfa", "2");
    {
        std::string bytes = readAll(huge);
        const std::string key = "MainsLosses = 40.000";
        // 1.0E+0309 is a well-formed number, but the largest double is about 1.8E+0308, so the
        // reader fails by overflow and not by bad syntax. The expected message names the file
        // without a line.
        bytes.replace(bytes.find(key), key.size(), "MainsLosses = 1.0E+0309");
        std::ofstream(huge, std::ios::binary) << bytes;
    }
    std::string overflow;
    try {
        load(huge);
    } catch (const Error& error) {
        overflow = error.what();
    }
    ASSERT_FALSE(overflow.empty());
    const Outcome result = run({"table", huge.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "nivlaro-cli: " + huge.string() + ": " + overflow + "\n");
}

TEST_F(Cli, DashIsStandardInputAndOutput) {
    const Outcome direct = run({"table", Example.string()});
    ASSERT_EQ(direct.status, 0) << direct.err;
    for (const char* command : {"table", "report", "graph"}) {
        const Outcome piped = run({command, "-"}, Example);
        ASSERT_EQ(piped.status, 0) << command << piped.err;
        EXPECT_EQ(piped.out, run({command, Example.string()}).out) << command;
    }
    // Both runs need the same seed, or their trials could differ for a reason that has nothing to
    // do with the input.
    EXPECT_EQ(run({"sensitivity", "-", "--seed", "7"}, Example).out,
              run({"sensitivity", Example.string(), "--seed", "7"}).out);

    // The bytes a save gives, for a file in its own and in another encoding.
    Project project = load(Example);
    // A letter outside ASCII, so the bytes show whether the file's encoding survives both reading
    // and writing.
    project.zones[0].reference = "Caf\u00e9";
    const fs::path accented = Write("accented.nfa", project);
    for (const fs::path& file : {Example, accented}) {
        const Outcome toOutput = run({"resave", file.string(), "-"});
        ASSERT_EQ(toOutput.status, 0) << toOutput.err;
        EXPECT_EQ(toOutput.err, "");
        EXPECT_EQ(toOutput.out, readAll(file));
        const Outcome both = run({"resave", "-", "-"}, file);
        ASSERT_EQ(both.status, 0) << both.err;
        EXPECT_EQ(both.out, readAll(file));
    }
}

// Standard input from a pipe (read into a temporary file, then read as a file is) gives what
// the file itself gives, its late bad text too: that error and no output.
TEST_F(Cli, StandardInputFromAPipeReadsAsTheFile) {
    // Unlike the redirected file that run uses, a pipe cannot be rewound or measured, hence this
    // separate way through the shell. The shell returns the status of the last command in the
    // pipeline, which is the program and not cat; -1 stands for an end other than a normal exit.
    const auto throughPipe = [&](const std::vector<std::string>& args, const fs::path& input) {
        std::string command = "cat " + quote(input.string()) + " | " + quote(NIVLARO_CLI);
        for (const std::string& arg : args)
            command.append(" ").append(quote(arg));
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        command += " >" + quote(out.string()) + " 2>" + quote(err.string());
        const int status = std::system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
    };
    Project project = load(Example);
    project.zones.assign(3000, project.zones.front()); // blocks enough for several threads
    const fs::path good = Write("good.nfa", project);
    std::string bytes = readAll(good);
    // 22 is the length of the key with its " = ", so the first digit of the last zone's count
    // becomes 2.5 and the value is no longer whole. With the error so late in the file, a program
    // that printed while it was still reading would already have written rows.
    bytes.replace(bytes.rfind("NumberOfConnections = ") + 22, 1, "2.5");
    const fs::path bad = dir_ / "bad.nfa";
    std::ofstream(bad, std::ios::binary) << bytes;
    for (const fs::path& file : {good, bad})
        for (const char* command : {"table", "report", "resave"}) {
            std::vector<std::string> args = {command, "-"};
            // command is a const char*, and comparing it directly with a literal would compare
            // addresses. resave also needs an output, given here as standard output.
            if (std::string_view(command) == "resave")
                args.push_back("-");
            const Outcome piped = throughPipe(args, file);
            const Outcome redirected = run(args, file);
            EXPECT_EQ(piped.status, redirected.status) << command << " " << file;
            EXPECT_TRUE(piped.out == redirected.out)
                << command << " " << file << ": " << piped.out.size() << " bytes against "
                << redirected.out.size();
            EXPECT_EQ(piped.err, redirected.err) << command << " " << file;
            if (file == bad) {
                EXPECT_TRUE(piped.out.empty()) << command << ": " << piped.out.size();
                EXPECT_TRUE(piped.err.starts_with("nivlaro-cli: (standard input):")) << piped.err;
            } else {
                EXPECT_EQ(piped.status, 0) << command << piped.err;
            }
        }
}

TEST_F(Cli, AFailedWriteToStandardOutputFails) {
    const std::string expected =
        "nivlaro-cli: (standard output): " + std::generic_category().message(ENOSPC) + "\n";
    const std::string example = Example.string();
    const std::vector<std::vector<std::string>> commands = {
        {"table", example},
        {"report", example},
        {"graph", example},
        {"sensitivity", example, "--seed", "7"},
        {"resave", example, "-"},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : commands) {
        std::string command = quote(NIVLARO_CLI);
        for (const std::string& arg : args)
            command.append(" ").append(quote(arg));
        const fs::path err = dir_ / "stderr";
        // On Linux /dev/full opens normally and refuses writes with ENOSPC. Buffered output may
        // not meet that error until the final flush, so the program has to check there too; short
        // outputs such as --version depend on it. A status of 0 would tell a script that the lost
        // output was complete.
        command += " >/dev/full 2>" + quote(err.string()) + " </dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args[0];
        EXPECT_EQ(WEXITSTATUS(status), 1) << args[0];
        EXPECT_EQ(readAll(err), expected) << args[0];
    }
}

TEST_F(Cli, SensitivityOfAFileWithoutZonesFails) {
    Project empty;
    empty.zones.clear();
    const fs::path file = Write("empty.nfa", empty);
    // With --zone 3 the index is out of range as well, but the lack of zones is what gets
    // reported. The status is therefore 1, not the 2 given for an index past the end of a project
    // that has zones.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--zone", "3"}}) {
        std::vector<std::string> args = {"sensitivity", file.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome result = run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "nivlaro-cli: " + file.string() + ": the project holds no zone to analyse\n");
    }
    // The same failure on standard input must use the fixed text in place of the file name.
    EXPECT_EQ(run({"sensitivity", "-"}, file).err,
              "nivlaro-cli: (standard input): the project holds no zone to analyse\n");
}
