// nivlaro-cli, run as a program: its output forms, exit statuses and messages.

#include "analysis/GraphData.h"
#include "analysis/Report.h"
#include "analysis/Sensitivity.h"
#include "files/ProjectFile.h"
#include "model/ZoneTable.h"
#include "model/uGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace nivlaro;
namespace fs = std::filesystem;

namespace {

const fs::path Example = fs::path(NIVLARO_EXAMPLES) / "riverside-zone.nfa";

struct Outcome {
    int Status;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Quote(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("nivlaro-cli-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome Run(const std::vector<std::string>& args) const {
        std::string command = Quote(NIVLARO_CLI);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }

    fs::path Write(const std::string& name, Project& project) const {
        const fs::path path = dir_ / name;
        WriteProjectFile(project, path);
        return path;
    }

    static Project Load(const fs::path& path) {
        Project project;
        project.Zones.clear();
        ReadProjectFile(project, path);
        return project;
    }

    fs::path dir_;
};

std::string Joined(const std::array<std::string, ZoneTableColumns>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line;
}

} // namespace

TEST_F(Cli, TableIsTheZoneTableOfTheRecalculatedProject) {
    Project project = Load(Example);
    CalculateAll(project);
    const Outcome result = Run({"table", Example.string()});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), project.Zones.size());
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], Joined(ZoneRowCells(project.Zones[i])));
}

TEST_F(Cli, TablePrintsTheRowsBeforeAFailingZone) {
    Project project;
    project.Zones = {ZoneRec{}, ZoneRec{}, ZoneRec{}};
    project.Zones[0].NightFlowReference = "first";
    project.Zones[0].AZNP = 50;
    project.Zones[1].AZNP = -10; // a negative pressure with the exponent 1.5
    const fs::path file = Write("failing.nfa", project);
    const Outcome result = Run({"table", file.string()});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(Lines(result.Out).size(), 1u);
    EXPECT_EQ(result.Out.substr(0, 6), "first\t");
    EXPECT_EQ(result.Err, "Invalid floating point operation\n");
}

TEST_F(Cli, ReportOfAllOrSomeZones) {
    Project project = Load(Example);
    CalculateAll(project);
    struct Case {
        std::vector<std::string> range;
        int start, finish;
    };
    const std::vector<Case> cases = {{{}, 0, 23},
                                     {{"5"}, 5, 23},
                                     {{"2", "3"}, 2, 3},
                                     {{"22", "99"}, 22, 23},
                                     {{"4", "4"}, 4, 4}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"report", Example.string()};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const Outcome result = Run(args);
        ASSERT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Out, ReportPlainText(BuildReport(project, c.start, c.finish)) + "\n");
        EXPECT_EQ(Lines(result.Out).size(), 1u + 15u * (c.finish - c.start + 1));
    }
}

TEST_F(Cli, GraphPointsInDateOrder) {
    Project project = Load(Example);
    project.Zones[3].MeasureDate = "01/01/2022"; // moves to the front
    project.Zones[5].MeasureDate.clear();        // left out
    const fs::path file = Write("graph.nfa", project);
    CalculateAll(project);
    const Outcome result = Run({"graph", file.string()});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 23u);
    const ZoneRec& moved = project.Zones[3];
    EXPECT_EQ(lines[0], "01/01/2022\t" + RealToText(3, moved.MeasuredMinNF) + "\t" +
                            RealToText(3, moved.CalcBackLoss + moved.NormNightUse) + "\t" +
                            RealToText(3, moved.NormNightUse) + "\t" + RealToText(3, moved.ESPB));
    EXPECT_EQ(lines[1].substr(0, 11), "14/01/2023\t");
    EXPECT_EQ(lines[22].substr(0, 11), "16/12/2024\t");
}

TEST_F(Cli, GraphStopsAtABadDate) {
    Project project = Load(Example);
    project.Zones[2].MeasureDate = "31/02/2023";
    const fs::path file = Write("baddate.nfa", project);
    const Outcome result = Run({"graph", file.string()});
    EXPECT_EQ(result.Status, 1);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 10), "14/01/2023");
    EXPECT_EQ(result.Err, "'31/02/2023' is not a valid date\n");
}

