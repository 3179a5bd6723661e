// The logger import dialog on generated logger exports: the nights it lists, the ticks, what
// OK and Cancel do to the project, and what a screen reader gets.

#include "../core/LoggerTestData.h"
#include "analysis/NightTable.h"
#include "files/LoggerFile.h"
#include "gui/logger/FlowSeriesList.h"
#include "gui/logger/LoggerImportDialog.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace nivlaro;
using namespace nivlaro::test;

// A test writes an export into the temporary folder, or takes a fixture, and opens it in a dialog
// built on the shared project and prompts. Reading runs on after openFiles() returns, so
// waitForNights() has to come before a look at the table, the chart or the errors. Ticks and
// combos are then set as a person would set them. What accept() or reject() did is read back from
// the project, which init() puts back to one saved zone before the next test.
class TestLoggerImport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Shared by the tests, since Qt Test runs all slots on one object. The dialog works on this
    // very object, so rows appended in one test would show in the next without the reset in
    // init().
    Project project;
    ScriptedPrompts prompts;

    // Returns the full path, ready for openFiles(). WriteOnly truncates, so a name used by several
    // tests, such as north.csv, holds just the text of the latest call. The bytes go out as they
    // stand, with no translation of line ends.
    QString write(const QString& name, const std::string& text) {
        QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // A week with three readings missing in the night of 12/01/2023's minimum hour.
    static std::string week() {
        LoggerTestOptions generate;
        // The three times are consecutive 15-minute slots, 02:30, 02:45 and 03:00, so they make
        // one gap and not three. That leaves the night incomplete, with its tick off, and makes
        // the chart draw its flow in two pieces.
        generate.missingFlows = {clockAt(2023, 1, 12, 2, 30), clockAt(2023, 1, 12, 2, 45),
                                 clockAt(2023, 1, 12, 3)};
        return makeLoggerText(generate);
    }

    // Needed after each openFiles(), readFiles() or change of the series list, as the nights
    // arrive later. It keeps the event loop running while it polls, for at most 10 seconds.
    static void waitForNights(LoggerImportDialog& dialog) {
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isReading(), 10000);
    }

    static QTableWidget* table(const LoggerImportDialog& dialog) {
        return child<QTableWidget>(dialog, QStringLiteral("nightsTable"));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and also before each data row, so the two rows
    // of the alarm test start from the same single zone.
    void init() {
        QVERIFY(dir.isValid());
        // The whole project is replaced, not just its zones, so that logger data kept in the
        // extension by an earlier test goes as well. cancelChangesNothing() relies on the
        // extension being empty.
        project = Project();
        project.zones = {ZoneRecord{}};
        project.zones[0].reference = "NH";
        project.zones[0].measureDate = "01/12/2022";
        project.zones[0].mainsLength = 12.5;
        project.zones[0].averageZoneNightPressure = 50;
        project.zones[0].measuredMinimumNightFlow = 30;
        // Starting as saved lets a test see the flag fall after OK and stay up after Cancel.
        project.dataSaved = true;
        prompts.errors.clear();
    }

    // The file holds the nights of 09/01 to 15/01/2023, so row 3 is the incomplete night of 12/01.
    // The test first checks what the table offers, then changes two ticks and follows the ticked
    // rows into the project.
    void listsTheNightsAndAppendsTheTickedOnes() {
        LoggerImportDialog dialog(project, prompts);
        dialog.openFiles(write(QStringLiteral("north.csv"), week()));
        waitForNights(dialog);
        QCOMPARE(prompts.errors, QStringList());
        QTableWidget* grid = table(dialog);
        QCOMPARE(grid->rowCount(), 7);
        // The cells are compared with nightTableCells() on the dialog's own results, so this loop
        // shows that the table and the results agree, whatever the figures are.
        for (int row = 0; row < 7; ++row) {
            const NightCells cells =
                nightTableCells(dialog.nights()[static_cast<std::size_t>(row)]);
            for (int column = 0; column < NightTableColumns; ++column)
                QCOMPARE(grid->item(row, column)->text(),
                         QString::fromStdString(cells[static_cast<std::size_t>(column)]));
            // Complete nights come ticked.
            QCOMPARE(grid->item(row, 0)->checkState() == Qt::Checked, row != 3);
        }
        // A fixed figure is needed besides the loop above, which would also pass if the table and
        // the results were wrong in the same way.
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("25.000"));
        QVERIFY(grid->item(3, 5)->text().startsWith(QStringLiteral("incomplete")));

        // Both ticks are turned against their defaults: 10/01 is left out though complete, and
        // 12/01 is taken though incomplete. Six of the seven nights are therefore appended after
        // the existing row, seven rows in all.
        grid->item(1, 0)->setCheckState(Qt::Unchecked);
        grid->item(3, 0)->setCheckState(Qt::Checked);
        child<QLineEdit>(dialog, QStringLiteral("prefixEdit"))->setText(QStringLiteral("NH-"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QStringList dates;
        for (const ZoneRecord& zone : project.zones)
            dates << QString::fromStdString(zone.measureDate);
        // The old row stays first and the nights follow in date order. 10/01/2023 is absent and
        // 12/01/2023 is present, as ticked.
        QCOMPARE(dates, QStringList({"01/12/2022", "09/01/2023", "11/01/2023", "12/01/2023",
                                     "13/01/2023", "14/01/2023", "15/01/2023"}));
        // The reference is the typed prefix followed by the night's date as year, month and day,
        // unlike the day-first measure date of the same row.
        QCOMPARE(project.zones[1].reference, std::string("NH-2023-01-09"));
        QCOMPARE(project.zones[1].measuredMinimumNightFlow, 25.0);
        // The logger file gives no mains length; the 12.5 is carried over from the zone already in
        // the project. The flow, on the other hand, is the night's 25.0 and not that zone's 30.
        QCOMPARE(project.zones[1].mainsLength, 12.5);
        QVERIFY(!project.dataSaved);
        // The extension has one row for each zone, in the same order. Row 0 was there before the
        // import and has no logger data, while row 1 keeps the time at which its minimum was
        // found.
        QCOMPARE(project.extension.rows.size(), std::size_t(7));
        QVERIFY(!project.extension.rows[0].logger);
        QCOMPARE(project.extension.rows[1].logger->timeOfMinimum, std::string("02:30"));
    }

    // The nights are read and ticked by the time of reject(), so this shows that they stay inside
    // the dialog until OK is pressed.
    void cancelChangesNothing() {
        LoggerImportDialog dialog(project, prompts);
        dialog.openFiles(write(QStringLiteral("north.csv"), week()));
        waitForNights(dialog);
        dialog.reject();
        QCOMPARE(project.zones.size(), std::size_t(1));
        QVERIFY(project.extension.empty());
        QVERIFY(project.dataSaved);
    }

    void figuresAndChartReachAScreenReader() {
        LoggerImportDialog dialog(project, prompts);
        dialog.show();
        dialog.openFiles(write(QStringLiteral("north.csv"), week()));
        waitForNights(dialog);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(table(dialog));
        QVERIFY(grid && grid->tableInterface());
        QCOMPARE(grid->tableInterface()->cellAt(0, 1)->text(QAccessible::Name),
                 QStringLiteral("25.000"));
        QCOMPARE(grid->tableInterface()->cellAt(0, 3)->text(QAccessible::Name),
                 QStringLiteral("45.00"));

        // Row 3 is made current so that the Down key has a known result, row 4.
        table(dialog)->setCurrentCell(3, 0);
        // Tab leaves the table for the chart; the arrows stay within it.
        dialog.activateWindow();
        // Qt gives keyboard focus to a widget only in the active window, so without this wait
        // focusWidget() could be null and the Tab check below would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        table(dialog)->setFocus();
        QTest::keyClick(table(dialog), Qt::Key_Down);
        QCOMPARE(table(dialog)->currentRow(), 4);
        QTest::keyClick(table(dialog), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != table(dialog));
        // The Down key moved to 13/01, and the chart follows the current row. Going back to row 3
        // puts the night with the gap on the chart for the checks below.
        table(dialog)->setCurrentCell(3, 0);
        auto* chart = child<QChartView>(dialog, QStringLiteral("nightChart"));
        QAccessibleInterface* speaker = QAccessible::queryAccessibleInterface(chart);
        QCOMPARE(speaker->text(QAccessible::Name), QStringLiteral("Chart of the selected night"));
        const QString description = speaker->text(QAccessible::Description);
        QVERIFY2(description.startsWith(QStringLiteral("Night of 12/01/2023: minimum night flow ")),
                 qPrintable(description));
        QVERIFY2(description.contains(QStringLiteral("night window 00:00-06:00")),
                 qPrintable(description));
        // A full day of 15-minute readings is 24 x 4 = 96. The count is expected whole even on
        // this night with three flows missing.
        QVERIFY2(description.contains(QStringLiteral("96 readings shown")),
                 qPrintable(description));
        QVERIFY(dialog.copyText().startsWith(QStringLiteral("Date\tMin night flow (m3/hr)\t")));

        // The three missing readings break the flow's line; no piece of it steps across them.
        QList<QLineSeries*> pieces;
        // The chart holds other series as well, so the pieces of the flow are picked by type and
        // by name. Each unbroken run is a line series of its own, and the runs share the name
        // "Flow".
        for (QAbstractSeries* series : chart->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(series);
                line && line->name() == QStringLiteral("Flow"))
                pieces << line;
        QCOMPARE(pieces.size(), 2);
        for (const QLineSeries* piece : pieces)
            for (int i = 1; i < piece->count(); ++i)
                QVERIFY(piece->at(i).x() - piece->at(i - 1).x() < 0.3); // 15-minute readings
    }

    // A file named anew leaves no stale nights: the table says what to do.
    // A burst from noon on 11/01/2023: the alarm flags the nights after it, given a history
    // of rows to judge them by; without one every night is still in its warm-up, said once.
    void aNightTheAlarmWouldFlagIsMarked_data() {
        QTest::addColumn<int>("historyRows");
        QTest::addColumn<QStringList>("marks"); // the Alarm column, nights of 09/01 to 15/01
        // The burst starts at noon on 11/01, after that day's night is over, so the night of 11/01
        // in row 2 stays unmarked and the marks begin with 12/01 in row 3.
        QTest::newRow("after a history")
            << 20 << QStringList{"", "", "", "burst", "burst", "burst", "burst"};
        QTest::newRow("in the warm-up") << 0 << QStringList{"warm-up", "", "", "", "", "", ""};
    }
    void aNightTheAlarmWouldFlagIsMarked() {
        QFETCH(int, historyRows);
        QFETCH(QStringList, marks);
        // The zone is given the same flow and pressure as the generated nights, 25 and 45.
        // Otherwise the change from the history to the logger's nights would itself be a step in
        // the flow.
        project.zones[0].measuredMinimumNightFlow = 25;
        project.zones[0].averageZoneNightPressure = 45;
        for (int i = 0; i < historyRows; ++i) {
            ZoneRecord row = project.zones[0];
            row.measureDate = QStringLiteral("%1/12/2022").arg(10 + i).toStdString();
            // i % 3 - 1 runs through -1, 0 and 1, so the flows repeat 24.7, 25.0 and 25.3. The
            // dates run from 10/12 to 29/12/2022, all before the first logger night.
            row.measuredMinimumNightFlow = 25 + 0.3 * (i % 3 - 1); // some night-to-night spread
            project.zones.push_back(row);
        }
        LoggerTestOptions generate;
        generate.bursts = {{clockAt(2023, 1, 11, 12), 4.0}};
        LoggerImportDialog dialog(project, prompts);
        dialog.show();
        dialog.openFiles(write(QStringLiteral("burst.csv"), makeLoggerText(generate)));
        waitForNights(dialog);
        QCOMPARE(prompts.errors, QStringList());
        QTableWidget* grid = table(dialog);
        QCOMPARE(grid->rowCount(), static_cast<int>(marks.size()));
        QCOMPARE(grid->columnCount(), NightTableColumns + 1);
        QCOMPARE(grid->horizontalHeaderItem(NightTableColumns)->text(), QStringLiteral("Alarm"));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(grid);
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QString date = grid->item(row, 0)->text();
            const NightCells cells =
                nightTableCells(dialog.nights()[static_cast<std::size_t>(row)]);
            // The bound is <= because the Alarm column stands at index NightTableColumns, one past
            // the night's own cells. cells[] has no entry for it, hence the choice in the
            // comparison below.
            for (int column = 0; column <= NightTableColumns; ++column) {
                QAccessibleInterface* cell = reader->tableInterface()->cellAt(row, column);
                // The figures read as before, the mark in a column of its own and said beside
                // every cell of the night.
                QCOMPARE(cell->text(QAccessible::Name),
                         column == NightTableColumns
                             ? marks[row]
                             : QString::fromStdString(cells[static_cast<std::size_t>(column)]));
                const QString description = cell->text(QAccessible::Description);
                // The tooltip and the accessible description must be the same text, so that the
                // mouse and a screen reader give the same reason.
                QCOMPARE(grid->item(row, column)->toolTip(), description);
                if (marks[row].isEmpty())
                    QVERIFY2(description.isEmpty(), qPrintable(date + ": " + description));
                else
                    QVERIFY2(description.startsWith(QStringLiteral("Alarm: ") + marks[row] +
                                                    QStringLiteral(", ")),
                             qPrintable(date + ": " + description));
                if (marks[row] == QStringLiteral("burst"))
                    QVERIFY2(description.contains(QStringLiteral("above the expected")) &&
                                 description.contains(QStringLiteral("threshold")),
                             qPrintable(date + ": " + description));
                // Only a burst or a rise is shaded.
                QCOMPARE(grid->item(row, column)->background().style() != Qt::NoBrush,
                         marks[row] == QStringLiteral("burst"));
            }
        }
    }

    void aNewFileAsksForRead() {
        LoggerImportDialog dialog(project, prompts);
        dialog.show();
        dialog.openFiles(write(QStringLiteral("north.csv"), week()));
        waitForNights(dialog);
        QVERIFY(table(dialog)->rowCount() > 1);
        // One typed character is enough to make the nights out of date: the table is emptied at
        // once, before Read is pressed, so that figures of one file cannot stand beside the name
        // of another.
        QTest::keyClicks(child(dialog, QStringLiteral("flowFileEdit")), QStringLiteral("x"));
        // The one row left is the instruction itself, put in a cell so that it is read out where
        // the nights were. It is no night, and the copied text leaves it out.
        QCOMPARE(table(dialog)->rowCount(), 1);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(table(dialog));
        QCOMPARE(grid->tableInterface()->cellAt(0, 0)->text(QAccessible::Name),
                 QStringLiteral("Press Read to apply the new options"));
        QVERIFY(dialog.copyText().count(QLatin1Char('\n')) <= 1); // the headings alone
    }

    void anUnknownUnitIsAskedFor() {
        std::string text = makeLoggerText({});
        // "Flow (l/s)" is ten characters long, so the whole heading gives way to "Inflow", a name
        // without a unit. The figures below it are unchanged.
        text.replace(text.find("Flow (l/s)"), 10, "Inflow");
        LoggerImportDialog dialog(project, prompts);
        dialog.openFiles(write(QStringLiteral("nounit.csv"), text));
        waitForNights(dialog);
        auto* unit = child<QComboBox>(dialog, QStringLiteral("flowUnitCombo"));
        QCOMPARE(unit->currentText(), QStringLiteral("choose…"));
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("statusLabel"))->text(),
                 QStringLiteral("Choose the unit of \"Inflow\""));
        dialog.accept(); // refused
        QCOMPARE(prompts.errors, QStringList{"Choose the units of the logger's columns first"});
        // This dialog was not shown, so it is the result that has to tell a refused OK from an
        // accepted one.
        QVERIFY(dialog.isVisible() || dialog.result() != QDialog::Accepted);
        QCOMPARE(project.zones.size(), std::size_t(1));

        unit->setCurrentIndex(unit->findText(QStringLiteral("l/s")));
        // The file is read again with the chosen unit, so the wait is needed once more before the
        // seven nights are there.
        dialog.readFiles();
        waitForNights(dialog);
        QCOMPARE(table(dialog)->rowCount(), 7);
    }

    // north.csv is the main file and the other two go into the series list, so east.csv is row 0
    // there and outlet.csv row 1. The expected nights come from net.csv, read and searched by the
    // same functions but as one plain flow.
    void aZoneOfTwoInletsAndAnOutletGivesTheNightsOfItsNetFlow() {
        const QString fixtures = QStringLiteral(NIVLARO_FIXTURES "/logger/");
        LoggerImportDialog dialog(project, prompts);
        dialog.show();
        dialog.openFiles(fixtures + QStringLiteral("north.csv"));
        waitForNights(dialog);
        FlowSeriesList& list = dialog.seriesList();
        list.addSeries(fixtures + QStringLiteral("east.csv"));
        list.addSeries(fixtures + QStringLiteral("outlet.csv"));
        waitForNights(dialog);
        // The outlet's header names no unit: asked for, nothing read.
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("statusLabel"))->text(),
                 QStringLiteral("Choose the unit of \"outlet.csv\""));
        QTableWidget* series = list.table();
        QCOMPARE(QAccessible::queryAccessibleInterface(series)->text(QAccessible::Name),
                 QStringLiteral("More flow series"));
        // In the series table, column 2 holds the unit combo and column 3 the inlet or outlet
        // combo. Their accessible names include the file, since the combos of different rows would
        // otherwise sound alike.
        auto* unit = qobject_cast<QComboBox*>(series->cellWidget(1, 2));
        auto* sign = qobject_cast<QComboBox*>(series->cellWidget(1, 3));
        QCOMPARE(unit->accessibleName(), QStringLiteral("Unit of outlet.csv"));
        QCOMPARE(sign->accessibleName(), QStringLiteral("Inlet or outlet: outlet.csv"));
        QCOMPARE(qobject_cast<QComboBox*>(series->cellWidget(0, 2))->currentText(),
                 QStringLiteral("m3/h")); // east.csv's header unit
        unit->setCurrentIndex(unit->findText(QStringLiteral("m3/h")));
        sign->setCurrentIndex(1);
        dialog.readFiles();
        waitForNights(dialog);
        QCOMPARE(prompts.errors, QStringList());

        const LoggerData net =
            readLoggerFile((fixtures + QStringLiteral("net.csv")).toStdString(), {});
        const std::vector<NightResult> expected = findNightMinimums(net);
        QCOMPARE(table(dialog)->rowCount(), int(expected.size()));
        for (int row = 0; row < table(dialog)->rowCount(); ++row)
            QCOMPARE(table(dialog)->item(row, 1)->text(),
                     QString::fromStdString(nightTableCells(expected[std::size_t(row)])[1]));
        // The chart draws the net flow and each series; a screen reader hears how many.
        auto* chart = child<QChartView>(dialog, QStringLiteral("nightChart"));
        QStringList names;
        for (QAbstractSeries* drawn : chart->chart()->series())
            names << drawn->name();
        QVERIFY2(names.contains(QStringLiteral("Net flow")) &&
                     names.contains(QStringLiteral("Outlet outlet.csv, Outlet")),
                 qPrintable(names.join(QStringLiteral("; "))));
        // The three are the main file and the two in the list.
        QVERIFY(QAccessible::queryAccessibleInterface(chart)
                    ->text(QAccessible::Description)
                    .contains(QStringLiteral("of the net flow of 3 series")));

        // Removed, the outlet no longer counts.
        series->setCurrentCell(1, 0);
        list.removeButton()->click();
        waitForNights(dialog);
        QCOMPARE(list.count(), 1);
        QVERIFY(table(dialog)->item(0, 1)->text() !=
                QString::fromStdString(nightTableCells(expected[0])[1]));
    }

    void theDataCheckAndWeeklyBoxesChangeTheNights() {
        // A day whose flow stands still at 5 m3/hr: stuck.
        std::string text = "Time,Flow (m3/h)\n";
        // 96 steps of 900 seconds cover one day, from 00:00 to 23:45, all with the same flow.
        for (int i = 0; i < 96; ++i)
            text += clockTimeText(clockAt(2023, 1, 9) + std::int64_t{i} * 900) + ",5\n";
        LoggerImportDialog dialog(project, prompts);
        dialog.openFiles(write(QStringLiteral("stuck.csv"), text));
        waitForNights(dialog);
        auto* check = child<QCheckBox>(dialog, QStringLiteral("checkDataCheck"));
        QCOMPARE(check->text().remove(QLatin1Char('&')),
                 QStringLiteral("Check the data (stuck loggers, negative flow, spikes)"));
        QVERIFY(check->isChecked());
        QCOMPARE(table(dialog)->item(0, 5)->text(), QStringLiteral("suspect: stuck"));
        QCOMPARE(table(dialog)->item(0, 0)->checkState(), Qt::Unchecked);
        // There is no wait after the click: the table must show the new verdict and tick when
        // click() returns, without the file being read again.
        check->click();
        QCOMPARE(table(dialog)->item(0, 5)->text(), QStringLiteral("complete"));
        QCOMPARE(table(dialog)->item(0, 0)->checkState(), Qt::Checked);

        // The weekly box gives one row for each night ending 7 trusted nights.
        LoggerTestOptions eight;
        // Eight nights run from 09/01 to 16/01. A row needs seven nights up to and including its
        // own, so rows end on the seventh and the eighth night, 8 - 7 + 1 = 2, and the last is
        // dated 16/01/2023.
        eight.days = 8;
        dialog.openFiles(write(QStringLiteral("eight.csv"), makeLoggerText(eight)));
        waitForNights(dialog);
        QCOMPARE(table(dialog)->rowCount(), 8);
        child<QCheckBox>(dialog, QStringLiteral("weeklyCheck"))->click();
        QCOMPARE(table(dialog)->rowCount(), 2);
        QCOMPARE(table(dialog)->item(1, 0)->text(), QStringLiteral("16/01/2023"));
    }

    void aBadLineIsReportedAndNothingAppended() {
        std::string text = makeLoggerText({});
        const std::size_t at = text.find("09/01/2023 01:00");
        text.replace(text.find(',', at) + 1, 7, "7.1x3");
        LoggerImportDialog dialog(project, prompts);
        dialog.openFiles(write(QStringLiteral("bad.csv"), text));
        waitForNights(dialog);
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY2(prompts.errors[0].contains(QStringLiteral("bad.csv")) &&
                     prompts.errors[0].contains(QStringLiteral("bad.csv:6: column 2")) &&
                     prompts.errors[0].contains(QStringLiteral("7.1x3")),
                 qPrintable(prompts.errors[0]));
        // OK after a failed read finds no nights to add, so the project keeps its one zone.
        dialog.accept();
        QCOMPARE(project.zones.size(), std::size_t(1));
    }
};

// Supplies main() with a QApplication and runs the private slots. The .moc file is included below
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestLoggerImport)
#include "tst_loggerimport.moc"
