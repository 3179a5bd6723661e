// The alarm settings and survey done dialogs, driven directly.

#include "gui/zone/AlarmSettingsDialog.h"
#include "gui/zone/SurveyDoneDialog.h"
#include "model/DateText.h"
#include "model/Project.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace nivlaro;
using nivlaro::test::child;
using nivlaro::test::ScriptedPrompts;

namespace {

// The box is left: the dialog checks it once the focus has moved.
void leave(QLineEdit* box) {
    // The event is sent straight to the box, so no other widget has to take the focus. The
    // dialog's check is still waiting in the queue at that point, and without processEvents() the
    // caller would look at the box before it ran.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
    QCoreApplication::processEvents();
}

// Every Alt key of a dialog's captions, buttons and groups, once.
QStringList mnemonicClashes(QWidget& dialog) {
    // Captions, buttons and groups share this one set, because an Alt key works across the whole
    // dialog whichever kind of widget claims it.
    QSet<QChar> seen;
    QStringList clashes;
    // Looks at the character after the first ampersand, in lower case, so "&Survey" and "Co&st"
    // clash on s. The first text to claim a key is not reported, only those that come after it.
    const auto take = [&](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // A text without an ampersand, or with one as its last character, claims no key; the
        // second test also keeps the index below within the text.
        if (at < 0 || at + 1 >= text.size())
            return;
        const QChar key = text[at + 1].toLower();
        if (seen.contains(key))
            clashes << text;
        seen.insert(key);
    };
    for (auto* label : dialog.findChildren<QLabel*>())
        take(label->text());
    for (auto* button : dialog.findChildren<QAbstractButton*>())
        take(button->text());
    for (auto* group : dialog.findChildren<QGroupBox*>())
        take(group->title());
    return clashes;
}

} // namespace

// The tests share one project and one set of prompts, and each builds its own dialogs on them.
// What a dialog did is read back from three places: the messages in prompts, the figures in
// project.extension and the dataSaved flag.
class TestAlarmSettings : public QObject {
    Q_OBJECT

    Project project;
    // The dialogs are handed this object, so the messages they show can be read from its errors
    // list.
    ScriptedPrompts prompts;

private Q_SLOTS:
    // Qt Test calls this before each test function, so figures stored and messages gathered by one
    // test do not reach the next.
    void init() {
        project.reset();
        prompts = ScriptedPrompts{};
    }

    // Each box left holding what is not a number in its range is refused with its message
    // and gets its old value back; OK is off while any box is invalid.
    void refusesEachBadBoxKeepingItsValue() {
        // The cases cover text that is no number, an empty box and values outside the range, such
        // as 1001 where 1000 is the top and 0 where the value must be above 0. The last shows that
        // a comma is not taken as the decimal sign.
        const struct {
            const char* box;
            const char* text;
            const char* message;
        } cases[] = {
            {"thresholdBox", "abc",
             "Alarm threshold (%): 'abc' is not a valid floating point value"},
            {"thresholdBox", "", "Type an alarm threshold."},
            {"thresholdBox", "1001", "Alarm threshold (%) must be from 0 to 1000."},
            {"spreadMultipleBox", "0", "Spread multiple must be above 0 and at most 20."},
            {"minimumBurstsBox", "-0.5", "Minimum burst size (bursts) must be from 0 to 100."},
            {"surveyCostBox", "-1", "Survey cost must be 0 or more."},
            {"waterCostBox", "1,2",
             "Water cost (per m\u00b3): '1,2' is not a valid floating point value"},
        };
        // One dialog goes through all the cases, so each box has to be valid again before the next
        // case starts.
        AlarmSettingsDialog dialog(project, prompts);
        dialog.show();
        auto* ok = child<QPushButton>(dialog, QStringLiteral("okButton"));
        for (const auto& c : cases) {
            auto* box = child<QLineEdit>(dialog, QString::fromLatin1(c.box));
            const QString old = box->text();
            box->setText(QString::fromUtf8(c.text));
            // OK must go off as soon as the text changes, before the box is left and its message
            // appears.
            QVERIFY2(!ok->isEnabled(), c.box);
            leave(box);
            // value() returns an empty string for an index outside the list, so a message that
            // never came fails the comparison instead of reading past the end.
            QCOMPARE(prompts.errors.value(prompts.errors.size() - 1), QString::fromUtf8(c.message));
            QCOMPARE(box->text(), old);
            QVERIFY(ok->isEnabled());
        }
        // One message for each case: a box that complained twice, or also when its old value came
        // back, would raise the count.
        QCOMPARE(prompts.errors.size(), int(std::size(cases)));
        // Refused entries must not reach the project, so its extension is still empty after all of
        // them.
        QVERIFY(project.extension.empty());
    }

