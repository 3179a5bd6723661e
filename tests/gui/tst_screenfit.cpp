// Windows on a small screen: 1600 × 1000 pixels at scale factor 2 leave 800 × 500 to a
// window; the main window (960 × 700) must fit with its menu bar in reach, and every dialog
// and output window must keep each control in reach, also with a large font. ctest runs the
// same checks again on a 1280 × 1024 screen at scale 1 (NIVLARO_TEST_SCREEN=WIDTHxHEIGHT@SCALE).

#include "../core/LoggerTestData.h"
#include "analysis/Sensitivity.h"
#include "files/ProjectStorage.h"
#include "gui/balance/WaterBalanceWindow.h"
#include "gui/common/DialogHelpers.h"
#include "gui/common/ElidedLabel.h"
#include "gui/help/HelpWindow.h"
#include "gui/league/LeagueTableWindow.h"
#include "gui/leakage/PressureManagementDialog.h"
#include "gui/logger/LoggerImportDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/nightuse/MeteredEntryDialog.h"
#include "gui/nightuse/NightUseDialog.h"
#include "gui/nightuse/UnmeteredEntryDialog.h"
#include "gui/outputs/GraphWindow.h"
#include "gui/outputs/ReportWindow.h"
#include "gui/outputs/SensitivityWindow.h"
#include "gui/zone/BackgroundLossesDialog.h"
#include "gui/zone/ZoneConstantsDialog.h"
#include "gui/zone/ZoneVariablesDialog.h"
#include "model/ZoneTable.h"
#include "support/MainWindowKit.h"
#include "support/OffscreenScreen.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QChartView>
#include <QCheckBox>
#include <QDialog>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

using namespace nivlaro;
using nivlaro::test::LoggerTestOptions;
using nivlaro::test::makeLoggerText;

