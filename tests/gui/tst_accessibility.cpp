// Every window of the program, walked as a screen reader sees it: each box is named by its
// caption and describes its hint, each button, grid and chart has a name.

#include "analysis/Sensitivity.h"
#include "gui/balance/WaterBalanceWindow.h"
#include "gui/help/HelpWindow.h"
#include "gui/main/MainWindow.h"
#include "gui/outputs/GraphWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace nivlaro;
using nivlaro::test::ScriptedPrompts;

namespace {

// Brings a caption or hint into the form an accessible name has: each ampersand goes first, then
// the joiner, then the outer white space, so "&Zone name: " becomes "Zone name:" with its colon
// kept.
QString plain(QString text) {
    text.remove(QLatin1Char('&'));
    text.remove(QChar(0x2060)); // the word joiner that keeps a unit on one line
    return text.trimmed();
}

// A widget without an object name is placed by its class, as in "mainWindow/QToolButton", so
// several unnamed ones of a class share one location.
QString locationOf(const QWidget* window, const QWidget* widget) {
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return window->objectName() + QLatin1Char('/') + name;
}

// The parts of a compound control (a picker's line edit, a grid's header or cell editor,
// Qt's own scroll and extension buttons) speak through the control that owns them.
bool isInnerPart(const QWidget* window, const QWidget* widget) {
    // findChildren on the main window also returns what lies inside the dialogs it owns. Comparing
    // window() keeps those out, so that a widget is judged under its own window's name.
    if (widget->window() != window || widget->objectName().startsWith(QLatin1String("qt_")))
        return true; // another window's, or one of Qt's own
    // The whole chain of parents is searched because a cell editor hangs below the grid's viewport
    // and not directly below the grid. The climb starts at the parent, so a combo box or grid is
    // not taken for a part of itself.
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractItemView*>(up) || up->objectName().startsWith("qt_"))
            return true;
    }
    return false;
}

// Subclasses match too: a QDateEdit passes as a spin box and a QTextBrowser as a text edit.
bool isBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// What a screen reader would miss in this window, one line per fault.
QStringList audit(QWidget& window) {
    QStringList faults;
    // Maps each captioned widget to its label, so that the loop below can look the caption up from
    // the box. When two labels name the same buddy, the later one replaces the earlier.
    QHash<const QWidget*, const QLabel*> buddies;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy())
            buddies.insert(label->buddy(), label);
    // findChildren leaves out the object it is called on, so the window is put in by hand. Like
    // the rest it is judged only if it is itself a box, button, grid or chart.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (const QWidget* w : widgets) {
        if (isInnerPart(&window, w))
            continue;
        const QString where = locationOf(&window, w);
        if (isBox(w)) {
            // A box with a caption has to carry exactly that caption, while one without needs just
            // some name of its own. A label "&Leakage:" therefore asks for "Leakage:", and
            // "Leakage" would be a fault.
            if (const QLabel* caption = buddies.value(w)) {
                if (w->accessibleName() != plain(caption->text()))
                    faults << where + ": name '" + w->accessibleName() + "', caption '" +
                                  plain(caption->text()) + "'";
            } else if (w->accessibleName().isEmpty()) {
                faults << where + ": no caption and no name";
            }
            // The hint is compared as it stands, without plain(), so an ampersand or joiner in it
            // must be in the description as well. A box without a hint may have any description.
            if (!w->toolTip().isEmpty() && w->accessibleDescription() != w->toolTip())
                faults << where + ": hint '" + w->toolTip() + "', description '" +
                              w->accessibleDescription() + "'";
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w);
                   button &&
                   (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))) {
            // An explicit accessible name goes before the text. Qt makes an action's tooltip from
            // its text by default, so a hint equal to the name tells nothing new and the test
            // further down lets it pass.
            const QString name =
                w->accessibleName().isEmpty() ? plain(button->text()) : w->accessibleName();
            // This catches the button that shows just an icon and was given no name.
            if (name.isEmpty())
                faults << where + ": a button without name or text";
            // A hint beyond the caption is read out too.
            if (!w->toolTip().isEmpty() && plain(w->toolTip()) != name &&
                w->accessibleDescription() != w->toolTip())
                faults << where + ": hint '" + w->toolTip() + "', description '" +
                              w->accessibleDescription() + "'";
        } else if (qobject_cast<const QAbstractItemView*>(w) ||
                   qobject_cast<const QChartView*>(w)) {
            // Only the name is asked of these; their hints are not compared.
            if (w->accessibleName().isEmpty())
                faults << where + ": a grid or chart without a name";
        }
    }
    return faults;
}

