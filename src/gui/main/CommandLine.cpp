/*
 * Turns the program's arguments into a StartOptions value without printing or exiting; the outcome
 * and its text tell the caller what to do. The toolkit's options are registered so that they
 * parse, but their values are not used here. Errors are settled first, then help, then version,
 * and last the project file.
 */
#include "gui/main/CommandLine.h"

#include "model/ZoneTable.h"

#include <QCommandLineParser>

namespace nivlaro {

namespace {
const QString HelpText = QStringLiteral(
    "Usage: nivlaro [OPTION]... [FILE]\n"
    "Minimum night flow and leakage of water-supply zones.\n"
    "Opens the project FILE (.nfa), or else the project used last.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "The toolkit's own options (such as -platform NAME, -style NAME, -reverse) are\n"
    "accepted too. The exit status is 2 for a command line that can't be understood.\n");

// The toolkit reads these itself once the application starts; here they only have to be known.
const char* const ToolkitOptionsWithValue[] = {"platform",        "platformpluginpath",
                                               "platformtheme",   "plugin",
                                               "qwindowgeometry", "geometry",
                                               "qwindowtitle",    "title",
                                               "qwindowicon",     "icon",
                                               "display",         "name",
                                               "session",         "style",
                                               "stylesheet",      "qmljsdebugger"};
// These take no value, so an argument after one of them still counts as the project file.
const char* const ToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

// Every usage error goes through here, so each gets the same prefix and the same closing hint.
StartOptions usageError(const QString& message) {
    return {StartOptions::Outcome::UsageError,
            {},
            QStringLiteral("nivlaro: ") + message +
                QStringLiteral("\nTry 'nivlaro --help' for more information.\n")};
}
} // namespace

StartOptions parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-platform" is one option, as the toolkit reads it, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Declaring that a value follows makes the parser consume it: in "-style NAME zone.nfa" just
    // zone.nfa is left as a file. Without it, NAME would count as a second file and be refused.
    for (const char* name : ToolkitOptionsWithValue)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), {}, QStringLiteral("value")));
    for (const char* name : ToolkitFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // parse, unlike process, reports a failure through its result and doesn't end the program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // Named as it was typed, with its dashes.
            const QString& name = unknown.constFirst();
            // Used if the search below finds no argument that matches the name.
            QString typed = QStringLiteral("--") + name;
            for (const QString& argument : arguments) {
                // Cuts off a value and then one or two dashes to compare with the parser's bare
                // name. For "-foo=1" bare is "-foo", which matches "foo", and the message shows
                // "-foo" with its single dash.
                QString bare = argument.section(QLatin1Char('='), 0, 0);
                if (bare.startsWith(QLatin1Char('-')) &&
                    bare.mid(bare.startsWith(QStringLiteral("--")) ? 2 : 1) == name) {
                    typed = bare;
                    break;
                }
            }
            return usageError(QStringLiteral("unknown option '") + typed + QLatin1Char('\''));
        }
        // The options were all known but misused, for example one that lacks its value.
        return usageError(parser.errorText());
    }
    // Help wins over version when both are given, and either wins over too many files, which are
    // counted later.
    if (parser.isSet(help))
        return {StartOptions::Outcome::PrintHelp, {}, HelpText};
    if (parser.isSet(version))
        return {
            StartOptions::Outcome::PrintVersion,
            {},
            QStringLiteral("nivlaro %1 (%2)\n")
                .arg(QString::fromLatin1(ProgramVersion), QString::fromUtf8(ProgramVersionText))};
    // The program's name is not among these; the parser skips the first argument.
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(QStringLiteral("only one project file can be opened, not ") +
                          QString::number(files.size()));
    // The outcome is Start by default, and projectFile stays empty when no file was named.
    StartOptions options;
    if (!files.isEmpty())
        options.projectFile = files.constFirst();
    return options;
}

} // namespace nivlaro