namespace {
// Two opposite corners settle it, as both rectangles are upright. QRect's bottom right is the last
// pixel inside: an area of 800 × 500 at (0, 0) ends at (799, 499), so a window of just that size
// passes and one 801 wide fails.
bool within(const QRect& inner, const QRect& outer) {
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

// The three texts go into one arg() call, so a % inside an object name is not taken for a place
// marker.
QString nameOf(const QWidget* widget) {
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
             widget->window()->objectName());
}

// The walk starts at the parent, so a widget of the class itself does not count as inside it.
// inherits() also matches subclasses, by class name.
bool insideOf(const QWidget* widget, const char* className) {
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (p->inherits(className))
            return true;
    return false;
}

// What a user works: buttons, boxes, grids, charts (not a box's or a grid's own parts).
bool isControl(const QWidget* widget) {
    // A spin box holds a line edit and a table holds headers and a corner button. They are found
    // as children too, and would be judged by rules meant for controls that stand alone.
    if (insideOf(widget, "QAbstractSpinBox") || insideOf(widget, "QAbstractItemView"))
        return false;
    // This list decides which widgets verifyEveryControlReachable looks at. A kind of widget that
    // matches none of these classes passes unchecked.
    return widget->inherits("QAbstractButton") || widget->inherits("QLineEdit") ||
           widget->inherits("QAbstractSpinBox") || widget->inherits("QAbstractItemView") ||
           widget->inherits("QGraphicsView") || widget->inherits("QTextEdit");
}

// Each control, once it has the focus (or, where it takes none, scrolled to), is shown
// wholly (a grid, text or chart at least in part) and within the screen's available area.
void verifyEveryControlReachable(QWidget& window, const QRect& area) {
    // The frame geometry includes the title bar. A failing QVERIFY2 returns from this helper
    // alone, so the calling test still goes on to its next check.
    QVERIFY2(within(window.frameGeometry(), area), qPrintable(window.objectName()));
    // No command behind a toolbar's ».
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        if (bar->isVisibleTo(&window))
            for (QAction* action : bar->actions())
                if (!action->isSeparator())
                    QVERIFY2(bar->widgetForAction(action)->isVisibleTo(&window),
                             qPrintable(nameOf(bar) + QStringLiteral(": ") + action->text()));
    // isVisibleTo() asks about hidden flags between the widget and the window, not about
    // scrolling: a control scrolled out of sight is still checked, one on a tab page behind the
    // current one is passed over.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !isControl(widget))
            continue;
        // Nothing is scrolled here on purpose of the check: the window itself has to bring a
        // control into view when the focus arrives, or the test of the visible region below fails.
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            // The focus widget is known only while the window is active, so the caller must have
            // waited for that. A control that hands its focus to a proxy would fail here.
            QCOMPARE(QApplication::focusWidget(), widget);
        } else {
            // Without keyboard focus nothing would scroll by itself, so each scroll area around
            // the control is moved, from the innermost outwards.
            for (QWidget* p = widget->parentWidget(); p && p != &window; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                    // The box is in the coordinates of the scrolled content, as ensureVisible()
                    // expects. Margins of half the size around the centre bring in the whole box:
                    // a button of 80 × 25 asks for 41 and 13 pixels on each side.
                    const QRect box(widget->mapTo(scroll->widget(), QPoint(0, 0)), widget->size());
                    scroll->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + 1,
                                          box.height() / 2 + 1);
                }
        }
        // A view's own viewport covers it: what shows of the view is what shows of that.
        QWidget* face = widget;
        if (auto* view = qobject_cast<QAbstractScrollArea*>(widget))
            face = view->viewport();
        // The visible region is in the coordinates of the face. For a view it is shifted by the
        // viewport's position, because mapToGlobal() below starts from the view itself.
        QRect shown = face->visibleRegion().boundingRect();
        if (face != widget)
            shown.translate(face->pos());
        // A grid or chart may be larger than the room it has, so some visible part is enough. Any
        // other control must show its full rectangle; one hidden row of pixels fails.
        if (face != widget)
            QVERIFY2(!shown.isEmpty(), qPrintable(nameOf(widget)));
        else
            QVERIFY2(shown == widget->rect(), qPrintable(nameOf(widget)));
        // The visible region is clipped by the parent widgets but not by the edge of the screen,
        // so the global position needs a check of its own.
        QVERIFY2(within(QRect(widget->mapToGlobal(shown.topLeft()), shown.size()), area),
                 qPrintable(nameOf(widget)));
    }
}

