// The user guide's own window: it shows the guide, follows its links by keyboard and closes
// with Escape, without any browser.

#include "gui/help/HelpWindow.h"

#include <QAccessible>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

using nivlaro::HelpWindow;

namespace {
// The build defines the docs folder as a string literal, which the compiler joins with the file
// name. The tests thus read the guide from the sources.
const QString Guide = QStringLiteral(NIVLARO_DOCS_SOURCE "/user-guide.html");
}

// A test builds its own window, so a link followed or a cursor moved in one doesn't affect the
// others.
class TestHelpWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheGuide() {
        HelpWindow help;
        help.showGuide(Guide);
        QVERIFY(help.isVisible());
        QVERIFY(!help.isModal());
        QCOMPARE(help.windowTitle(), QString("Nivlaro user guide"));
        QCOMPARE(help.browser().documentTitle(), QString("Nivlaro user guide"));
        // A title alone could come from the window; this text shows that the page's body was
        // loaded.
        QVERIFY(help.browser().toPlainText().contains("Keys and mouse"));
        QVERIFY(!help.browser().accessibleName().isEmpty());
        for (QPushButton* button : help.findChildren<QPushButton*>())
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
    }

    // Inside a table a screen reader gets it row by row, each cell after its heading.
    void tablesReadRowByRowWithTheirHeadings() {
        HelpWindow help;
        help.showGuide(Guide);
        QTextBrowser& browser = help.browser();
        QTextCursor at = browser.document()->find("New, Open, Save, Exit");
        // find() returns a null cursor when the text is missing, so a reworded guide fails here
        // with a clear cause.
        QVERIFY(!at.isNull());
        // The description depends on where the text cursor stands, so it is moved into the table
        // before the text is asked for.
        browser.setTextCursor(at);
        const QString read =
            QAccessible::queryAccessibleInterface(&browser)->text(QAccessible::Description);
        QVERIFY2(read.startsWith("Table of "), qPrintable(read));
        QVERIFY2(
            read.contains(" rows under the headings Key or click, Does. Row 1: Key or click: "
                          "Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+X; Does: New, Open, Save, Exit. Row 2: "
                          "Key or click: F1; Does: "),
            qPrintable(read));
        // Outside a table the description must be empty again, or the old table would still be
        // read out.
        browser.setTextCursor(browser.document()->find("Keys and mouse"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&browser)->text(QAccessible::Description),
                 QString());
    }

    void linksByKeyboardThenBackAndEscape() {
        HelpWindow help;
        help.showGuide(Guide);
        // Focus exists only in an active window, so the check of hasFocus() has to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&help));
        QTextBrowser& browser = help.browser();
        QVERIFY(browser.hasFocus());
        // Tab reaches the first link of the contents, Enter follows it within the guide.
        QTest::keyClick(&browser, Qt::Key_Tab);
        QTest::keyClick(&browser, Qt::Key_Return);
        QTRY_COMPARE(browser.source().fragment(), QString("start"));
        QVERIFY(browser.source().toString().contains("user-guide.html"));
        auto* back = help.findChild<QPushButton*>("backButton");
        QVERIFY(back->isEnabled());
        back->click();
        // Going back leads to the guide without a fragment, the place it was opened at.
        QCOMPARE(browser.source().fragment(), QString());
        QTest::keyClick(&browser, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
