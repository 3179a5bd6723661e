// The normal night use dialog, its grid operations and the two entry editors, driven directly.

#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/nightuse/MeteredEntryDialog.h"
#include "gui/nightuse/NightUseDialog.h"
#include "gui/nightuse/UnmeteredEntryDialog.h"
#include "model/Project.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace nivlaro;
using nivlaro::test::child;
using nivlaro::test::ScriptedPrompts;
using nivlaro::test::toolTipAt;

namespace {

// A cell without an item gives a null string, which compares equal to "", so these texts cannot
// tell a missing item from a blank one.
QStringList rowTexts(QTableWidget* grid, int row) {
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return texts;
}

void rightClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
}

// The click goes to the viewport because visualRect() is in viewport coordinates and the viewport,
// not the table, receives the mouse. The cell must be scrolled into view.
void rightClickCell(QTableWidget* grid, int row, int column) {
    rightClick(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
}

// Zone 0: three unmetered entries A, B, C and two metered X, Y.
void exampleProject(Project& project) {
    // The tests count on these figures: unmetered 1×10 + 2×20 + 3×30 = 140 l/hr, shown as 0.14
    // m³/hr; metered 1.5 + 2.5 = 4.00. The domestic figure for 1000 people is 0.60, which rests on
    // the active population and unit use a fresh Project starts with.
    project.constants.zoneName = "North";
    ZoneRecord& zone = project.zones.front();
    zone.reference = "NF-1";
    zone.population = 1000;
    zone.unmeteredUsers = {{"A", 1, 10}, {"B", 2, 20}, {"C", 3, 30}};
    zone.meteredUsers = {{"X", 1.5}, {"Y", 2.5}};
    project.currentZone = 0;
    // Starting from a saved project lets a test tell from this flag alone whether something was
    // written.
    project.dataSaved = true;
}

} // namespace

// QtTest runs init() before and cleanup() after each test slot, so a test gets a new project and
// new dialogs and may change both freely. The dialog and its editors work on the one project
// member; tests drive the widgets and then read the records, or change the records and then read
// the widgets.
class TestNightUseDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowBeforeAndAfterTheFirstFill();
    void tabOrderAndFocus();
    void figures();
    void gridsShowOnlyTheCurrentZonesEntries();
    void longTextsKeepTheirWholeText();
    void typedDomesticTextAndTheRefills();
    void okWritesInOrder();
    void okRefusesABadPopulation();
    void cancelWritesNothing();

    void rightClickOnARowOpensItsEntry();
    void appendPaths();
    void deleteKey();
    void unmeteredEditorOkAndFailure();
    void meteredEditorOk();
    void editorCancelWritesNothing();
    void editorsWindowsAndTabOrder();
    void editorFollowsItsEntry();
    void editorsCloseWithTheDialog();
    void editorsWorkWhileTheDialogIsModal();
    void emptyListAppendsTheHead();
    void aFailedFigureIsShownOnce();

private:
    // The zone's values replace the placeholders during this call, so tests that read the grids or
    // boxes need the events processed first. Loops call it again after closing the dialog to start
    // from a new fill.
    void open() {
        dialog->show();
        QApplication::processEvents();
    }
    QTableWidget* unmeteredGrid() { return child<QTableWidget>(*dialog, "unmeteredTable"); }
    QTableWidget* meteredGrid() { return child<QTableWidget>(*dialog, "meteredTable"); }
    QString label(const char* name) { return child<QLabel>(*dialog, name)->text(); }
    // The first zone whatever project.currentZone says; a test that switches zones has to index
    // project.zones itself.
    ZoneRecord& zone() { return project.zones.front(); }

    // The dialogs are constructed with project and prompts, so these two are declared before
    // mainWindow and outlive it when the members are destroyed in reverse order.
    Project project;
    ScriptedPrompts prompts;
    std::unique_ptr<QWidget> mainWindow;
    // Plain pointers, because mainWindow owns all three dialogs as their parent. They dangle once
    // cleanup() has reset it, until init() sets them again.
    NightUseDialog* dialog = nullptr;
    MeteredEntryDialog* metered = nullptr;
    UnmeteredEntryDialog* unmetered = nullptr;
};

void TestNightUseDialog::init() {
    // Assigned in place, so the project and prompts keep their addresses from test to test.
    project = Project();
    prompts = ScriptedPrompts();
    exampleProject(project);
    mainWindow = std::make_unique<QWidget>();
    mainWindow->resize(900, 700);
    dialog = new NightUseDialog(project, prompts, mainWindow.get());
    metered = new MeteredEntryDialog(project, prompts, mainWindow.get());
    unmetered = new UnmeteredEntryDialog(project, prompts, mainWindow.get());
    // Has to come before a test right-clicks or appends, since the dialog opens the editors for
    // those.
    dialog->setEditors(metered, unmetered);
}

