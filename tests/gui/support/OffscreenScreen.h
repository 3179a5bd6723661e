#pragma once
// A screen of a chosen size for the window tests: the offscreen platform's own is 800 × 600,
// smaller than the main window, and a test must not depend on the machine's screen.

#include <QApplication>
#include <QByteArray>
#include <QTemporaryFile>
#include <QtTest>

namespace nivlaro::test {

// Call before the application is created. Only the offscreen platform is set up; a test run
// on a real display keeps that display.
inline void useOffscreenScreen(int width, int height, double scaleFactor = 1.0) {
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        return;
    static QTemporaryFile config(
        QDir::temp().filePath(QStringLiteral("nivlaro-screen-XXXXXX.json")));
    if (!config.open())
        qFatal("no screen configuration");
    config.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(width)
                     .arg(height)
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    if (scaleFactor != 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scaleFactor));
}

} // namespace nivlaro::test

// QTEST_MAIN on a screen of width × height device pixels at that scale factor.
#define NIVLARO_TEST_MAIN_ON_SCREEN(TestObject, width, height, scaleFactor)                        \
    int main(int argc, char** argv) {                                                              \
        nivlaro::test::useOffscreenScreen(width, height, scaleFactor);                             \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
