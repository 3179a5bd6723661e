// The league table window over a folder of good and bad files, opening a row in the main
// window, its outputs; the exports of the other windows; alarms in the main window.

#include "analysis/ExportTables.h"
#include "analysis/LeagueTable.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "files/TableExport.h"
#include "gui/common/ZoneTableModel.h"
#include "gui/league/LeagueTableModel.h"
#include "gui/league/LeagueTableWindow.h"
#include "gui/main/MainWindow.h"
#include "gui/outputs/ReportWindow.h"
#include "model/ZoneTable.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// Binary mode keeps the \r\n line ends that the checks look for. A file that can't be opened gives
// an empty string, so comparisons with real contents fail.
std::string readAll(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A project whose latest minimum night flows are these, one zone a month. Three rows are the
// noise-aware alarm's warm-up, so these projects keep the fixed-percentage rule at 20 %.
Project projectWith(const std::string& name, const std::vector<double>& flows) {
    // The flows {10, 10.5, 14} become R0 on 15/01/2024, R1 on 15/02 and R2 on 15/03. The index
    // gives the month, so at most twelve flows make real dates. The zones are cleared after
    // reset(), so only the rows added here remain, and calculateAll() comes last because it fills
    // the derived figures from them.
    Project project;
    project.reset();
    project.extension.alarmThresholdPercent = DefaultAlarmThresholdPercent;
    project.constants.zoneName = name;
    project.zones.clear();
    for (std::size_t i = 0; i < flows.size(); ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "15/%02zu/2024", i + 1);
        std::string reference = "R";
        reference += std::to_string(i);
        project.zones.push_back(sampleZone(reference, date, 45, flows[i]));
    }
    calculateAll(project);
    return project;
}

// The project comes by value, so saving can't change the caller's copy. The folder is made first,
// since names such as "zones/sub/south.nfa" lie in one that doesn't exist yet.
QString write(const QTemporaryDir& dir, const QString& name, Project project) {
    QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    saveProject(project, path.toStdString());
    return path;
}

} // namespace

class TestLeagueTable : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The windows are built on this one object, and a test may refill its answers while a window
    // is open. The temporary folder is shared as well and lasts for the whole run.
    ScriptedPrompts prompts;

    // The folder: three projects (one in a subfolder), a damaged one and a text file.
    QString folder() {
        // The zones have their own subfolder. What the tests export goes next to it, so an export
        // never turns up as a row of the table.
        QString zones = dir.filePath(QStringLiteral("zones"));
        write(dir, QStringLiteral("zones/north.nfa"), projectWith("North", {20, 20.5, 21}));
        write(dir, QStringLiteral("zones/sub/south.nfa"), projectWith("South", {8, 8.2, 9.1}));
        // Rising past the threshold: the latest row is flagged.
        write(dir, QStringLiteral("zones/west.nfa"), projectWith("West", {10, 10.5, 14}));
        // The copy doesn't overwrite, so when a later test calls folder() again the file from the
        // first call simply stays. The projects are saved anew.
        QFile::copy(QStringLiteral(NIVLARO_FIXTURES "/bad_integer.nfa"),
                    dir.filePath(QStringLiteral("zones/broken.nfa")));
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(dir.filePath(QStringLiteral("zones/readme.txt")).toStdString()) << "notes";
        return zones;
    }

    static void waitForRows(const LeagueTableWindow& window) {
        // The wait keeps the event loop running, which the reading needs to deliver its rows, and
        // allows ten seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isReading(), 10000);
    }

    static QStringList column(const LeagueTableWindow& window, int column) {
        QStringList texts;
        // Goes through the proxy, so the texts come in the sorted and filtered order the user
        // sees. tableModel() has the rows in the order they were read.
        const QSortFilterProxyModel& rows = window.shownRows();
        for (int row = 0; row < rows.rowCount(); ++row)
            texts << rows.index(row, column).data().toString();
        return texts;
    }

