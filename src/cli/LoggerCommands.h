#pragma once
// The tool's logger commands: `nights` lists every night's minimum of a logger export, `import`
// appends the complete nights to a project as new rows.

#include <string>
#include <vector>

namespace nivlaro {

// Bad usage of a logger command; the tool reports it with its usage text.
struct LoggerUsageError {
    std::string message;
};

// args[0] is the command's name. Return the exit status; errors are raised.
int nightsCommand(const std::vector<std::string>& args);
int importCommand(const std::vector<std::string>& args);

} // namespace nivlaro
