/*
 * Checks the zone report from the text on screen to the printed or exported PDF. Before each test
 * the fixture is reset and three sample zones are loaded, one without a date and one without a
 * reference; the tests then set a range of zones, show the window and read its text back line by
 * line. Line numbers in that text match the block numbers of the document, so wording and
 * formatting are checked by the same index. Printing and exporting go through scripted prompts
 * that record what was asked, and since the answers arrive later, the tests wait for them before
 * reading the files.
 */
#include "analysis/Report.h"
#include "gui/outputs/ReportWindow.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace nivlaro;
using namespace nivlaro::test;

// QObject has to stay the first base, as moc requires. The fixture supplies the project, prompts
// and temporary folder that the tests use without declaring them.
class TestReport : public QObject, OutputsFixture {
    Q_OBJECT

    QStringList Lines(const ReportWindow& report) {
        // Empty lines are kept by the split, so the index of a line stays the same however many
        // fields are blank.
        return child<QTextEdit>(report, QStringLiteral("reportText"))
            ->toPlainText()
            .split(QLatin1Char('\n'));
    }

    // Fills the report for the zones from start to finish, counted from 0 and both included. The
    // range must be set before show(), which builds the text from it; hiding the window afterwards
    // leaves the text readable.
    void open(ReportWindow& report, int start, int finish) {
        report.firstZone = start;
        report.lastZone = finish;
        report.show();
        report.hide();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, so edits to the project or answers given to
    // the prompts do not leak into the next one.
    void init() {
        resetFixture();
        setZones(project,
                 {sampleZone("R-01", "05/03/2016", 45, 30.0), sampleZone("R-02", "", 52.5, 28.4),
                  sampleZone("", "01/02/2016", 48, 31.7)});
    }

    void oneZoneWithFormats() {
        ReportWindow report(project, prompts, nullptr);
        open(report, 1, 1);
        const QStringList lines = Lines(report);
        // One title line plus a block of fixed length per zone. The last line of a block is blank,
        // which is why the index ReportLinesPerZone below finds an empty string.
        QCOMPARE(lines.size(), 1 + ReportLinesPerZone);
        QCOMPARE(lines[0], QStringLiteral("REPORT FOR ZONE:                   \tRiverside"));
        // Labels are padded to 37 characters before the tab. This one has 17, so 20 spaces follow
        // it. Index 1 in the range picks the second zone, R-02.
        QCOMPARE(lines[1], QString(QStringLiteral("Reference Number:")).leftJustified(37) +
                               QStringLiteral("\tR-02"));
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[3], QString(QStringLiteral("Measurement Date:")).leftJustified(37) +
                               QLatin1Char('\t')); // an empty date leaves nothing after the tab
        QCOMPARE(lines[8], QStringLiteral("Average Night Zone Pressure (m):     \t52.5"));
        QCOMPARE(lines[9], QStringLiteral("Measured Minimum Night Flow (m³/hr): \t28.4"));
        QCOMPARE(lines[ReportLinesPerZone], QString());

        const QTextDocument* document =
            child<QTextEdit>(report, QStringLiteral("reportText"))->document();
        struct Expected {
            int block;
            qreal points;
            bool bold;
            QColor colour;
        };
        for (const Expected& e :
             {Expected{0, 10, false, Qt::black}, Expected{1, 9, true, QColor(0, 128, 0)},
              Expected{3, 9, false, Qt::black}, Expected{14, 9, false, Qt::black}}) {
            const QTextBlock block = document->findBlockByNumber(e.block);
            const QTextCharFormat format = block.begin().fragment().charFormat();
            QCOMPARE(format.fontPointSize(), e.points);
            QCOMPARE(format.fontWeight() == QFont::Bold, e.bold);
            QCOMPARE(format.foreground().color(), e.colour);
            const QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
            QCOMPARE(tabs.size(), 1);
            // The tab stop lies at 250 points, converted to pixels at 96 to the inch: 250 x 96 /
            // 72 = 333.3.
            QCOMPARE(tabs[0].position, 250 * 96 / 72.0);
        }
        // The report opens at its top with nothing selected, so the first key typed does not
        // replace text. It stays editable because notes can be added before printing.
        QCOMPARE(child<QTextEdit>(report, QStringLiteral("reportText"))->textCursor().position(),
                 0);
        QVERIFY(
            !child<QTextEdit>(report, QStringLiteral("reportText"))->textCursor().hasSelection());
        QVERIFY(!child<QTextEdit>(report, QStringLiteral("reportText"))->isReadOnly());
    }