private Q_SLOTS:
    // Assigning a fresh object drops the answers, errors and questions of the test before. The
    // object itself stays, so references to it remain good.
    void init() { prompts = ScriptedPrompts{}; }

    void listsEveryFileSortsFiltersAndReads() {
        LeagueTableWindow window(prompts);
        window.show();
        window.openFiles({folder()});
        // The reading may already be over when openFiles() returns, so either state is right here.
        QVERIFY(window.isReading() || window.tableModel().rowCount() > 0);
        waitForRows(window);
        QVERIFY(prompts.errors.isEmpty());

        // In path order, the bad ones with their message.
        QCOMPARE(column(window, 1), QStringList({"broken.nfa", "north.nfa", "readme.txt",
                                                 "sub/south.nfa", "west.nfa"}));
        // A file that can't be read keeps its row with an empty zone name, so the lists stay in
        // step.
        QCOMPARE(column(window, 0), QStringList({"", "North", "", "South", "West"}));
        const QStringList messages = column(window, LeagueTableModel::MessageColumn);
        QVERIFY2(!messages[0].isEmpty(), qPrintable(messages[0]));
        QCOMPARE(messages[2], QString::fromUtf8(NotAProjectFileText));
        // The file's cell also gives the message as its tooltip.
        QCOMPARE(window.shownRows().index(0, 1).data(Qt::ToolTipRole).toString(), messages[0]);

        // The row's texts are the summary's.
        Project west = projectWith("West", {10, 10.5, 14});
        // The expected texts come from the same summary functions, called on a project built from
        // the same flows as the saved one.
        const auto fields =
            summaryFields(summariseProject(west, "west.nfa", &west.extension, currentYear()));
        QStringList expected;
        for (const std::string& field : fields)
            expected << QString::fromStdString(field);
        // One more empty text for the message column, which a good file leaves blank.
        expected << QString();
        // west.nfa is last of the five in path order, so it is row 4 of the unsorted model.
        QCOMPARE(window.tableModel().rowTexts(4), expected);
        QCOMPARE(expected[11], QStringLiteral("ALARM"));

        // Numbers sort as numbers: 9.10 below 14.00 and 21.00 (as texts "14" < "21" < "9").
        window.table()->sortByColumn(4, Qt::AscendingOrder);
        // The two unreadable files have no flow and come first in ascending order, so the numbers
        // start at index 2. Descending, they go to the end and the numbers are the first three.
        QCOMPARE(column(window, 4).mid(2), QStringList({"9.10", "14.00", "21.00"}));
        window.table()->sortByColumn(4, Qt::DescendingOrder);
        QCOMPARE(column(window, 4).mid(0, 3), QStringList({"21.00", "14.00", "9.10"}));

        // The filter narrows by the zone's or the file's name.
        QTest::keyClicks(child<QLineEdit>(window, QStringLiteral("filterBox")),
                         QStringLiteral("so"));
        QCOMPARE(column(window, 0), QStringList({"South"}));
        child<QLineEdit>(window, QStringLiteral("filterBox"))->clear();
        // Clearing the box must bring back the rows that failed to load too.
        QCOMPARE(window.shownRows().rowCount(), 5);

        // A screen reader reads each cell's text.
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window.table());
        QVERIFY(grid && grid->tableInterface());
        // Clearing the filter left the descending sort in place, so the top cell of column 4 is
        // North's 21.00.
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, 4);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("21.00"));
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("League table"));
    }

    // The rows come sorted by the value of their excess night flow, largest first, as numbers
    // (a text order would put "9 GBP" above "40 GBP").
    // The window opens on its rows, and the focused cell's column sorts by keyboard.
    void keyboardStartsOnTheRowsAndSorts() {
        LeagueTableWindow window(prompts);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.table());
        window.openFiles({folder()});
        waitForRows(window);
        // The shortcut sorts the column of the current cell, so a cell in column 1 is chosen
        // first. Ctrl+Shift+Up then gives ascending order and Ctrl+Shift+Down descending.
        window.table()->setCurrentIndex(window.table()->model()->index(0, 1));
        const QStringList files = {"broken.nfa", "north.nfa", "readme.txt", "sub/south.nfa",
                                   "west.nfa"};
        QTest::keyClick(window.table(), Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window.table()->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(column(window, 1), files);
        QTest::keyClick(window.table(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window.table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QStringList reversed = files;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(column(window, 1), reversed);
    }

    void sortedByValueLargestFirst() {
        QTemporaryDir costs;
        const struct {
            const char* name;
            double waterCost;
        } zones[] = {{"Cheap", 0.02}, {"Dear", 1.5}, {"Middle", 0.3}, {"Unpriced", -1}};
        std::vector<std::pair<double, QString>> values;
        for (const auto& zone : zones) {
            // The zones share the same flows, so the price alone makes their values differ.
            Project project = projectWith(zone.name, {10, 10.5, 11});
            if (zone.waterCost >= 0) {
                project.extension.waterCost = zone.waterCost;
                project.extension.currency = "GBP";
            }
            write(costs, QString::fromLatin1(zone.name) + QStringLiteral(".nfa"), project);
            const auto summary = summariseProject(project, "", nullptr, currentYear());
            // A zone without a value counts as -1, which places it below the priced ones.
            values.emplace_back(summary.excessValue.value_or(-1), QString::fromLatin1(zone.name));
        }
        // Sorting through reverse iterators puts the largest pair first.
        std::sort(values.rbegin(), values.rend());
        QStringList expected;
        for (const auto& [value, name] : values)
            expected << name;
        QCOMPARE(expected.back(), QStringLiteral("Unpriced"));
        LeagueTableWindow window(prompts);
        window.openFiles({costs.path()});
        waitForRows(window);
        // No header was clicked here: sorting by value is the window's own starting state.
        QCOMPARE(window.table()->horizontalHeader()->sortIndicatorSection(), int(ValueColumn));
        QCOMPARE(column(window, 0), expected);
        // A screen reader reads the sum with its currency.
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window.table());
        const QString value =
            grid->tableInterface()->cellAt(0, int(ValueColumn))->text(QAccessible::Name);
        // What is read aloud must match the cell's own text, currency included.
        QCOMPARE(value, column(window, int(ValueColumn))[0]);
        QVERIFY2(value.endsWith(QStringLiteral(" GBP")), qPrintable(value));
    }

    void outputsTakeTheRowsAsShown() {
        LeagueTableWindow window(prompts);
        window.openFiles({folder()});
        waitForRows(window);
        child<QLineEdit>(window, QStringLiteral("filterBox"))->setText(QStringLiteral("th"));
        // "th" is found in North and South but in none of the other names, so two of the five rows
        // are left for the outputs.
        QCOMPARE(window.shownRows().rowCount(), 2); // North, South

        window.copyData();
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        // The text ends with a line end, so the split gives an empty fourth piece.
        QCOMPARE(lines.size(), 4); // headings, two rows, the last line end
        QVERIFY(lines[1].startsWith(QStringLiteral("North\tnorth.nfa\t3\t15/03/2024\t21.00")));

        const QString csv = dir.filePath(QStringLiteral("league.csv"));
        prompts.exportNames = {csv};
        window.exportCsv();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.exportSuggestions, QStringList({"League table.csv"}));
        const std::string bytes = readAll(csv);
        QVERIFY(bytes.starts_with(summaryHeader(SummaryFormat::Csv) + ",Message\r\n"));
        // Three line ends: the header and two rows, with the hidden rows left out.
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\n'), 3);
        // The search text begins with the line end before the row, so South must be the first
        // field of its line.
        QVERIFY(bytes.find("\r\nSouth,sub/south.nfa,3,15/03/2024,9.10,") != std::string::npos);
        // A file that failed is a row of the export too, with its message.
        child<QLineEdit>(window, QStringLiteral("filterBox"))->setText(QStringLiteral("broken"));
        // The name is scripted anew for the second export, which replaces the first file.
        prompts.exportNames = {csv};
        window.exportCsv();
        const std::string failed = readAll(csv);
        QCOMPARE(std::count(failed.begin(), failed.end(), '\n'), 2);
        // The comma before the file name follows the empty zone field.
        QVERIFY2(failed.find(",broken.nfa,") != std::string::npos, failed.c_str());
        // Only the first 12 characters are looked for, so a quote or comma later in the message,
        // which CSV would write differently, doesn't matter.
        QVERIFY(failed.find(window.shownRows()
                                .index(0, LeagueTableModel::MessageColumn)
                                .data()
                                .toString()
                                .left(12)
                                .toStdString()) != std::string::npos);
        child<QLineEdit>(window, QStringLiteral("filterBox"))->setText(QStringLiteral("th"));

        // A target that can't be written: the message, and the old file as it was.
        prompts.exportNames = {dir.path()};
        // The target is an existing folder, which can't be replaced by a file, so the export must
        // fail with one message.
        window.exportWorkbook();
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY2(prompts.errors[0].startsWith(QStringLiteral("Cannot ")),
                 qPrintable(prompts.errors[0]));

        const QString pdf = dir.filePath(QStringLiteral("league.pdf"));
        prompts.pdfNames = {pdf};
        window.exportPdf();
        // Still the one error from the workbook, so the PDF added none.
        QCOMPARE(prompts.errors.size(), 1);
        const QString text = pdfText(pdf);
        QVERIFY2(inOrder(text, {QStringLiteral("League table"), QStringLiteral("Zone"),
                                QStringLiteral("North"), QStringLiteral("21.00"),
                                QStringLiteral("South")}),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("West")));
    }

    void rowOpensInTheMainWindowAfterTheSavePrompt() {
        Project project;
        // The fixed seed makes the random numbers the same on every run.
        RandomGenerator random(1);
        MainWindow main(project, prompts, random);
        // Both paths point into the temporary folder, so the test doesn't work with the user's own
        // configuration.
        main.setExecutablePath(dir.filePath(QStringLiteral("bin/nivlaro")));
        main.setConfigFolder(dir.filePath(QStringLiteral("config")));
        main.show();
        const QString zones = folder();
        prompts.zoneSelections = {{zones}};
        main.findChild<QAction*>(QStringLiteral("openZonesAction"))->trigger();
        // The pointer is null until the action has opened the league table, so it is tested before
        // use.
        QTRY_VERIFY(main.leagueTableWindow() && main.leagueTableWindow()->isVisible());
        LeagueTableWindow& league = *main.leagueTableWindow();
        waitForRows(league);

        project.dataSaved = false;
        // Taken in order: Cancel for the Enter key, then No for the double click.
        prompts.saveAnswers = {Prompts::Answer::Cancel, Prompts::Answer::No};
        league.table()->setCurrentIndex(league.shownRows().index(4, 0)); // West
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The key goes straight to the table, so this part doesn't depend on which window is
        // active.
        QCoreApplication::sendEvent(league.table(), &enter);
        QTRY_COMPARE(prompts.asked, QStringList({"zones", "save"}));
        // The name is still the empty one of the new project, so Cancel stopped the opening before
        // anything was replaced.
        QCOMPARE(project.constants.zoneName, std::string()); // cancelled: nothing opened

        const QPoint west = league.table()->visualRect(league.shownRows().index(4, 0)).center();
        // The view takes mouse events through its viewport, and visualRect() uses the same
        // coordinates. Answering No drops the unsaved project and lets West open.
        QTest::mouseClick(league.table()->viewport(), Qt::LeftButton, {}, west);
        QTest::mouseDClick(league.table()->viewport(), Qt::LeftButton, {}, west);
        QTRY_VERIFY2(project.constants.zoneName == "West",
                     qPrintable(prompts.asked.join(',') + prompts.errors.join(',')));
        QCOMPARE(QFileInfo(main.projectFile()).fileName(), QStringLiteral("west.nfa"));
        QVERIFY(prompts.errors.isEmpty());

        // West's latest row is flagged in the zone table: colour and the alarm's text.
        ZoneTableModel& model = main.tableModel();
        // The limit is 20 percent above 10, which is 12.00. R1 with 10.5 stays below it and R2
        // with 14 passes it.
        QVERIFY(!model.alarmLimit(1));
        QVERIFY(model.alarmLimit(2));
        const QModelIndex flagged = model.index(2, 0);
        QVERIFY(flagged.data(Qt::BackgroundRole).isValid());
        QCOMPARE(flagged.data(Qt::AccessibleDescriptionRole).toString(),
                 QString::fromStdString(alarmText(*model.alarmLimit(2))));
        QCOMPARE(flagged.data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Alarm: minimum night flow above 12.00 m³/hr"));

        // A higher threshold clears it.
        prompts.onModal = [](QDialog& dialog) {
            auto* rule = child<QComboBox>(dialog, QStringLiteral("ruleBox"));
            rule->setCurrentIndex(rule->findText(QStringLiteral("Fixed percentage")));
            child<QLineEdit>(dialog, QStringLiteral("thresholdBox"))->setText(QStringLiteral("50"));
            child<QPushButton>(dialog, QStringLiteral("okButton"))->click();
            return dialog.result();
        };
        main.findChild<QAction*>(QStringLiteral("alarmSettingsAction"))->trigger();
        // At 50 percent the limit is 15, so the 14 no longer passes and the colour must go as
        // well. The change also marks the project as unsaved.
        QTRY_COMPARE(project.extension.alarmThresholdPercent.value_or(0), 50.0);
        QVERIFY(!project.dataSaved);
        QVERIFY(!model.alarmLimit(2));
        QVERIFY(!model.index(2, 0).data(Qt::BackgroundRole).isValid());

        // The zone table's CSV is the table's texts.
        const QString csv = dir.filePath(QStringLiteral("zones.csv"));
        prompts.exportNames = {csv};
        main.findChild<QAction*>(QStringLiteral("exportCsvAction"))->trigger();
        QTRY_COMPARE(prompts.exportSuggestions.size(), 1);
        // The suggestion takes the zone's name, with its capital, and not the name of the file
        // west.nfa.
        QCOMPARE(prompts.exportSuggestions[0], QStringLiteral("West.csv"));
        QCOMPARE(readAll(csv), toCsv(zoneTableExport(project)));
        // A row written out by hand as well, since the comparison above would also pass if the
        // shared export code put wrong figures in both.
        QVERIFY(readAll(csv).find("\r\nR2,15/03/2024,45.00,14.00,") != std::string::npos);
    }

    void reportExportsItsFigures() {
        Project project = projectWith("East", {10, 11});
        ReportWindow report(project, prompts, nullptr);
        // Zone numbers here count from 0 and include the last, so 0 to 1 covers both rows.
        report.firstZone = 0;
        report.lastZone = 1;
        const QString csv = dir.filePath(QStringLiteral("report.csv"));
        prompts.exportNames = {csv};
        report.exportCsv();
        QVERIFY(prompts.errors.isEmpty());
        const std::string bytes = readAll(csv);
        // The report's CSV must match what the export code builds for the same two zones.
        QCOMPARE(bytes, toCsv(reportExport(buildReport(project, 0, 1))));
        QVERIFY(bytes.starts_with("Zone,Reference Number,Measurement Date,Mains Length (km),"));
        // R1 is the second row, so finding it shows that the last zone of the range is written
        // too.
        QVERIFY(bytes.find("\r\nEast,R1,15/02/2024,12.5,1500,") != std::string::npos);
    }
};

// Makes the application object and runs the private slots as tests. The class lives in a source
// file, so moc's output is included after it.
QTEST_MAIN(TestLeagueTable)
#include "tst_leaguetable.moc"
