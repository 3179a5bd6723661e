// The main window driven as a person would: by object names, actions, keys and the mouse,
// with the scripted prompts answering.

#include "analysis/Sensitivity.h"
#include "files/ExtensionFile.h"
#include "files/ProjectFile.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/common/QtPrompts.h"
#include "gui/common/ZoneTableModel.h"
#include "gui/help/HelpWindow.h"
#include "gui/main/MainWindow.h"
#include "gui/main/SplashScreen.h"
#include "gui/main/ZoneTableHeader.h"
#include "gui/nightuse/NightUseDialog.h"
#include "gui/outputs/GraphWindow.h"
#include "gui/outputs/ReportWindow.h"
#include "gui/outputs/SensitivityWindow.h"
#include "gui/zone/BackgroundLossesDialog.h"
#include "gui/zone/ZoneConstantsDialog.h"
#include "gui/zone/ZoneVariablesDialog.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ZoneTable.h"
#include "support/OffscreenScreen.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace nivlaro;
using nivlaro::test::ScriptedPrompts;
using nivlaro::test::toolTipAt;
using Answer = Prompts::Answer;

namespace {

// A zone with distinct figures, so that rows can be told apart.
ZoneRecord makeZone(int n) {
    ZoneRecord zone;
    zone.reference = "Ref " + std::to_string(n);
    // n % 9 + 1 stays within 1 to 9, so the "0" in front always makes a two-digit day. Zone 0 is
    // dated 01/03/2015 and zone 8 is dated 09/03/2015; zone 9 starts again at 01.
    zone.measureDate = "0" + std::to_string(n % 9 + 1) + "/03/2015";
    zone.mainsLength = 10 + n;
    zone.connections = 800;
    zone.properties = 850;
    zone.population = 3000;
    zone.averageZoneNightPressure = 45;
    // Tests count on these figures: zone 1 shows 21.00 as its measured flow and zone 2 shows
    // 22.00.
    zone.measuredMinimumNightFlow = 20 + n;
    zone.unmeteredUsers.push_back({"School", 2, 150});
    zone.meteredUsers.push_back({"Dairy", 1.2});
    return zone;
}

void writeProject(const QString& path, int zones, const std::string& name = "North 7") {
    Project project;
    // A new Project already holds one blank zone. Without this the file would have one zone more
    // than asked for.
    project.zones.clear();
    project.constants.zoneName = name;
    for (int i = 0; i < zones; ++i)
        project.zones.push_back(makeZone(i));
    writeProjectFile(project, path.toStdString());
}

// A mouse move as the window system delivers it, with no button held.
void moveMouse(QWidget* widget, QPoint pos) {
    // The event is handed straight to the widget and handled before sendEvent() returns, so a test
    // can read the status panel on the next line. The second position is the global one, which a
    // real move carries too.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Writes each line with CR and LF. The file is not opened in text mode, so the two characters
// reach the disk as given on any platform.
void writeLines(const QString& path, const std::vector<std::string>& lines) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const std::string& line : lines)
        file.write(QByteArray::fromStdString(line + "\r\n"));
}

// Holds what one run of the program needs: a folder, the project, the scripted answers and the
// window on top of them. The order of the members matters: they are destroyed from last to first,
// so the window goes before the project, prompts and generator it was built on, and the folder
// goes last. Row numbers passed to the helpers count the heading rows, so the first zone is row 2.
struct Fixture {
    QTemporaryDir dir;
    Project project;
    ScriptedPrompts prompts;
    // A fixed seed makes runs repeat exactly.
    RandomGenerator random{12345};
    // A pointer, so that a test can reset it and call open() again. With the same folder still in
    // place, that is the program's next start.
    std::unique_ptr<MainWindow> window;
    // The time given to the splash screen and the about box. It stands still until a test moves
    // it.
    qint64 ticks = 0;

