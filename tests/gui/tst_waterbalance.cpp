// The water balance window offscreen: a fixture file opened, its figures and diagram read the
// way a screen reader reads them, edits checked as they are typed, saving with the unknown keys
// kept, a refused file, the zones' check read in the background, the outputs, and closing
// with unsaved changes.

#include "analysis/Sensitivity.h"
#include "files/WaterBalanceFile.h"
#include "gui/balance/BalanceDiagram.h"
#include "gui/balance/WaterBalanceWindow.h"
#include "gui/main/MainWindow.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QAction>
#include <QBarCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// The macro is itself a string literal, so the preprocessor joins it to the name before
// QStringLiteral sees it. Tests read this file in place; the one that saves works on a copy.
const QString WorkedFixture = QStringLiteral(NIVLARO_FIXTURES "/balance_worked.nwb");

// Callers may use the result without a null check, because a widget without an interface ends the
// whole run through qFatal. QVERIFY would not do here: it returns without a value, and this
// function must return one. The interface belongs to Qt and must not be deleted.
QAccessibleInterface* reader(QWidget* widget) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    if (!reader)
        qFatal("no accessible interface");
    return reader;
}

// A grid's cell as a screen reader reads it.
QString spokenCell(QTableWidget* grid, int row, int column) {
    QAccessibleTableInterface* table = reader(grid)->tableInterface();
    if (!table)
        qFatal("the grid is no table to a screen reader");
    // The cell must exist. A -1 from rowOf has no cell, and asking it for its text would crash.
    return table->cellAt(row, column)->text(QAccessible::Name);
}

// The row of the grid whose first cell is label, or -1.
int rowOf(QTableWidget* grid, const QString& label) {
    // Compares the whole text, unit included, so "Real losses" without its "(m³)" finds nothing.
    // The first match wins, and a row without an item in column 0 would crash the loop.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == label)
            return row;
    return -1;
}

