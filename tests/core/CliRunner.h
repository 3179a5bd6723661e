#pragma once
// Running the built command-line tool as a user's shell would, for the tests of its output.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nivlaro::test {

struct CliOutcome {
    int status;
    std::string out;
    std::string err;
};

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The argument as one word of a POSIX shell, whatever it holds.
inline std::string quote(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the tool with args; its output and errors pass through files in folder. Standard input
// reads input, or nothing when none is given.
inline CliOutcome runCli(const std::vector<std::string>& args, const std::filesystem::path& folder,
                         const std::filesystem::path& input = {}) {
    std::string command = quote(NIVLARO_CLI);
    for (const std::string& arg : args)
        command.append(" ").append(quote(arg));
    const std::filesystem::path out = folder / "stdout", err = folder / "stderr";
    command += " >" + quote(out.string()) + " 2>" + quote(err.string());
    command.append(" <").append(input.empty() ? "/dev/null" : quote(input.string()));
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
}

} // namespace nivlaro::test
