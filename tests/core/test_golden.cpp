// nivlaro-cli's outputs on every fixture and example, byte for byte against the stored copies
// in tests/golden. A change that alters an output on purpose regenerates them with
// scripts/update-golden.sh in the same commit.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Going up two levels relies on NIVLARO_FIXTURES being <root>/tests/fixtures with no trailing
// slash; a trailing slash would use up one parent_path() step and leave this at <root>/tests.
const fs::path SourceRoot = fs::path(NIVLARO_FIXTURES).parent_path().parent_path();
const fs::path GoldenFolder = SourceRoot / "tests" / "golden";

using nivlaro::test::quote;
using nivlaro::test::readAll;

// Every occurrence of from in text replaced by to.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains from is
    // not replaced again. The loop ends only if from is not empty, since an empty string is found
    // at every position; callers pass a path ending in "/".
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Subfolders are not searched, and directory_iterator gives no fixed order. That is harmless here
// because stored copies are looked up by file stem, but a fixture and an example with the same
// stem would share the same copies.
std::vector<fs::path> inputs() {
    std::vector<fs::path> paths;
    for (const fs::path& folder : {fs::path(NIVLARO_FIXTURES), fs::path(NIVLARO_EXAMPLES)})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".nfa")
                paths.push_back(entry.path());
    return paths;
}

// An empty folder of this process's own under the temporary folder.
fs::path freshScratch(const std::string& name) {
    // The process id keeps test processes running at the same time out of each other's files. Ids
    // get reused, so remove_all clears whatever an earlier run may have left under the same name.
    fs::path scratch = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    return scratch;
}

TEST(Golden, CliOutputsOfEveryFixtureAndExampleMatchTheStoredCopies) {
    const fs::path scratch = freshScratch("nivlaro-golden-");
    const fs::path out = scratch / "stdout", err = scratch / "stderr",
                   resaved = scratch / "resaved.nfa";
    const std::vector<fs::path> files = inputs();
    // Without this, a wrong folder or extension would leave the loop with nothing to compare and
    // the test would pass.
    ASSERT_FALSE(files.empty());
    for (const fs::path& input : files) {
        for (const std::string command : {"table", "report", "graph", "indicators", "sensitivity",
                                          "resave", "summary", "alarms"}) {
            std::vector<std::string> args{command, input.string()};
            // The seed is fixed on the command line, and the stored copies hold only for this
            // value.
            if (command == "sensitivity")
                args.insert(args.end(), {"--seed", "12345"});
            if (command == "resave")
                args.push_back(resaved.string());
            // Removed before each command so that a resave that writes nothing cannot pick up the
            // file saved for the previous input.
            fs::remove(resaved);
            std::string line = quote(NIVLARO_CLI);
            for (const std::string& arg : args)
                line.append(" ").append(quote(arg));
            line.append(" >").append(quote(out.string()));
            line.append(" 2>").append(quote(err.string()));
            const int status = std::system(line.c_str());
            std::string output = readAll(out);
            // The saved file is appended to stdout, so one .out copy covers both what resave
            // prints and what it writes.
            if (command == "resave" && fs::exists(resaved))
                output += readAll(resaved);
            if (command == "summary") // its File column is the path as given
                output = replaceAll(output, SourceRoot.string() + "/", "");
            std::string errors = readAll(err);
            // Messages may name files by absolute path, which differs between machines. Cutting
            // the prefix turns <root>/tests/fixtures/two_zones.nfa into
            // tests/fixtures/two_zones.nfa.
            errors = replaceAll(errors, SourceRoot.string() + "/", "");
            errors = replaceAll(errors, scratch.string() + "/", "");
            // two_zones.nfa under table gives two_zones.table, compared with two_zones.table.out
            // and two_zones.table.err.
            const std::string stem = input.stem().string() + "." + command;
            SCOPED_TRACE(stem);
            EXPECT_EQ(output, readAll(GoldenFolder / (stem + ".out")));
            std::string outcome = "exit ";
            // std::system returns a wait status, not the exit code, so it has to be unpacked; -1
            // stands for a shell that did not exit normally. A successful run with nothing on
            // stderr gives "exit 0" and a newline.
            outcome += std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            outcome += '\n';
            outcome += errors;
            EXPECT_EQ(outcome, readAll(GoldenFolder / (stem + ".err")));
        }
    }
    fs::remove_all(scratch);
}