    // exeFolder / configFolder relative to dir; an absolute path is taken as it is.
    void open(const QString& exeFolder = "bin", const QString& configFolder = "config") {
        // The window takes the project as it stands. A test that plays a restart resets the window
        // first and then the project, as the program would begin with a fresh one.
        window = std::make_unique<MainWindow>(project, prompts, random);
        const auto inDir = [this](const QString& p) {
            return QDir::isAbsolutePath(p) ? p : dir.filePath(p);
        };
        QDir().mkpath(dir.filePath("bin"));
        // The folders are set before show(), because the settings file that names the last project
        // is looked for in them. With the defaults it is bin/nivlaro.ini. A test that blocks the
        // program's folder passes the path of a plain file here.
        window->setExecutablePath(inDir(exeFolder) + "/nivlaro");
        window->setConfigFolder(inDir(configFolder));
        window->setSplashTicks([this] { return ticks; });
        window->show();
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Writes a project of that many zones and loads it into the open window.
    // NOLINTNEXTLINE(readability-make-member-function-const): it changes the window
    void load(int zones, const QString& name) {
        // Goes straight to loadProject(), past the open dialog and the offer to save, so it leaves
        // nothing in prompts.asked.
        writeProject(file(name), zones);
        window->loadProject(file(name));
    }
    QTableView* grid() const { return window->zoneTable(); }
    ZoneTableModel& model() const { return window->tableModel(); }
    QString cell(int row, int column) const { return model().cell(row, column); }
    // Collects the nine columns of the night figures; the table has three more columns after them,
    // which are not included.
    QStringList row(int tableRow) const {
        QStringList cells;
        for (int c = 0; c < ZoneTableColumns; ++c)
            cells << cell(tableRow, c);
        return cells;
    }
    // Looks the action up by object name and gives null for a name that does not exist, so a
    // renamed action shows up at the first use.
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    // Commands run once the event that asked for them has returned: run what is queued.
    void settle() const { QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall); }
    // Triggers the command and carries it through. A test that has to see the state between the
    // two steps calls action() and settle() itself.
    void trigger(const char* name) const {
        action(name)->trigger();
        settle();
    }
    // Selects whole rows from first to last. Making the first row current with ClearAndSelect
    // drops any earlier selection; the second call then extends to the last row. The model has no
    // heading rows, hence the subtraction: table row 3 is model row 1.
    void select(int firstTableRow, int lastTableRow) const {
        auto* selection = grid()->selectionModel();
        const QModelIndex top = model().index(firstTableRow - HeadingRows, 0);
        selection->setCurrentIndex(top,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->select(
            QItemSelection(top, model().index(lastTableRow - HeadingRows, ZoneTableColumns - 1)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QPoint cellCentre(int tableRow, int column) const {
        return grid()->visualRect(model().index(tableRow - HeadingRows, column)).center();
    }
    // The click lands on the viewport, since that is what receives the mouse in a table view and
    // what the position is relative to.
    void rightClick(int tableRow, int column) const {
        QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellCentre(tableRow, column));
        settle();
    }
    // Reads the settings file through an object of its own, so the result is what the window
    // recorded for the next start and not what it shows now.
    QString lastFileSetting() const {
        return QSettings(window->iniFileName(), QSettings::IniFormat).value("Data/File").toString();
    }
};

} // namespace

// State lives in a Fixture local to a test, so the tests do not depend on their order. The usual
// path is open(), perhaps load(), then a trigger, key or click, and last a look at the table, the
// project and the prompts. Commands are queued, so settle() has to run between asking for one and
// checking it. Modal windows go through the prompts, where onModal sees them while they count as
// open and gives their result.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the look of an untouched project. Rows 0 and 1 are the two heading lines and row 2 is
    // the one blank zone, which makes a row count of 3.
    void newProjectTable() {
        Fixture f;
        f.open();
        QCOMPARE(f.model().tableRowCount(), 3);
        QCOMPARE(f.row(2),
                 QStringList({"", "", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.0"}));
        QCOMPARE(f.row(0), QStringList({" Reference", " Date", " AZNP (m)", " Measured Min.",
                                        " Background", " Normal Night", " Expected Min.",
                                        " Excess Night", " Equivalent Service"}));
        QCOMPARE(f.row(1),
                 QStringList({"", "", "", " Night Flow (m³/hr)", " Losses (m³/hr)", " Use (m³/hr)",
                              " Night Flow (m³/hr)", " Flow (m³/hr)", " Pipe Bursts"}));
        // Both heading lines stand in the table's header.
        QCOMPARE(f.model().headerData(3, Qt::Horizontal).toString(),
                 QString(" Measured Min.\n Night Flow (m³/hr)"));
        QCOMPARE(f.window->windowTitle(), QString("Nivlaro, v4.6"));
        // The full size is reached because the program runs on a screen set large enough at the
        // end of the file; a smaller one could limit the window.
        QCOMPARE(f.window->size(), QSize(960, 700));
        QCOMPARE(f.window->statusPanelText(0), QString());
        QCOMPARE(f.window->findChild<QWidget*>("fileStatusPanel")->width(), 400);
        QCOMPARE(f.grid()->objectName(), QString("zoneTable"));
        QCOMPARE(f.grid()->toolTip(), QString("Right mouse button to edit"));
        QVERIFY(!f.grid()->accessibleName().isEmpty());
        QCOMPARE(f.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(f.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(f.grid()->font().pixelSize(), 12);
        QCOMPARE(f.grid()->palette().color(QPalette::Text), QColor(Qt::blue));
        // Filling the table for the first time must not count as a change, or closing an untouched
        // window would ask about saving.
        QVERIFY(f.project.dataSaved);
    }

    void captionAndTextForms() {
        Fixture f;
        f.open();
        f.project.constants.zoneName = "North 7";
        ZoneRecord& zone = f.project.zones[0];
        zone = makeZone(0);
        zone.unmeteredUsers = {{"", 2, 150}, {"", 1, 500}};
        zone.meteredUsers = {{"", 1.2}, {"", 0.8}};
        zone.mainsLength = 12.5;
        zone.measuredMinimumNightFlow = 25;
        f.window->refreshTable();
        QCOMPARE(f.window->windowTitle(), QString("Nivlaro, v4.6:   North 7"));
        // The columns add up: losses of 3.20 and use of 4.60 make the expected 7.80, and the
        // measured 25.00 less 7.80 leaves an excess of 17.20.
        QCOMPARE(f.row(2), QStringList({"Ref 0", "01/03/2015", "45.00", "25.00", "3.20", "4.60",
                                        "7.80", "17.20", "11.3"}));
        zone = ZoneRecord{};
        // The excess is then -0.004, which rounds to zero at two decimals. The minus sign is kept
        // in the text, so "-0.00" differs from the "0.00" of a blank zone.
        zone.measuredMinimumNightFlow = -0.004;
        f.window->refreshTable();
        QCOMPARE(f.cell(2, 7), QString("-0.00"));
    }

    // Zones are calculated in order, and the first failure ends the calculation. Here zone 1
    // fails, so zone 0 has new results while zones 1 and 2 have new inputs beside their old
    // results.
    void refreshStopsAtTheFailingZone() {
        Fixture f;
        writeProject(f.file("three.nfa"), 3);
        f.prompts.openNames = {f.file("three.nfa")};
        f.open();
        f.trigger("openAction");
        // The rows as they were before the changes, to tell a recalculated result from one left
        // alone.
        const QStringList first = f.row(2);
        const QStringList before = f.row(4);
        // All three zones are changed, the one after the failure too. Without that, old and new
        // results in the last row would look the same.
        for (ZoneRecord& zone : f.project.zones) {
            zone.reference += " new";
            zone.measuredMinimumNightFlow += 100; // changes every result
        }
        f.project.zones[1].averageZoneNightPressure = -10; // a negative pressure to the power 1.5
        // The constants window serves just to cause a refresh: the prompts answer it at once, and
        // the table is refreshed after any such window closes.
        f.trigger("zoneConstantsAction");                  // closes, then refreshes
        QCOMPARE(f.prompts.errors, QStringList({"Invalid floating point operation"}));
        QCOMPARE(f.cell(2, 0), QString("Ref 0 new"));
        QVERIFY(f.cell(2, 7) != first.at(7)); // recalculated
        // From the failing zone on, the results stay as they were; the inputs are the new ones.
        QCOMPARE(f.row(3).mid(0, 4), QStringList({"Ref 1 new", "02/03/2015", "-10.00", "121.00"}));
        QCOMPARE(f.row(4).mid(0, 4), QStringList({"Ref 2 new", "03/03/2015", "45.00", "122.00"}));
        // Columns 0 to 3 are inputs and those from 4 on are results, so mid(4) is the part that
        // must not have moved.
        QCOMPARE(f.row(4).mid(4), before.mid(4));
        // The current zone is left at index 1, the one that failed.
        QCOMPARE(f.project.currentZone, std::optional<std::size_t>(1));
        QCOMPARE(f.window->windowTitle(), QString("Nivlaro, v4.6:   North 7"));
        // The failing row, and only it, is marked and says why.
        const QString why = "Calculation failed: Invalid floating point operation";
        // These are model rows, which start at the first zone: row 1 here is table row 3. The mark
        // is tested as tooltip, as accessible description and as background, so it does not rest
        // on colour alone.
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = f.model().index(row, 2);
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), row == 1 ? why : QString());
            QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(),
                     row == 1 ? why : QString());
            QCOMPARE(index.data(Qt::BackgroundRole).isValid(), row == 1);
        }
        QCOMPARE(toolTipAt(f.grid()->viewport(), f.cellCentre(3, 0)), why);
        QCOMPARE(toolTipAt(f.grid()->viewport(), f.cellCentre(2, 0)),
                 QString("Right mouse button to edit"));
        // Fixed, the mark goes and every row has its results.
        f.project.zones[1].averageZoneNightPressure = 45;
        f.window->refreshTable();
        // -1 means that no row is marked as failed.
        QCOMPARE(f.model().failedRow(), -1);
        QVERIFY(!f.model().index(1, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(f.cell(4, 7) != before.at(7));
    }

    // Unlike the test above, the failure comes on the first calculation and in the first zone, so
    // there are no earlier results to keep. The inputs of all rows are shown and the five result
    // cells stay blank.
    void reopenedFailingProjectShowsEveryRowsInputs() {
        Fixture f;
        Project project;
        project.zones.clear();
        for (int i = 0; i < 3; ++i)
            project.zones.push_back(makeZone(i));
        project.zones[0].averageZoneNightPressure = -1;
        writeProjectFile(project, f.file("bad.nfa").toStdString());
        f.open();
        f.prompts.openNames = {f.file("bad.nfa")};
        f.trigger("openAction");
        QCOMPARE(f.prompts.errors, QStringList({"Invalid floating point operation"}));
        QCOMPARE(f.model().failedRow(), 0);
        QCOMPARE(f.row(2),
                 QStringList({"Ref 0", "01/03/2015", "-1.00", "20.00", "", "", "", "", ""}));
        QCOMPARE(f.row(4),
                 QStringList({"Ref 2", "03/03/2015", "45.00", "22.00", "", "", "", "", ""}));
        // A command that refreshes again keeps the mark on the failing row.
        f.select(3, 3);
        QTest::keyClick(f.grid(), Qt::Key_Delete);
        // Deleting refreshes the table, and zone 0 fails again, so the message comes a second
        // time. The deletion itself has still been done: the third zone moves up into row 3.
        QCOMPARE(f.prompts.errors.size(), 2);
        QCOMPARE(f.model().failedRow(), 0);
        QCOMPARE(f.cell(3, 0), QString("Ref 2"));
    }

    void actions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("image");
        // One row for each action checked. An image of -1 stands for no icon, while 0 is a real
        // image, so the test for an icon is image < 0 and not a test for zero.
        const struct {
            const char *name, *category, *caption, *hint;
            int image;
        } rows[] = {
            {"newAction", "File", "New", "", 1},
            {"openAction", "File", "Open", "", 3},
            {"saveAction", "File", "Save", "", 5},
            {"exitAction", "File", "Exit", "", 2},
            {"zoneConstantsAction", "Edit", "Zone constants", "Zonal constants", 0},
            {"zoneVariablesAction", "Edit", "Zone variables", "Zonal variables", 0},
            {"addZoneAction", "Edit", "Add Zone", "", 0},
            {"nightUseAction", "Edit", "Normal night use", "Zonal normal night flow", 0},
            {"backgroundLossesAction", "Edit", "Background losses", "Zonal background losses", 0},
            {"reportAction", "Tools", "Reports", "Preview report", 8},
            {"graphAction", "Tools", "Graphs", "Graph data", 8},
            {"sensitivityAction", "Tools", "Sensitivity analysis", "", 8},
            {"helpContentsAction", "Help", "Help contents", "View Help File", -1},
            {"aboutAction", "Help", "Help about", "", -1},
        };
        // The action's name is also the name of the data row, so a failure says which action it
        // is.
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.name << r.category << r.caption << r.hint << r.image;
    }
    void actions() {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(int, image);
        Fixture f;
        f.open();
        QAction* action = f.action(qPrintable(name));
        QVERIFY(action);
        QCOMPARE(action->property("category").toString(), category);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->statusTip(), hint);
        // Where no hint is given there is nothing fixed to compare: an action without a tooltip of
        // its own gives one made from its caption.
        if (!hint.isEmpty())
            QCOMPARE(action->toolTip(), hint);
        QCOMPARE(action->property("imageIndex").toInt(), image);
        QCOMPARE(action->icon().isNull(), image < 0);
    }

    void menusAndToolbar() {
        Fixture f;
        f.open();
        QStringList menus;
        // Each menu is flattened to one line of text, with "-" for a separator and "*" after a
        // hidden entry, so that the order, the grouping and the visibility are compared in one go.
        for (QAction* top : f.window->menuBar()->actions()) {
            QStringList entries;
            for (QAction* entry : top->menu()->actions())
                entries << (entry->isSeparator() ? "-"
                                                 : entry->text() + (entry->isVisible() ? "" : "*"));
            menus << top->text().remove('&') + ": " + entries.join(", ");
        }
        QCOMPARE(
            menus,
            QStringList({
                "File: New, Open, Save, -, Import logger data\u2026, Open zones\u2026, "
                "Export CSV\u2026, Export Excel workbook\u2026, -, Exit",
                "Edit: Zone constants, Zone variables, Alarm settings\u2026, Survey done\u2026, -, "
                "Normal night use, "
                "Background losses, -, Add Zone",
                "Tools: Reports, Graphs, Sensitivity analysis, Pressure management, "
                "Water balance\u2026",
                "Help: Help contents*, -, Help about", // * hidden
            }));
        // The toolbars one a group, in order, told apart as separators are.
        QStringList items;
        // The three toolbars are read as one list with a "-" between them, the same sign as a
        // separator inside a bar. The expected list therefore does not show where one bar ends and
        // a separator begins.
        for (const char* name : {"toolBar", "nightUseToolBar", "outputsToolBar"}) {
            auto* bar = f.window->findChild<QToolBar*>(name);
            QVERIFY2(bar, name);
            if (!items.isEmpty())
                items << "-";
            for (QAction* item : bar->actions()) {
                if (item->isSeparator()) {
                    items << "-";
                    continue;
                }
                // An ordinary action in a toolbar is shown by a tool button. Its text can differ
                // from the action's caption, so the button is what gets compared.
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item));
                QVERIFY(button);
                items << button->text();
                QVERIFY(!button->accessibleName().isEmpty());
                // Every item fits the window's starting width.
                QVERIFY2(button->isVisible(), qPrintable(button->text()));
            }
        }
        QCOMPARE(items, QStringList({"  &Open", "-", "&Zone constants", "Zo&ne variables",
                                     "&Add Zone", "-", "No&rmal night use", "&Background losses",
                                     "-", "Re&ports", "&Graphs", "&Sensitivity analysis"}));
    }

