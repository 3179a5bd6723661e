// The settings file: where it lies, what it holds, and where it goes when it can't be written.

#include "gui/common/Settings.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using nivlaro::Settings;

class TestSettings : public QObject {
    Q_OBJECT

    QString makeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
        QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

private Q_SLOTS:
    // Where the file lies is the engine's rule, tested with the engine
    // (settingsFilePath.FollowsTheExecutableName holds every case once).

    void writeThenRead() {
        QTemporaryDir dir;
        // Other sections and keys of the file stay as they are.
        const QString ini = makeFile(dir, "nivlaro.ini", "[Other]\nKey=kept\n");
        Settings settings(ini);
        QCOMPARE(settings.readLastFile(), QString());
        settings.writeLastFile("/home/eng/North, zone 7/år.nfa");
        QCOMPARE(settings.readLastFile(), QString("/home/eng/North, zone 7/år.nfa"));
        QSettings raw(ini, QSettings::IniFormat);
        QCOMPARE(raw.value("Other/Key").toString(), QString("kept"));
        QCOMPARE(raw.value("Data/File").toString(), QString("/home/eng/North, zone 7/år.nfa"));
    }

    void readCases_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no section") << QByteArray("[Other]\nFile=x\n") << QString();
        QTest::newRow("no key") << QByteArray("[Data]\nOther=x\n") << QString();
        QTest::newRow("empty") << QByteArray("[Data]\nFile=\n") << QString();
        QTest::newRow("plain") << QByteArray("[Data]\nFile=/p/a.nfa\n") << QString("/p/a.nfa");
        // A hand-edited value with an unquoted comma is still one path.
        QTest::newRow("comma") << QByteArray("[Data]\nFile=/p/a,b.nfa\n") << QString("/p/a,b.nfa");
        QTest::newRow("long") << "[Data]\nFile=" + QByteArray(3000, 'x') + "\n"
                              << QString(2047, 'x');
        QTest::newRow("exactly 2047") << "[Data]\nFile=" + QByteArray(2047, 'y') + "\n"
                                      << QString(2047, 'y');
    }
    void readCases() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QCOMPARE(Settings(makeFile(dir, "n.ini", text)).readLastFile(), expected);
    }

    void missingFileReadsEmpty() {
        QTemporaryDir dir;
        QCOMPARE(Settings(dir.filePath("none.ini")).readLastFile(), QString());
    }

    void unwritableRaises() {
        QTemporaryDir dir;
        // A folder that can't exist: its parent is a file (holds for root too).
        const QString blocker = makeFile(dir, "blocker", "x");
        const QString ini = blocker + "/nivlaro.ini";
        Settings settings(ini, blocker + "/config/nivlaro.ini");
        try {
            settings.writeLastFile("/p/a.nfa");
            QFAIL("no error");
        } catch (const nivlaro::FileError& e) {
            QCOMPARE(QString(e.what()), "Unable to write to " + ini);
        }
    }

    void fallbackTakesTheSettings() {
        QTemporaryDir dir;
        const QString blocker = makeFile(dir, "blocker", "x");
        const QString ini = blocker + "/nivlaro.ini";
        const QString fallback = Settings::fallbackFor(ini, dir.filePath("config/nivlaro"));
        QCOMPARE(fallback, dir.filePath("config/nivlaro/nivlaro.ini"));
        Settings settings(ini, fallback);
        settings.writeLastFile("/p/a.nfa");
        QCOMPARE(QSettings(fallback, QSettings::IniFormat).value("Data/File").toString(),
                 QString("/p/a.nfa"));
        QCOMPARE(Settings(ini, fallback).readLastFile(), QString("/p/a.nfa"));
    }

    void installedProgramKeepsItsFolderAsItIs() {
        // Under /usr, even where the folder may be written (root), the user's copy is used.
        const QString ini = "/usr/bin/nivlaro-tst-settings.ini";
        QTemporaryDir dir;
        const QString fallback = dir.filePath("config/nivlaro.ini");
        Settings(ini, fallback).writeLastFile("/p/a.nfa");
        const bool leftBeside = QFile::exists(ini);
        QFile::remove(ini);
        QVERIFY(!leftBeside);
        QCOMPARE(Settings(ini, fallback).readLastFile(), QString("/p/a.nfa"));
    }

    void besideTheExecutableComesFirst() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("nivlaro.ini");
        const QString fallback = dir.filePath("config/nivlaro.ini");
        // The user's copy stands in while the file beside the program holds nothing, but the
        // next write goes beside the program and from then on that file decides.
        QDir().mkpath(dir.filePath("config"));
        makeFile(dir, "config/nivlaro.ini", "[Data]\nFile=/old.nfa\n");
        Settings settings(ini, fallback);
        QCOMPARE(settings.readLastFile(), QString("/old.nfa"));
        settings.writeLastFile("/p/new.nfa");
        QVERIFY(QFile::exists(ini));
        QCOMPARE(settings.readLastFile(), QString("/p/new.nfa"));
        QCOMPARE(QSettings(fallback, QSettings::IniFormat).value("Data/File").toString(),
                 QString("/old.nfa"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