// Binary mode keeps line ends as stored, which the byte comparison and the CSV's \r\n check depend
// on. A file that cannot be opened reads as an empty string, not as an error.
std::string readAll(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sends keys one at a time, so the window sees the texts in between: "12x" arrives as "1", "12"
// and "12x". Selecting first lets the first key replace the old text.
void type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// Each test builds its own windows and hands them the shared prompts, whose scripted answers
// replace the user's and whose error list records what the user would have been told. The
// temporary folder lives as long as the test object, so files outlast the test that wrote them and
// the tests keep to different names.
class TestWaterBalance : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedPrompts prompts;

private Q_SLOTS:
    // Qt Test runs this before each test function, so answers and errors cannot leak into the next
    // one and an error list can be compared whole.
    void init() { prompts = ScriptedPrompts(); }

    void openedFileShowsItsFiguresToAScreenReader() {
        WaterBalanceWindow window(prompts);
        window.show();
        window.openFile(WorkedFixture);
        QCOMPARE(prompts.errors, QStringList());
        QCOMPARE(window.windowTitle(), QStringLiteral("Water balance \u2013 balance_worked.nwb"));
        auto* grid = child<QTableWidget>(window, "figuresGrid");
        QCOMPARE(grid->rowCount(), 16);
        const int real = rowOf(grid, QStringLiteral("Real losses (m\u00b3)"));
        QCOMPARE(spokenCell(grid, real, 1), QStringLiteral("245612"));
        QCOMPARE(spokenCell(grid, real, 2), QStringLiteral("\u00b1 23610"));
        // Row 14 gives its range as two ends instead of ±: 1.70 and 2.06 lie 0.18 either side of
        // 1.88.
        QCOMPARE(spokenCell(grid, 14, 2), QStringLiteral("1.70\u20132.06"));
        QCOMPARE(spokenCell(grid, 15, 1), QStringLiteral("A"));
        auto* diagram = child<BalanceDiagram>(window, "balanceDiagram");
        const QString boxes = reader(diagram)->text(QAccessible::Description);
        // Each text is searched as a fragment, so whatever follows it is left open. The figures
        // tie together: 1000000 put in less 720000 of revenue water leaves 280000 of non-revenue
        // water.
        for (const char* box :
             {"System input volume: 1000000 m\u00b3 \u00b1 20000",
              "Unbilled unmetered consumption: 12500 m\u00b3 \u00b1 6250",
              "Customer meter inaccuracies: 14388 m\u00b3 \u00b1 7194",
              "Non-revenue water: 280000 m\u00b3 \u00b1 21564", "Revenue water: 720000 m\u00b3"})
            QVERIFY2(boxes.contains(QString::fromUtf8(box)), qPrintable(boxes));
        QCOMPARE(reader(diagram)->text(QAccessible::Name), QStringLiteral("Water balance diagram"));
        // The defaults stand ticked, their volume boxes out of use.
        QVERIFY(child<QCheckBox>(window, "unauthorizedDefault")->isChecked());
        QVERIFY(!child<QLineEdit>(window, "unauthorized.volume")->isEnabled());
        QCOMPARE(child<QLineEdit>(window, "billedMetered.volume")->text(),
                 QStringLiteral("700000"));
    }

    void editsRecalculateAndARefusedTextIsNeverSaved() {
        const QString file = dir.filePath("edited.nwb");
        // QFile::copy refuses to overwrite, so a file of that name has to go first.
        QFile::remove(file);
        QVERIFY(QFile::copy(WorkedFixture, file));
        // The copy takes over the fixture's permissions. From a read-only fixture it could not be
        // saved to further down.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        WaterBalanceWindow window(prompts);
        window.show();
        window.openFile(file);
        auto* billed = child<QLineEdit>(window, "billedMetered.volume");
        type(billed, QStringLiteral("600000"));
        QVERIFY(window.isModified());
        QVERIFY(window.windowTitle().endsWith(QLatin1Char('*')));
        auto* grid = child<QTableWidget>(window, "figuresGrid");
        // Row 2 adds 20000 of other billed consumption to the typed volume: 600000 gives 620000
        // here, and "12" gives 20012 below.
        QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("620000")); // billed authorized

        const std::string before = readAll(file);
        type(billed, QStringLiteral("12x"));
        const QString message = QStringLiteral("Billed metered: '12x' is not a number");
        QCOMPARE(child<QLabel>(window, "formMessage")->text(), message);
        // The figures of the last text that made sense, "12", until it makes sense again.
        QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("20012"));
        child<QAction>(window, "saveBalanceAction")->trigger();
        // One message, although the bad text was typed earlier: typing reports in the form's
        // label, and the attempt to save is what raises an error.
        QCOMPARE(prompts.errors, QStringList{message});
        QCOMPARE(readAll(file), before);

        type(billed, QStringLiteral("650000"));
        QVERIFY(window.saveBalance());
        QVERIFY(!window.isModified());
        const WaterBalanceInputs saved = readWaterBalanceFile(file.toStdString());
        QCOMPARE(saved.billedMetered.volume, 650000.0);
        // The tick is stored as a tick. Stored as a bare volume, the default would come back as a
        // figure someone had typed.
        QVERIFY(saved.unauthorized.isDefault);
        // Searched in the raw text, because this key has to survive both reading and writing.
        QVERIFY(readAll(file).find("\"auditNote\": \"kept as it is\"") != std::string::npos);
    }

    void aRefusedFileLeavesTheBalanceShown() {
        const QString bad = dir.filePath("bad.nwb");
        {
            // The inner block closes the stream, so the text is on disk before the window reads
            // it.
            std::ofstream out(bad.toStdString());
            out << R"({"format": "nivlaro-water-balance", "version": 1, "start": "2024-01-01",
                "days": 4000})";
        }
        WaterBalanceWindow window(prompts);
        window.openFile(WorkedFixture);
        prompts.openNames = {bad};
        window.openBalance();
        QCOMPARE(
            prompts.errors,
            QStringList{bad + QStringLiteral(": days: must be a whole number from 1 to 3660")});
        // Name and inputs are both still the first file's, so a file has to pass its checks before
        // anything shown is replaced.
        QCOMPARE(window.fileName(), WorkedFixture);
        QCOMPARE(window.inputs().connections, 5000.0);
    }

    void newSaveAsAndClosingAskFirst() {
        WaterBalanceWindow window(prompts);
        window.show();
        type(child<QLineEdit>(window, "ownSources.volume"), QStringLiteral("5000"));
        // Cancel keeps the window and what was typed; No lets it go.
        prompts.saveAnswers = {Prompts::Answer::Cancel};
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        const QString file = dir.filePath("Ost system.nwb");
        prompts.saveAnswers = {Prompts::Answer::Yes};
        // The balance has no file yet, so a Yes to saving must also ask for a name, and gets this
        // one.
        prompts.exportNames = {file};
        type(child<QLineEdit>(window, "nameBox"), QStringLiteral("Ost system"));
        window.newBalance();
        QCOMPARE(prompts.exportSuggestions, QStringList{QStringLiteral("Ost system.nwb")});
        QCOMPARE(readWaterBalanceFile(file.toStdString()).ownSources.volume, 5000.0);
        // Saving comes before clearing: the file holds 5000 while the window is back at 0.
        QCOMPARE(window.inputs().ownSources.volume, 0.0);
        QVERIFY(!window.isModified());
        QVERIFY(window.close());
    }

    void zonesAreReadInTheBackgroundAndCharted() {
        WaterBalanceWindow window(prompts);
        window.show();
        window.openFile(WorkedFixture);
        // One selection of three files: one with rows in the period, one without, and one that
        // does not exist.
        prompts.zoneSelections = {{QStringLiteral(NIVLARO_FIXTURES "/two_zones.nfa"),
                                   QStringLiteral(NIVLARO_FIXTURES "/with_profile.nfa"),
                                   dir.filePath("missing.nfa")}};
        window.compareZones();
        // compareZones returns while the reading still runs. This keeps the event loop turning
        // until the results are in the grid.
        QTRY_VERIFY(!window.isReading());
        auto* grid = child<QTableWidget>(window, "zonesGrid");
        QStringList labels;
        for (int row = 0; row < grid->rowCount(); ++row)
            labels << grid->item(row, 0)->text();
        QCOMPARE(labels, QStringList({"Zones", "two_zones.nfa", "with_profile.nfa", "missing.nfa",
                                      "Zones' real losses (m\u00b3)", "Coverage (% of connections)",
                                      "Top-down real losses for the covered part (m\u00b3)",
                                      "Difference (m\u00b3)", "Reconciliation"}));
        // The same figures as the tool's stored output.
        QCOMPARE(spokenCell(grid, 1, 1), QStringLiteral("193380"));
        QCOMPARE(spokenCell(grid, 2, 1), QStringLiteral("no row in the period"));
        QVERIFY(spokenCell(grid, 3, 2).contains(QStringLiteral("Cannot open file")));
        // The two estimates' ranges do not meet: 193380 less 13357 is 180023, far above 39347 plus
        // 3782, which is 43129.
        QCOMPARE(spokenCell(grid, 8, 1), QStringLiteral("inconsistent"));
        auto* chart = child<QChartView>(window, "zonesChart");
        QCOMPARE(reader(chart)->text(QAccessible::Description),
                 QStringLiteral("Zones' real losses 193380 m\u00b3 \u00b1 13357; Top-down real "
                                "losses for the covered part 39347 m\u00b3 \u00b1 3782"));
        const auto axes = chart->chart()->axes(Qt::Horizontal);
        QCOMPARE(axes.size(), 1);
        QCOMPARE(qobject_cast<QBarCategoryAxis*>(axes.front())->categories(),
                 QStringList({"Zones (bottom-up)", "Top-down, covered part"}));

        // A new period reads the projects again for it.
        auto* days = child<QSpinBox>(window, "daysBox");
        days->setValue(60); // 01/01/2016 to 29/02/2016: no row of two_zones.nfa either
        // Both conditions are needed. Until the new reading has started the window is not reading
        // either, but the grid still shows the old 193380.
        QTRY_VERIFY(!window.isReading() && spokenCell(grid, 1, 1) == "no row in the period");

        // Copy data and the spreadsheet take every line shown.
        window.copyData();
        const QString copied = QGuiApplication::clipboard()->text();
        // The clipboard text has tabs and plain line feeds, the CSV below commas and \r\n.
        QVERIFY(copied.startsWith(
            QStringLiteral("Figure\tValue\t95 % range\nSystem input volume (m\u00b3)\t1000000\t")));
        QVERIFY(copied.contains(QStringLiteral("\nReconciliation\t")));
        const QString csv = dir.filePath("balance.csv");
        prompts.exportNames = {csv};
        window.exportCsv();
        const std::string written = readAll(csv);
        QVERIFY(written.starts_with("Figure,Value,95 % range\r\n"));
        QVERIFY(written.find("two_zones.nfa,no row in the period,") != std::string::npos);
        // The missing zone file was reported in its own grid row, so it raises no error message.
        QCOMPARE(prompts.errors, QStringList());
    }

    void pdfHoldsTheDiagramAndTheFigures() {
        WaterBalanceWindow window(prompts);
        window.show();
        window.openFile(WorkedFixture);
        const QString pdf = dir.filePath("balance.pdf");
        prompts.pdfNames = {pdf};
        window.exportPdf();
        QCOMPARE(prompts.errors, QStringList());
        const QString text = pdfText(pdf);
        QVERIFY2(inOrder(text, {"Water balance \u2013 North Hill system", "ILI 1.88",
                                "System input volume", "Real losses", "Figure",
                                "System input volume (m\u00b3)", "Performance band"}),
                 qPrintable(text));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    }

    void theToolsMenuOpensIt() {
        Project project;
        RandomGenerator random{1};
        MainWindow main(project, prompts, random);
        main.setExecutablePath(dir.filePath("nivlaro"));
        main.setConfigFolder(dir.filePath("config"));
        main.show();
        auto* action = child<QAction>(main, "waterBalanceAction");
        QCOMPARE(action->text(), QStringLiteral("Water balance\u2026"));
        action->trigger();
        // Delivers the calls queued for the main window now, so a window opened by such a call
        // exists before the next line asks for it.
        QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
        WaterBalanceWindow* balance = main.waterBalanceWindow();
        QVERIFY(balance);
        QVERIFY(balance->isVisible());
        // Closing the program asks for the balance's unsaved changes too; Cancel keeps both.
        type(child<QLineEdit>(*balance, "ownSources.volume"), QStringLiteral("10"));
        prompts.saveAnswers = {Prompts::Answer::Cancel};
        QVERIFY(!main.close());
        QVERIFY(balance->isVisible());
        QVERIFY(main.isVisible());
        prompts.saveAnswers = {Prompts::Answer::No};
        QVERIFY(main.close());
        // The pointer is used after the main window has closed, so closing must hide the balance
        // window and not delete it.
        QVERIFY(!balance->isVisible());
    }
};

QTEST_MAIN(TestWaterBalance)
#include "tst_waterbalance.moc"