    void controlKeys() {
        Fixture f;
        f.open();
        // Shortcuts are delivered to the active window only, so the keys below would do nothing
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.project.zones[0].averageZoneNightPressure = 50;
        // The field was set directly in the project, which does not touch the flag, so the unsaved
        // state is set by hand.
        f.project.dataSaved = false;
        // Ctrl+O offers to save first, Cancel stops; Ctrl+toStdString asks for a name.
        QTest::keyClick(f.grid(), Qt::Key_O, Qt::ControlModifier);
        f.settle();
        QTest::keyClick(f.grid(), Qt::Key_S, Qt::ControlModifier);
        f.settle();
        // The save offered by Ctrl+O has no scripted answer, which counts as Cancel. No "open"
        // follows it, and the "saveas" belongs to Ctrl+S.
        QCOMPARE(f.prompts.asked, QStringList({"save", "saveas"}));
        // Ctrl+X closes, with the prompt; No ends it.
        f.prompts.saveAnswers = {Answer::No};
        QTest::keyClick(f.grid(), Qt::Key_X, Qt::ControlModifier);
        f.settle();
        QVERIFY(!f.window->isVisible());
    }

    // The answer is stored as an int and turned back into an Answer in the test. In the "saved"
    // row it is not used, since no question is asked.
    void newDiscardsOnlyWhenAllowed_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("giveName");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<bool>("written");
        QTest::newRow("saved") << true << 0 << false << QStringList() << true << false;
        QTest::newRow("yes, name")
            << false << int(Answer::Yes) << true << QStringList({"save", "saveas"}) << true << true;
        // Saying Yes and then cancelling the file dialog keeps the project, as nothing was saved.
        // The Open command treats the same answers differently, see openPrompts_data().
        QTest::newRow("yes, cancel dialog") << false << int(Answer::Yes) << false
                                            << QStringList({"save", "saveas"}) << false << false;
        QTest::newRow("no") << false << int(Answer::No) << false << QStringList({"save"}) << true
                            << false;
        QTest::newRow("cancel") << false << int(Answer::Cancel) << false << QStringList({"save"})
                                << false << false;
    }
    void newDiscardsOnlyWhenAllowed() {
        QFETCH(bool, saved);
        QFETCH(int, answer);
        QFETCH(bool, giveName);
        QFETCH(QStringList, asked);
        QFETCH(bool, renewed);
        QFETCH(bool, written);
        Fixture f;
        f.open();
        f.window->addZone();
        f.project.zones[1].reference = "kept?";
        // Set after addZone(), which marks the project as changed by itself; the other way round,
        // the "saved" row would test an unsaved project.
        f.project.dataSaved = saved;
        f.prompts.saveAnswers = {Answer(answer)};
        if (giveName)
            f.prompts.saveNames = {f.file("saved.nfa")};
        f.trigger("newAction");
        QCOMPARE(f.prompts.asked, asked);
        // The project had two zones and a new one has one, so a count of 1 means that it was
        // replaced. The next line checks that the table followed.
        QCOMPARE(f.project.zones.size() == 1, renewed);
        QCOMPARE(f.model().tableRowCount(), HeadingRows + int(f.project.zones.size()));
        QCOMPARE(QFile::exists(f.file("saved.nfa")), written);
        QVERIFY(f.prompts.errors.isEmpty());
    }

    void openPrompts_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("giveName");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("written");
        QTest::newRow("saved") << true << 0 << false << QStringList({"open"}) << false;
        QTest::newRow("yes, name")
            << false << int(Answer::Yes) << true << QStringList({"save", "saveas", "open"}) << true;
        // Cancelling the save dialog still goes on to the open dialog.
        QTest::newRow("yes, cancel dialog") << false << int(Answer::Yes) << false
                                            << QStringList({"save", "saveas", "open"}) << false;
        QTest::newRow("no") << false << int(Answer::No) << false << QStringList({"save", "open"})
                            << false;
        QTest::newRow("cancel") << false << int(Answer::Cancel) << false << QStringList({"save"})
                                << false;
    }
    void openPrompts() {
        QFETCH(bool, saved);
        QFETCH(int, answer);
        QFETCH(bool, giveName);
        QFETCH(QStringList, asked);
        QFETCH(bool, written);
        Fixture f;
        writeProject(f.file("two.nfa"), 2);
        f.open();
        f.project.dataSaved = saved;
        f.prompts.saveAnswers = {Answer(answer)};
        if (giveName)
            f.prompts.saveNames = {f.file("saved.nfa")};
        // The name is put ready in all rows, also where Cancel should stop the command, so an open
        // dialog that came up by mistake would load the file and change the row count.
        f.prompts.openNames = {f.file("two.nfa")};
        f.trigger("openAction");
        QCOMPARE(f.prompts.asked, asked);
        QCOMPARE(QFile::exists(f.file("saved.nfa")), written);
        const bool opened = asked.contains("open");
        // two.nfa has two zones, which with the headings makes 4 rows. The untouched new project
        // has 3.
        QCOMPARE(f.model().tableRowCount(), opened ? 4 : 3);
        QCOMPARE(f.window->statusPanelText(0), opened ? QString("Data file: two.nfa") : QString());
    }

    // A save that fails stops the Open command, while a cancelled save dialog does not. Going on
    // would replace a project that the person had just asked to keep.
    void failedSaveEndsOpenBeforeTheDialog() {
        Fixture f;
        f.open();
        f.project.dataSaved = false;
        f.prompts.saveAnswers = {Answer::Yes};
        // The folder does not exist, so the file cannot be written.
        f.prompts.saveNames = {f.file("missing-folder/x.nfa")};
        f.trigger("openAction");
        QCOMPARE(f.prompts.asked, QStringList({"save", "saveas"}));
        QCOMPARE(f.prompts.errors.size(), 1);
    }

    void closePrompts_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveName"); // empty: the dialog is cancelled
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes, name") << int(Answer::Yes) << "saved.nfa" << true << true;
        // Cancelling the file dialog keeps the window open, the same as a failed write. After
        // closing there would be no second chance to save.
        QTest::newRow("yes, cancel dialog") << int(Answer::Yes) << "" << false << false;
        QTest::newRow("yes, write fails") << int(Answer::Yes) << "no/such/x.nfa" << false << false;
        QTest::newRow("no") << int(Answer::No) << "" << true << false;
        QTest::newRow("cancel") << int(Answer::Cancel) << "" << false << false;
    }
    void closePrompts() {
        QFETCH(int, answer);
        QFETCH(QString, saveName);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        Fixture f;
        f.open();
        f.window->addZone(); // an added zone is an unsaved change
        QVERIFY(!f.project.dataSaved);
        f.prompts.saveAnswers = {Answer(answer)};
        if (!saveName.isEmpty())
            f.prompts.saveNames = {f.file(saveName)};
        f.trigger("exitAction");
        QCOMPARE(!f.window->isVisible(), closes);
        QCOMPARE(QFile::exists(f.file("saved.nfa")), written);
        // The data row whose path starts with "no/" is the one where writing fails, and it is the
        // one row that expects an error message.
        QCOMPARE(f.prompts.errors.size(), saveName.startsWith("no/") ? 1 : 0);
    }

    void closeWhenSavedAsksNothing() {
        Fixture f;
        f.open();
        // close() is called directly and not through the Exit action, so it takes effect at once
        // and its result tells whether the window agreed to close.
        QVERIFY(f.window->close());
        QVERIFY(f.prompts.asked.isEmpty());
    }

    void loadShowsTheFile() {
        Fixture f;
        f.open();
        f.load(5, "five.nfa");
        QCOMPARE(f.model().tableRowCount(), 7);
        QCOMPARE(f.cell(6, 0), QString("Ref 4"));
        QCOMPARE(f.window->statusPanelText(0), QString("Data file: five.nfa"));
        QCOMPARE(f.lastFileSetting(), f.file("five.nfa"));
        QVERIFY(f.project.dataSaved);
        // Panel 0 keeps the name after New; Save asks for a name again.
        f.trigger("newAction");
        // The panel still names the last file loaded, but the new project is not tied to it: the
        // next line shows that Save asks for a name and does not write over five.nfa.
        QCOMPARE(f.window->statusPanelText(0), QString("Data file: five.nfa"));
        f.trigger("saveAction");
        QCOMPARE(f.prompts.asked, QStringList({"saveas"}));
    }

    // A file that is no project at all is turned down before anything is replaced. A project file
    // with a damaged line is different: damagedFileKeepsWhatWasRead() shows that it does replace
    // the open project.
    void aFileThatIsNoProjectLeavesTheOpenProjectAsItWas() {
        Fixture f;
        writeProject(f.file("good.nfa"), 3);
        writeLines(f.file("flow.csv"), {"Time,Flow (m3/h)", "01/03/2024 00:00,12.5"});
        f.open();
        f.prompts.openNames = {f.file("good.nfa")};
        f.trigger("openAction");
        f.prompts.openNames = {f.file("flow.csv")};
        f.trigger("openAction");
        QCOMPARE(f.prompts.errors, QStringList({"Not a project file (.nfa)"}));
        QCOMPARE(f.project.zones.size(), std::size_t(3));
        QCOMPARE(f.model().tableRowCount(), 5);
        QCOMPARE(f.window->statusPanelText(0), QString("Data file: good.nfa"));
        f.prompts.saveNames = {QString()}; // cancelled: only the suggestion matters
        f.trigger("saveAction");
        // The suggested name shows that the window still ties the project to good.nfa and did not
        // take over the path of the refused file.
        QCOMPARE(f.prompts.saveSuggestions.last(), f.file("good.nfa"));
    }

    void damagedFileKeepsWhatWasRead() {
        Fixture f;
        writeProject(f.file("good.nfa"), 3);
        QFile good(f.file("good.nfa"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QByteArray text = good.readAll();
        good.close();
        // The second zone's connections are not a whole number.
        const qsizetype second = text.indexOf("NumberOfConnections", text.indexOf("Ref 1"));
        // Just the value in zone 1 changes: the search for the key started at "Ref 1", so the same
        // key in zone 0 was passed over. The old and the new text have the same length.
        text.replace(second, QByteArray("NumberOfConnections = 800").size(),
                     "NumberOfConnections = 8x0");
        QFile bad(f.file("bad.nfa"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(text);
        bad.close();
        f.open();
        f.prompts.openNames = {f.file("bad.nfa")};
        f.trigger("openAction");
        QCOMPARE(f.prompts.errors, QStringList({"'8x0' is not a valid integer value"}));
        // Zone 0 was read whole and zone 1 up to the bad line, and both are kept. Zone 2 comes
        // after the error and is not read.
        QCOMPARE(f.project.zones.size(), std::size_t(2));
        QCOMPARE(f.model().tableRowCount(), 4); // exactly the zones read
        QCOMPARE(f.cell(2, 0), QString("Ref 0"));
        QCOMPARE(f.cell(3, 0), QString("Ref 1"));
        QCOMPARE(f.window->statusPanelText(0), QString("Data file: bad.nfa"));
        QCOMPARE(f.lastFileSetting(), f.file("bad.nfa")); // the next start tries again
        // The table and the project stay in step for every command.
        f.select(3, 3);
        // Deleting row 3 removes the partly read zone. If the table had kept rows that the project
        // lacks, this would act on the wrong zone.
        QTest::keyClick(f.grid(), Qt::Key_Delete);
        QCOMPARE(f.project.zones.size(), std::size_t(1));
        QCOMPARE(f.model().tableRowCount(), 3);
    }

    void damagedExtensionFileOpensWithANoteAndSaveKeepsACopy() {
        Fixture f;
        writeProject(f.file("zone.nfa"), 3);
        const QString extension = f.file("zone.nfa.json");
        // The closing brace is left out, so the text is not valid JSON.
        const QByteArray damaged = "{\"format\": \"nivlaro-extension\"";
        QFile file(extension);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        QString expected;
        try {
            // The expected wording is taken from the parser itself and so follows any change of
            // its text. If the parser accepted the file, the string would stay empty and the
            // comparison below would fail.
            parseExtensionFile(damaged.toStdString(), {}, extension.toStdString());
        } catch (const ExtensionFileError& error) {
            expected = QString::fromStdString(error.what());
        }
        f.open();
        f.prompts.openNames = {f.file("zone.nfa")};
        f.trigger("openAction");
        QCOMPARE(f.prompts.errors, QStringList());
        // This is a note and not an error: the project file itself is sound and opens in full.
        QCOMPARE(f.prompts.information, QStringList({expected}));
        QCOMPARE(f.model().tableRowCount(), 5); // the project, without its extension data
        QCOMPARE(f.cell(4, 0), QString("Ref 2"));

        f.prompts.saveNames = {f.file("zone.nfa")};
        f.trigger("saveAction");
        QCOMPARE(f.prompts.errors, QStringList());
        // Saving over the same name first puts the damaged file aside under .bak, byte for byte,
        // so that what it held can still be rescued by hand.
        QFile copy(f.file("zone.nfa.json.bak"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damaged);
        QVERIFY(!QFile::exists(extension)); // nothing beyond the project file to keep
        QVERIFY(f.project.dataSaved);
    }

    void projectWithoutZones() {
        Fixture f;
        Project blank;
        std::vector<std::string> lines = projectFileLines(blank);
        // Cuts the lines of a blank project down to the first 12, which still pass as a project
        // file but leave no zone to read.
        lines.resize(12); // too short to hold a zone
        writeLines(f.file("empty.nfa"), lines);
        f.open();
        f.window->loadProject(f.file("empty.nfa"));
        QVERIFY(f.prompts.errors.isEmpty());
        // The table counts its two heading rows and the model counts none, so an empty project
        // gives 2 and 0.
        QCOMPARE(f.model().tableRowCount(), 2);
        QCOMPARE(f.model().rowCount(), 0);
        // Commands that need a zone do nothing.
        for (const char* name : {"zoneVariablesAction", "nightUseAction", "backgroundLossesAction",
                                 "reportAction", "sensitivityAction", "graphAction", "saveAction"})
            f.trigger(name);
        // The Delete key is tried with no row to act on. It must be ignored, like the commands
        // above.
        QTest::keyClick(f.grid(), Qt::Key_Delete);
        QVERIFY(f.prompts.modalShown.isEmpty());
        QVERIFY(f.prompts.errors.isEmpty());
        // A right-click anywhere adds a blank zone, as a new project has.
        QTest::mouseClick(f.grid()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        f.settle();
        QCOMPARE(f.project.zones.size(), std::size_t(1));
        // The added zone comes with one entry for unmetered users, as the zone of a new project
        // does. There was no last zone to copy from.
        QCOMPARE(f.project.zones[0].unmeteredUsers.size(), std::size_t(1));
        QCOMPARE(f.row(2),
                 QStringList({"", "", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.0"}));
    }

    void unwritableSettingsLeaveTheProject() {
        Fixture f;
        writeProject(f.file("two.nfa"), 2);
        // A plain file stands where a folder is expected, so neither nivlaro.ini inside it nor a
        // config folder below it can be created. This works without changing any access rights.
        writeLines(f.file("blocker"), {"a file where a folder should be"});
        f.open(f.file("blocker"), f.file("blocker") + "/config");
        f.window->addZone();
        f.project.zones[1].reference = "mine";
        f.window->refreshTable();
        f.prompts.saveAnswers = {Answer::No};
        f.prompts.openNames = {f.file("two.nfa")};
        f.trigger("openAction");
        QCOMPARE(f.prompts.errors,
                 QStringList({"Unable to write to " + f.file("blocker") + "/nivlaro.ini"}));
        // Both projects have two zones, so the count cannot tell them apart. The reference "mine"
        // in the next line shows that the old one is still there.
        QCOMPARE(f.project.zones.size(), std::size_t(2));
        QCOMPARE(f.cell(3, 0), QString("mine"));
        QCOMPARE(f.window->statusPanelText(0), QString());
    }

    // Here only the program's own folder is blocked, as for a program installed where the user may
    // not write. The settings then go to the config folder, with no message.
    void installedProgramKeepsSettingsInTheUserFolder() {
        Fixture f;
        writeProject(f.file("two.nfa"), 2);
        writeLines(f.file("blocker"), {"x"});
        f.open(f.file("blocker"), "config");
        f.window->loadProject(f.file("two.nfa"));
        QVERIFY(f.prompts.errors.isEmpty());
        QCOMPARE(QSettings(f.file("config/nivlaro.ini"), QSettings::IniFormat)
                     .value("Data/File")
                     .toString(),
                 f.file("two.nfa"));
        // The next start reopens it from there.
        f.window.reset();
        f.project.reset();
        f.open(f.file("blocker"), "config");
        QCOMPARE(f.project.zones.size(), std::size_t(2));
    }

    void startupReopensTheLastProject() {
        Fixture f;
        writeProject(f.file("a.nfa"), 3);
        f.open();
        // When the program's folder can be written to, the settings file stands there, beside the
        // program.
        QCOMPARE(f.window->iniFileName(), f.file("bin/nivlaro.ini"));
        f.window->loadProject(f.file("a.nfa"));
        // A new project saved as B is not recorded.
        f.trigger("newAction");
        f.prompts.saveNames = {f.file("b.nfa")};
        f.trigger("saveAction");
        QVERIFY(QFile::exists(f.file("b.nfa")));
        f.window.reset();
        f.project.reset();
        f.open();
        // a.nfa has three zones and b.nfa has one, so the count shows which of them was reopened.
        // Loading records a file; saving under a name does not.
        QCOMPARE(f.project.zones.size(), std::size_t(3));
        QCOMPARE(f.window->statusPanelText(0), QString("Data file: a.nfa"));
        // A recorded file that is gone is ignored without a word, and stays recorded.
        f.window.reset();
        QVERIFY(QFile::remove(f.file("a.nfa")));
        f.project.reset();
        f.open();
        QCOMPARE(f.project.zones.size(), std::size_t(1));
        QVERIFY(f.prompts.errors.isEmpty());
        // The setting outlives a start on which the file was missing, so a project on a drive that
        // is absent for a while is found again later.
        QCOMPARE(f.lastFileSetting(), f.file("a.nfa"));
    }

    void startupWithABrokenLastProjectStillOpens() {
        Fixture f;
        writeLines(f.file("broken.nfa"), {"[Zone Constants]", "Zone Name = X"});
        // open() would create the folder, but the settings have to be there before the window
        // starts.
        QDir().mkpath(f.file("bin"));
        // The QSettings object is a temporary, destroyed at the end of the statement, which writes
        // the file out before open() reads it.
        QSettings(f.file("bin/nivlaro.ini"), QSettings::IniFormat)
            .setValue("Data/File", f.file("broken.nfa"));
        f.open();
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.prompts.errors.size(), 0); // too short to hold a zone: an empty project
        QCOMPARE(f.model().tableRowCount(), 2);
        f.window.reset();
        writeLines(f.file("broken.nfa"),
                   {"[Zone Constants]", "Zone Name = X", "MainsLosses = 1", "a", "b", "c", "d", "e",
                    "f", "g", "[Zone Variables]", "NightFlowReference = R",
                    "MeasurementDate = ", "MeasuredAZNP = 1", "MeasuredMinimumNightFlow = 1",
                    "MainsLength = 1", "NumberOfConnections = many"});
        f.open();
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.prompts.errors, QStringList({"'many' is not a valid integer value"}));
    }

    // The column under the mouse chooses the window: losses and night use have their own editors,
    // and the other two columns tried here lead to the zone variables.
    void rightClickDispatch_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("window");
        QTest::newRow("background losses") << 4 << "BackgroundLossesDialog";
        QTest::newRow("normal night use") << 5 << "NightUseDialog";
        QTest::newRow("bursts") << 8 << "ZoneVariablesDialog";
        QTest::newRow("reference") << 0 << "ZoneVariablesDialog";
    }
    void rightClickDispatch() {
        QFETCH(int, column);
        QFETCH(QString, window);
        Fixture f;
        f.open();
        f.load(3, "three.nfa");
        QString shown;
        std::optional<std::size_t> current;
        // Called in place of showing the window. The current zone is noted at this moment, because
        // the editor works on the zone that is current while it is open.
        f.prompts.onModal = [&](QDialog& dialog) {
            shown = QString::fromLatin1(dialog.metaObject()->className()).section("::", -1);
            current = f.project.currentZone;
            return int(QDialog::Rejected);
        };
        // Table row 4 less the two heading rows is zone index 2. The click also moves the
        // selection there, and adds no zone, unlike a click outside the cells.
        f.rightClick(4, column); // the third zone
        QCOMPARE(shown, window);
        QCOMPARE(current, std::optional<std::size_t>(2));
        QCOMPARE(f.window->selectedRow(), 4);
        QCOMPARE(f.project.zones.size(), std::size_t(3));
    }

    void rightClickOutsideAddsAZone() {
        Fixture f;
        f.open();
        f.load(3, "three.nfa");
        // The first zone is selected on purpose. The new rows copy the last zone, and with another
        // one selected the dates tell the two apart: 01/03 for the first and 03/03 for the third.
        f.select(2, 2);
        // On the heading rows (the header), then below the last row: a copy of the last zone.
        QHeaderView* header = f.grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::RightButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QTest::mouseClick(f.grid()->viewport(), Qt::RightButton, {},
                          QPoint(10, f.grid()->viewport()->height() - 5));
        // Both clicks are still waiting here, and one call runs them both: 3 + 2 = 5 zones, 7
        // table rows.
        f.settle();
        QVERIFY(f.prompts.modalShown.isEmpty());
        QCOMPARE(f.project.zones.size(), std::size_t(5));
        QCOMPARE(f.model().tableRowCount(), 7);
        QCOMPARE(f.cell(6, 0), QString());    // empty reference
        QCOMPARE(f.cell(6, 1), f.cell(4, 1)); // the third zone's date
        QVERIFY(!f.project.dataSaved);
    }

    void deleteKey() {
        Fixture f;
        f.open();
        // A project keeps at least one zone, so Delete does nothing while there is just the one.
        QTest::keyClick(f.grid(), Qt::Key_Delete); // the only zone stays
        QCOMPARE(f.model().tableRowCount(), 3);
        f.load(3, "three.nfa");
        // Table row 3 is the second zone. After the deletion "Ref 2" stands directly below "Ref
        // 0".
        f.select(3, 3);
        QTest::keyClick(f.grid(), Qt::Key_Delete);
        QCOMPARE(f.model().tableRowCount(), 4);
        QCOMPARE(f.cell(2, 0), QString("Ref 0"));
        QCOMPARE(f.cell(3, 0), QString("Ref 2"));
        QVERIFY(!f.project.dataSaved);
    }

    void reportRangeFromTheSelection() {
        Fixture f;
        f.open();
        f.load(6, "six.nfa");
        f.select(3, 5);
        // Starting from -1 shows whether the report window came up at all, since zone 0 would be a
        // possible answer.
        int start = -1, finish = -1;
        f.prompts.onModal = [&](QDialog&) {
            start = f.window->reportWindow().firstZone;
            finish = f.window->reportWindow().lastZone;
            return int(QDialog::Rejected);
        };
        f.trigger("reportAction");
        // Table rows 3 to 5 become zones 1 to 3. Both ends belong to the range.
        QCOMPARE(start, 1);
        QCOMPARE(finish, 3);
    }

    void mouseMoveDescriptions() {
        Fixture f;
        f.open();
        QWidget* cells = f.grid()->viewport();
        QHeaderView* header = f.grid()->horizontalHeader();
        // The header and the cells are separate widgets, each with its own viewport and positions.
        // A heading has to give the same description as the cells under it, and the space below
        // the last row clears the text.
        const struct {
            QWidget* over;
            QPoint at;
            QString description;
        } moves[] = {
            {cells, f.cellCentre(2, 8), "Equivalent service pipe bursts"},
            {cells, f.cellCentre(2, 1), "Measurement date"},
            {header->viewport(),
             QPoint(header->sectionViewportPosition(8) + 5, header->height() / 2),
             "Equivalent service pipe bursts"},
            {cells, QPoint(10, cells->height() - 5), ""}, // below the last row
        };
        for (const auto& move : moves) {
            moveMouse(move.over, move.at);
            QCOMPARE(f.window->statusPanelText(1), move.description);
        }
    }

    void columnWidths() {
        Fixture f;
        f.open();
        QWidget* viewport = f.grid()->viewport();
        // What the window needs beyond the table's viewport. Adding it to a wanted width makes the
        // viewport exactly that wide, whatever the frame and the margins of the style are.
        const int extra = f.window->width() - viewport->width();
        f.window->resize(940 + extra, 700);
        QTRY_COMPARE(viewport->width(), 940);
        // The night figures' nine columns and the three of daily leakage and the indicators.
        QCOMPARE(f.model().columnCount(), 12);
        // The date and reference columns hold their texts whole, the others share the rest.
        const auto verifyWidths = [&](int room) {
            // The widths are checked against the text as measured in the table's font. With room
            // for 925 pixels an equal share is 925 / 12 = 77, and the date and reference columns
            // take more if their text needs it.
            const QFontMetrics cells(f.grid()->font());
            QVERIFY(f.grid()->columnWidth(MeasureDateColumn) >=
                    std::max(room / 12, cells.horizontalAdvance("00/00/0000")));
            QVERIFY(f.grid()->columnWidth(ReferenceColumn) >=
                    std::max(room / 12, cells.horizontalAdvance(f.cell(0, ReferenceColumn))));
            int total = 0;
            for (int c = 0; c < ZoneTableAllColumns; ++c) {
                total += f.grid()->columnWidth(c);
                if (c > MeasureDateColumn)
                    QCOMPARE(f.grid()->columnWidth(c),
                             f.grid()->columnWidth(ZoneTableAllColumns - 1));
            }
            // The columns may not go beyond the room. Whole-pixel shares can leave some pixels
            // over, but fewer than one for each of the 12 columns.
            QVERIFY(total <= room && total > room - ZoneTableAllColumns);
        };
        verifyWidths(940 - 15);
        // A width set by dragging lasts until the window is next resized, when the columns are
        // shared out afresh.
        f.grid()->horizontalHeader()->resizeSection(0, 250); // dragged wider
        f.window->resize(900 + extra, 700);
        QTRY_COMPARE(viewport->width(), 900);
        verifyWidths(900 - 15);
    }

    void headingsReadableAtTodaysColumnWidth() {
        Fixture f;
        f.open();
        auto* header = qobject_cast<ZoneTableHeader*>(f.grid()->horizontalHeader());
        QVERIFY(header);
        const auto sectionPoint = [header](int column) {
            return QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2);
        };
        // Twelve columns in the starting 960 pixels: a heading that even the smallest font
        // cannot fit is cut, and whole in its tooltip.
        for (int c = 0; c < ZoneTableAllColumns; ++c) {
            // Which headings are cut depends on the fonts of the machine, so the test does not
            // name them: it asks for the tooltip wherever the shown text differs from the full
            // one. simplified() turns the two lines into one, as the tooltip has it.
            if (header->shownHeading(c) != header->fullHeading(c))
                QCOMPARE(toolTipAt(header->viewport(), sectionPoint(c)),
                         header->fullHeading(c).simplified());
        }
        // With the width nine columns had in 960 pixels, every heading reads whole.
        const int extra = f.window->width() - f.grid()->viewport()->width();
        // 12 columns of 103 pixels and the 15 set aside make a viewport of 1251 pixels.
        f.window->resize(12 * 103 + 15 + extra, 700);
        QTRY_COMPARE(f.grid()->columnWidth(0), 103);
        // Kept to show, after the window has been narrow, that the header goes back to this font
        // and does not stay at a smaller one.
        const QFont starting = header->font();
        for (int c = 0; c < ZoneTableAllColumns; ++c)
            QCOMPARE(header->shownHeading(c), header->fullHeading(c));
        // A heading shown whole leaves the table's own tooltip.
        QCOMPARE(toolTipAt(header->viewport(), sectionPoint(3)),
                 QString("Right mouse button to edit"));
        // Narrow columns cut the headings with an ellipsis, the whole heading as tooltip.
        f.window->resize(640, 700);
        QTRY_VERIFY(header->shownHeading(3) != header->fullHeading(3));
        QVERIFY(header->shownHeading(3).contains(QChar(0x2026)));
        QCOMPARE(toolTipAt(header->viewport(), sectionPoint(3)),
                 QString("Measured Min. Night Flow (m³/hr)"));
        f.window->resize(12 * 103 + 15 + extra, 700);
        QTRY_COMPARE(header->font(), starting);
        QCOMPARE(header->shownHeading(8), header->fullHeading(8));
    }

    // The graph is not modal: it stays beside the main window, and a second command brings it
    // forward instead of filling it again. The number of show events tells the two cases apart.
    void graphIsShownOnceThenRaised() {
        Fixture f;
        f.open();
        QWidget& graph = f.window->graphWindow();
        QVERIFY(graph.isWindow());
        int shows = 0;
        struct Counter : QObject {
            int& n;
            explicit Counter(int& count) : n(count) {}
            bool eventFilter(QObject*, QEvent* e) override {
                // Only the program's own showing refills the graph; restoring is the desktop's.
                n += e->type() == QEvent::Show && !e->spontaneous();
                // False lets the event go on to the window; the counter just watches.
                return false;
            }
        } counter(shows);
        graph.installEventFilter(&counter);
        f.trigger("graphAction");
        QVERIFY(graph.isVisible());
        f.trigger("graphAction");
        QCOMPARE(shows, 1);
        // Triggering the command on a minimised graph must bring it back without a new fill, so
        // the count stays at 1. After close() the window really is shown anew, and the count goes
        // to 2.
        graph.showMinimized();
        f.trigger("graphAction");
        QVERIFY(!graph.isMinimized());
        QCOMPARE(shows, 1);
        graph.close();
        f.trigger("graphAction");
        QCOMPARE(shows, 2);
        graph.removeEventFilter(&counter);
        QVERIFY(f.prompts.modalShown.isEmpty());
    }

    void editorsOpenForTheSelectedZone() {
        Fixture f;
        f.open();
        f.load(3, "three.nfa");
        f.select(3, 3);
        QStringList shown;
        f.prompts.onModal = [&](QDialog& dialog) {
            // The class name is cut after the last "::" to drop the namespace. If no zone were
            // current, the 99 would stand out in the comparison.
            shown << QString::fromLatin1(dialog.metaObject()->className()).section("::", -1) + " " +
                         QString::number(f.project.currentZone.value_or(99));
            return int(QDialog::Rejected);
        };
        for (const char* name : {"zoneConstantsAction", "zoneVariablesAction",
                                 "backgroundLossesAction", "nightUseAction", "sensitivityAction"})
            f.trigger(name);
        // The constants belong to the whole project, so the first entry is checked by name alone.
        // The other windows must all open on zone 1, which is table row 3.
        QCOMPARE(shown.mid(1), QStringList({"ZoneVariablesDialog 1", "BackgroundLossesDialog 1",
                                            "NightUseDialog 1", "SensitivityWindow 1"}));
        QVERIFY(shown.first().startsWith("ZoneConstantsDialog"));
        QVERIFY(f.prompts.errors.isEmpty());
    }

    void helpAndAbout() {
        Fixture f;
        f.open();
        // The guide opens in the program's own window, not modal, with no browser involved.
        f.trigger("helpContentsAction");
        HelpWindow* help = f.window->helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!help->isModal());
        QCOMPARE(help->windowTitle(), QString("Nivlaro user guide"));
        QVERIFY(help->browser().source().toString().endsWith("/user-guide.html"));
        help->close();
        // The help window had the focus, so the main window has to be active again before F1 can
        // reach it.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.grid(), Qt::Key_F1); // F1 too, the same window again
        f.settle();
        // The pointer is the same as before: closing merely hides the help window, and it is
        // reused.
        QCOMPARE(f.window->helpWindow(), help);
        QVERIFY(help->isVisible());
        QVERIFY(f.prompts.modalShown.isEmpty());
        bool stayed = false;
        bool okToClose = true;
        // The about box is the splash screen's class shown modally. It differs in that passing
        // time does not close it; a click has to permit that first.
        f.prompts.onModal = [&](QDialog& dialog) {
            auto& about = static_cast<SplashScreen&>(dialog);
            okToClose = about.okToClose();
            // closeWhenDue() is called by hand with the clock a minute on. The box must still be
            // visible, as okToClose() was false. After closeOnClick() the same call closes it.
            f.ticks += 60000; // a minute later it is still open
            about.closeWhenDue();
            stayed = about.isVisible();
            about.closeOnClick();
            about.closeWhenDue();
            return about.result();
        };
        f.trigger("aboutAction");
        QCOMPARE(f.prompts.modalShown, QStringList({"splashScreen"}));
        QVERIFY(stayed);
        QVERIFY(!okToClose);
    }

    // A person, a key or a screen reader that triggers a command gets control back before the
    // window it opens is shown; the window opens next, and the table refreshes after it.
    void commandsReturnBeforeTheirWindow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown"); // the modal window, or the prompt asked
        QTest::newRow("new") << "newAction"
                             << "save";
        QTest::newRow("open") << "openAction"
                              << "save";
        QTest::newRow("save") << "saveAction"
                              << "saveas";
        QTest::newRow("exit") << "exitAction"
                              << "save";
        QTest::newRow("constants") << "zoneConstantsAction"
                                   << "zoneConstantsDialog";
        QTest::newRow("variables") << "zoneVariablesAction"
                                   << "zoneVariablesDialog";
        QTest::newRow("night use") << "nightUseAction"
                                   << "nightUseDialog";
        QTest::newRow("background") << "backgroundLossesAction"
                                    << "backgroundLossesDialog";
        QTest::newRow("reports") << "reportAction"
                                 << "reportWindow";
        QTest::newRow("sensitivity") << "sensitivityAction"
                                     << "sensitivityWindow";
        QTest::newRow("about") << "aboutAction"
                               << "splashScreen";
    }
    void commandsReturnBeforeTheirWindow() {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        Fixture f;
        f.open();
        f.load(2, "two.nfa");
        // The file was just loaded and counts as saved. Without this line New, Open and Exit would
        // ask nothing, and there would be no prompt to wait for.
        f.project.dataSaved = false; // New, Open and Exit ask first
        QString tableWhileOpen;
        f.prompts.onModal = [&](QDialog&) {
            tableWhileOpen = f.cell(2, 3);
            // Plays the part of an editor that changes the data while it is open. The table still
            // shows 20.00 at that point and has to show 77.00 after the window has closed.
            f.project.zones[0].measuredMinimumNightFlow = 77;
            return int(QDialog::Rejected);
        };
        // Triggered without settle(), so the next two checks see the moment just after the command
        // returned: nothing is open and nothing has been asked.
        f.action(qPrintable(action))->trigger();
        QVERIFY(f.prompts.modalShown.isEmpty());
        QVERIFY(f.prompts.asked.isEmpty());
        f.settle();
        // The two lists are joined, so a command that opened its window and also asked something
        // would fail here.
        QCOMPARE(f.prompts.modalShown + f.prompts.asked, QStringList({shown}));
        if (!f.prompts.modalShown.isEmpty() &&
            shown != "splashScreen") { // the about box changes nothing
            QCOMPARE(tableWhileOpen, QString("20.00"));
            QCOMPARE(f.cell(2, 3), QString("77.00")); // refreshed once the window closed
        }
        QVERIFY(f.window->isVisible()); // Exit's prompt was cancelled
        QVERIFY(f.prompts.errors.isEmpty());
    }

    void keysOpenLikeTheRightButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("window");
        QTest::newRow("Enter, reference") << int(Qt::Key_Return) << 0 << 0 << "ZoneVariablesDialog";
        QTest::newRow("keypad Enter, losses")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 4 << "BackgroundLossesDialog";
        QTest::newRow("menu key, night use") << int(Qt::Key_Menu) << 0 << 5 << "NightUseDialog";
        QTest::newRow("Shift+F10, losses")
            << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 4 << "BackgroundLossesDialog";
        QTest::newRow("Shift+F10, bursts")
            << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 8 << "ZoneVariablesDialog";
        // The last two rows are keys that must open nothing: F10 without Shift, and Enter with
        // Ctrl.
        QTest::newRow("F10 alone") << int(Qt::Key_F10) << 0 << 4 << "";
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 4 << "";
    }
    void keysOpenLikeTheRightButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, column);
        QFETCH(QString, window);
        Fixture f;
        f.open();
        f.load(3, "three.nfa");
        f.grid()->setFocus();
        // The column matters as much as the row, since the current cell chooses the window just as
        // the clicked cell does for the mouse. Model row 2 is table row 4.
        f.grid()->setCurrentIndex(f.model().index(2, column)); // the third zone
        QStringList shown;
        f.prompts.onModal = [&](QDialog& dialog) {
            shown << QString::fromLatin1(dialog.metaObject()->className()).section("::", -1) + " " +
                         QString::number(f.project.currentZone.value_or(99));
            return int(QDialog::Rejected);
        };
        QTest::keyClick(f.grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(shown.isEmpty()); // after the key has returned
        f.settle();
        // The text ends in the zone that was current while the window was open, index 2. For the
        // keys that open nothing the list stays empty.
        QCOMPARE(shown, window.isEmpty() ? QStringList() : QStringList({window + " 2"}));
        QCOMPARE(f.window->selectedRow(), 4);
        QCOMPARE(f.project.zones.size(), std::size_t(3));
    }

    void statusPanelsSpeakAndGiveWay() {
        Fixture f;
        f.open();
        f.load(2, "a-project-file-with-a-rather-long-name.nfa");
        auto* panel0 = f.window->findChild<ElidedLabel*>("fileStatusPanel");
        auto* panel1 = f.window->findChild<ElidedLabel*>("columnStatusPanel");
        QVERIFY(panel0 && panel1);
        // The second panel is blank until the mouse has been over a column, so it needs this move
        // before it has anything to say.
        moveMouse(f.grid()->viewport(), f.cellCentre(2, 8));
        // A screen reader reads what each panel shows, and what the panel is as its description.
        const struct {
            QWidget* panel;
            QString text, description;
        } panels[] = {
            {panel0, "Data file: a-project-file-with-a-rather-long-name.nfa", "Data file"},
            {panel1, "Equivalent service pipe bursts", "Column description"},
        };
        for (const auto& p : panels) {
            QAccessibleInterface* speaker = QAccessible::queryAccessibleInterface(p.panel);
            QVERIFY(speaker);
            QCOMPARE(speaker->text(QAccessible::Name), p.text);
            QCOMPARE(speaker->text(QAccessible::Description), p.description);
        }
        // Narrow, the column description is cut rather than drawn over the file name.
        f.window->resize(470, 400);
        QTRY_VERIFY(panel1->shownText().endsWith(QChar(0x2026)));
        QVERIFY(panel1->geometry().left() >= panel0->geometry().right());
        QCOMPARE(panel0->width(), 400);
        // The cut is for the eye only; a screen reader still gets the whole text.
        QCOMPARE(QAccessible::queryAccessibleInterface(panel1)->text(QAccessible::Name),
                 QString("Equivalent service pipe bursts"));
    }

    void fileDialogsStartAtTheProject() {
        Fixture f;
        QDir().mkpath(f.file("work"));
        f.open();
        f.load(2, "work/five.nfa");
        // Neither dialog has a scripted name, so both count as cancelled. What matters is where
        // they would have started.
        f.trigger("saveAction");
        f.trigger("openAction");
        QCOMPARE(f.prompts.saveSuggestions, QStringList({f.file("work/five.nfa")}));
        QCOMPARE(f.prompts.openFolders, QStringList({f.file("work")}));
        // Saved under another name, that name is offered next; after New only the folder.
        f.prompts.saveNames = {f.file("other.nfa")};
        f.trigger("saveAction");
        f.trigger("saveAction");
        f.trigger("newAction");
        f.trigger("saveAction");
        // The first save is offered the loaded name and goes to other.nfa, which the second is
        // then offered. New drops the name but keeps the folder of the last save, so the third
        // gets just the folder.
        QCOMPARE(f.prompts.saveSuggestions.mid(1),
                 QStringList({f.file("work/five.nfa"), f.file("other.nfa"), f.dir.path()}));
        // At the next start, before any load, the open dialog starts where the last project is.
        f.window.reset();
        // With the file gone nothing can be reopened, but its path is still in the settings. The
        // open dialog takes its folder from there, and that is work, not the folder of other.nfa.
        QVERIFY(QFile::remove(f.file("work/five.nfa")));
        f.project.reset();
        f.open();
        f.prompts.openFolders.clear();
        f.trigger("openAction");
        QCOMPARE(f.prompts.openFolders, QStringList({f.file("work")}));
    }

    // Uses the real prompts instead of the scripted ones, to check the settings of the file dialog
    // itself.
    void realSaveDialogSelectsTheProjectFile() {
        QTemporaryDir dir;
        QtPrompts prompts;
        QString folder, name;
        bool confirms = false;
        // The call below blocks until the dialog is closed, so the check is queued beforehand and
        // runs inside the dialog's own event loop. It has to end with reject(), or the test would
        // hang.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            folder = dialog->directory().absolutePath();
            if (auto* box = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name = box->text();
            // The option switches the question off, so it must not be set if an existing file is
            // to be protected.
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            dialog->reject();
        });
        QVERIFY(prompts.saveFileName(nullptr, dir.filePath("zone.nfa")).isEmpty());
        QCOMPARE(folder, dir.path());
        QCOMPARE(name, QString("zone.nfa"));
        QVERIFY(confirms);
        // The same trick for the open dialog, which is given a folder and no file name.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                folder = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        QDir().mkpath(dir.filePath("sub"));
        QVERIFY(prompts.openFileName(nullptr, dir.filePath("sub")).isEmpty());
        QCOMPARE(folder, dir.filePath("sub"));
    }

    void datesIgnoreTheLocale() {
        // An American locale puts the month first and would give 03/05/2015, or 3/5/2015. The
        // fixed day-first text matters because these dates are also written to project files.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Fixture f;
        f.open();
        QCOMPARE(QString::fromStdString(dateToText(encodeDate(2015, 3, 5))), QString("05/03/2015"));
        // The default locale belongs to the whole process, so it is set back for the tests that
        // run afterwards.
        QLocale::setDefault(QLocale::c());
    }
};

// A desktop-sized screen: the window opens at its designed size.
NIVLARO_TEST_MAIN_ON_SCREEN(TestMainWindow, 1920, 1200, 1.0)
#include "tst_mainwindow.moc"