    void rangeInListOrderAndFinishPastTheEnd() {
        ReportWindow report(project, prompts, nullptr);
        // The finish of 7 lies past the last zone, index 2. The report must stop there, giving
        // three blocks and no error.
        open(report, 0, 7);
        const QStringList lines = Lines(report);
        QCOMPARE(lines.size(), 1 + 3 * ReportLinesPerZone);
        constexpr int Block = ReportLinesPerZone;
        for (int z = 0; z < 3; ++z)
            QVERIFY(lines[1 + Block * z].startsWith(QStringLiteral("Reference Number:")));
        QVERIFY(lines[1].endsWith(QStringLiteral("\tR-01")));
        QVERIFY(lines[1 + Block].endsWith(QStringLiteral("\tR-02")));
        // The third zone has no reference, so its line ends at the tab.
        QVERIFY(lines[1 + 2 * Block].endsWith(QLatin1Char('\t')));
        QVERIFY(lines[3].endsWith(QStringLiteral("\t05/03/2016")));
        QVERIFY(lines[3 + 2 * Block].endsWith(QStringLiteral("\t01/02/2016")));
    }

    void emptyZoneNameEndsTitleWithTab() {
        project.constants.zoneName.clear();
        ReportWindow report(project, prompts, nullptr);
        open(report, 0, 0);
        // The tab after the title stays even without a name, so the line keeps its layout.
        QCOMPARE(Lines(report)[0], QStringLiteral("REPORT FOR ZONE:                   \t"));
    }