TEST_F(Cli, SensitivityWithAFixedSeed) {
    Project project = Load(Example);
    CalculateAll(project);
    project.CurrentZone = 7;
    ParamTable table;
    LabelParamTable(table);
    FillParamTable(table, project);
    RandomGenerator random(2024);
    SensitivityEngine engine(table, random);
    const SensitivityResult expected = engine.CalcValues(project.Zones[7].ESPB);

    const Outcome result = Run({"sensitivity", Example.string(), "--seed", "2024", "--zone", "7"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 17u + 3u + 100u);
    for (int row = 0; row < ParamRows; ++row)
        EXPECT_EQ(lines[row], table[row][0] + "\t" + table[row][1] + "\t" + table[row][2] + "\t" +
                                  table[row][3]);
    EXPECT_EQ(lines[17], "valid\t50000");
    EXPECT_EQ(lines[18], "mean\t" + *expected.Mean);
    EXPECT_EQ(lines[19], "stddev\t" + *expected.StdDev);
    for (std::size_t j = 0; j < 100; ++j)
        EXPECT_EQ(lines[20 + j],
                  RealToText(2, expected.Curve[j].X) + "\t" + RealToText(0, expected.Curve[j].Y));
    EXPECT_EQ(Run({"sensitivity", Example.string(), "--zone", "7", "--seed", "2024"}).Out,
              result.Out);
}

TEST_F(Cli, SensitivityWithoutAValidTrial) {
    Project project = Load(Example);
    project.Constants.UnitESPB = 0;
    const fs::path file = Write("nobursts.nfa", project);
    const Outcome result = Run({"sensitivity", file.string(), "--seed", "1"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[9], "Unit ESPB\t0.00\t0.00\t0.00");
    EXPECT_EQ(lines[17], "valid\t0");
    EXPECT_EQ(lines[18], "mean\t");
    EXPECT_EQ(lines[19], "stddev\t");
}

TEST_F(Cli, ResaveRoundTripsAndAFailedReadWritesNothing) {
    const fs::path out = dir_ / "copy.nfa";
    Outcome result = Run({"resave", Example.string(), out.string()});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(ReadAll(out), ReadAll(Example));

    // Cut inside the first zone's variable lines.
    const std::string bytes = ReadAll(Example);
    std::size_t cut = 0;
    for (int line = 0; line < 14; ++line)
        cut = bytes.find('\n', cut) + 1;
    const fs::path truncated = dir_ / "truncated.nfa";
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, cut);
    const fs::path target = dir_ / "target.nfa";
    result = Run({"resave", truncated.string(), target.string()});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, "'' is not a valid integer value\n");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(Run({"table", truncated.string()}).Status, 1);
}

TEST_F(Cli, FileErrorsCarryTheReadersMessage) {
    const fs::path missing = dir_ / "missing.nfa";
    std::string message;
    try {
        Load(missing);
    } catch (const Error& error) {
        message = error.what();
    }
    ASSERT_FALSE(message.empty());
    for (const char* command : {"table", "report", "graph", "sensitivity"}) {
        const Outcome result = Run({command, missing.string()});
        EXPECT_EQ(result.Status, 1) << command;
        EXPECT_EQ(result.Out, "") << command;
        EXPECT_EQ(result.Err, message + "\n") << command;
    }
    const Outcome result = Run({"resave", Example.string(), (dir_ / "no/such/dir.nfa").string()});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("no/such/dir.nfa"), std::string::npos) << result.Err;
}

TEST_F(Cli, BadUsageExitsWithTwo) {
    const std::string file = Example.string();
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
        const Outcome result = Run(args);
        std::string shown;
        for (const auto& arg : args)
            shown += arg + " ";
        EXPECT_EQ(result.Status, 2) << shown;
        EXPECT_EQ(result.Out, "") << shown;
        EXPECT_NE(result.Err.find("Usage:"), std::string::npos) << shown;
    }
}

TEST_F(Cli, HelpAndVersion) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* command : {"table", "report", "graph", "sensitivity", "resave"})
        EXPECT_NE(help.Out.find(std::string("nivlaro-cli ") + command), std::string::npos);
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    const std::string programVersion = ProgramVersionText;
    EXPECT_NE(version.Out.find(programVersion.substr(programVersion.rfind('v') + 1)),
              std::string::npos)
        << version.Out;
}
