// The zone table's daily leakage and indicator columns, read as a screen reader reads them:
// each cell's text, its description naming the pressure source, the headings and the status
// bar's column descriptions.

#include "analysis/Sensitivity.h"
#include "gui/common/ZoneTableModel.h"
#include "gui/main/MainWindow.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"
#include "support/OffscreenScreen.h"
#include "support/ScriptedPrompts.h"

#include <QAccessible>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace nivlaro;

namespace {

// Everything one test needs to drive a real main window. The window is declared last so that it is
// destroyed first, while the project, prompts and generator it was built with still exist and the
// temporary folder is still on disk.
struct Opened {
    QTemporaryDir dir;
    Project project;
    test::ScriptedPrompts prompts;
    RandomGenerator random{1};
    std::unique_ptr<MainWindow> window;

    // The profile fixture and its extension file, opened as Open opens them.
    void open() {
        // QVERIFY leaves only this function when it fails, so a failed copy means that
        // loadProject() is not reached. Call it once per object: QFile::copy does not overwrite,
        // so a second call would fail on the files already there.
        window = std::make_unique<MainWindow>(project, prompts, random);
        QDir().mkpath(dir.filePath("bin"));
        window->setExecutablePath(dir.filePath("bin/nivlaro"));
        window->setConfigFolder(dir.filePath("config"));
        window->show();
        const QString source = QStringLiteral(NIVLARO_FIXTURES "/with_profile.nfa");
        const QString copy = dir.filePath("with_profile.nfa");
        QVERIFY(QFile::copy(source, copy));
        // The extension file is named after the whole project file name plus ".json", so both
        // copies must keep matching names.
        QVERIFY(QFile::copy(source + ".json", copy + ".json"));
        window->loadProject(copy);
    }

    // The returned interface belongs to Qt's accessibility layer and must not be deleted by the
    // caller. It is null when the view has no accessible interface.
    QAccessibleTableInterface* table() const {
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window->zoneTable());
        return grid ? grid->tableInterface() : nullptr;
    }
};

// A missing cell gives a visible marker instead of an empty string, so it cannot pass a check that
// expects a blank cell.
QString spoken(QAccessibleTableInterface* table, int row, int column, QAccessible::Text text) {
    QAccessibleInterface* cell = table->cellAt(row, column);
    return cell ? cell->text(text) : QStringLiteral("(no cell)");
}

} // namespace

// Qt Test runs each private slot as a separate test, and each builds its own Opened, so a zone
// edited in one does not affect the others.
class TestZoneIndicators : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cellsAndTheirPressureSources() {
        Opened f;
        f.open();
        QVERIFY(f.prompts.errors.isEmpty());
        QAccessibleTableInterface* table = f.table();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 12);
        struct Row {
            QStringList cells;
            QString description;
        };
        // The figures in a row hang together: 457.4 m³/day × 1000 / 572 l/conn/day is about 800,
        // the connection count given in the description beside the starred ILI.
        const Row rows[] = {
            {{"457.4", "572", "12.7*"},
             "Pressures: typical pressure profile\nILI indicative: 800 connections"},
            {{"2541.8", "726", "14.7"}, "Pressures: logger hourly pressures"},
            {{"", "", ""}, "Pressures: typical pressure profile"}, // no night pressure
        };
        for (int row = 0; row < 3; ++row) {
            for (int i = 0; i < 3; ++i) {
                const int column = ZoneColumnCount + i;
                QCOMPARE(spoken(table, row, column, QAccessible::Name), rows[row].cells[i]);
                // All three cells of a row share one description, and the row with blank figures
                // still names its pressure source.
                QCOMPARE(spoken(table, row, column, QAccessible::Description),
                         rows[row].description);
                QCOMPARE(f.window->tableModel().data(f.window->tableModel().index(row, column),
                                                     Qt::ToolTipRole),
                         QVariant(rows[row].description));
            }
        }
        // The night figures' cells keep no tooltip of their own.
        QCOMPARE(spoken(table, 0, ExcessNightFlowColumn, QAccessible::Name), QString("17.20"));
        QCOMPARE(spoken(table, 0, ExcessNightFlowColumn, QAccessible::Description), QString());
    }

    void headingsAndStatusBarDescriptions() {
        Opened f;
        f.open();
        const ZoneTableModel& model = f.window->tableModel();
        const char* headings[] = {"Daily Leakage (m³/day)", "Leakage (l/conn/day)", "ILI"};
        const char* descriptions[] = {"Daily leakage", "Leakage per connection per day",
                                      "Infrastructure leakage index"};
        QHeaderView* header = f.window->zoneTable()->horizontalHeader();
        for (int i = 0; i < 3; ++i) {
            const int column = ZoneColumnCount + i;
            QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                     QString::fromUtf8(headings[i]));
            QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::StatusTipRole).toString(),
                     QString::fromUtf8(descriptions[i]));
            // The point lies 5 pixels inside the section, in viewport coordinates, because the
            // event goes to the header's viewport. No button is held, so this is a plain hover,
            // and sendEvent delivers it before the status panel is read.
            const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
            QMouseEvent move(QEvent::MouseMove, at, header->viewport()->mapToGlobal(at),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &move);
            QCOMPARE(f.window->statusPanelText(1), QString::fromUtf8(descriptions[i]));
        }
    }

    void failingRowShowsNoIndicators() {
        Opened f;
        f.open();
        f.project.zones[1].averageZoneNightPressure = -10; // fails with the exponent 1.5
        // The exception reaches the caller, yet the table must stay readable afterwards: the model
        // remembers the failed row and its cells carry the reason.
        QVERIFY_THROWS_EXCEPTION(MathError, f.window->refreshTable());
        QAccessibleTableInterface* table = f.table();
        QCOMPARE(f.window->tableModel().failedRow(), 1);
        for (int column = ZoneColumnCount; column < ZoneTableAllColumns; ++column) {
            QCOMPARE(spoken(table, 1, column, QAccessible::Name), QString());
            // Only the prefix is compared, which leaves the wording of the error itself free to
            // change.
            QVERIFY(spoken(table, 1, column, QAccessible::Description)
                        .startsWith(QStringLiteral("Calculation failed: ")));
        }
        // The row above has its figures.
        QCOMPARE(spoken(table, 0, DailyLeakageColumn, QAccessible::Name), QString("457.4"));
    }
};

// The moc include below supplies the meta-object through which Qt Test finds the private slots, as
// the class is defined in this source file.
NIVLARO_TEST_MAIN_ON_SCREEN(TestZoneIndicators, 1920, 1200, 1.0)
#include "tst_zoneindicators.moc"
