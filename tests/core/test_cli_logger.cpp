// nivlaro-cli's logger commands, run as a program on generated logger exports.

#include "CliRunner.h"
#include "CoreTestSupport.h"
#include "LoggerTestData.h"
#include "analysis/NightMinimum.h"
#include "files/ExtensionFile.h"
#include "files/LoggerFile.h"
#include "files/ProjectFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace nivlaro {
namespace {

namespace fs = std::filesystem;

using Outcome = test::CliOutcome;
using test::readAll;

// Gives each test a directory of its own, where the helpers put the logger exports and the project
// before the program is run on them. Expected results come from calling the library directly or
// are written out in the tests.
class CliLogger : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time out of
        // each other's files.
        dir_ = fs::temp_directory_path() /
               ("nivlaro-cli-logger-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown can leave files under the same name, and a leftover
        // out.nfa would upset the checks that nothing was written.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome run(const std::vector<std::string>& args) const { return test::runCli(args, dir_); }

    // Binary mode keeps the line ends as given. The stream is a temporary, so the file is flushed
    // and closed before the path is returned and the program opens it.
    std::string file(const std::string& name, const std::string& text) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The single row is dated before the generated nights, which start on 09/01/2023, so it cannot
    // pass for one of them. Each call writes zone.nfa afresh.
    std::string project() const {
        Project project;
        project.zones = {test::workedExampleZone()};
        project.zones[0].measureDate = "01/12/2022";
        const fs::path path = dir_ / "zone.nfa";
        writeProjectFile(project, path);
        return path.string();
    }

    fs::path dir_;
};

// Runs the engine in this process on the same text with default options, so the program's output
// is held against the library's. A wrong figure in the engine itself would show on both sides,
// which is why the tests also compare some lines with literal text.
std::string engineLines(const std::string& text, bool weekly) {
    const LoggerData data = readLoggerText(text, "x.csv", {});
    std::vector<NightResult> nights = findNightMinimums(data);
    if (weekly)
        nights = weeklyFigures(nights);
    std::string lines;
    for (const NightResult& night : nights)
        lines += nightLineText(night) + "\n";
    return lines;
}

// Starts from an empty list, so the rows the caller counts come from the file and not from a new
// project's defaults.
Project readBack(const std::string& path) {
    Project project;
    project.zones.clear();
    readProjectFile(project, path);
    return project;
}

TEST_F(CliLogger, NightsPrintsTheEngineLinesDailyOrWeekly) {
    test::LoggerTestOptions generate;
    generate.days = 8;
    // With these two readings gone, the night of 11/01 has its minimum at 03:15 instead of 02:30.
    // The check below stops after the time, so it leaves the readings count and the status open.
    generate.missingFlows = {test::clockAt(2023, 1, 11, 2, 45), test::clockAt(2023, 1, 11, 3)};
    const std::string text = test::makeLoggerText(generate);
    const std::string logger = file("north.csv", text);

    const Outcome daily = run({"nights", logger});
    ASSERT_EQ(daily.status, 0) << daily.err;
    EXPECT_EQ(daily.out, engineLines(text, false));
    // The fields are separated by tabs: date, flow, time of the minimum, pressure, readings
    // counted and status.
    EXPECT_EQ(daily.out.substr(0, daily.out.find('\n')),
              "09/01/2023\t25.000\t02:30\t45.00\t24\tcomplete");
    EXPECT_NE(daily.out.find("11/01/2023\t25.000\t03:15\t"), std::string::npos) << daily.out;

    const Outcome weekly = run({"nights", logger, "--weekly"});
    ASSERT_EQ(weekly.status, 0) << weekly.err;
    EXPECT_EQ(weekly.out, engineLines(text, true));

    // A narrower window and a pressure offset reach the engine.
    const Outcome narrow =
        run({"nights", logger, "--window", "02:00-05:00", "--pressure-offset", "-1.5"});
    ASSERT_EQ(narrow.status, 0) << narrow.err;
    // Three hours of quarter-hour readings make 12 instead of 24, and the offset turns 45.00 into
    // 45.00 - 1.5 = 43.50. The minimum at 02:30 lies inside both windows, so flow and time stay
    // the same.
    EXPECT_EQ(narrow.out.substr(0, narrow.out.find('\n')),
              "09/01/2023\t25.000\t02:30\t43.50\t12\tcomplete");
}

TEST_F(CliLogger, UnitsFromTheHeaderOrTheCommandLine) {
    std::string text = test::makeLoggerText({});
    // The 10 is the length of "Flow (l/s)". The new heading names no unit, and the program has to
    // refuse the file and name the column rather than assume a unit.
    text.replace(text.find("Flow (l/s)"), 10, "Inflow");
    const std::string logger = file("nounit.csv", text);
    const Outcome unknown = run({"nights", logger});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Inflow"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.out, "");

    const Outcome chosen = run({"nights", logger, "--flow-unit", "l/s"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    // The expected lines come from the text with its heading intact: a unit given on the command
    // line must count the same as one in the header.
    EXPECT_EQ(chosen.out, engineLines(test::makeLoggerText({}), false));

    // A unit word the program does not know is a usage error with status 2, while a unit lacking
    // in the file gives status 1.
    const Outcome bad = run({"nights", logger, "--flow-unit", "gpm"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown flow unit 'gpm'"), std::string::npos) << bad.err;
}

TEST_F(CliLogger, ImportAddsTheCompleteNightsOnce) {
    test::LoggerTestOptions generate;
    // Three missing readings make the night of 12/01 incomplete, so 6 of the 7 generated nights
    // are imported.
    generate.missingFlows = {test::clockAt(2023, 1, 12, 2, 30), test::clockAt(2023, 1, 12, 2, 45),
                             test::clockAt(2023, 1, 12, 3)};
    const std::string logger = file("north.csv", test::makeLoggerText(generate));
    const std::string source = project();
    const std::string out = (dir_ / "out.nfa").string();

    const Outcome first = run({"import", source, logger, "--prefix", "NH-", "--out", out});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "6 nights added\n");
    const Project imported = readBack(out);
    // The project's own row stays at index 0 and the six nights follow in date order from index 1.
    ASSERT_EQ(imported.zones.size(), 7u);
    EXPECT_EQ(imported.zones[1].measureDate, "09/01/2023");
    EXPECT_EQ(imported.zones[1].reference, "NH-2023-01-09");
    EXPECT_DOUBLE_EQ(imported.zones[1].measuredMinimumNightFlow, 25.0);
    EXPECT_EQ(imported.zones[3].measureDate, "11/01/2023");
    EXPECT_EQ(imported.zones[4].measureDate, "13/01/2023"); // the incomplete night is left out
    EXPECT_EQ(imported.zones[6].mainsLength, 12.5);

    // The logger details of each night go into a second file that belongs to the project file, so
    // both have to be read back.
    const std::string extension = readAll(extensionFileName(out));
    ASSERT_FALSE(extension.empty());
    const auto read = parseExtensionFile(
        extension,
        [&] {
            // The parser needs the reference and date of each project row, listed in the project's
            // order. They are taken from the file just read back, not from what the test expects.
            std::vector<RowIdentity> rows;
            rows.reserve(imported.zones.size());
            for (const ZoneRecord& zone : imported.zones)
                rows.push_back({zone.reference, zone.measureDate});
            return rows;
        }(),
        extensionFileName(out));
    ASSERT_EQ(read.extension.rows.size(), 7u);
    // Row 0 was in the project before the import and has no logger details; the imported night
    // after it has them.
    EXPECT_FALSE(read.extension.rows[0].logger);
    ASSERT_TRUE(read.extension.rows[1].logger);
    EXPECT_EQ(read.extension.rows[1].logger->timeOfMinimum, "02:30");
    EXPECT_EQ(read.extension.rows[1].logger->readingsCounted, 24);
    EXPECT_EQ(read.extension.rows[1].logger->hourlyPressures.size(), 24u);

    const std::string again = (dir_ / "again.nfa").string();
    // No prefix is given this time, yet the six nights are still recognised, so a repeated import
    // does not double them under other references.
    const Outcome second = run({"import", out, logger, "--out", again});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "0 nights added; 6 already in the project\n");
    // When nothing is added, both files come out with the same text as before.
    EXPECT_EQ(readAll(again), readAll(out));
    EXPECT_EQ(readAll(extensionFileName(again)), extension);
}

TEST_F(CliLogger, ABadLineStopsTheImportWithOneMessageAndWritesNothing) {
    std::string text = test::makeLoggerText({});
    const std::size_t line50 = [&] {
        std::size_t at = 0;
        for (int line = 1; line < 50; ++line)
            at = text.find('\n', at) + 1;
        return at;
    }();
    // Replaces what stands between the first and second comma of that line. The new value starts
    // like a number, so a reader that stopped at the "x" would wrongly accept 7.1.
    const std::size_t comma = text.find(',', line50);
    text.replace(comma + 1, text.find(',', comma + 1) - comma - 1, "7.1x3");
    const std::string logger = file("bad.csv", text);
    const std::string out = (dir_ / "out.nfa").string();

    const Outcome result = run({"import", project(), logger, "--out", out});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "nivlaro-cli: " + logger +
                              ":50: column 2 \"Flow (l/s)\": \"7.1x3\" is not a number\n");
    // The lines before the bad one are good, but they must not lead to a partly filled project or
    // extension file.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(extensionFileName(out)));
}

TEST_F(CliLogger, AProjectRowWhoseDateIsNotADateStopsTheImport) {
    Project project;
    project.zones = {test::workedExampleZone(), test::workedExampleZone()};
    // The text has the form of a date, but February has no 31st day. The bad date sits in the
    // second row, so the line number in the message must be that of the row at fault, index 1.
    project.zones[1].measureDate = "31/02/2016";
    const fs::path source = dir_ / "zone.nfa";
    writeProjectFile(project, source);
    const std::string logger = file("north.csv", test::makeLoggerText({}));
    const std::string out = (dir_ / "out.nfa").string();

    const Outcome result = run({"import", source.string(), logger, "--out", out});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "nivlaro-cli: " + source.string() + ":" +
                              std::to_string(measureDateLine(project, 1)) +
                              ": '31/02/2016' is not a valid date\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(CliLogger, SuspectNightsArePrintedWithTheirReasonAndNotImported) {
    // The outlet stands still at 2.5 m3/h all along: every night is suspect.
    std::string stuck = "Time,Flow (m3/h)\n";
    // Seven days of 96 readings, 900 seconds apart: i = 96 gives 86400 seconds, the same clock
    // time one day later.
    for (int i = 0; i < 7 * 96; ++i)
        stuck += clockTimeText(test::clockAt(2023, 1, 9) + std::int64_t{i} * 900) + ",2.5\n";
    const std::string inlet = file("north.csv", test::makeLoggerText({}));
    const std::string outlet = file("outlet.csv", stuck);
    const Outcome checked = run({"nights", inlet, "--outlet", outlet});
    EXPECT_EQ(checked.status, 0) << checked.err;
    // The outlet is subtracted from the inlet: 25.000 - 2.5 = 22.500. A constant outflow lowers
    // all readings alike, so the minimum stays at 02:30.
    EXPECT_EQ(checked.out.substr(0, checked.out.find('\n')),
              "09/01/2023\t22.500\t02:30\t45.00\t24\tsuspect: stuck");
    // Without the checks the figures are the same and only the status changes.
    const Outcome unchecked = run({"nights", inlet, "--outlet", outlet, "--no-checks"});
    EXPECT_EQ(unchecked.out.substr(0, unchecked.out.find('\n')),
              "09/01/2023\t22.500\t02:30\t45.00\t24\tcomplete");

    const std::string out = (dir_ / "out.nfa").string();
    // All seven nights are suspect and none is added. With the checks off, the next run imports
    // all seven from a freshly written project.
    EXPECT_EQ(run({"import", project(), inlet, "--outlet", outlet, "--out", out}).out,
              "0 nights added\n");
    EXPECT_EQ(
        run({"import", project(), inlet, "--outlet", outlet, "--no-checks", "--out", out}).out,
        "7 nights added\n");
}

TEST_F(CliLogger, UsageErrors) {
    const std::string logger = file("north.csv", test::makeLoggerText({}));
    // The logger file itself is good, so the refusal comes from the arguments: among them a
    // missing --out, an option given twice, a malformed window, a negative row and an unknown unit
    // after the outlet's column.
    const std::vector<std::vector<std::string>> cases = {
        {"nights"},
        {"nights", logger, "--window", "6-2"},
        {"nights", logger, "--from-row", "1"},
        {"import", project(), logger},
        {"import", project(), logger, "--out", "x.nfa", "--from-row", "-1"},
        {"nights", logger, "--weekly", "--weekly"},
        {"nights", logger, "--outlet", logger + ":2:gallons"},
        {"nights", logger, "--inlet"},
    };
    for (const auto& args : cases) {
        const Outcome result = run(args);
        // The last argument is printed on failure to show which case it was.
        EXPECT_EQ(result.status, 2) << args.back() << ": " << result.err;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
}

} // namespace
} // namespace nivlaro