// Every caption has the room its text needs: a label its size hint (a wrapping one its
// longest word and the height for its width), a group its title, a button its caption.
void verifyNoCaptionClipped(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().trimmed().isEmpty() ||
            qobject_cast<ElidedLabel*>(label))
            continue;
        const QString what = nameOf(label) + QStringLiteral(": ") + label->text();
        // A wrapping label's size hint is just one of many possible shapes, so it is no measure
        // here. A text that takes three lines at the label's present width needs the height of
        // three lines.
        if (label->wordWrap()) {
            QVERIFY2(label->minimumSizeHint().width() <= label->width(), qPrintable(what));
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
        } else {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(what));
            QVERIFY2(label->sizeHint().height() <= label->height(), qPrintable(what));
        }
    }
    // A group box counts its title in its minimum size hint along with its layout, so a title
    // longer than the contents is caught too.
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->isVisibleTo(&window))
            QVERIFY2(group->minimumSizeHint().width() <= group->width(), qPrintable(nameOf(group)));
    // A grid's headings whole: each section as wide as its heading needs.
    for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(&window) || header->orientation() != Qt::Horizontal)
            continue;
        // Hidden sections have size 0 and would fail against their hint. The message names the
        // header's parent, which is the grid, and the heading that lacks room.
        for (int section = 0; section < header->count(); ++section)
            if (!header->isSectionHidden(section))
                QVERIFY2(
                    header->sectionSize(section) >= header->sectionSizeHint(section),
                    qPrintable(nameOf(header->parentWidget()) + QStringLiteral(": ") +
                               header->model()->headerData(section, Qt::Horizontal).toString()));
    }
    // A grid's cells whole, or where a long text is cut on purpose, given whole in its tooltip.
    for (QTableView* view : window.findChildren<QTableView*>()) {
        if (!view->isVisibleTo(&window) || !view->model())
            continue;
        const QAbstractItemModel& model = *view->model();
        for (int column = 0; column < model.columnCount(); ++column) {
            // A first row cell that spans several columns takes these columns out of the check for
            // all rows. With no rows the span is 1 and the inner loop does nothing.
            if (view->isColumnHidden(column) || view->columnSpan(0, column) > 1)
                continue;
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex cell = model.index(row, column);
                // A spanning cell has more room than its one column, so comparing it with the
                // column's width would give a false failure.
                if (view->rowSpan(row, column) > 1 || view->columnSpan(row, column) > 1)
                    continue;
                // The hint comes from the cell's delegate and so includes its margins, not just
                // the width of the text.
                const int needs = view->sizeHintForIndex(cell).width();
                const QString text = cell.data().toString();
                QVERIFY2(needs <= view->columnWidth(column) ||
                             cell.data(Qt::ToolTipRole).toString().contains(text),
                         qPrintable(nameOf(view) + QStringLiteral(": ") + text));
            }
        }
    }
    // A result box's text whole, or where it is cut, read from its start.
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(&window) || !box->isReadOnly() || box->text().isEmpty() ||
            insideOf(box, "QAbstractSpinBox") || insideOf(box, "QComboBox"))
            continue;
        // With a contents width of 100, a text of 95 pixels counts as whole and one of 96 does
        // not.
        const bool whole =
            box->fontMetrics().horizontalAdvance(box->text()) < box->contentsRect().width() - 4;
        // A line edit scrolls to keep its cursor in view, and setText() leaves the cursor at the
        // end. A long text therefore shows its start only if the cursor was put back to 0.
        QVERIFY2(whole || box->cursorPosition() == 0,
                 qPrintable(nameOf(box) + QStringLiteral(": ") + box->text()));
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&window))
            continue;
        // The & marks the shortcut letter and is not drawn: "&Close" is measured as "Close".
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        const QFontMetrics metrics = button->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(caption) <= button->width() &&
                     metrics.height() <= button->height(),
                 qPrintable(nameOf(button) + QStringLiteral(": ") + caption));
    }
    // A check box as wide as its box and its caption need.
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (!box->isVisibleTo(&window) || box->text().isEmpty())
            continue;
        QVERIFY2(box->width() >= box->sizeHint().width(),
                 qPrintable(nameOf(box) + QStringLiteral(": ") + box->text()));
    }
}

// The application's font at pointSize (0: left as it is) until the guard ends.
auto useFont(int pointSize) {
    // The caller must keep the returned guard in a named variable; a discarded one would put the
    // old font back at once. It is declared before the windows, so they are gone when the font
    // changes back.
    const QFont usual = QApplication::font();
    if (pointSize) {
        QFont large = usual;
        large.setPointSize(pointSize);
        QApplication::setFont(large);
    }
    // The font is captured by value, since the local variable no longer exists when the guard
    // runs. With pointSize 0 the guard just sets the same font again.
    return qScopeGuard([usual] { QApplication::setFont(usual); });
}

// Holds what the windows under test are built from, and makes one of them by its kind. The test
// creates a new one for each data row, so no row sees another's data, and declares it before the
// window, so the project, the prompts and the temporary folder outlast it. Errors that a window
// reports are read from prompts afterwards.
struct Windows {
    Project project;
    test::ScriptedPrompts prompts;
    RandomGenerator random{1};
    QTemporaryDir zonesFolder;

    Windows() {
        test::setZones(project, {test::sampleZone("M001-NORTH-HILL", "05/03/2016", 50, 12.5),
                                 test::sampleZone("NF-2", "06/03/2016", 52, 11.0)});
        project.constants.zoneName = "Riverside";
    }

