// The splash window: its timing rules, which parts take a click, and its look.

#include "gui/main/SplashScreen.h"
#include "support/Widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using nivlaro::SplashScreen;

// Most tests put a settable clock in place of the real one, so that seconds of waiting pass by
// adding to a number; only the real click test runs in real time.
class TestSplash : public QObject {
    Q_OBJECT

    qint64 now_ = 1000;
    // The function reads now_ anew at each call, so raising now_ after the splash is built moves
    // the splash's time on. It holds a pointer to this object, which outlives the local windows
    // that use it.
    SplashScreen::TickSource ticks() {
        return [this] { return now_; };
    }

private Q_SLOTS:
    // Runs before each data row as well, undoing the time a row has added.
    void init() { now_ = 1000; }

    // Being ok to close needs strictly more than 3000 ms: 3000 stays open and 3001 closes. A click
    // overrides both the wait and the ok, and without either of them no length of time closes the
    // window.
    void timing_data() {
        QTest::addColumn<bool>("okToClose");
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("ok, early") << true << false << 2500 << false;
        QTest::newRow("ok, exactly 3000") << true << false << 3000 << false;
        QTest::newRow("ok, past 3000") << true << false << 3001 << true;
        QTest::newRow("not ok, long after") << false << false << 60000 << false;
        QTest::newRow("clicked, early") << false << true << 100 << true;
        QTest::newRow("clicked and ok") << true << true << 0 << true;
    }
    // Clock and check are worked by hand: the splash starts at 1000, the row's time is added, and
    // closeWhenDue() is called in place of the timer's tick. For the 3001 row it sees 4001 - 1000,
    // just past the limit.
    void timing() {
        QFETCH(bool, okToClose);
        QFETCH(bool, clicked);
        QFETCH(int, elapsed);
        QFETCH(bool, closes);
        SplashScreen splash(nullptr, ticks());
        splash.show();
        splash.setOkToClose(okToClose);
        if (clicked)
            splash.closeOnClick();
        QVERIFY(splash.isVisible()); // a click never closes at once
        now_ += elapsed;
        splash.closeWhenDue();
        QCOMPARE(!splash.isVisible(), closes);
    }

    // The timer must run from construction on, as the window isn't shown here. Both closing flags
    // start out false.
    void timerTicksEveryHalfSecond() {
        SplashScreen splash(nullptr, ticks());
        QVERIFY(nivlaro::test::child<QTimer>(splash, QStringLiteral("closeTimer"))->isActive());
        QCOMPARE(nivlaro::test::child<QTimer>(splash, QStringLiteral("closeTimer"))->interval(),
                 500);
        QVERIFY(!splash.okToClose());
        QVERIFY(!splash.forceClose());
    }

    void realClickClosesAtNextTick() {
        // Created with new because WA_DeleteOnClose makes Qt delete the window when it closes,
        // which must not happen to a local object. The QPointer turns null on that deletion.
        auto* splash = new SplashScreen; // the real clock
        splash->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<SplashScreen> watch(splash);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QTest::mouseClick(splash->findChild<QWidget*>("zonePicture"), Qt::LeftButton);
        // Room for a few 500 ms ticks, yet well short of the 3000 ms wait, so a close within it
        // must come from the click.
        QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 1500); // closed and destroyed
    }

    // Parts are object names, with an empty one for the window itself. The name and version labels
    // are the two parts whose clicks don't count.
    void clickTargets_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("forces");
        QTest::newRow("window") << QString() << true;
        for (const char* name :
             {"mainPanel", "towerPicture", "zonePicture", "dropPicture", "logoPanel"})
            QTest::newRow(name) << QString(name) << true;
        QTest::newRow("noticeText") << QString("noticeText") << true;
        QTest::newRow("nameLabel") << QString("nameLabel") << false;
        QTest::newRow("versionLabel") << QString("versionLabel") << false;
    }
    void clickTargets() {
        QFETCH(QString, part);
        QFETCH(bool, forces);
        SplashScreen splash(nullptr, ticks());
        splash.show();
        QWidget* target = &splash;
        QPoint at(0, 0); // the white frame of the window itself
        if (!part.isEmpty()) {
            target = splash.findChild<QWidget*>(part);
            QVERIFY(target);
            // A text edit takes mouse input through its viewport, so the click has to be sent
            // there and its centre measured there too.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
                target = memo->viewport();
            at = target->rect().center();
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QCOMPARE(splash.forceClose(), forces);
        // The clock hasn't moved and the splash was never told it is ok to close, so only a forced
        // close can hide it here.
        splash.closeWhenDue();
        QCOMPARE(!splash.isVisible(), forces);
    }

    // The panel of 545 by 313 placed at (1, 1) in a window of 547 by 315 leaves a frame one pixel
    // wide on all sides, where the window's own white shows.
    void layout() {
        SplashScreen splash(nullptr, ticks());
        QCOMPARE(splash.size(), QSize(547, 315));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        auto* panel = splash.findChild<QFrame*>("mainPanel");
        QCOMPARE(panel->geometry(), QRect(1, 1, 545, 313));
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(0, 116, 188));
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(splash.findChild<QLabel*>("nameLabel")->text(), QString("Nivlaro"));
        QCOMPARE(splash.findChild<QLabel*>("versionLabel")->text(), QString("v4.6"));
        QCOMPARE(splash.findChild<QWidget*>("logoPanel")->geometry(), QRect(33, 88, 233, 137));
        const QString memo = splash.findChild<QPlainTextEdit*>("noticeText")->toPlainText();
        // The notice has fixed line breaks, and the comparison covers each character, including
        // the spaces at the line ends.
        QCOMPARE(memo.split('\n'),
                 QStringList({"Whilst every effort has been made by the developers to ensure "
                              "that Nivlaro ",
                              "is free from error, those using the model do so at their own "
                              "risk. The developers ",
                              "of Nivlaro accept no liability of any nature for losses (direct "
                              "or indirect)incurred ",
                              "through the use of this model."}));
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
