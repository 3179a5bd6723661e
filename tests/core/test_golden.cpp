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

const fs::path SourceRoot = fs::path(NIVLARO_FIXTURES).parent_path().parent_path();
const fs::path GoldenFolder = SourceRoot / "tests" / "golden";

using nivlaro::test::quote;
using nivlaro::test::readAll;

// Every occurrence of from in text replaced by to.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<fs::path> inputs() {
    std::vector<fs::path> paths;
    for (const fs::path& folder : {fs::path(NIVLARO_FIXTURES), fs::path(NIVLARO_EXAMPLES)})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".nfa")
                paths.push_back(entry.path());
    return paths;
}

TEST(Golden, CliOutputsOfEveryFixtureAndExampleMatchTheStoredCopies) {
    const fs::path scratch =
        fs::temp_directory_path() / ("nivlaro-golden-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path out = scratch / "stdout", err = scratch / "stderr",
                   resaved = scratch / "resaved.nfa";
    const std::vector<fs::path> files = inputs();
    ASSERT_FALSE(files.empty());
    for (const fs::path& input : files) {
        for (const std::string command :
             {"table", "report", "graph", "indicators", "sensitivity", "resave", "summary",
              "alarms"}) {
            std::vector<std::string> args{command, input.string()};
            if (command == "sensitivity")
                args.insert(args.end(), {"--seed", "12345"});
            if (command == "resave")
                args.push_back(resaved.string());
            fs::remove(resaved);
            std::string line = quote(NIVLARO_CLI);
            for (const std::string& arg : args)
                line.append(" ").append(quote(arg));
            line.append(" >").append(quote(out.string()));
            line.append(" 2>").append(quote(err.string()));
            const int status = std::system(line.c_str());
            std::string output = readAll(out);
            if (command == "resave" && fs::exists(resaved))
                output += readAll(resaved);
            if (command == "summary") // its File column is the path as given
                output = replaceAll(output, SourceRoot.string() + "/", "");
            std::string errors = readAll(err);
            errors = replaceAll(errors, SourceRoot.string() + "/", "");
            errors = replaceAll(errors, scratch.string() + "/", "");
            const std::string stem = input.stem().string() + "." + command;
            SCOPED_TRACE(stem);
            EXPECT_EQ(output, readAll(GoldenFolder / (stem + ".out")));
            std::string outcome = "exit ";
            outcome += std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            outcome += '\n';
            outcome += errors;
            EXPECT_EQ(outcome, readAll(GoldenFolder / (stem + ".err")));
        }
    }
    fs::remove_all(scratch);
}

} // namespace
