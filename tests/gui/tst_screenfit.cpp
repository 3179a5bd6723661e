// Windows on a small screen: 1600 × 1000 pixels at scale factor 2 leave 800 × 500 to a
// window; the main window (960 × 700) must fit with its menu bar in reach.

#include "analysis/Sensitivity.h"
#include "gui/common/DialogHelpers.h"
#include "gui/main/MainWindow.h"
#include "support/OffscreenScreen.h"
#include "support/ScriptedPrompts.h"

#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace nivlaro;

namespace {
bool within(const QRect& inner, const QRect& outer) {
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}
} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainWindowFitsTheScreen() {
        QTemporaryDir dir;
        Project project;
        test::ScriptedPrompts prompts;
        RandomGenerator random{1};
        MainWindow window(project, prompts, random);
        window.setExecutablePath(dir.filePath("nivlaro"));
        window.setConfigFolder(dir.filePath("config"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        QVERIFY2(area.width() < 960 && area.height() < 700, "the screen is meant to be small");
        QVERIFY(within(window.frameGeometry(), area));
        const QRect menu(window.menuBar()->mapToGlobal(QPoint(0, 0)), window.menuBar()->size());
        QVERIFY(within(menu, area));
        QVERIFY(window.menuBar()->isVisible());
    }

    void dialogsKeepWhatFitsAndCutWhatDoesNot() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QDialog small;
        small.resize(300, 200);
        small.move(area.topLeft() + QPoint(40, 30));
        fitToScreen(small);
        QCOMPARE(small.size(), QSize(300, 200));
        QCOMPARE(small.pos(), area.topLeft() + QPoint(40, 30));

        QDialog large;
        large.setMinimumSize(900, 650); // a fixed design larger than the screen
        large.resize(900, 650);
        large.move(area.topLeft() + QPoint(-200, 300));
        fitToScreen(large);
        large.show();
        QVERIFY(QTest::qWaitForWindowExposed(&large));
        fitToScreen(large);
        QVERIFY(within(large.frameGeometry(), area));

        // Off to the bottom right, it comes back whole.
        QDialog away;
        away.resize(200, 100);
        away.move(area.bottomRight() - QPoint(50, 20));
        fitToScreen(away);
        QVERIFY(within(away.frameGeometry(), area));
        QCOMPARE(away.size(), QSize(200, 100));
    }
};

NIVLARO_TEST_MAIN_ON_SCREEN(TestScreenFit, 1600, 1000, 2.0)
#include "tst_screenfit.moc"
