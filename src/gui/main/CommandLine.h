#pragma once
// The desktop program's command line: a project file to open, --help and --version, and the
// toolkit's own options (-platform, -style, ...), which pass through to it.

#include <QString>
#include <QStringList>

namespace nivlaro {

inline constexpr const char* ProgramVersion = "4.6";
inline constexpr int UsageExitCode = 2;

struct StartOptions {
    enum class Outcome { Start, PrintHelp, PrintVersion, UsageError };
    Outcome outcome = Outcome::Start;
    QString projectFile; // as given; empty: reopen the last project
    QString text;        // the help or version text (standard output) or the error (standard error)
};

// arguments as main receives them, the program's name first.
StartOptions parseCommandLine(const QStringList& arguments);

} // namespace nivlaro