    // Tab walks from the text to the buttons and back, each button answers its own Alt key,
    // and Ctrl+Tab types the tab character that Tab no longer does.
    void keyboardReachesEveryButton() {
        ReportWindow report(project, prompts, nullptr);
        report.show();
        report.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&report));
        auto* text = child<QTextEdit>(report, QStringLiteral("reportText"));
        QCOMPARE(QApplication::focusWidget(), text);
        const QString before = text->toPlainText();
        QTest::keyClick(text, Qt::Key_Tab);
        // Tab in a text editor would normally insert a character, so unchanged text proves that
        // the key only moved the focus.
        QCOMPARE(text->toPlainText(), before);
        QCOMPARE(QApplication::focusWidget(),
                 child<QWidget>(report, QStringLiteral("printActionButton")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
        // The cursor is still at the start of the text, so the tab character lands in front of
        // everything.
        QCOMPARE(text->toPlainText(), QStringLiteral("\t") + before);

        QSet<QKeySequence> keys;
        for (auto* button : report.findChildren<QToolButton*>()) {
            if (!button->isVisible())
                continue;
            // mnemonic() turns the letter marked in the caption into its Alt shortcut and is empty
            // when no letter is marked. Two buttons sharing a letter would make the key ambiguous,
            // so a repeat fails too.
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            QVERIFY2(!key.isEmpty() && !keys.contains(key), qPrintable(button->text()));
            keys.insert(key);
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(keys.size(), 5);
        // Tries one of the shortcuts for real: Alt+D has to reach the export, which asks for a PDF
        // name.
        QTest::keyClick(&report, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(prompts.asked, QStringList{QStringLiteral("pdf")});
    }

    void editsArePrintedAndDiscardedOnReopen() {
        prompts.acceptPrint = true;
        prompts.printerOutput = dir.filePath(QStringLiteral("report.pdf"));
        ReportWindow report(project, prompts, nullptr);
        open(report, 0, 2);
        // The cursor starts at the top, so it is moved to the end for the note to follow the last
        // zone. The order check on the printed text depends on that.
        child<QTextEdit>(report, QStringLiteral("reportText"))->moveCursor(QTextCursor::End);
        child<QTextEdit>(report, QStringLiteral("reportText"))
            ->insertPlainText(QStringLiteral("Checked by the night crew"));
        child<QAction>(report, QStringLiteral("printAction"))->trigger();
        QTRY_COMPARE(prompts.printsAnswered, 1);
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("print")});
        const QString text = pdfText(prompts.printerOutput);
        QVERIFY2(inOrder(text, {QStringLiteral("REPORT FOR ZONE:"), QStringLiteral("Riverside"),
                                QStringLiteral("R-01"), QStringLiteral("05/03/2016"),
                                QStringLiteral("R-02"), QStringLiteral("01/02/2016"),
                                QStringLiteral("Checked by the night crew")}),
                 qPrintable(text));
        // The document title of the PDF is the name of the zone, not the name of the window.
        QCOMPARE(pdfInfo(prompts.printerOutput, QStringLiteral("Title")),
                 QStringLiteral("Riverside"));

        // Showing the same window again rebuilds the text from the project, so the typed note is
        // gone. Edits reach the paper but not the data.
        open(report, 0, 2);
        QVERIFY(!child<QTextEdit>(report, QStringLiteral("reportText"))
                     ->toPlainText()
                     .contains(QStringLiteral("night crew")));
    }

    void longReportRunsOverPages() {
        std::vector<ZoneRecord> zones;
        zones.reserve(12);
        // Twelve zones are enough to need several pages, and the flow rises from 25 to 36 so that
        // the blocks differ.
        for (int i = 0; i < 12; ++i)
            zones.push_back(sampleZone("Z-" + std::to_string(i), "01/01/2017", 50, 25 + i));
        setZones(project, zones);
        prompts.acceptPrint = true;
        prompts.printerOutput = dir.filePath(QStringLiteral("long.pdf"));
        ReportWindow report(project, prompts, nullptr);
        open(report, 0, 11);
        report.print();
        QTRY_COMPARE(prompts.printsAnswered, 1);
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(pdfInfo(prompts.printerOutput, QStringLiteral("Pages")).toInt() >= 3);
        QStringList references;
        // The line break after the number stops Z-1 from matching inside Z-10 or Z-11, which would
        // hide a missing zone.
        for (int i = 0; i < 12; ++i)
            references << QStringLiteral("Z-%1\n").arg(i);
        QVERIFY(inOrder(pdfText(prompts.printerOutput), references));
    }

    // Print shows the print dialog first and prints nothing when it is cancelled; Export PDF
    // asks for a file name instead.
    void printAsksForThePrinterAndExportForAFile() {
        ReportWindow report(project, prompts, nullptr);
        open(report, 0, 0);
        // A file name is set even though the print is cancelled, so that its absence can be
        // checked.
        prompts.printerOutput = dir.filePath(QStringLiteral("cancelled.pdf"));
        report.print();
        QTest::qWait(20);
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("print")});
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(!QFile::exists(prompts.printerOutput));

        const QString exported = dir.filePath(QStringLiteral("export.pdf"));
        prompts.acceptPrint = true;
        // The answer for the name prompt is queued before the export is triggered, because the
        // prompt takes it from here.
        prompts.pdfNames = {exported};
        child<QAction>(report, QStringLiteral("exportPdfAction"))->trigger();
        QTRY_VERIFY(QFile::exists(exported));
        QVERIFY(pdfText(exported).contains(QStringLiteral("R-01")));
        QCOMPARE(prompts.asked, (QStringList{QStringLiteral("print"), QStringLiteral("pdf")}));
        // Printing would be accepted by now, so the missing file shows that the export did not go
        // through the printer.
        QVERIFY(!QFile::exists(prompts.printerOutput));
    }

    void printerErrorReachesErrorBox() {
        prompts.acceptPrint = true;
        // The folder does not exist and writing a PDF does not create it, so opening the output
        // fails.
        prompts.printerOutput = dir.filePath(QStringLiteral("missing/folder/out.pdf"));
        ReportWindow report(project, prompts, nullptr);
        report.show();
        report.print();
        QTRY_COMPARE(prompts.errors,
                     QStringList{QStringLiteral("Unable to write to ") + prompts.printerOutput});
        // A failed print leaves the report open, so edits in the text are not lost and another
        // printer can be chosen.
        QVERIFY(report.isVisible());
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