void TestNightUseDialog::cleanup() {
    // An unexpected error message fails the test that caused it. A test that provokes errors must
    // therefore clear prompts.errors before it ends. After a failure the check is waived, so that
    // the first cause is the one reported.
    QVERIFY2(prompts.errors.isEmpty() || QTest::currentTestFailed(),
             qPrintable(prompts.errors.join(" | ")));
    mainWindow.reset();
}

void TestNightUseDialog::windowBeforeAndAfterTheFirstFill() {
    QCOMPARE(dialog->windowTitle(), QString("Normal Night Use"));
    QCOMPARE(dialog->width(), 524);
    // Nothing has been shown yet, so these are the placeholders from construction, and the grid
    // still has its single initial row. After open() the same widgets hold the zone's values and
    // its three entries.
    QCOMPARE(label("zoneLabel"), QString("Unknown"));
    QCOMPARE(label("referenceLabel"), QString("Unknown"));
    for (const char* name :
         {"domesticUseLabel", "unmeteredUseLabel", "meteredUseLabel", "totalNightUseLabel"})
        QCOMPARE(label(name), QString("Undefined"));
    QCOMPARE(unmeteredGrid()->rowCount(), 1);

    const struct {
        QTableWidget* grid;
        QStringList headings;
        QList<int> widths;
    } grids[] = {
        {unmeteredGrid(),
         {"Description", "Num Off", "Unit Use (l/hr)", "Total Use (m\u00b3/hr)"},
         {105, 69, 105, 99}},
        {meteredGrid(), {"Description", "Metered Use (m\u00b3/hr)"}, {102, 140}},
    };
    for (const auto& g : grids) {
        QCOMPARE(g.grid->columnCount(), g.headings.size());
        for (int column = 0; column < g.headings.size(); ++column) {
            QCOMPARE(g.grid->horizontalHeaderItem(column)->text(), g.headings[column]);
            // The designed width, grown only where the font would clip the heading.
            const int hint = g.grid->horizontalHeader()->sectionSizeHint(column);
            QCOMPARE(g.grid->columnWidth(column), std::max(g.widths[column], hint));
        }
        // Cells cannot be edited in place; entries change through the editors.
        QCOMPARE(g.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!g.grid->accessibleName().isEmpty());
    }
    for (QToolButton* button : dialog->findChildren<QToolButton*>())
        QCOMPARE(button->toolTip(), QString("Add row"));
    QCOMPARE(dialog->findChildren<QToolButton*>().size(), 2);

    open();
    QCOMPARE(label("zoneLabel"), QString("North"));
    QCOMPARE(label("referenceLabel"), QString("NF-1"));
    QCOMPARE(unmeteredGrid()->rowCount(), 3);
}

// Walks the whole tab ring once. The focus starts on Cancel, so the first Tab wraps round to OK
// and the ninth comes back to Cancel.
void TestNightUseDialog::tabOrderAndFocus() {
    open();
    dialog->activateWindow();
    // Activation arrives asynchronously, and QApplication::focusWidget() is null while no window
    // of the program is active, so the key clicks below must wait for it.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
    QCOMPARE(dialog->focusWidget()->objectName(), QString("cancelButton"));
    for (const char* name : {"okButton", "cancelButton"}) {
        auto* button = child<QPushButton>(*dialog, name);
        // With neither property set, Enter in one of the boxes does not press a button.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    const QStringList order = {"okButton",        "populationBox",    "activePopulationBox",
                               "unitNightUseBox", "unmeteredTable",   "addUnmeteredAction",
                               "meteredTable",    "addMeteredAction", "cancelButton"};
    // A grid takes one Tab only: the next one must leave it for its add button instead of moving
    // from cell to cell.
    for (const QString& expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // The add buttons are known by the object name of their default action, other widgets by
        // their own.
        const auto* tool = qobject_cast<QToolButton*>(focus);
        const QString name = tool ? tool->defaultAction()->objectName() : focus->objectName();
        QCOMPARE(name, expected);
    }
}