    // The window comes back filled but not shown. The logger and league windows may still be
    // reading at that point, so the caller has to wait until isReading() is false.
    std::unique_ptr<QWidget> make(const QString& kind) {
        if (kind == "constants")
            return std::make_unique<ZoneConstantsDialog>(project, prompts);
        if (kind == "variables")
            return std::make_unique<ZoneVariablesDialog>(project, prompts);
        if (kind == "background")
            return std::make_unique<BackgroundLossesDialog>(project, prompts);
        if (kind == "nightuse")
            return std::make_unique<NightUseDialog>(project, prompts);
        if (kind == "metered")
            return std::make_unique<MeteredEntryDialog>(project, prompts);
        if (kind == "unmetered")
            return std::make_unique<UnmeteredEntryDialog>(project, prompts);
        if (kind == "graph")
            return std::make_unique<GraphWindow>(project, prompts, nullptr);
        if (kind == "report")
            return std::make_unique<ReportWindow>(project, prompts, nullptr);
        if (kind == "logger") {
            // A week of readings, so that the nights and the chart have their texts.
            const QString file = zonesFolder.filePath(QStringLiteral("logger.csv"));
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before openFiles() reads it.
            std::ofstream(file.toStdString()) << makeLoggerText(LoggerTestOptions{});
            auto window = std::make_unique<LoggerImportDialog>(project, prompts);
            window->openFiles(file);
            return window;
        }
        if (kind == "sensitivity")
            return std::make_unique<SensitivityWindow>(project, prompts, random, nullptr);
        if (kind == "league") {
            // Two zones and a file that fails, with its message.
            for (const char* name : {"North Hill reservoir zone", "South"})
                saveProject(project,
                            zonesFolder.filePath(QString::fromLatin1(name) + QStringLiteral(".nfa"))
                                .toStdString());
            QFile::copy(QStringLiteral(NIVLARO_FIXTURES "/bad_integer.nfa"),
                        zonesFolder.filePath(QStringLiteral("broken.nfa")));
            // The folder must be filled by now, since openFiles() gets the folder and not the
            // single files. The failure of broken.nfa has to stay within the window: the test
            // demands that prompts holds no errors.
            auto window = std::make_unique<LeagueTableWindow>(prompts);
            window->openFiles({zonesFolder.path()});
            return window;
        }
        if (kind == "pressure")
            return std::make_unique<PressureManagementDialog>(project, prompts);
        if (kind == "balance") {
            auto window = std::make_unique<WaterBalanceWindow>(prompts);
            window->openFile(QStringLiteral(NIVLARO_FIXTURES "/balance_worked.nwb"));
            return window;
        }
        // "help" has no branch of its own, and any kind not named above ends here too. A new kind
        // therefore needs a branch in this method as well as an entry in
        // everyControlInReach_data().
        return std::make_unique<HelpWindow>();
    }
};

} // namespace

