// The desktop program's command line: what starts the program, what prints and exits.

#include "gui/main/CommandLine.h"

#include <QProcess>
#include <QtTest>

using nivlaro::StartOptions;
using Outcome = nivlaro::StartOptions::Outcome;

// Lets a QVariant hold the enum, which a test data column needs. It has to stand outside any
// namespace and before the first use in addColumn().
Q_DECLARE_METATYPE(Outcome)

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before parse() because of the _data ending and then runs parse() once for
    // each row. The names and types of the columns have to match those fetched there.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text"); // a part of the printed text
        QTest::newRow("nothing") << QStringList() << Outcome::Start << ""
                                 << "";
        QTest::newRow("a file") << QStringList({"zone.nfa"}) << Outcome::Start << "zone.nfa"
                                << "";
        // After "--" an argument is a file name even when it looks like an option, so this starts
        // the program and does not print the version.
        QTest::newRow("after --") << QStringList({"--", "--version"}) << Outcome::Start
                                  << "--version"
                                  << "";
        // "-platform" takes the next argument as its value, "-style=fusion" carries its own and
        // "-reverse" has none, which leaves a.nfa as the one project file.
        QTest::newRow("toolkit options pass")
            << QStringList({"-platform", "offscreen", "-style=fusion", "-reverse", "a.nfa"})
            << Outcome::Start << "a.nfa"
            << "";
        QTest::newRow("--help") << QStringList({"--help"}) << Outcome::PrintHelp << ""
                                << "Usage: nivlaro";
        // Help is printed even when a file comes first, and that file is then dropped from the
        // result.
        QTest::newRow("-h with a file") << QStringList({"a.nfa", "-h"}) << Outcome::PrintHelp << ""
                                        << "--version";
        QTest::newRow("--version") << QStringList({"--version"}) << Outcome::PrintVersion << ""
                                   << "nivlaro 4.6 (Nivlaro, v4.6)\n";
        QTest::newRow("-v") << QStringList({"-v"}) << Outcome::PrintVersion << ""
                            << "4.6";
        QTest::newRow("unknown long") << QStringList({"--verison"}) << Outcome::UsageError << ""
                                      << "nivlaro: unknown option '--verison'\n";
        // One unknown option refuses the whole line: the valid file beside it is not passed on.
        QTest::newRow("unknown short") << QStringList({"-x", "a.nfa"}) << Outcome::UsageError << ""
                                       << "unknown option '-x'";
        QTest::newRow("missing value") << QStringList({"-platform"}) << Outcome::UsageError << ""
                                       << "-platform";
        // A second file is an error rather than ignored, and neither name reaches projectFile.
        QTest::newRow("two files") << QStringList({"a.nfa", "b.nfa"}) << Outcome::UsageError << ""
                                   << "only one project file";
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Outcome, outcome);
        QFETCH(QString, file);
        QFETCH(QString, text);
        // The parser expects the program's name as the first argument, as in argv.
        const StartOptions options = nivlaro::parseCommandLine(QStringList{"nivlaro"} + arguments);
        QCOMPARE(options.outcome, outcome);
        QCOMPARE(options.projectFile, file);
        // An empty text is contained in every string, so the rows that start the program check
        // nothing here.
        QVERIFY2(options.text.contains(text), qPrintable(options.text));
        if (outcome == Outcome::UsageError)
            QVERIFY(options.text.contains("nivlaro --help"));
    }

    // The program itself prints and exits, without a display and without recording anything.
    void programPrintsAndExits() {
        const QString program = QCoreApplication::applicationDirPath() + "/nivlaro";
        if (!QFileInfo(program).isExecutable())
            QSKIP("the desktop program is not built beside the tests");
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display and a platform plugin that needs one, creating a window application
        // would fail. A correct exit therefore shows that these options are dealt with before
        // that.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb"); // would fail to start a window
        // Settings would be written below this empty folder, which the last check of the test
        // looks into.
        environment.insert("XDG_CONFIG_HOME", home.path());
        const struct {
            QStringList arguments;
            int exitCode;
            const char* out;
            const char* err;
        } runs[] = {
            {{"--version"}, 0, "nivlaro 4.6", ""},
            {{"--help"}, 0, "Usage: nivlaro", ""},
            {{"--bogus"}, nivlaro::UsageExitCode, "", "unknown option '--bogus'"},
        };
        for (const auto& run : runs) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(program, run.arguments);
            // False when the program could not be started as well as when it takes longer than 20
            // seconds.
            QVERIFY(process.waitForFinished(20000));
            // The exit code means something only after a normal exit, so a crash is ruled out
            // first.
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), run.exitCode);
            // Help and version go to standard output and the usage error to standard error. Where
            // the expected text is empty, the stream is not checked.
            QVERIFY(QString::fromLocal8Bit(process.readAllStandardOutput()).contains(run.out));
            QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(run.err));
        }
        QVERIFY(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
};

// Runs on a QCoreApplication, so these tests need no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
