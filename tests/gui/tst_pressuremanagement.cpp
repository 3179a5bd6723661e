// The pressure management dialog: the step test's N1 as it is typed, the what-if, storing the
// steps with the row, and its place in the Tools menu.

#include "analysis/Sensitivity.h"
#include "gui/leakage/PressureManagementDialog.h"
#include "gui/main/MainWindow.h"
#include "model/Project.h"
#include "support/MainWindowKit.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>

using namespace nivlaro;
using nivlaro::test::child;
using nivlaro::test::ScriptedPrompts;

namespace {

// One pressure for each of the 24 hours. The peak of 45, from the third to the sixth entry, equals
// the night pressure set in workedExample, and the other hours lie below it. That is why the daily
// leakage expected further down, 457.4, is less than 24 times the night figure: 24 x 20.4 = 489.6.
constexpr HourlyValues WorkedExampleDay = {44,   44.6, 45, 45,   45,   45,   41.5, 38,
                                           36.5, 37.5, 39, 39.5, 39,   39.5, 40,   40,
                                           39,   37.5, 36, 36.5, 38.5, 40.5, 42.5, 43.5};

// The worked example of the calculation: background 3.2018 and excess 17.1982 m3/hr at 45 m,
// normal night use 4.6 m3/hr.
void workedExample(Project& project) {
    // Taking the front needs a zone to be there, so this relies on a fresh Project already holding
    // one.
    ZoneRecord& zone = project.zones.front();
    zone.reference = "NF-12";
    zone.mainsLength = 12.5;
    zone.connections = 800;
    zone.properties = 850;
    zone.population = 3000;
    zone.averageZoneNightPressure = 45;
    zone.measuredMinimumNightFlow = 25;
    zone.unmeteredUsers = {{"School", 2, 150}, {"Hospital", 1, 500}};
    zone.meteredUsers = {{"Dairy", 1.2}, {"Laundry", 0.8}};
    // This comes after the inputs above because a field set later would not reach the results. The
    // measured 25 less the night use of 4.6 leaves 20.4, which is also 3.2018 + 17.1982.
    calculateAll(project);
    project.currentZone = 0;
    project.extension.typicalProfile = PressureProfile{ProfileKind::Pressures, WorkedExampleDay};
}

// What a screen reader reads: a box's value, a note's name.
QString readOut(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A QLabel offers its text as the accessible name, while an entry box offers its content as
    // the value and keeps the name for what the box is called. Asking for the wrong one would
    // compare a caption instead of the figure.
    return face->text(qobject_cast<QLabel*>(widget) ? QAccessible::Name : QAccessible::Value);
}

// Types one step as two separate cell changes, pressure first, so the dialog sees a half-entered
// step in between and has to cope with it. The cells must already hold items, since item() returns
// null for a cell without one.
void setStep(QWidget& dialog, int row, const QString& pressure, const QString& flow) {
    auto* grid = child<QTableWidget>(dialog, "stepGrid");
    grid->item(row, 0)->setText(pressure);
    grid->item(row, 1)->setText(flow);
}

} // namespace

// Qt Test runs the slots in the order declared here. Each one builds its own project and prompts,
// so none depends on what another left behind.
class TestPressureManagement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepTestAndWhatIfOfTheWorkedExample();
    void refusedEntriesReachTheErrorBox();
    void openedFromTheToolsMenu();
    void keyboardEscTabAndEnter();
    void stepTestDrawnReadAndPrinted();
};