// Sets the records directly and refills without showing the dialog. In "school", 3 × 20 l/hr gives
// 0.060 m³/hr, and 0.60 + 0.06 + 1.50 = 2.16. In "displayed figures", a row of 1.6 l/hr shows
// 0.002, and three of those add up to 0.006, shown as 0.01; the unrounded 0.0048 would show 0.00.
// So the total adds the rows as displayed.
void TestNightUseDialog::figures() {
    const struct {
        const char* name;
        int population;
        std::vector<UnmeteredUser> unmeteredEntries;
        std::vector<MeteredUser> meteredEntries;
        QStringList firstRow;
        const char *domestic, *unmeteredTotal, *meteredTotal, *total;
    } cases[] = {
        {"domestic only",
         1000,
         {{"", 0, 0}},
         {{"", 0}},
         {"", "0", "0.000", "0.000"},
         "0.60",
         "0.00",
         "0.00",
         "0.60"},
        {"school",
         1000,
         {{"School", 3, 20}},
         {{"Works", 1.5}},
         {"School", "3", "20.000", "0.060"},
         "0.60",
         "0.06",
         "1.50",
         "2.16"},
        {"displayed figures",
         0,
         {{"", 1, 1.6}, {"", 1, 1.6}, {"", 1, 1.6}},
         {},
         {"", "1", "1.600", "0.002"},
         "0.00",
         "0.01",
         "0.00",
         "0.01"},
        {"empty lists", 12, {}, {}, {}, "0.01", "0.00", "0.00", "0.01"},
    };
    for (const auto& c : cases) {
        zone().population = c.population;
        zone().unmeteredUsers = c.unmeteredEntries;
        zone().meteredUsers = c.meteredEntries;
        dialog->refillOnActivation();
        QCOMPARE(unmeteredGrid()->rowCount(), static_cast<int>(c.unmeteredEntries.size()));
        QCOMPARE(meteredGrid()->rowCount(), static_cast<int>(c.meteredEntries.size()));
        // With an empty list there is no row 0 to read.
        if (!c.firstRow.isEmpty())
            QCOMPARE(rowTexts(unmeteredGrid(), 0), c.firstRow);
        QCOMPARE(label("domesticUseLabel"), QString(c.domestic));
        QCOMPARE(label("unmeteredUseLabel"), QString(c.unmeteredTotal));
        QCOMPARE(label("meteredUseLabel"), QString(c.meteredTotal));
        QCOMPARE(label("totalNightUseLabel"), QString(c.total));
    }
    // 12.5 persons count in the figure although OK will refuse them.
    child(*dialog, "populationBox")->setText("12.5");
    // 12.5 × 0.0006 = 0.0075 rounds to 0.01; a text taken as 0 would show 0.00.
    QCOMPARE(label("domesticUseLabel"), QString("0.01"));
}

// Different entry counts, 5, 3 and 0, so that rows left over from the zone shown before would be
// noticed.
void TestNightUseDialog::gridsShowOnlyTheCurrentZonesEntries() {
    zone().unmeteredUsers = {{"1", 0, 0}, {"2", 0, 0}, {"3", 0, 0}, {"4", 0, 0}, {"5", 0, 0}};
    project.addZone();
    project.addZone();
    project.zones[1].unmeteredUsers = {{"P", 1, 1}, {"Q", 1, 1}, {"R", 1, 1}};
    project.zones[2].unmeteredUsers.clear();
    project.zones[2].meteredUsers.clear();
    // Set after both addZone() calls, so the first fill is for zone 0 whichever zone they leave
    // current.
    project.currentZone = 0;
    open();
    QCOMPARE(unmeteredGrid()->rowCount(), 5);
    // Closed before the zone changes, so that the next open() fills the grids for the new one.
    dialog->reject();

    project.currentZone = 1;
    open();
    QCOMPARE(unmeteredGrid()->rowCount(), 3);
    QCOMPARE(rowTexts(unmeteredGrid(), 2).first(), QString("R"));
    dialog->reject();

    project.currentZone = 2;
    open();
    QCOMPARE(unmeteredGrid()->rowCount(), 0);
    QCOMPARE(meteredGrid()->rowCount(), 0);
    // An empty list has a total of zero; "Undefined" belongs to the time before the first fill.
    QCOMPARE(label("unmeteredUseLabel"), QString("0.00"));
    QCOMPARE(label("meteredUseLabel"), QString("0.00"));
}

void TestNightUseDialog::longTextsKeepTheirWholeText() {
    const QString name = "Riverside North and the Old Mill Lane District Meter Area";
    const QString school = "Primary schools (caretaker and heating)";
    project.constants.zoneName = toStdString(name);
    zone().unmeteredUsers.front().description = toStdString(school);
    open();
    auto* zoneLabel = child<ElidedLabel>(*dialog, "zoneLabel");
    // U+2026 is the ellipsis. Only shownText() is cut: text() and the tooltip keep the full name,
    // so the label can still be read back whole.
    QVERIFY2(zoneLabel->shownText().endsWith(QChar(0x2026)), qPrintable(zoneLabel->shownText()));
    QCOMPARE(zoneLabel->text(), name);
    QCOMPARE(toolTipAt(zoneLabel, QPoint(2, 2)), name);
    QCOMPARE(child<ElidedLabel>(*dialog, "referenceLabel")->shownText(), QString("NF-1"));
    // Every cell has its whole text as tooltip, the cut description too.
    for (QTableWidget* grid : {unmeteredGrid(), meteredGrid()})
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                QCOMPARE(grid->item(row, column)->toolTip(), grid->item(row, column)->text());
    const QRect cell = unmeteredGrid()->visualRect(unmeteredGrid()->model()->index(0, 0));
    // Makes sure the description really is wider than its cell; otherwise the tooltip check below
    // would prove nothing about cut text.
    QVERIFY(unmeteredGrid()->fontMetrics().horizontalAdvance(school) > cell.width());
    QCOMPARE(toolTipAt(unmeteredGrid()->viewport(), cell.center()), school);
}

