// The league table over files and folders, its command-line forms, and the tables exported as
// CSV and workbooks, read back and held against the texts the program shows.

#include "analysis/ExportTables.h"
#include "analysis/LeagueFiles.h"
#include "cli/SummaryCommand.h"
#include "files/ProjectFile.h"
#include "files/TableExport.h"
#include "model/DateText.h"
#include "model/ZoneTable.h"

#include "CliRunner.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace nivlaro {
namespace {

namespace fs = std::filesystem;

const fs::path Example = fs::path(NIVLARO_EXAMPLES) / "riverside-zone.nfa";
const fs::path Fixtures = fs::path(NIVLARO_FIXTURES);
// Fixed for the summaries made inside the tests; the command itself uses the current year, so its
// test does too.
constexpr int Year = 2025;

using test::readAll;

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk for
// the next read. Binary mode keeps them unchanged.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives all that the command writes to standard output. A pipe that can't be opened gives an empty
// text, and the command's exit status is ignored, so a failure shows only as missing text in the
// caller's checks.
std::string piped(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    // The pipe is tested before each read, so a failed popen skips the loop.
    for (std::size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    if (pipe)
        ::pclose(pipe);
    return text;
}

// The texts of a sheet's cells in row order: inline strings as they are, numbers as stored.
std::vector<std::vector<std::string>> sheetCells(const fs::path& workbook, int sheet) {
    // Prints the sheet's XML from the workbook archive without unpacking it to disk. Sheets count
    // from 1.
    const std::string xml = piped("unzip -p '" + workbook.string() + "' xl/worksheets/sheet" +
                                  std::to_string(sheet) + ".xml");
    std::vector<std::vector<std::string>> rows;
    const std::regex row("<row [^>]*>([\\s\\S]*?)</row>");
    // The lazy attribute part tries "/>" before it passes the slash. A greedy one would take the
    // slash, match the plain ">" and swallow the next cell as the body of an empty one. [\s\S] is
    // used because a point doesn't match line breaks here.
    const std::regex cell("<c r=\"[A-Z]+[0-9]+\"[^>]*?(/>|>([\\s\\S]*?)</c>)");
    // Stored numbers are in v elements and inline strings in t elements, which may have
    // attributes.
    const std::regex value("<(?:v|t[^>]*)>([\\s\\S]*?)</(?:v|t)>");
    for (std::sregex_iterator r(xml.begin(), xml.end(), row), end; r != end; ++r) {
        const std::string body = (*r)[1].str();
        rows.emplace_back();
        for (std::sregex_iterator c(body.begin(), body.end(), cell); c != end; ++c) {
            const std::string inner = (*c)[2].str();
            std::smatch m;
            // A cell without a value still adds an empty text, so the index in the row stays the
            // index of the cell.
            rows.back().push_back(std::regex_search(inner, m, value) ? m[1].str() : "");
        }
    }
    return rows;
}

Project loaded(const fs::path& file) {
    Project project;
    // A new Project already has a zone; it is removed so that the zones compared are those of the
    // file.
    project.zones.clear();
    readProjectFile(project, file);
    // The tests compare derived figures such as equivalentBursts, so they are worked out before
    // the project is returned.
    calculateAll(project);
    return project;
}

// Gives each test its own temporary folder, removed with all its contents afterwards, so that the
// tests can't see each other's files.
class Summary : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters in place, so it needs a writable
        // string and not a path's constant text.
        std::string pattern = (fs::temp_directory_path() / "nivlaro-summary-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    using Outcome = test::CliOutcome;
    Outcome cli(const std::vector<std::string>& args) const { return test::runCli(args, dir_); }

    // Example's project under another zone name.
    fs::path project(const std::string& name, const std::string& zoneName) const {
        Project p = loaded(Example);
        p.constants.zoneName = zoneName;
        // The name may hold folders, as in "zones/sub/deeper/a.NFA", which must exist before the
        // file is written.
        fs::create_directories((dir_ / name).parent_path());
        writeProjectFile(p, dir_ / name);
        return dir_ / name;
    }

    fs::path dir_;
};

TEST_F(Summary, FolderListsEveryFileAndBadOnesNeverStopTheRest) {
    const fs::path folder = dir_ / "zones";
    project("zones/b.nfa", "Beta");
    project("zones/sub/deeper/a.NFA", "Alpha");
    writeAll(folder / "b.nfa.json", "{}"); // an extension file belongs to its project
    writeAll(folder / "notes.txt", "not a project");
    writeAll(folder / ".hidden.nfa", "");
    fs::copy_file(Fixtures / "bad_integer.nfa", folder / "damaged.nfa");
    // The link's target doesn't exist, so opening it fails for every user; removed permissions
    // would not stop root.
    fs::create_symlink(folder / "gone.nfa", folder / "unreadable.nfa");
    // This link leads back to the top folder. Following it would list the same projects again
    // under longer paths.
    fs::create_directory_symlink(folder, folder / "sub" / "loop"); // never followed

    const auto sources = leagueSources({folder});
    std::vector<std::string> names;
    names.reserve(sources.size());
    for (const LeagueSource& source : sources)
        names.push_back(fs::relative(source.path, folder).string() + "|" + source.message);
    // Files come in path order, from subfolders too and with either case of the extension. The
    // hidden file and the extension file are left out, while the text file is listed with its
    // reason. The damaged and the unreadable file have no message yet, since their contents fail
    // only when they are summarised.
    EXPECT_EQ(names, (std::vector<std::string>{"b.nfa|", "damaged.nfa|",
                                               std::string("notes.txt|") + NotAProjectFileText,
                                               "sub/deeper/a.NFA|", "unreadable.nfa|"}));

    std::vector<std::string> outcomes;
    for (const LeagueSource& source : sources) {
        const LeagueEntry entry = summariseFile(source, source.path.filename().string(), Year);
        // The zone's name stands for success and the message for failure, so one list shows that
        // each source gave its own outcome.
        outcomes.push_back(entry.summary ? entry.summary->zoneName : entryMessage(entry));
    }
    EXPECT_EQ(outcomes[0], "Beta");
    EXPECT_EQ(outcomes[1], "'12.5' is not a valid integer value (line 17)");
    EXPECT_EQ(outcomes[2], NotAProjectFileText);
    EXPECT_EQ(outcomes[3], "Alpha");
    // rfind with position 0 tests for a prefix: the system's own reason that follows the path is
    // left open.
    EXPECT_EQ(outcomes[4].rfind("Cannot open file \"" + (folder / "unreadable.nfa").string(), 0),
              0u)
        << outcomes[4];
}

TEST_F(Summary, CommandPrintsOneLinePerProjectInOrderAndTheFailuresOnStandardError) {
    // The comma and the quotes in this name make the CSV form quote the field.
    const fs::path first = project("first.nfa", "Zone, \"North\"");
    const fs::path second = project("second.nfa", "South");
    const fs::path bad = Fixtures / "bad_integer.nfa";
    const fs::path missing = dir_ / "missing.nfa";

    for (const SummaryFormat format : {SummaryFormat::TabSeparated, SummaryFormat::Csv}) {
        const bool csv = format == SummaryFormat::Csv;
        // The two failing files stand between the good ones, and second comes before first, so the
        // output shows both that the run goes on after a failure and that the order given is kept.
        std::vector<std::string> args = {"summary", second.string(), bad.string(), missing.string(),
                                         first.string()};
        if (csv)
            args.push_back("--csv");
        const Outcome result = cli(args);
        const std::string end = csv ? "\r\n" : "\n";
        std::string expected = summaryHeader(format) + end;
        // The expected lines come from the same functions called directly, with the file named as
        // on the command line.
        for (const fs::path& file : {second, first})
            expected +=
                summaryLine(summariseProject(loaded(file), file.string(), nullptr, currentYear()),
                            format) +
                end;
        EXPECT_EQ(result.out, expected);
        // An error inside a file gives its line after the path, here 17; a file that can't be
        // opened has no line to give.
        EXPECT_EQ(result.err, "nivlaro-cli: " + bad.string() +
                                  ":17: '12.5' is not a valid integer value\n"
                                  "nivlaro-cli: " +
                                  missing.string() + ": Cannot open file \"" + missing.string() +
                                  "\". No such file or directory\n");
        // One failed file is enough for status 1, even though the other projects were printed.
        EXPECT_EQ(result.status, 1);
    }
    const Outcome csv = cli({"summary", first.string(), "--csv"});
    EXPECT_EQ(csv.status, 0);
    // Searching from the line end shows that the zone is the row's first field. A quote inside a
    // quoted field is doubled.
    EXPECT_NE(csv.out.find("\r\n\"Zone, \"\"North\"\"\","), std::string::npos) << csv.out;
    // Status 2 stands for wrong usage, here no file at all, as opposed to 1 for a file that
    // failed.
    EXPECT_EQ(cli({"summary"}).status, 2);
}

TEST_F(Summary, ZoneTableExportsHoldTheShownTable) {
    const Project shown = loaded(Example);
    const Outcome text = cli({"table", Example.string()});
    ASSERT_EQ(text.status, 0);
    // The printed table is split into cells and becomes the reference for both exports.
    std::vector<std::vector<std::string>> tableText;
    std::istringstream lines(text.out);
    for (std::string line; std::getline(lines, line);) {
        tableText.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            tableText.back().push_back(cell);
    }
    // The printed table has no header line, so these are all zone rows; the workbook below has 25
    // with its header.
    ASSERT_EQ(tableText.size(), 24u);

    const Outcome csv = cli({"table", Example.string(), "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::string expected =
        "Reference,Date,AZNP (m),Measured Min. Night Flow (m\u00b3/hr),Background Losses "
        "(m\u00b3/hr),Normal Night Use (m\u00b3/hr),Expected Min. Night Flow (m\u00b3/hr),Excess "
        "Night Flow (m\u00b3/hr),Equivalent Service Pipe Bursts,Daily Leakage (m\u00b3/day),"
        "Leakage (l/conn/day),ILI\r\n";
    for (const auto& row : tableText) {
        // The cells are joined without quotes, which holds only as long as no cell in the example
        // has a comma, a quote or a line break.
        for (std::size_t i = 0; i < row.size(); ++i)
            expected += (i ? "," : "") + row[i];
        expected += "\r\n";
    }
    EXPECT_EQ(csv.out, expected);

    const fs::path workbook = dir_ / "table.xlsx";
    const Outcome xlsx = cli({"table", Example.string(), "--xlsx", workbook.string()});
    ASSERT_EQ(xlsx.status, 0) << xlsx.err;
    const auto cells = sheetCells(workbook, 1);
    ASSERT_EQ(cells.size(), 25u);
    EXPECT_EQ(cells[0][3], "Measured Min. Night Flow (m\u00b3/hr)");
    for (std::size_t row = 0; row < tableText.size(); ++row)
        for (std::size_t column = 0; column < tableText[row].size(); ++column) {
            const std::string& want = tableText[row][column];
            const std::string& got = cells[row + 1][column];
            // References are compared as text. The figures are compared by value, since a stored
            // number needn't keep the shown zeros: 1.50 and 1.5 are equal.
            if (column == 0)
                EXPECT_EQ(got, want);
            else if (column == 1) // the date, as the sheet counts days
                EXPECT_EQ(std::stod(got), textToDate(want, 2000)) << row;
            else // the stored value of the shown text
                EXPECT_EQ(std::stod(got), std::stod(want)) << row << "," << column;
        }

    // A target that can't be written: the message, and the old file as it was.
    const fs::path readOnly = dir_ / "locked";
    fs::create_directory(readOnly);
    writeAll(readOnly / "old.xlsx", "old");
    // Only the folder is locked; the old file keeps its own permissions. The refusal therefore
    // rests on the save needing to create a file in that folder rather than writing over the old
    // one.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome refused =
        cli({"table", Example.string(), "--xlsx", (readOnly / "old.xlsx").string()});
    // Put back before the checks, as TearDown can't delete from a locked folder.
    fs::permissions(readOnly, fs::perms::owner_all);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("Cannot "), std::string::npos) << refused.err;
        EXPECT_EQ(readAll(readOnly / "old.xlsx"), "old");
    }
    // A target that is itself a folder fails for root as well, so this check needs no condition.
    const Outcome intoFolder = cli({"table", Example.string(), "--xlsx", readOnly.string()});
    EXPECT_EQ(intoFolder.status, 1);
    EXPECT_NE(intoFolder.err.find("Cannot "), std::string::npos) << intoFolder.err;
    // An option without its file name is wrong usage, not a failed write.
    EXPECT_EQ(cli({"table", Example.string(), "--xlsx"}).status, 2);
}

TEST(ExportTables, ShownTextsBecomeNumbersWithTheirDecimals) {
    struct Case {
        const char* text;
        bool isNumber;
        // Counts digits after the point in the mantissa only: "1.8E+0308" has 1. A text that isn't
        // a number has 0.
        int decimals;
    } const cases[] = {{"1.00", true, 2}, {"-0.5", true, 1},      {"+0.25", true, 2},
                       {"12", true, 0},   {"1.8E+0308", true, 1}, {"", false, 0},
                       {"Nan", false, 0}, {"1.2.3", false, 0},    {"05/03/2016", false, 0},
                       {".", false, 0},   {"1E", false, 0},       {"ALARM", false, 0}};
    for (const Case& c : cases) {
        const ExportCell cell = shownCell(c.text);
        EXPECT_EQ(cell.isNumber, c.isNumber) << c.text;
        EXPECT_EQ(cell.decimals, c.decimals) << c.text;
        EXPECT_EQ(cell.text, c.text);
    }
}

TEST(ExportTables, ReportAndLeagueTableAsSheets) {
    const Project project = loaded(Example);
    // Both ends of the zone range are included, so 0 and 1 give two rows.
    const ExportTable report = reportExport(buildReport(project, 0, 1));
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.header.front(), "Zone");
    EXPECT_EQ(report.header[1], "Reference Number");
    // The column is looked up by its heading, so adding a column to the report doesn't break the
    // test.
    const auto bursts =
        std::find(report.header.begin(), report.header.end(), "Estimated Service Pipe Bursts");
    // Must hold before the iterator is turned into an index, or the reads below would go past the
    // row.
    ASSERT_NE(bursts, report.header.end());
    const auto burstColumn = static_cast<std::size_t>(bursts - report.header.begin());
    ASSERT_EQ(report.rows[1].size(), report.header.size());
    EXPECT_EQ(report.rows[1][0].text, "Riverside North");
    EXPECT_EQ(report.rows[1][1].text, project.zones[1].reference);
    EXPECT_FALSE(report.rows[1][2].isNumber); // the date stays a text
    EXPECT_EQ(report.rows[1][burstColumn].text, realToText(1, project.zones[1].equivalentBursts));
    EXPECT_TRUE(report.rows[1][burstColumn].isNumber);

    LeagueEntry good{Example, summariseProject(project, "a.nfa", nullptr, Year), {}, 0, {}, false};
    // An entry without a summary has only its message, and must still take up a full row.
    const LeagueEntry bad{"b.nfa", std::nullopt, "broken", 0, {}, false};
    // The second argument gives the names to show, one for each entry in the same order: the
    // failed row has "sub/b.nfa", not the entry's own "b.nfa".
    const ExportTable league = leagueTableExport({good, bad}, {"a.nfa", "sub/b.nfa"});
    // The rows as the table shows them: the file that failed too, with its message last.
    ASSERT_EQ(league.rows.size(), 2u);
    EXPECT_EQ(league.header.back(), "Message");
    ASSERT_EQ(league.rows[1].size(), league.header.size());
    EXPECT_EQ(league.rows[1][1].text, "sub/b.nfa");
    EXPECT_EQ(league.rows[1].back().text, entryMessage(bad));
    EXPECT_EQ(league.rows[0].back().text, "");
    const auto fields = summaryFields(*good.summary);
    // Negative decimals mark a column that never holds numbers. In the others the last character
    // decides: "12.5" ends in a digit, a sum followed by its currency doesn't. The cast is needed
    // because isdigit is undefined for the negative values that bytes of non-ASCII text can have.
    for (std::size_t i = 0; i < SummaryColumns; ++i) {
        EXPECT_EQ(league.rows[0][i].text, fields[i]);
        // A sum with its currency or a reason in place of a figure stays text.
        const bool plainNumber = SummaryDecimals[i] >= 0 && !fields[i].empty() &&
                                 std::isdigit(static_cast<unsigned char>(fields[i].back()));
        EXPECT_EQ(league.rows[0][i].isNumber, plainNumber) << fields[i];
        EXPECT_EQ(league.rows[0][i].isDate, i == LatestDateColumn) << fields[i];
    }
}

TEST(ExportTables, SensitivityResultsAsOneSheet) {
    Project project = loaded(Example);
    project.currentZone = 0;
    ParamTable grid;
    labelParamTable(grid);
    fillParamTable(grid, project);
    // The first result is given as its shown text, the second is absent, and the two pairs are
    // points of a curve.
    const ExportTable table =
        sensitivityExport(grid, std::string("4.1"), std::nullopt, {{0.5, 100}, {1.25, 37.4}});
    EXPECT_EQ(table.header, std::vector<std::string>(grid[0].begin(), grid[0].end()));
    // Sixteen parameter rows, five rows of results with their blank separators, then one row for
    // each point.
    ASSERT_EQ(table.rows.size(), 16u + 5u + 2u);
    // The grid's row 0 has become the header, so the export's row 0 is the grid's row 1.
    EXPECT_EQ(table.rows[0][0].text, grid[1][0]);
    EXPECT_EQ(table.rows[0][1].text, grid[1][1]);
    EXPECT_TRUE(table.rows[0][1].isNumber);
    EXPECT_TRUE(table.rows[16].empty());
    EXPECT_EQ(table.rows[17][1].text, "4.1");
    EXPECT_TRUE(table.rows[17][1].isNumber);
    EXPECT_EQ(table.rows[18][1].text, ""); // no trial was valid: nothing shown
    EXPECT_FALSE(table.rows[18][1].isNumber);
    EXPECT_EQ(table.rows.back()[0].text, "1.25");
    // The second value is shown without decimals, so 37.4 becomes "37", while 1.25 above keeps
    // both of its decimals.
    EXPECT_EQ(table.rows.back()[1].text, "37");
}

} // namespace
} // namespace nivlaro
