// F1 in any window opens the user guide at that window's section; over a modal dialog the guide
// opens in a window of the dialog's own, which takes input while the dialog is up.

#include "analysis/Sensitivity.h"
#include "gui/help/HelpWindow.h"
#include "gui/league/LeagueTableWindow.h"
#include "gui/leakage/PressureManagementDialog.h"
#include "gui/main/ContextHelp.h"
#include "gui/main/MainWindow.h"
#include "gui/outputs/GraphWindow.h"
#include "gui/outputs/ReportWindow.h"
#include "gui/outputs/SensitivityWindow.h"
#include "gui/zone/ZoneConstantsDialog.h"
#include "gui/zone/ZoneVariablesDialog.h"
#include "support/MainWindowKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

using namespace nivlaro;
using nivlaro::test::child;

// The first test gives ContextHelp a function that merely notes the section asked for; the second
// goes through the whole main window to a real guide.
class TestContextHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachWindowItsSection() {
        Project project;
        test::ScriptedPrompts prompts;
        RandomGenerator random{1};
        QStringList asked;
        // No window is made known to the helper: it has to notice F1 in windows created after it,
        // and it must live as long as they are used.
        ContextHelp help([&](QWidget*, const QString& section) { asked << section; });
        // The window must be active before the key is sent, because Qt reports a focus widget only
        // for an active window. A failed QVERIFY leaves just this lambda, but the section is then
        // missing from the list compared below.
        const auto pressF1 = [&](QWidget& window) {
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
            QTest::keyClick(focus, Qt::Key_F1);
            window.hide();
        };
        ZoneConstantsDialog constants(project, prompts);
        pressF1(constants);
        ZoneVariablesDialog variables(project, prompts);
        pressF1(variables);
        PressureManagementDialog pressure(project, prompts);
        pressF1(pressure);
        ReportWindow report(project, prompts);
        pressF1(report);
        GraphWindow graph(project, prompts);
        pressF1(graph);
        SensitivityWindow sensitivity(project, prompts, random);
        pressF1(sensitivity);
        LeagueTableWindow league(prompts);
        pressF1(league);
        // The sections come in the order of the presses; "outputs" stands twice because the report
        // and graph windows share it.
        QCOMPARE(asked, (QStringList{"constants", "enter", "pressure-management", "outputs",
                                     "outputs", "sensitivity-percentiles", "league"}));

        // A page of its own: the innermost section around the focus.
        constants.show();
        // The same window gave "constants" above. With the second tab open and the key sent to a
        // box on it, the narrower section has to win.
        child<QTabBar>(constants, "constantsTabs")->setCurrentIndex(1);
        QTest::keyClick(child(constants, "PrivatePipeLength"), Qt::Key_F1);
        QCOMPARE(asked.last(), QString("leakage-constants"));
    }

    void overAModalDialogInAWindowOfItsOwn() {
        test::MainWindowKit kit;
        test::ScriptedPrompts& prompts = kit.prompts;
        // Stays false if the handler never runs or finds no guide, so a dialog that did not open
        // fails the test too.
        bool shown = false;
        QString section;
        prompts.onModal = [&](QDialog& dialog) {
            // Modal as exec() makes it: every other window of the program is blocked.
            dialog.hide();
            // Qt applies a change of modality only when a window is next shown, hence the hiding
            // before and the showing after.
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_F1);
            // The guide is searched for below the dialog because Qt blocks other windows while a
            // modal one is up but lets that window's own children take input.
            if (auto* help = dialog.findChild<HelpWindow*>()) {
                // The guide must also delete itself when closed, or each one opened would stay
                // until the dialog goes.
                shown = help->isVisible() && help->testAttribute(Qt::WA_DeleteOnClose);
                // The section is the part of the page's address after the # sign.
                section = help->browser().source().fragment();
            }
            return int(QDialog::Rejected);
        };
        kit.window.findChild<QAction*>("pressureManagementAction")->trigger();
        // The action only posts its command, so the dialog opens, and the handler above runs,
        // while this call delivers it.
        QCoreApplication::sendPostedEvents(&kit.window, QEvent::MetaCall);
        QVERIFY(shown);
        QCOMPARE(section, QString("pressure-management"));
        QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join('|')));
    }
};

QTEST_MAIN(TestContextHelp)
#include "tst_contexthelp.moc"