void TestNightUseDialog::typedDomesticTextAndTheRefills() {
    open();
    QCOMPARE(label("domesticUseLabel"), QString("0.60"));
    // The domestic part doubles with the population while the rest stays: 1.20 + 4.00 + 0.14 =
    // 5.34 once 2000 is typed.
    QCOMPARE(label("totalNightUseLabel"), QString("4.74")); // 0.60 + 4.00 + 0.14
    QLineEdit* pop = child(*dialog, "populationBox");
    // Selected first so that the typing replaces 1000 instead of adding digits to it.
    pop->selectAll();
    QTest::keyClicks(pop, "2000");
    QCOMPARE(label("domesticUseLabel"), QString("1.20"));
    QCOMPARE(label("totalNightUseLabel"), QString("5.34"));

    // Any key in a grid puts the stored values back.
    QTest::keyClick(unmeteredGrid(), Qt::Key_Down);
    QCOMPARE(pop->text(), QString("1000"));
    QCOMPARE(label("domesticUseLabel"), QString("0.60"));

    // A fill that leaves a box's text as it is runs no change handling.
    child<QLabel>(*dialog, "domesticUseLabel")->setText("9.99");
    dialog->refillOnActivation();
    // 9.99 is a marker no calculation here gives. The box already reads 1000, so setting it again
    // sends no change signal and the marker survives; a recalculation would have put 0.60 back.
    QCOMPARE(label("domesticUseLabel"), QString("9.99"));
}