// Takes one dialog through a whole session: what-if without steps, two steps, three steps, OK and
// reopening. The order matters, because each stage starts from the grid, target and project
// setting that the stage before left.
void TestPressureManagement::stepTestAndWhatIfOfTheWorkedExample() {
    Project project;
    workedExample(project);
    ScriptedPrompts prompts;
    PressureManagementDialog dialog(project, prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(readOut(child(dialog, "RowReference")), QString("NF-12"));
    QCOMPARE(readOut(child(dialog, "RowNightUse")), QString("4.60"));
    QCOMPARE(readOut(child(dialog, "RowNightLeakage")), QString("20.40"));
    QCOMPARE(readOut(child(dialog, "N1")), QString());
    QCOMPARE(readOut(child<QLabel>(dialog, "N1Note")),
             QString("A step test needs at least two steps."));

    // No steps: the project's exponents, each on its part.
    child(dialog, "TargetPressure")->setText("35");
    child<QPushButton>(dialog, "calculateButton")->click();
    // The figure fits an exponent of 1.5 on the background and 0.5 on the excess. With 35/45 =
    // 0.7778, 3.2018 x 0.686 = 2.196 and 17.1982 x 0.882 = 15.167, together 17.36.
    QCOMPARE(readOut(child(dialog, "PredictedNightLeakage")), QString("17.36"));
    QCOMPARE(readOut(child(dialog, "DailyLeakageNow")), QString("457.4"));
    QCOMPARE(readOut(child(dialog, "DailyLeakageTarget")), QString("390.5"));
    QCOMPARE(readOut(child(dialog, "DailySaving")), QString("66.9"));

    // N1 follows the grid as it is typed, and clears the what-if it would change.
    setStep(dialog, 0, "45", "25.0");
    setStep(dialog, 1, "35", "20.6");
    // Leakage at a step is its flow less the night use of 4.6, so the two steps give 20.4 and
    // 16.0. N1 = ln(20.4/16.0) / ln(45/35) = 0.2429 / 0.2513 = 0.967.
    QCOMPARE(readOut(child(dialog, "N1")), QString("0.967"));
    QCOMPARE(readOut(child<QLabel>(dialog, "N1Note")), QString("From 2 steps."));
    QCOMPARE(readOut(child(dialog, "PredictedNightLeakage")), QString());
    // The project's daily figures use the components, and so does the what-if, saying so.
    child<QPushButton>(dialog, "calculateButton")->click();
    QCOMPARE(readOut(child(dialog, "PredictedNightLeakage")), QString("17.36"));
    QVERIFY(readOut(child<QLabel>(dialog, "ExponentsNote"))
                .contains("as the project chooses over the step test"));
    // The setting changes in the project while the dialog is open, so the next click has to read
    // it from there and not from a copy taken when the dialog was built.
    project.extension.dailyExponents = DailyExponents::StepTest;
    child<QPushButton>(dialog, "calculateButton")->click();
    // A line through two steps meets both of them, so a target of 35 m gives back the leakage of
    // the second step: 20.6 - 4.6 = 16.00.
    QCOMPARE(readOut(child(dialog, "PredictedNightLeakage")), QString("16.00"));
    QVERIFY(readOut(child<QLabel>(dialog, "ExponentsNote")).startsWith("N1 = 0.967"));
    // Three steps: the least-squares slope.
    setStep(dialog, 0, "50", "24.6");
    // Rows 0 and 1 are overwritten cell by cell, so old and new figures mix for a moment. The
    // empty error list checked below shows that such passing states are not reported.
    setStep(dialog, 1, "40", "20.6");
    setStep(dialog, 2, "30", "16");
    // The leakages are 20.0, 16.0 and 11.4 at 50, 40 and 30 m. In logarithms the summed products
    // of the deviations come to 0.1448 and the squares of the pressure deviations to 0.1312, a
    // slope of 1.104.
    QCOMPARE(readOut(child(dialog, "N1")), QString("1.104"));
    QVERIFY(prompts.errors.isEmpty());

    // OK keeps the steps with the row; reopening shows them again.
    child<QPushButton>(dialog, "okButton")->click();
    QVERIFY(!dialog.isVisible());
    // A new project counts as saved, as the refused entries test confirms, so it is OK that has
    // cleared the flag here.
    QVERIFY(!project.dataSaved);
    QCOMPARE(project.extension.rows.size(), std::size_t(1));
    const auto& steps = project.extension.rows[0].stepTest;
    QCOMPARE(steps.size(), std::size_t(3));
    QCOMPARE(steps[0].nightPressure, 50.0);
    QCOMPARE(steps[2].minimumNightFlow, 16.0);
    dialog.show();
    QCOMPARE(child<QTableWidget>(dialog, "stepGrid")->item(1, 1)->text(), QString("20.6"));
    QCOMPARE(readOut(child(dialog, "N1")), QString("1.104"));
    // OK without a change leaves the project saved.
    project.dataSaved = true;
    child<QPushButton>(dialog, "okButton")->click();
    QVERIFY(project.dataSaved);
}

// Works through four refusals in turn. The project must come out untouched, because a refused OK
// may neither store part of the steps nor mark the project as changed.
void TestPressureManagement::refusedEntriesReachTheErrorBox() {
    Project project;
    workedExample(project);
    ScriptedPrompts prompts;
    PressureManagementDialog dialog(project, prompts);
    dialog.show();
    child<QPushButton>(dialog, "calculateButton")->click(); // the target still empty
    child(dialog, "TargetPressure")->setText("abc");
    child<QPushButton>(dialog, "calculateButton")->click();
    setStep(dialog, 0, "45", "25");
    child<QPushButton>(dialog, "okButton")->click();
    // A flow equal to the night use of 4.6 leaves a leakage of zero, which has no logarithm to
    // fit. This is the boundary case: the flow has to be above the night use, not merely reach it.
    setStep(dialog, 1, "35", "4.6");
    child<QPushButton>(dialog, "okButton")->click();
    // Comparing the whole list also proves that each click raised exactly one message, in this
    // order, and that typing the steps raised none.
    QCOMPARE(prompts.errors,
             QStringList({"Type a target night pressure.",
                          "Target night pressure (m): 'abc' is not a valid floating point value",
                          "A step test needs at least two steps.",
                          "Every step needs a minimum night flow above the normal night use."}));
    QVERIFY(dialog.isVisible());
    QVERIFY(project.extension.rows.empty());
    QVERIFY(project.dataSaved);
}

// One Esc closes the dialog from the step grid, Tab leaves the grid, Enter presses OK except
// on another button.
void TestPressureManagement::keyboardEscTabAndEnter() {
    Project project;
    workedExample(project);
    ScriptedPrompts prompts;
    PressureManagementDialog dialog(project, prompts);
    dialog.show();
    // Being active is required here, not just exposed, because focusWidget() is null while the
    // application has no active window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* grid = child<QTableWidget>(dialog, "stepGrid");
    QCOMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(grid, "45"); // typing edits the cell; Esc then ends only the edit
    // Typing opened an editor inside the cell and moved the focus to it, so the key goes to the
    // focused widget. Sent to the grid itself, it would bypass the editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    // A table view by default uses Tab to move from cell to cell, which would trap a keyboard user
    // in the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>(dialog, "addStepButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // presses Add step
    QVERIFY(dialog.isVisible());
    QCOMPARE(grid->rowCount(), 7);
    child(dialog, "TargetPressure")->setFocus();
    // Esc dropped the typed 45, so the grid is empty and OK accepts it. Had the edit been kept, a
    // single step would have been refused and the dialog would still be open.
    QTest::keyClick(child(dialog, "TargetPressure"), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The chart shows each step and the fitted line as they are typed, a screen reader hears them,
// the print-out carries them; both grid headings are whole.
void TestPressureManagement::stepTestDrawnReadAndPrinted() {
    Project project;
    workedExample(project);
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    prompts.acceptPrint = true;
    prompts.printerOutput = dir.filePath("pressure.pdf");
    PressureManagementDialog dialog(project, prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* header = child<QTableWidget>(dialog, "stepGrid")->horizontalHeader();
    // Compares the drawn width of each heading with its column. The strict comparison fails on a
    // heading that fills the column exactly, with no margin left.
    for (int c = 0; c < 2; ++c) {
        const QString heading = header->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header->fontMetrics().horizontalAdvance(heading) < header->sectionSize(c),
                 qPrintable(heading));
    }
    setStep(dialog, 0, "50", "24.6");
    setStep(dialog, 1, "40", "20.6");
    setStep(dialog, 2, "30", "16");
    const PressureManagementDialog::StepChart chart = dialog.screenChart();
    QCOMPARE(chart.steps->count(), 3);
    // Points are plotted as logarithms of pressure and leakage, which makes the slope of the
    // fitted line equal to N1. The third step is 30 m with 16 - 4.6 = 11.4.
    QCOMPARE(chart.steps->at(2), QPointF(std::log(30.0), std::log(11.4)));
    QCOMPARE(chart.fittedLine->count(), 2);
    QCOMPARE(chart.chart->title(), QString("Step test: N1 = 1.104"));
    // The axis has to reach past the lowest and highest step, otherwise the end points would sit
    // on the frame.
    QVERIFY(chart.pressureAxis->min() < std::log(30.0) &&
            chart.pressureAxis->max() > std::log(50.0));
    QAccessibleInterface* reader =
        QAccessible::queryAccessibleInterface(child<QChartView>(dialog, "stepTestChart"));
    QCOMPARE(reader->text(QAccessible::Name), QString("Step test: N1 = 1.104"));
    QVERIFY(reader->text(QAccessible::Description).contains("Step 3: 30.00 m, leakage 11.40"));

    child<QPushButton>(dialog, "printButton")->click();
    // The print is answered some time after the click returns, so the test waits for it before it
    // reads the errors or the file.
    QTRY_COMPARE(prompts.printsAnswered, 1);
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join('|')));
    const QString text = test::pdfText(prompts.printerOutput);
    // The step line on paper carries the flow as typed, 16, whereas the screen reader text above
    // gives the leakage, 11.40.
    for (const char* expected :
         {"Reference: NF-12", "Step 3: 30 m, 16", "Leakage exponent N1: 1.104",
          "Step test: N1 = 1.104", "ln pressure"})
        QVERIFY2(text.contains(expected), qPrintable(text));
}

void TestPressureManagement::openedFromTheToolsMenu() {
    nivlaro::test::MainWindowKit kit;
    MainWindow& window = kit.window;
    ScriptedPrompts& prompts = kit.prompts;
    auto* action = window.findChild<QAction*>("pressureManagementAction");
    QVERIFY(action);
    QCOMPARE(action->text(), QString("Pressure management"));
    QString shown;
    // Stands in for running the dialog: it notes which one was asked for and answers as if it had
    // been cancelled, so the test never blocks.
    prompts.onModal = [&](QDialog& dialog) {
        shown = dialog.objectName();
        return int(QDialog::Rejected);
    };
    action->trigger();
    QVERIFY(shown.isEmpty()); // queued: the trigger returns first
    // Delivers just the queued calls waiting for this window, which opens the dialog at a known
    // point without running an event loop.
    QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
    QCOMPARE(shown, QString("frmPressureManagement"));
    QVERIFY(prompts.errors.isEmpty());
}

QTEST_MAIN(TestPressureManagement)
#include "tst_pressuremanagement.moc"