// A widget of the class the window walks, in every one of these windows at least once.
int counted(QWidget& window) {
    // Each bool adds 0 or 1. All abstract buttons count, so a check box raises the number although
    // audit() judges push and tool buttons alone; grids and charts do not count.
    int n = 0;
    for (const QWidget* w : window.findChildren<QWidget*>())
        n += !isInnerPart(&window, w) && (isBox(w) || qobject_cast<const QAbstractButton*>(w));
    return n;
}

// visualRect() answers in the viewport's coordinates, so the click has to go to the viewport and
// not to the grid around it.
void rightClickFirstRow(QTableWidget* grid) {
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                      grid->visualRect(grid->model()->index(0, 0)).center());
}

} // namespace

// Each test builds its own project, prompts and main window with a configuration folder in a
// temporary directory, so the tests can run in any order. The first compares widget properties
// across the windows; the other two ask Qt's accessibility interface, the way a screen reader
// does.
class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Opens the windows one after another through the main window's actions, gathers faults and
    // control counts under each window's name and judges them at the end, so that one run reports
    // the faults of every window and not just the first.
    void everyWindowSpeaks() {
        // What the main window is built from is declared before it, since locals are destroyed in
        // reverse order and these have to outlast it.
        QTemporaryDir dir;
        Project project;
        ScriptedPrompts prompts;
        RandomGenerator random{7};
        MainWindow main(project, prompts, random);
        main.setExecutablePath(dir.filePath("nivlaro"));
        main.setConfigFolder(dir.filePath("config"));
        main.setStartupFile(QStringLiteral(NIVLARO_EXAMPLES "/riverside-zone.nfa"));
        main.setSplashTicks([] { return qint64(0); });
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The walk needs the example project: by now the startup file must have been read and have
        // given at least two zones.
        QVERIFY(project.zones.size() > 1);

        QMap<QString, QStringList> faults; // by window; every window walked has an entry
        QMap<QString, int> controls;
        // operator[] creates the entry even when audit() returns nothing, and the comparison of
        // names at the end relies on that. A window walked twice adds to its first entry.
        const auto walk = [&](QWidget& window) {
            faults[window.objectName()] += audit(window);
            controls[window.objectName()] += counted(window);
        };
        walk(main);

        // The entry editors are walked while they stand beside the night use dialog.
        prompts.onModal = [&](QDialog& dialog) {
            walk(dialog);
            if (dialog.objectName() == QLatin1String("nightUseDialog")) {
                // Pairs each grid with the editor that a right click on its first row brings up.
                // An editor that fails to appear is passed over here, but its name is then missing
                // from the keys compared at the end.
                const std::pair<const char*, const char*> editors[] = {
                    {"unmeteredTable", "unmeteredEntryDialog"},
                    {"meteredTable", "meteredEntryDialog"}};
                for (const auto& [grid, name] : editors) {
                    rightClickFirstRow(dialog.findChild<QTableWidget*>(grid));
                    // The search is recursive from the main window, so it finds the editor whether
                    // the main window or the dialog is its direct parent.
                    auto* editor = main.findChild<QDialog*>(name);
                    if (editor && editor->isVisible()) {
                        walk(*editor);
                        // The first editor is closed before the second grid is clicked, so the two
                        // never stand open together.
                        editor->close();
                    }
                }
            }
            // Every dialog is answered as cancelled; the walk needs just its widgets.
            return int(QDialog::Rejected);
        };
        // A command runs once its trigger has returned.
        const auto run = [&main](QAction* action) {
            // The command waits as a posted call to the main window. Delivering those calls here
            // means the dialog has been opened, walked and closed when run() returns, without a
            // pass through the whole event loop.
            action->trigger();
            QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
        };
        for (QAction* action :
             {test::child<QAction>(main, QStringLiteral("zoneConstantsAction")),
              test::child<QAction>(main, QStringLiteral("zoneVariablesAction")),
              test::child<QAction>(main, QStringLiteral("backgroundLossesAction")),
              test::child<QAction>(main, QStringLiteral("nightUseAction")),
              test::child<QAction>(main, QStringLiteral("reportAction")),
              test::child<QAction>(main, QStringLiteral("sensitivityAction")),
              test::child<QAction>(main, QStringLiteral("aboutAction"))})
            run(action);
        // The graph, water balance and help windows are fetched from the main window and walked
        // here, not in the handler above, so each command must have run before its window is asked
        // for.
        run(test::child<QAction>(main, QStringLiteral("graphAction")));
        walk(main.graphWindow());
        main.graphWindow().close();
        run(test::child<QAction>(main, QStringLiteral("waterBalanceAction")));
        QVERIFY(main.waterBalanceWindow());
        walk(*main.waterBalanceWindow());
        main.waterBalanceWindow()->close();
        run(test::child<QAction>(main, QStringLiteral("helpContentsAction")));
        QVERIFY(main.helpWindow());
        walk(*main.helpWindow());
        main.helpWindow()->close();

        QCOMPARE(prompts.errors, QStringList());
        // QMap returns its keys sorted, so the expected names stand in alphabetical order and a
        // new one has to go in at its place.
        QCOMPARE(
            faults.keys(),
            QStringList({"backgroundLossesDialog", "frmWaterBalance", "graphWindow", "helpWindow",
                         "mainWindow", "meteredEntryDialog", "nightUseDialog", "reportWindow",
                         "sensitivityWindow", "splashScreen", "unmeteredEntryDialog",
                         "zoneConstantsDialog", "zoneVariablesDialog"}));
        // A window with no box or button found would pass the audit without proving anything, so a
        // count of 0 fails with that window's name.
        for (auto it = controls.cbegin(); it != controls.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key()));
        QStringList all;
        for (const QStringList& window : faults)
            all += window;
        for (const QString& fault : all)
            qWarning("%s", qPrintable(fault)); // the failure message below is cut short
        QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
    }

    // A screen reader that presses a toolbar button gets its answer at once; the window the
    // button opens comes afterwards, and its closing still refreshes the table.
    void pressingAButtonReturnsAtOnce() {
        QTemporaryDir dir;
        Project project;
        ScriptedPrompts prompts;
        RandomGenerator random{7};
        MainWindow main(project, prompts, random);
        main.setExecutablePath(dir.filePath("nivlaro"));
        main.setConfigFolder(dir.filePath("config"));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // A press may bring up a dialog, noted here, or a question, noted in prompts.asked. The
        // two lists are read together below, so each button needs just one expected word.
        QStringList shown;
        prompts.onModal = [&](QDialog& dialog) {
            shown << dialog.objectName();
            return int(QDialog::Rejected);
        };
        const std::pair<const char*, const char*> buttons[] = {
            {"openToolButton", "open"},
            {"zoneConstantsToolButton", "zoneConstantsDialog"},
            {"zoneVariablesToolButton", "zoneVariablesDialog"},
            {"nightUseToolButton", "nightUseDialog"},
            {"backgroundLossesToolButton", "backgroundLossesDialog"},
            {"reportToolButton", "reportWindow"},
            {"sensitivityToolButton", "sensitivityWindow"},
        };
        for (const auto& [name, window] : buttons) {
            auto* button = main.findChild<QToolButton*>(name);
            QVERIFY(button);
            QAccessibleInterface* speaker = QAccessible::queryAccessibleInterface(button);
            // The press goes through the action interface and not through a simulated mouse click,
            // as that is the route a screen reader takes.
            QVERIFY(speaker && speaker->actionInterface());
            QVERIFY(speaker->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            // Connected after the window's own handler: it runs once that handler has returned.
            int openWhenReturned = -1;
            // The probe counts what has come up so far: 0 means the button's own handler returned
            // first, 1 would mean the window opened inside it. If the action never fired, the
            // starting -1 stays and fails as well.
            const auto probe = connect(button->defaultAction(), &QAction::triggered, &main, [&] {
                openWhenReturned = int(shown.size() + prompts.asked.size());
            });
            speaker->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // Keeps the event loop running until the expected entry arrives or the time is up,
            // which lets the postponed command run.
            QTRY_COMPARE(shown + prompts.asked, QStringList({window}));
            QCOMPARE(openWhenReturned, 0);
            // The probe writes to a variable of this round, so it must be gone before the next
            // one. The lists are emptied for the same reason: the comparison expects exactly one
            // entry.
            disconnect(probe);
            shown.clear();
            prompts.asked.clear();
        }
        QCOMPARE(prompts.errors, QStringList());
    }

    // Each status bar panel reads out the text it shows.
    void statusPanelsReadTheirText() {
        QTemporaryDir dir;
        Project project;
        ScriptedPrompts prompts;
        RandomGenerator random{7};
        MainWindow main(project, prompts, random);
        main.setExecutablePath(dir.filePath("nivlaro"));
        main.setConfigFolder(dir.filePath("config"));
        main.setStartupFile(QStringLiteral(NIVLARO_EXAMPLES "/riverside-zone.nfa"));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* panel = main.findChild<QLabel*>("fileStatusPanel");
        QVERIFY(panel);
        QAccessibleInterface* speaker = QAccessible::queryAccessibleInterface(panel);
        // The name joins what the panel is with the text it shows, here the file's name without
        // its folder, while the description holds the first part alone.
        QCOMPARE(speaker->text(QAccessible::Name), QString("Data file: riverside-zone.nfa"));
        QCOMPARE(speaker->text(QAccessible::Description), QString("Data file"));
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