// Each test measures against the available area of the actual screen instead of fixed numbers, so
// the same checks hold for the screen that main() sets up, whatever its size. Windows::make()
// supplies the dialogs and output windows, the two verify functions above judge them, and
// useFont() repeats the checks with a larger font.
class TestScreenFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainWindowFitsTheScreen() {
        QTemporaryDir dir;
        Project project;
        test::ScriptedPrompts prompts;
        RandomGenerator random{1};
        MainWindow window(project, prompts, random);
        // Both paths point into the temporary folder before the window is shown. The folder is
        // declared first, so it is removed only after the window is gone.
        window.setExecutablePath(dir.filePath("nivlaro"));
        window.setConfigFolder(dir.filePath("config"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        // The default 1600 × 1000 at scale 2 gives at most 800 × 500, less than the 960 × 700 of
        // the main window. If the setup failed to take effect, the checks below would pass without
        // proving anything. A screen chosen through the variable may be larger, so there the guard
        // is left out.
        if (qEnvironmentVariableIsEmpty("NIVLARO_TEST_SCREEN"))
            QVERIFY2(area.width() < 960 && area.height() < 700, "the screen is meant to be small");
        QVERIFY(within(window.frameGeometry(), area));
        const QRect menu(window.menuBar()->mapToGlobal(QPoint(0, 0)), window.menuBar()->size());
        QVERIFY(within(menu, area));
        QVERIFY(window.menuBar()->isVisible());

        // Dates and references whole in their columns, however narrow the others get.
        test::setZones(project, {test::sampleZone("M001-NORTH-HILL", "23/01/2024", 50, 12.5)});
        // setZones() is given the project and not the window, so the table has to be refreshed
        // before its cells are read.
        window.refreshTable();
        auto* table = window.findChild<QAbstractItemView*>(QStringLiteral("zoneTable"));
        const QFontMetrics cells(table->font());
        for (const int column : {int(ReferenceColumn), int(MeasureDateColumn)}) {
            const QString text = table->model()->index(0, column).data().toString();
            // The text must be narrower than the cell, not just equal to it.
            QVERIFY2(cells.horizontalAdvance(text) <
                         table->visualRect(table->model()->index(0, column)).width(),
                     qPrintable(text));
        }
    }

    // Every toolbar command shown whole inside the window, none behind a toolbar's »: the
    // toolbars take a further row where they do not fit side by side.
    void everyToolBarCommandShown_data() {
        QTest::addColumn<int>("pointSize");
        // 0 tells useFont() to leave the font alone.
        QTest::addRow("usual font") << 0;
        QTest::addRow("16 pt") << 16;
    }
    void everyToolBarCommandShown() {
        QFETCH(int, pointSize);
        const auto restore = useFont(pointSize);
        test::MainWindowKit kit;
        MainWindow& window = kit.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // This is the area inside the window's frame, in screen coordinates like the buttons
        // below.
        const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
        int commands = 0;
        for (QToolBar* bar : window.findChildren<QToolBar*>()) {
            if (bar->window() != &window) // the toolbar of a window of its own
                continue;
            QVERIFY(bar->isVisible());
            for (QAction* action : bar->actions()) {
                if (action->isSeparator())
                    continue;
                QWidget* button = bar->widgetForAction(action);
                // widgetForAction() can return null, so the pointer is tested before its
                // visibility.
                QVERIFY2(button && button->isVisible(), qPrintable(action->text()));
                const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
                QVERIFY2(within(shown, inside), qPrintable(action->text()));
                ++commands;
            }
            // Qt gives the » button this object name. It may exist while hidden, so its visibility
            // counts and not its presence.
            if (auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
                QVERIFY2(!more->isVisible(), qPrintable(bar->objectName()));
        }
        // The count keeps the test from passing when no toolbar or command was found. It changes
        // when a command is added to or removed from the main window's toolbars.
        QCOMPARE(commands, 9);
    }

    void dialogsKeepWhatFitsAndCutWhatDoesNot() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Placed at (40, 30) within the area, this dialog ends at 340 × 230, well inside 800 ×
        // 500. Neither its size nor its position may change.
        QDialog small;
        small.resize(300, 200);
        small.move(area.topLeft() + QPoint(40, 30));
        fitToScreen(small);
        QCOMPARE(small.size(), QSize(300, 200));
        QCOMPARE(small.pos(), area.topLeft() + QPoint(40, 30));

        QDialog large;
        // Qt does not let a window shrink below its minimum size, so on the 800 × 500 area the
        // dialog can pass only if fitToScreen() gets round this minimum. On a larger screen only
        // the position is wrong: 200 pixels stick out on the left.
        large.setMinimumSize(900, 650); // a fixed design larger than the screen
        large.resize(900, 650);
        large.move(area.topLeft() + QPoint(-200, 300));
        fitToScreen(large);
        large.show();
        QVERIFY(QTest::qWaitForWindowExposed(&large));
        // The size of the frame is not known until the window is shown, so the fit is repeated
        // before the frame geometry is checked.
        fitToScreen(large);
        QVERIFY(within(large.frameGeometry(), area));

        // Off to the bottom right, it comes back whole.
        QDialog away;
        away.resize(200, 100);
        // In an area of 800 × 500 at (0, 0) the left edge lies at 749, and a width of 200 reaches
        // to 948. The dialog fits by its size, so it may be moved but not made smaller.
        away.move(area.bottomRight() - QPoint(50, 20));
        fitToScreen(away);
        QVERIFY(within(away.frameGeometry(), area));
        QCOMPARE(away.size(), QSize(200, 100));
    }

    void everyControlInReach_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pointSize");
        for (const char* kind :
             {"constants", "variables", "background", "nightuse", "metered", "unmetered", "graph",
              "report", "sensitivity", "pressure", "balance", "league", "logger", "help"}) {
            // Fourteen kinds with two fonts each make 28 rows, such as "league" and "league at 16
            // pt".
            QTest::addRow("%s", kind) << kind << 0;
            QTest::addRow("%s at 16 pt", kind) << kind << 16;
        }
    }