// An empty box is accepted as 0, for the population too. A leading blank is fine for the integer,
// and a real that cannot be read, such as "abc", becomes 0 without an error. Note that "1.5 l" is
// expected to give 15, not 1.5.
void TestNightUseDialog::okWritesInOrder() {
    const struct {
        const char *pop, *active, *unit;
        int population;
        double activeValue, unitValue;
    } cases[] = {
        {"2000", "7.5", "12", 2000, 7.5, 12},
        {"", "", "", 0, 0, 0},
        {" 5", "abc", "1.5 l", 5, 0, 15}, // reals are read leniently
    };
    for (const auto& c : cases) {
        // The OK of the pass before cleared the flag, so it is set again for this one.
        project.dataSaved = true;
        open();
        child(*dialog, "populationBox")->setText(c.pop);
        child(*dialog, "activePopulationBox")->setText(c.active);
        child(*dialog, "unitNightUseBox")->setText(c.unit);
        QTest::mouseClick(child<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(zone().population, c.population);
        QCOMPARE(project.constants.activePopulation, c.activeValue);
        QCOMPARE(project.constants.unitNightUse, c.unitValue);
        QVERIFY(!project.dataSaved);
    }
}

// The population is read strictly, and before anything is written: the valid 9 in the next box
// must not reach the project either, so activePopulation keeps its 6.0. A trailing blank, as in "1
// ", is refused although a leading one is accepted.
void TestNightUseDialog::okRefusesABadPopulation() {
    for (const char* bad : {"12.5", "1,000", "1 ", "x"}) {
        // The comparison below expects exactly one message, so those of the pass before must go.
        prompts.errors.clear();
        open();
        child(*dialog, "populationBox")->setText(bad);
        child(*dialog, "activePopulationBox")->setText("9");
        QTest::mouseClick(child<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
        QCOMPARE(prompts.errors,
                 QStringList{QString("'%1' is not a valid integer value").arg(bad)});
        // The dialog stays open with the refused text still in the box, so the user can correct
        // it.
        QVERIFY(dialog->isVisible());
        QCOMPARE(child(*dialog, "populationBox")->text(), QString(bad));
        QCOMPARE(zone().population, 1000);
        QCOMPARE(project.constants.activePopulation, 6.0);
        QVERIFY(project.dataSaved);
        dialog->reject();
    }
    // cleanup() fails the test if a message is left.
    prompts.errors.clear();
}

void TestNightUseDialog::cancelWritesNothing() {
    // The three ways out are the Cancel button, Escape in a box and closing the window. The typed
    // values differ from the stored 1000 and 6.0, so a stray write would show.
    for (int way = 0; way < 3; ++way) {
        open();
        child(*dialog, "populationBox")->setText("5");
        child(*dialog, "activePopulationBox")->setText("50");
        if (way == 0)
            QTest::mouseClick(child<QPushButton>(*dialog, "cancelButton"), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(child(*dialog, "populationBox"), Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(zone().population, 1000);
        QCOMPARE(project.constants.activePopulation, 6.0);
        QVERIFY(project.dataSaved);
    }
}

void TestNightUseDialog::rightClickOnARowOpensItsEntry() {
    open();
    QTest::mouseClick(unmeteredGrid()->viewport(), Qt::LeftButton, {},
                      unmeteredGrid()->visualRect(unmeteredGrid()->model()->index(2, 0)).center());
    // A left click only selects; it takes a right click to open the editor.
    QVERIFY(!unmetered->isVisible());

    rightClickCell(unmeteredGrid(), 2, 1);
    // The click makes the entry current in the project as well as in the grid. The index counts
    // from 0, so row 2 is "C".
    QCOMPARE(project.currentUnmetered, std::optional<std::size_t>(2));
    QVERIFY(unmetered->isVisible());
    QCOMPARE(child(*unmetered, "descriptionBox")->text(), QString("C"));
    QCOMPARE(unmeteredGrid()->currentRow(), 2);
    QCOMPARE(unmeteredGrid()->currentColumn(), 1);

    rightClickCell(meteredGrid(), 1, 0);
    QCOMPARE(project.currentMetered, std::optional<std::size_t>(1));
    QVERIFY(metered->isVisible());
    QCOMPARE(child(*metered, "descriptionBox")->text(), QString("Y"));
    QCOMPARE(child(*metered, "useBox")->text(), QString("2.500"));
    // Opening an editor does not count as a change.
    QVERIFY(project.dataSaved);
}

// Appends in four ways on both grids. The fixture is not reset between passes, so the blank
// entries pile up: 3 + 4 = 7 unmetered and 2 + 4 = 6 metered at the end.
void TestNightUseDialog::appendPaths() {
    const char* ways[] = {"below", "right", "heading", "button"};
    for (const char* way : ways) {
        for (QTableWidget* grid : {unmeteredGrid(), meteredGrid()}) {
            const bool isUnmetered = grid == unmeteredGrid();
            project.dataSaved = true;
            open();
            const int rows = grid->rowCount();
            const QString how(way);
            if (how == "heading")
                rightClick(grid->horizontalHeader()->viewport(), QPoint(20, 5));
            else if (how == "below") {
                // Three pixels under the last row. The check that follows makes sure the point is
                // still inside the viewport, where the click can hit empty space.
                const int y = grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1) + 3;
                QVERIFY(y < grid->viewport()->height());
                rightClick(grid->viewport(), QPoint(20, y));
            } else if (how == "right")
                rightClick(grid->viewport(), QPoint(grid->viewport()->width() - 3, 5));
            else
                grid->parentWidget()->findChild<QToolButton*>()->click();
            // The entry is in the list, and the project marked unsaved, as soon as the append
            // happens and before the editor's OK.
            QCOMPARE(grid->rowCount(), rows + 1);
            QVERIFY(!project.dataSaved);
            // The cast gives both branches a common type; the two editor classes share only their
            // base.
            EntryDialog* editor = isUnmetered ? static_cast<EntryDialog*>(unmetered) : metered;
            QVERIFY2(editor->isVisible(), way);
            // The new entry goes to the end, so its index equals the row count from before.
            QCOMPARE(editor->shownEntry(), std::optional<std::size_t>(rows));
            QCOMPARE(child(*editor, "descriptionBox")->text(), QString());
            // Cancelling the editor leaves a blank entry that counts 0.
            editor->cancel();
            const QStringList blank =
                isUnmetered ? QStringList{"", "0", "0.000", "0.000"} : QStringList{"", "0.000"};
            QCOMPARE(rowTexts(grid, rows), blank);
            QCOMPARE(grid->rowCount(), rows + 1);
            dialog->reject();
        }
    }
    QCOMPARE(zone().unmeteredUsers.size(), 7u);
    QCOMPARE(zone().meteredUsers.size(), 6u);
    // The four blank entries add nothing to the 0.14 of A, B and C.
    QCOMPARE(label("unmeteredUseLabel"), QString("0.14"));
}

void TestNightUseDialog::deleteKey() {
    open();
    // Delete removes the entry of the current cell's row, whichever column that cell is in.
    unmeteredGrid()->setCurrentCell(0, 2);
    QTest::keyClick(unmeteredGrid(), Qt::Key_Delete);
    QCOMPARE(unmeteredGrid()->rowCount(), 2);
    QCOMPARE(zone().unmeteredUsers.front().description, std::string("B"));
    QCOMPARE(rowTexts(unmeteredGrid(), 0).first(), QString("B"));
    // After the deletion no entry is current, so the index cannot point at the one that moved up.
    QVERIFY(!project.currentUnmetered);
    QVERIFY(!project.dataSaved);
    // Without A's 10 l/hr, 130 l/hr remain.
    QCOMPARE(label("unmeteredUseLabel"), QString("0.13"));

    project.dataSaved = true;
    meteredGrid()->setCurrentCell(1, 0);
    QTest::keyClick(meteredGrid(), Qt::Key_Delete);
    QCOMPARE(meteredGrid()->rowCount(), 1);
    // A second Delete without picking a row in between removes nothing more, so X stays.
    QTest::keyClick(meteredGrid(), Qt::Key_Delete);
    QCOMPARE(zone().meteredUsers.size(), 1u);
    QCOMPARE(zone().meteredUsers.front().description, std::string("X"));
    QCOMPARE(meteredGrid()->rowCount(), 1);
    QCOMPARE(label("meteredUseLabel"), QString("1.50"));
}

void TestNightUseDialog::unmeteredEditorOkAndFailure() {
    open();
    rightClickCell(unmeteredGrid(), 0, 0);
    QCOMPARE(child(*unmetered, "numberBox")->text(), QString("1"));
    QCOMPARE(child(*unmetered, "useBox")->text(), QString("10.000"));
    QCOMPARE(child(*unmetered, "totalBox")->text(), QString("0.010"));
    child(*unmetered, "descriptionBox")->setText("Shop");
    child(*unmetered, "numberBox")->setText("4");
    child(*unmetered, "useBox")->setText("12.5");
    // 4 × 12.5 = 50 l/hr. The total follows the typing, before OK writes anything.
    QCOMPARE(child(*unmetered, "totalBox")->text(), QString("0.050"));
    QTest::mouseClick(child<QPushButton>(*unmetered, "okButton"), Qt::LeftButton);
    QVERIFY(!unmetered->isVisible());
    QCOMPARE(zone().unmeteredUsers[0].description, std::string("Shop"));
    QCOMPARE(zone().unmeteredUsers[0].count, 4);
    QCOMPARE(zone().unmeteredUsers[0].use, 12.5);
    QVERIFY(!project.dataSaved);
    // The dialog refills when the editor closes.
    QCOMPARE(rowTexts(unmeteredGrid(), 0), (QStringList{"Shop", "4", "12.500", "0.050"}));

    // A rejected number: the description is written, the rest is not, the editor stays.
    rightClickCell(unmeteredGrid(), 1, 0);
    child(*unmetered, "descriptionBox")->setText("Hall");
    child(*unmetered, "numberBox")->setText("2.5");
    child(*unmetered, "useBox")->setText("100");
    QCOMPARE(child(*unmetered, "totalBox")->text(), QString("0.250")); // the number read leniently
    QTest::mouseClick(child<QPushButton>(*unmetered, "okButton"), Qt::LeftButton);
    QCOMPARE(prompts.errors, QStringList{"'2.5' is not a valid integer value"});
    // OK writes the description first and stops at the number, so the use of 100 never reaches the
    // entry, which keeps 20.
    QVERIFY(unmetered->isVisible());
    QCOMPARE(child(*unmetered, "numberBox")->text(), QString("2.5"));
    QCOMPARE(zone().unmeteredUsers[1].description, std::string("Hall"));
    QCOMPARE(zone().unmeteredUsers[1].count, 2);
    QCOMPARE(zone().unmeteredUsers[1].use, 20.0);
    prompts.errors.clear();

    // The dialog's Cancel keeps what the editors wrote.
    project.dataSaved = true;
    // Cancelling does not take back the "Hall" already written. With the flag set by hand above,
    // the last check shows that neither Cancel marks the project as changed.
    unmetered->cancel();
    dialog->reject();
    QCOMPARE(zone().unmeteredUsers[0].description, std::string("Shop"));
    QVERIFY(project.dataSaved);
}

void TestNightUseDialog::meteredEditorOk() {
    open();
    rightClickCell(meteredGrid(), 0, 1);
    child(*metered, "descriptionBox")->setText("Dairy");
    child(*metered, "useBox")->setText("0.1236");
    QTest::mouseClick(child<QPushButton>(*metered, "okButton"), Qt::LeftButton);
    QVERIFY(!metered->isVisible());
    QCOMPARE(zone().meteredUsers[0].description, std::string("Dairy"));
    // The entry stores the full 0.1236 and only the grid rounds it to 0.124. With Y the total is
    // 0.124 + 2.5, shown as 2.62.
    QCOMPARE(zone().meteredUsers[0].use, 0.1236);
    QVERIFY(!project.dataSaved);
    QCOMPARE(rowTexts(meteredGrid(), 0), (QStringList{"Dairy", "0.124"}));
    QCOMPARE(label("meteredUseLabel"), QString("2.62"));
}

void TestNightUseDialog::editorCancelWritesNothing() {
    // The same three ways out as for the dialog. Its own reject() at the end of a pass lets the
    // next one start from a new fill.
    for (int way = 0; way < 3; ++way) {
        open();
        rightClickCell(unmeteredGrid(), 1, 0);
        child(*unmetered, "descriptionBox")->setText("changed");
        child(*unmetered, "numberBox")->setText("77");
        if (way == 0)
            QTest::mouseClick(child<QPushButton>(*unmetered, "cancelButton"), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(child(*unmetered, "numberBox"), Qt::Key_Escape);
        else
            unmetered->close();
        QVERIFY(!unmetered->isVisible());
        QCOMPARE(zone().unmeteredUsers[1].description, std::string("B"));
        QCOMPARE(zone().unmeteredUsers[1].count, 2);
        QVERIFY(project.dataSaved);
        dialog->reject();
    }
}

// The focus starts on Cancel here too, so the first Tab lands on OK.
void TestNightUseDialog::editorsWindowsAndTabOrder() {
    open();
    const struct {
        EntryDialog* editor;
        QTableWidget* grid;
        const char* title;
        QSize client;
        QStringList order;
    } cases[] = {
        {unmetered,
         unmeteredGrid(),
         "Non-Domestic Night Use (UnMetered)",
         {316, 121},
         {"okButton", "descriptionBox", "numberBox", "useBox", "cancelButton"}},
        {metered,
         meteredGrid(),
         "Non-Domestic Night Use (Metered)",
         {267, 117},
         {"okButton", "descriptionBox", "useBox", "cancelButton"}},
    };
    for (const auto& c : cases) {
        rightClickCell(c.grid, 0, 0);
        QCOMPARE(c.editor->windowTitle(), QString(c.title));
        // The listed sizes are lower bounds. Equal minimum and maximum sizes mean the user cannot
        // resize the editor.
        QVERIFY(c.editor->width() >= c.client.width() && c.editor->height() >= c.client.height());
        QCOMPARE(c.editor->minimumSize(), c.editor->maximumSize());
        // Activation arrives from the window system after the click.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(c.editor));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("cancelButton"));
        for (const QString& expected : c.order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        }
        c.editor->cancel();
    }
    QLineEdit* total = child(*unmetered, "totalBox");
    QVERIFY(total->isReadOnly());
    // The total is calculated, so it takes no focus, which is why the tab order above leaves it
    // out.
    QCOMPARE(total->focusPolicy(), Qt::NoFocus);
    QCOMPARE(total->cursor().shape(), Qt::ArrowCursor);
}

// An editor belongs to an entry, not to a row number, so it has to follow deletions and changes of
// the current entry. The steps build on each other: A, B, C becomes A, C, then C alone, then C2.
void TestNightUseDialog::editorFollowsItsEntry() {
    open();
    // Deleting the entry an editor shows closes the editor unwritten.
    rightClickCell(unmeteredGrid(), 1, 0);
    child(*unmetered, "descriptionBox")->setText("typed");
    unmeteredGrid()->setCurrentCell(1, 0);
    QTest::keyClick(unmeteredGrid(), Qt::Key_Delete);
    QVERIFY(!unmetered->isVisible());
    QCOMPARE(zone().unmeteredUsers.size(), 2u);
    QCOMPARE(zone().unmeteredUsers[0].description, std::string("A"));
    QCOMPARE(zone().unmeteredUsers[1].description, std::string("C"));

    // Deleting an earlier entry: the editor goes on writing into its own entry.
    rightClickCell(unmeteredGrid(), 1, 0);
    unmeteredGrid()->setCurrentCell(0, 0);
    QTest::keyClick(unmeteredGrid(), Qt::Key_Delete);
    QVERIFY(unmetered->isVisible());
    // The editor showed C at index 1. With A gone, C is at index 0, and the OK below must write
    // there.
    QCOMPARE(unmetered->shownEntry(), std::optional<std::size_t>(0));
    child(*unmetered, "descriptionBox")->setText("C2");
    QTest::mouseClick(child<QPushButton>(*unmetered, "okButton"), Qt::LeftButton);
    QCOMPARE(zone().unmeteredUsers.size(), 1u);
    QCOMPARE(zone().unmeteredUsers[0].description, std::string("C2"));

    // Making another entry current refills the open editor; OK writes only that entry.
    rightClickCell(meteredGrid(), 0, 0);
    child(*metered, "descriptionBox")->setText("typed for X");
    rightClickCell(meteredGrid(), 1, 0);
    // The text typed for X is dropped on the switch and not written, as the check on entry 0 below
    // confirms.
    QCOMPARE(child(*metered, "descriptionBox")->text(), QString("Y"));
    child(*metered, "useBox")->setText("9");
    QTest::mouseClick(child<QPushButton>(*metered, "okButton"), Qt::LeftButton);
    QCOMPARE(zone().meteredUsers[0].description, std::string("X"));
    QCOMPARE(zone().meteredUsers[0].use, 1.5);
    QCOMPARE(zone().meteredUsers[1].use, 9.0);
    // Picking the entry it already shows keeps what was typed.
    rightClickCell(meteredGrid(), 0, 0);
    child(*metered, "descriptionBox")->setText("kept");
    rightClickCell(meteredGrid(), 0, 1);
    QCOMPARE(child(*metered, "descriptionBox")->text(), QString("kept"));
}

// Typed text stays unwritten whether an editor is cancelled itself or closed along with the
// dialog.
void TestNightUseDialog::editorsCloseWithTheDialog() {
    open();
    rightClickCell(unmeteredGrid(), 0, 0);
    rightClickCell(meteredGrid(), 0, 0);
    child(*unmetered, "descriptionBox")->setText("late");
    child(*metered, "descriptionBox")->setText("late");
    // An editor that closes gives the dialog back its focus and a refill.
    child(*dialog, "populationBox")->setText("1");
    metered->cancel();
    // The typed "1" is overwritten by the refill, so unsaved text in the dialog does not outlast a
    // visit to an editor.
    QCOMPARE(child(*dialog, "populationBox")->text(), QString("1000"));

    QTest::mouseClick(child<QPushButton>(*dialog, "cancelButton"), Qt::LeftButton);
    QVERIFY(!unmetered->isVisible());
    QVERIFY(!metered->isVisible());
    QCOMPARE(zone().unmeteredUsers[0].description, std::string("A"));
    QCOMPARE(zone().meteredUsers[0].description, std::string("X"));
    QVERIFY(project.dataSaved);
}

void TestNightUseDialog::editorsWorkWhileTheDialogIsModal() {
    // Clicks that come from the window system, which a modal window blocks.
    auto clickThroughWindow = [](QWidget* button) {
        QWidget* window = button->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window, button->rect().center()));
    };
    auto* mainButton = new QPushButton("main", mainWindow.get());
    bool mainClicked = false;
    connect(mainButton, &QPushButton::clicked, this, [&] { mainClicked = true; });
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
    // Qt applies a changed modality only when the window is next shown, so this comes before
    // open().
    dialog->setWindowModality(Qt::ApplicationModal); // as a modal run shows it
    open();
    rightClickCell(unmeteredGrid(), 0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(unmetered));
    child(*unmetered, "descriptionBox")->setText("while modal");

    clickThroughWindow(mainButton);
    // Checked first, because it proves that the block is in force; only then does the working OK
    // in the editor mean something.
    QVERIFY(!mainClicked); // the main window is blocked
    clickThroughWindow(child<QPushButton>(*unmetered, "okButton"));
    QTRY_VERIFY(!unmetered->isVisible());
    QCOMPARE(zone().unmeteredUsers[0].description, std::string("while modal"));
}

void TestNightUseDialog::emptyListAppendsTheHead() {
    zone().unmeteredUsers.clear();
    open();
    QCOMPARE(unmeteredGrid()->rowCount(), 0);
    // With no rows the point lies on empty space, so the click appends as it does below the last
    // row.
    rightClick(unmeteredGrid()->viewport(), QPoint(20, 10));
    QCOMPARE(zone().unmeteredUsers.size(), 1u);
    QCOMPARE(project.currentUnmetered, std::optional<std::size_t>(0));
    QVERIFY(unmetered->isVisible());
    child(*unmetered, "descriptionBox")->setText("First");
    QTest::mouseClick(child<QPushButton>(*unmetered, "okButton"), Qt::LeftButton);
    QCOMPARE(zone().unmeteredUsers[0].description, std::string("First"));
    QCOMPARE(unmeteredGrid()->rowCount(), 1);
}

// 2147483647 × 1e308 is far beyond the largest double, about 1.8e308, so the row total cannot be
// represented.
void TestNightUseDialog::aFailedFigureIsShownOnce() {
    // Too large a row total for a real: the error box closing must not trigger it again.
    zone().unmeteredUsers = {{"huge", 2147483647, 1e308}};
    open();
    QCOMPARE(prompts.errors, QStringList{"Floating point overflow"});
    dialog->activateWindow();
    // Becoming active again is what could bring a second message, so the count is taken only after
    // the dialog is the active window.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(dialog));
    QCOMPARE(prompts.errors.size(), 1);
    // Once the entry is mended, the next refill shows it.
    zone().unmeteredUsers[0].use = 1;
    QTest::keyClick(unmeteredGrid(), Qt::Key_Down);
    // 2147483647 × 1 l/hr divided by 1000, which also shows that the largest 32-bit count is
    // displayed in full.
    QCOMPARE(rowTexts(unmeteredGrid(), 0).last(), QString("2147483.647"));
    prompts.errors.clear();
}

QTEST_MAIN(TestNightUseDialog)
#include "tst_nightuse.moc"