    // Enter accepts; what was typed is kept, the untouched figures stay unstored.
    void enterTakesTheSettings() {
        AlarmSettingsDialog dialog(project, prompts);
        child<QLineEdit>(dialog, QStringLiteral("spreadMultipleBox"))->setText(QStringLiteral("3"));
        child<QLineEdit>(dialog, QStringLiteral("surveyCostBox"))->setText(QStringLiteral("5000"));
        child<QLineEdit>(dialog, QStringLiteral("waterCostBox"))->setText(QStringLiteral("0.8"));
        child<QLineEdit>(dialog, QStringLiteral("currencyBox"))->setText(QStringLiteral("GBP"));
        // Enter is pressed in one box but has to store what was typed in all four.
        QTest::keyClick(child<QLineEdit>(dialog, QStringLiteral("waterCostBox")), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(project.extension.alarmSpreadMultiple, 3.0);
        QCOMPARE(project.extension.surveyCost, 5000.0);
        QCOMPARE(project.extension.waterCost, 0.8);
        QCOMPARE(project.extension.currency, std::string("GBP"));
        // These two boxes were not touched. Their figures must stay unset even though the dialog
        // was accepted, so accepting does not write back everything it shows.
        QVERIFY(!project.extension.alarmMinimumBursts && !project.extension.alarmThresholdPercent);
        QVERIFY(!project.dataSaved);

        // Enter on a bad box refuses it and stays open.
        project.dataSaved = true;
        // The second dialog must open with the stored cost, and as the flag was set back to saved
        // just before, a change made by the refused entry would show.
        AlarmSettingsDialog again(project, prompts);
        auto* cost = child<QLineEdit>(again, QStringLiteral("surveyCostBox"));
        QCOMPARE(cost->text(), QStringLiteral("5000"));
        cost->setText(QStringLiteral("lots"));
        QTest::keyClick(cost, Qt::Key_Return);
        // Rejected is also the result a QDialog starts with, so this shows that Enter did not
        // accept the dialog; the message and the restored text below show that the entry was
        // refused.
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.errors,
                 QStringList{"Survey cost: 'lots' is not a valid floating point value"});
        QCOMPARE(cost->text(), QStringLiteral("5000"));
        QVERIFY(project.dataSaved);
    }

    // The rule chooses which figures apply; choosing the fixed rule keeps it.
    void ruleEnablesItsFigures() {
        // A project without stored settings opens on the noise-aware rule, with the threshold box
        // off. Choosing the fixed percentage turns that box on and the spread multiple off.
        AlarmSettingsDialog dialog(project, prompts);
        auto* rule = child<QComboBox>(dialog, QStringLiteral("ruleBox"));
        QCOMPARE(rule->currentText(), QStringLiteral("Noise-aware"));
        QVERIFY(!child<QLineEdit>(dialog, QStringLiteral("thresholdBox"))->isEnabled());
        // The entry is looked up by its text, so the order of the list may change without breaking
        // the test.
        rule->setCurrentIndex(rule->findText(QStringLiteral("Fixed percentage")));
        QVERIFY(child<QLineEdit>(dialog, QStringLiteral("thresholdBox"))->isEnabled());
        QVERIFY(!child<QLineEdit>(dialog, QStringLiteral("spreadMultipleBox"))->isEnabled());
        child<QPushButton>(dialog, QStringLiteral("okButton"))->click();
        // The rule is read from the project after OK was clicked, so this checks that it was
        // stored and not merely shown.
        QCOMPARE(project.extension.alarmRule, AlarmRule::FixedPercentage);
    }

    // No two captions may share an Alt key, and each of the seven boxes needs both a name and a
    // description for a screen reader.
    void readsAsItShows() {
        AlarmSettingsDialog dialog(project, prompts);
        QVERIFY2(mnemonicClashes(dialog).isEmpty(), qPrintable(mnemonicClashes(dialog).join(',')));
        for (const char* name : {"ruleBox", "thresholdBox", "spreadMultipleBox", "minimumBurstsBox",
                                 "surveyCostBox", "waterCostBox", "currencyBox"}) {
            QWidget* box = child<QWidget>(dialog, QString::fromLatin1(name));
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), name);
            QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(), name);
        }
        // The spoken name is the caption itself with its colon.
        QCOMPARE(QAccessible::queryAccessibleInterface(
                     child<QWidget>(dialog, QStringLiteral("surveyCostBox")))
                     ->text(QAccessible::Name),
                 QStringLiteral("Survey cost:"));
    }

    void surveyDoneRecordsTheDate() {
        // The date the picker starts on is passed in, so the test does not depend on the day it
        // runs.
        SurveyDoneDialog dialog(project, prompts, nullptr, QDate(2024, 5, 6));
        dialog.show();
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("recordedLabel"))->text(),
                 QStringLiteral("No survey recorded yet."));
        auto* picker = child<QDateEdit>(dialog, QStringLiteral("surveyDatePicker"));
        QCOMPARE(picker->date(), QDate(2024, 5, 6));
        QTest::keyClicks(picker, QStringLiteral("30/04/2024")); // typed over the day onwards
        QCOMPARE(picker->date(), QDate(2024, 4, 30));
        // Enter in the picker accepts the dialog with the date just typed.
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(project.extension.lastSurvey, encodeDate(2024, 4, 30));
        QVERIFY(!project.dataSaved);

        // Opened again with the same 6 May, the dialog must show 30 April: a recorded survey goes
        // before the date passed in.
        SurveyDoneDialog again(project, prompts, nullptr, QDate(2024, 5, 6));
        QCOMPARE(child<QLabel>(again, QStringLiteral("recordedLabel"))->text(),
                 QStringLiteral("Last survey recorded: 30/04/2024"));
        QCOMPARE(child<QDateEdit>(again, QStringLiteral("surveyDatePicker"))->date(),
                 QDate(2024, 4, 30));
        QVERIFY(mnemonicClashes(again).isEmpty());
    }
};

QTEST_MAIN(TestAlarmSettings)
#include "tst_alarmsettings.moc"