TEST(Golden, CliNightsAndImportOfAZoneOfTwoInletsAndOneOutletMatchTheStoredCopies) {
    const fs::path scratch = freshScratch("nivlaro-golden-zone-");
    const fs::path out = scratch / "stdout", err = scratch / "stderr",
                   imported = scratch / "imported.nfa";
    const std::string zone = " north.csv --inlet east.csv --outlet outlet.csv:Outlet:m3/h";
    for (const std::string command : {"nights", "import"}) {
        // Running from the logger folder lets the CSV files be given by bare name, so no checkout
        // path enters the command's log arguments. The project path below climbs three levels from
        // there to the source root.
        std::string line = "cd " + quote(std::string(NIVLARO_FIXTURES) + "/logger") + " && " +
                           quote(NIVLARO_CLI) + " " + command;
        if (command == "import")
            line += " ../../../examples/riverside-zone.nfa";
        line += zone;
        if (command == "import")
            line += " --out " + quote(imported.string());
        line.append(" >").append(quote(out.string()));
        line.append(" 2>").append(quote(err.string()));
        const int status = std::system(line.c_str());
        std::string output = readAll(out);
        // Only import is given --out, so nights finds neither file. For import, the project comes
        // first and then its .json companion, an order the stored .out copy depends on.
        for (const fs::path& written : {imported, fs::path(imported.string() + ".json")})
            if (fs::exists(written))
                output += readAll(written);
        std::string errors = replaceAll(readAll(err), scratch.string() + "/", "");
        const std::string stem = "two_inlets_one_outlet." + command;
        SCOPED_TRACE(stem);
        EXPECT_EQ(output, readAll(GoldenFolder / (stem + ".out")));
        EXPECT_EQ("exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n" +
                      errors,
                  readAll(GoldenFolder / (stem + ".err")));
    }
    fs::remove_all(scratch);
}

// Every water balance fixture through balance, alone and with --zones over two fixture
// projects, run from the source root as scripts/update-golden.sh runs it.
TEST(Golden, BalanceOfEveryWaterBalanceFixtureMatchesTheStoredCopies) {
    const fs::path scratch = freshScratch("nivlaro-golden-balance-");
    const fs::path out = scratch / "stdout", err = scratch / "stderr";
    int fixtures = 0;
    for (const auto& entry : fs::directory_iterator(NIVLARO_FIXTURES)) {
        if (entry.path().extension() != ".nwb")
            continue;
        ++fixtures;
        const std::string name = entry.path().stem().string();
        for (const std::string run : {"balance", "balance-zones"}) {
            // With the source root as working directory, fixture paths are relative, and stdout is
            // compared without cutting any prefix.
            std::string line = "cd ";
            line.append(quote(SourceRoot.string())).append(" && ").append(quote(NIVLARO_CLI));
            line.append(" balance ").append(quote("tests/fixtures/" + name + ".nwb"));
            if (run == "balance-zones")
                line += " --zones tests/fixtures/two_zones.nfa tests/fixtures/with_profile.nfa";
            line.append(" >").append(quote(out.string()));
            line.append(" 2>").append(quote(err.string()));
            const int status = std::system(line.c_str());
            std::string stem = name;
            stem.append(".").append(run);
            SCOPED_TRACE(stem);
            EXPECT_EQ(readAll(out), readAll(GoldenFolder / (stem + ".out")));
            std::string outcome = "exit ";
            outcome += std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            outcome += '\n';
            outcome += replaceAll(readAll(err), SourceRoot.string() + "/", "");
            EXPECT_EQ(outcome, readAll(GoldenFolder / (stem + ".err")));
        }
    }
    // An exact count catches a missing fixture as well as an empty folder; adding a .nwb fixture
    // means raising it and storing copies for both runs.
    EXPECT_EQ(fixtures, 2);
    fs::remove_all(scratch);
}

} // namespace
