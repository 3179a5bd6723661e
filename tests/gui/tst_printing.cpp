// Print in every window: the print dialog first, opened without blocking the window, and the
// pages only once it is accepted.

#include "gui/balance/WaterBalanceWindow.h"
#include "gui/common/QtPrompts.h"
#include "gui/league/LeagueTableWindow.h"
#include "gui/leakage/PressureManagementDialog.h"
#include "gui/outputs/GraphWindow.h"
#include "gui/outputs/ReportWindow.h"
#include "gui/outputs/SensitivityWindow.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace nivlaro;

namespace {

// Finds the dialog through the application because openPrintDialog hands nothing back. Returns
// null when no print dialog is visible, so a hidden one does not count.
QPrintDialog* shownPrintDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The real dialog: shown modal to the window over the printer given, the call returning
    // at once; Cancel prints nothing, Print hands over that printer once.
    void printDialogOpensWithoutBlocking() {
        QTemporaryDir dir;
        QtPrompts prompts;
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const bool accept : {false, true}) {
            // The printer is shared because openPrintDialog returns before the user answers, and
            // it must still exist when the answer comes. The PDF format and the temporary folder
            // keep the test away from a real device.
            auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath(QStringLiteral("never-written.pdf")));
            int calls = 0;
            QPrinter* handed = nullptr;
            // The callback writes to locals of this loop pass, so the pass must not end while the
            // dialog could still call it. The wait further down sees to that.
            prompts.openPrintDialog(&window, printer, [&](QPrinter& chosen) {
                ++calls;
                handed = &chosen;
            });
            // A QPointer turns null when its dialog is deleted, which lets the test watch for the
            // deletion without touching a dangling pointer.
            const QPointer<QPrintDialog> dialog = shownPrintDialog();
            QVERIFY(dialog);
            QCOMPARE(dialog->parentWidget(), &window);
            QVERIFY(dialog->isModal());
            QCOMPARE(dialog->printer(), printer.get());
            // Nothing may be handed over before the user has answered.
            QCOMPARE(calls, 0);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
            // Waits until the dialog has been deleted, not just closed. This shows that dialogs do
            // not pile up on the window, and by then a callback has had its chance to run.
            QTRY_VERIFY(!dialog);
            QCOMPARE(calls, accept ? 1 : 0);
            // Compares addresses: after Print it must be the very printer passed in, after Cancel
            // the pointer is still null.
            QCOMPARE(handed, accept ? printer.get() : nullptr);
        }
    }

    // One row for each kind of window, so a failure names the window concerned. A new kind needs a
    // row here and a branch in the test, or it falls through to the water balance.
    void everyPrintAsksFirst_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"report", "graph", "sensitivity", "league", "pressure", "balance"})
            QTest::addRow("%s", kind) << kind;
    }

    // Cancelled: nothing printed, nothing reported; accepted: the pages, on the printer chosen.
    void everyPrintAsksFirst() {
        QFETCH(QString, kind);
        Project project;
        project.reset();
        project.constants.zoneName = "Riverside";
        test::setZones(project, {test::sampleZone("NF-1", "05/03/2016", 50, 12.5)});
        test::ScriptedPrompts prompts;
        // A fixed seed makes the sensitivity window draw the same numbers on each run.
        RandomGenerator random{1};
        QTemporaryDir dir;
        // Declared after the project, prompts and random generator that the windows are given, so
        // it is destroyed before them.
        std::unique_ptr<QWidget> window;
        if (kind == "report")
            window = std::make_unique<ReportWindow>(project, prompts);
        else if (kind == "graph")
            window = std::make_unique<GraphWindow>(project, prompts);
        else if (kind == "sensitivity")
            window = std::make_unique<SensitivityWindow>(project, prompts, random);
        else if (kind == "league")
            window = std::make_unique<LeagueTableWindow>(prompts);
        else if (kind == "pressure")
            window = std::make_unique<PressureManagementDialog>(project, prompts);
        else {
            // The file is opened while the pointer still has its own type, since openFile cannot
            // be reached through QWidget.
            auto balance = std::make_unique<WaterBalanceWindow>(prompts);
            balance->openFile(QStringLiteral(NIVLARO_FIXTURES "/balance_worked.nwb"));
            window = std::move(balance);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Some windows print from an action and others from a plain button, so the action is tried
        // first and the button is the fallback.
        const auto print = [&] {
            if (auto* action = window->findChild<QAction*>(QStringLiteral("printAction")))
                action->trigger();
            else
                window->findChild<QPushButton*>(QStringLiteral("printButton"))->click();
        };

        prompts.printerOutput = dir.filePath(QStringLiteral("out.pdf"));
        print();
        QTRY_COMPARE(prompts.asked, QStringList{QStringLiteral("print")});
        // The question has been recorded by now, but a print started by mistake could follow a
        // moment later. The short wait gives it time to show up as a file.
        QTest::qWait(20);
        QVERIFY(!QFileInfo::exists(prompts.printerOutput));

        prompts.acceptPrint = true;
        print();
        QTRY_COMPARE(prompts.printsAnswered, 1);
        // The list keeps growing over both rounds, so two entries mean one question for each
        // print.
        QCOMPARE(prompts.asked, (QStringList{QStringLiteral("print"), QStringLiteral("print")}));
        QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join('|')));
        // Text that is not a number converts to 0, so an unreadable page count fails here as well.
        QVERIFY(test::pdfInfo(prompts.printerOutput, QStringLiteral("Pages")).toInt() >= 1);
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