    void everyControlInReach() {
        QFETCH(QString, kind);
        QFETCH(int, pointSize);
        const auto restore = useFont(pointSize);
        Windows windows;
        const std::unique_ptr<QWidget> window = windows.make(kind);
        window->show();
        window->activateWindow();
        // The focus checks work only in an active window, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The wait runs the event loop, which lets the reading finish and fill the window. The
        // errors are looked at after it, so that one reported late is not missed.
        if (auto* logger = qobject_cast<LoggerImportDialog*>(window.get()))
            QTRY_VERIFY_WITH_TIMEOUT(!logger->isReading(), 10000);
        if (auto* league = qobject_cast<LeagueTableWindow*>(window.get())) {
            QTRY_VERIFY_WITH_TIMEOUT(!league->isReading(), 10000);
            QApplication::processEvents(); // the layout that the last texts asked for
        }
        QVERIFY2(windows.prompts.errors.isEmpty(), qPrintable(windows.prompts.errors.join('|')));
        verifyEveryControlReachable(*window, window->screen()->availableGeometry());
        verifyNoCaptionClipped(*window);
        // Nor a chart's titles, labels and legend, which Qt elides with "..." where they lack
        // room: each chart as it shows, on each page of a window with tabs.
        const auto verifyCharts = [&] {
            // Three dots count only at the end of a text, the single ellipsis character anywhere
            // in it. A failure leaves just this lambda.
            for (const QChartView* view : window->findChildren<QChartView*>())
                if (view->isVisibleTo(window.get()))
                    for (const QString& text : test::chartTexts(view->chart()))
                        QVERIFY2(!text.endsWith(QStringLiteral("...")) &&
                                     !text.contains(QChar(0x2026)),
                                 qPrintable(nameOf(view) + ": " + text));
        };
        // This call covers windows without tabs, which the loop below would pass over.
        verifyCharts();
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int page = 0; page < tabs->count(); ++page) {
                // A page gets its final size only when it is shown, so the events are processed
                // before its chart texts are read.
                tabs->setCurrentIndex(page);
                QApplication::processEvents();
                verifyCharts();
            }
    }
};

// The test has its own main() because the screen must be set up before QApplication loads the
// platform plugin.
int main(int argc, char** argv) {
    int width = 1600, height = 1000;
    double scale = 2.0;
    const QByteArray screen = qgetenv("NIVLARO_TEST_SCREEN");
    // All three numbers must be read: "1280x1024@1" gives 1280, 1024 and 1.0, while "1280x1024"
    // gives two and ends the run, so a mistyped screen is not replaced by the default.
    if (!screen.isEmpty() &&
        std::sscanf(screen.constData(), "%dx%d@%lf", &width, &height, &scale) != 3)
        qFatal("NIVLARO_TEST_SCREEN is not WIDTHxHEIGHT@SCALE");
    nivlaro::test::useOffscreenScreen(width, height, scale);
    QApplication app(argc, argv);
    // Font sizes in points then do not depend on the screen's own resolution: 16 pt is 16 × 96 /
    // 72, about 21 pixels before scaling.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestScreenFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screenfit.moc"
