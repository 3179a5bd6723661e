// Alt and a letter reaches one control in each dialog and window: no two captions of a window
// share their underlined letter, and every Browse… has one.

#include "analysis/Sensitivity.h"
#include "gui/main/MainWindow.h"
#include "support/MainWindowKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace nivlaro;

namespace {

// Each clash of this window, and each Browse… without its key, as a line.
QStringList clashes(QWidget& window) {
    // The empty key is kept for Browse captions without a mnemonic; the other keys collect the
    // captions that claim them.
    QMap<QKeySequence, QStringList> captions;
    const auto add = [&](const QWidget* widget, const QString& caption) {
        // Asks whether the widget would show if the window did, so controls on a hidden page do
        // not count against those of the page in view.
        if (!widget->isVisibleTo(&window))
            return;
        // "&Open" gives Alt+O; a caption with no marked letter gives an empty sequence.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            captions[key] << caption;
        else if (caption.startsWith(QLatin1String("Browse")))
            captions[QKeySequence()] << caption;
    };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        add(button, button->text());
    // A label's letter moves the focus to its buddy, so a label without one claims no key.
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy())
            add(label, label->text());
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->isCheckable())
            add(group, group->title());
    for (const QTabBar* tabs : window.findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs, tabs->tabText(i));
    QStringList found;
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        // Under the empty key one caption is enough for a line. A real key needs two: "&Open" and
        // "&Options" share Alt+O and give one line naming both.
        if (it.key().isEmpty())
            found << window.objectName() + ": no key for " + it.value().join(", ");
        else if (it.value().size() > 1)
            found << window.objectName() + ": " + it.key().toString() + " for " +
                         it.value().join(", ");
    }
    return found;
}

} // namespace

class TestMnemonics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noClashInAnyDialog() {
        test::MainWindowKit kit(QStringLiteral(NIVLARO_EXAMPLES "/riverside-zone.nfa"));
        MainWindow& main = kit.window;
        test::ScriptedPrompts& prompts = kit.prompts;
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QStringList found;
        QStringList walked;
        // Called with a modal dialog while its command is still running. Both lists are captured
        // by reference, so they gather over the whole walk.
        prompts.onModal = [&](QDialog& dialog) {
            walked << dialog.objectName();
            found += clashes(dialog);
            return int(QDialog::Rejected);
        };
        // Every command that opens a window; the file commands only ask for names.
        for (QAction* action : main.actions()) {
            // Most of these are prefixes, so a new command whose name begins with one of them
            // drops out of the walk too, as does an action without a name.
            const QString name = action->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("new")) ||
                name.startsWith(QLatin1String("open")) || name.startsWith(QLatin1String("save")) ||
                name.startsWith(QLatin1String("exit")) ||
                name.startsWith(QLatin1String("export")) || name == QLatin1String("addZoneAction"))
                continue;
            action->trigger();
            // Delivers calls queued to the main window, so that a window opened by such a call
            // exists before the scan below.
            QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != &main && window->isVisible()) {
                    walked << window->objectName();
                    found += clashes(*window);
                    // Left open, it would be scanned again after the next command.
                    window->close();
                }
        }
        // Without this floor, a walk that opened nothing would find no clash and pass.
        QVERIFY2(walked.size() >= 10, qPrintable(walked.join(' ')));
        QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join('|')));
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }
};

QTEST_MAIN(TestMnemonics)
#include "tst_mnemonics.moc"
