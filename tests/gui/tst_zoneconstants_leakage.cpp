// The zone constants dialog's Leakage page: the private pipe length, the typical pressure day
// or a typed factor, and the stated uncertainties, written into the project's extension.

#include "gui/zone/ZoneConstantsDialog.h"
#include "model/Project.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace nivlaro;
using nivlaro::test::child;
using nivlaro::test::ScriptedPrompts;

namespace {

// One text per hour from 00 to 23, used directly as the grid's rows: hour 6 is "41.5". The values
// stay texts because they are typed into cells, and a list shorter than HoursPerDay would end in
// null pointers.
const char* const WorkedDay[HoursPerDay] = {
    "44", "44.6", "45", "45", "45", "45",   "41.5", "38",   "36.5", "37.5", "39",   "39.5",
    "39", "39.5", "40", "40", "39", "37.5", "36",   "36.5", "38.5", "40.5", "42.5", "43.5"};

QTableWidget* profileGrid(QWidget& dialog) {
    return child<QTableWidget>(dialog, "profileGrid");
}

// Goes through a mouse event, so a disabled button would not react, as it would not for a user.
void click(QWidget& dialog, const char* button) {
    QTest::mouseClick(child<QPushButton>(dialog, QString::fromLatin1(button)), Qt::LeftButton);
}

// Index 1 is the second tab. Boxes can be filled while their page is hidden, but the tests that
// look at the page bring it to the front first.
void showLeakagePage(QWidget& dialog) {
    child<QTabBar>(dialog, "constantsTabs")->setCurrentIndex(1);
}

} // namespace

// Each test works on a fresh Project and follows the same path: showing the dialog fills it from
// the project, boxes are changed, and OK either writes both pages or refuses and writes neither.
// The prompts record the refusal, and the project's extension shows what was stored.
class TestZoneConstantsLeakage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultsStoreNothing();
    void typedConstantsReachTheExtension();
    void refusedEntryWritesNothing_data();
    void refusedEntryWritesNothing();
    void leakagePageByKeyboard();
    void factorsLiveAndTheDailyExponentsChoice();
};

void TestZoneConstantsLeakage::defaultsStoreNothing() {
    Project project;
    ScriptedPrompts prompts;
    ZoneConstantsDialog dialog(project, prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    showLeakagePage(dialog);
    QCOMPARE(child(dialog, "PrivatePipeLength")->text(), QString("0"));
    QCOMPARE(child<QComboBox>(dialog, "profileKind")->currentText(), QString("None"));
    // Without a profile the hours mean nothing, so the grid is out of use until a kind is chosen.
    QVERIFY(!profileGrid(dialog)->isEnabled());
    // Empty, not "0": a typed factor is optional, and 0 would be refused as not above 0.
    QCOMPARE(child(dialog, "TypedNDF")->text(), QString());
    QCOMPARE(child(dialog, "MNFUncertainty")->text(), QString("5"));
    QCOMPARE(child(dialog, "BackgroundUncertainty")->text(), QString("50"));
    QCOMPARE(child(dialog, "NightUseUncertainty")->text(), QString("30"));
    click(dialog, "okButton");
    QVERIFY(!dialog.isVisible());
    // The boxes show 0, 5, 50 and 30, yet OK stores none of them. Values equal to the defaults
    // must leave the extension empty.
    QVERIFY(project.extension.empty());
    QVERIFY(prompts.errors.isEmpty());
}

void TestZoneConstantsLeakage::typedConstantsReachTheExtension() {
    Project project;
    ScriptedPrompts prompts;
    ZoneConstantsDialog dialog(project, prompts);
    dialog.show();
    showLeakagePage(dialog);
    child(dialog, "PrivatePipeLength")->setText("1.5");
    child<QComboBox>(dialog, "profileKind")->setCurrentIndex(1);
    QVERIFY(profileGrid(dialog)->isEnabled());
    for (int h = 0; h < HoursPerDay; ++h)
        profileGrid(dialog)->item(h, 0)->setText(QString::fromLatin1(WorkedDay[h]));
    child(dialog, "MNFUncertainty")->setText("10");
    // This box is on the other page, which is not in front. One OK has to write both.
    child(dialog, "zoneNameBox")->setText("North");
    click(dialog, "okButton");
    QVERIFY(prompts.errors.isEmpty());
    QCOMPARE(project.constants.zoneName, std::string("North"));
    const ProjectExtension& e = project.extension;
    QCOMPARE(e.privatePipeLength, std::optional<double>(1.5));
    // The copy falls back to an empty profile, so the checks below never read an unset optional;
    // the next line still fails if none was stored.
    const PressureProfile profile = e.typicalProfile.value_or(PressureProfile{});
    QVERIFY(e.typicalProfile && profile.kind == ProfileKind::Pressures);
    QCOMPARE(profile.values[1], 44.6);
    QCOMPARE(profile.values[23], 43.5);
    QVERIFY(!e.typedNightDayFactor);
    // The uncertainties are stored as a group. Changing the night flow's to 10 also stores the
    // night use's untouched 30.
    QVERIFY(e.uncertainties);
    const StatedUncertainties stated = e.uncertainties.value_or(StatedUncertainties{});
    QCOMPARE(stated.minimumNightFlowPercent, 10.0);
    QCOMPARE(stated.nightUsePercent, 30.0);

    // Shown again as stored; a typed factor is kept beside the profile, "None" drops it.
    dialog.show();
    showLeakagePage(dialog);
    QCOMPARE(child<QComboBox>(dialog, "profileKind")->currentIndex(), 1);
    QCOMPARE(profileGrid(dialog)->item(6, 0)->text(), QString("41.5"));
    // Read through the accessible table as well as the item, since a screen reader takes this
    // path.
    QAccessibleInterface* cell =
        QAccessible::queryAccessibleInterface(profileGrid(dialog))->tableInterface()->cellAt(6, 0);
    QCOMPARE(cell->text(QAccessible::Name), QString("41.5"));
    child(dialog, "TypedNDF")->setText("20");
    child<QComboBox>(dialog, "profileKind")->setCurrentIndex(0);
    click(dialog, "okButton");
    QVERIFY(!project.extension.typicalProfile);
    QCOMPARE(project.extension.typedNightDayFactor, std::optional<double>(20));
}

// Each row spoils one entry in its own way: below 0, no number in a grid cell, a 0 where the limit
// itself is excluded, and a number with a sign behind it. "hour 9" names no box; the test takes
// the digits after the space as the grid row, and the message writes that hour as 09.
void TestZoneConstantsLeakage::refusedEntryWritesNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("pipes") << "PrivatePipeLength"
                           << "-0.5"
                           << "Private pipe length (km) must be 0 or more.";
    QTest::newRow("hour") << "hour 9"
                          << "x"
                          << "Pressure profile, hour 09: 'x' is not a valid floating point value";
    QTest::newRow("factor") << "TypedNDF"
                            << "0"
                            << "Night-Day Factor (hours/day) must be above 0.";
    QTest::newRow("percent") << "BackgroundUncertainty"
                             << "5%"
                             << "Uncertainty of the background losses (\u00b1 %): '5%' is not a "
                                "valid floating point value";
}

void TestZoneConstantsLeakage::refusedEntryWritesNothing() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Project project;
    ScriptedPrompts prompts;
    ZoneConstantsDialog dialog(project, prompts);
    dialog.show();
    // Two acceptable changes on the first page. They must not reach the project either, which
    // shows that OK checks both pages before it writes anything.
    child(dialog, "zoneNameBox")->setText("North");
    child(dialog, "mainsLossBox")->setText("55");
    // A chosen profile needs its hours filled. With 0.9 in every row, the spoiled entry is the one
    // thing left to refuse.
    child<QComboBox>(dialog, "profileKind")->setCurrentIndex(2);
    for (int h = 0; h < HoursPerDay; ++h)
        profileGrid(dialog)->item(h, 0)->setText("0.9");
    // mid(5) skips "hour " and leaves "9", which is row 9 because the rows start at hour 00.
    if (box.startsWith("hour"))
        profileGrid(dialog)->item(box.mid(5).toInt(), 0)->setText(text);
    else
        child(dialog, box)->setText(text);
    click(dialog, "okButton");
    QCOMPARE(prompts.errors, QStringList{message});
    // Nothing written, and the page with the refused box is in front.
    QVERIFY(dialog.isVisible());
    QCOMPARE(project.constants.zoneName, std::string());
    QCOMPARE(project.constants.mainsLosses, 40.0);
    QVERIFY(project.extension.empty());
    QVERIFY(project.dataSaved);
    // The test never switches tabs itself, so the dialog must have brought this page forward.
    QCOMPARE(child<QStackedWidget>(dialog, "constantsPages")->currentWidget()->objectName(),
             QString("leakagePage"));
}

void TestZoneConstantsLeakage::leakagePageByKeyboard() {
    Project project;
    ScriptedPrompts prompts;
    ZoneConstantsDialog dialog(project, prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Ctrl+Tab steps to the next tab. The key goes to the focus widget, which is null until the
    // window is active, hence the wait above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(child<QStackedWidget>(dialog, "constantsPages")->currentWidget()->objectName(),
             QString("leakagePage"));
    child(dialog, "PrivatePipeLength")->setFocus();
    QStringList seen;
    // Ten steps for nine stops: the tenth name has to be the first again, which shows that the
    // order closes into a ring.
    for (int i = 0; i < 10; ++i) {
        QWidget* focus = QApplication::focusWidget();
        seen << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The grid is skipped while no profile is chosen; the hidden page's boxes are skipped.
    QCOMPARE(seen, (QStringList{"PrivatePipeLength", "profileKind", "TypedNDF", "dailyExponents",
                                "MNFUncertainty", "BackgroundUncertainty", "NightUseUncertainty",
                                "okButton", "cancelButton", "PrivatePipeLength"}));
    // Every box of the page is named, its hint its description.
    for (const char* name : {"PrivatePipeLength", "TypedNDF", "MNFUncertainty",
                             "BackgroundUncertainty", "NightUseUncertainty"}) {
        QLineEdit* edit = child(dialog, QString::fromLatin1(name));
        QVERIFY2(!edit->accessibleName().isEmpty(), name);
        QCOMPARE(edit->toolTip(), edit->accessibleDescription());
    }
    QVERIFY(!child<QComboBox>(dialog, "profileKind")->accessibleName().isEmpty());
    QVERIFY(!profileGrid(dialog)->accessibleName().isEmpty());
}

// The factors follow the profile and the exponents as they are typed; the choice of daily
// exponents is the project's, kept only once it is made.
void TestZoneConstantsLeakage::factorsLiveAndTheDailyExponentsChoice() {
    Project project;
    // Set before the dialog is shown, because the factors compare the hourly pressures with this
    // night pressure.
    project.zones[0].averageZoneNightPressure = 45;
    ScriptedPrompts prompts;
    ZoneConstantsDialog dialog(project, prompts);
    dialog.show();
    showLeakagePage(dialog);
    // Looks the label up and reads it anew at each call, so it gives the text as it stands after
    // the latest edit.
    const auto factors = [&] {
        return QAccessible::queryAccessibleInterface(child<QLabel>(dialog, "NightDayFactors"))
            ->text(QAccessible::Name);
    };
    // With a flat profile each hour counts as 1 whatever the exponent, so both factors are 24.
    QCOMPARE(factors(), QString("Night-Day Factors: 24.000 h/day background, 24.000 h/day bursts"
                                "; pressures: flat profile (assumed)."));
    child<QComboBox>(dialog, "profileKind")->setCurrentIndex(1);
    QCOMPARE(factors(), QString("No Night-Day Factors yet. Pressure profile, hour 00 is empty."));
    for (int h = 0; h < HoursPerDay; ++h)
        profileGrid(dialog)->item(h, 0)->setText(QString::fromLatin1(WorkedDay[h]));
    // Each hour adds its pressure over 45 raised to the exponent. Hour 6 at 41.5 adds 0.922 to the
    // power 1.5, about 0.886, to the background factor, and to the power 0.5, about 0.960, to the
    // bursts' factor. The smaller exponent therefore gives the larger sum.
    QCOMPARE(factors(),
             QString("Night-Day Factors: 20.568 h/day background, 22.766 h/day bursts"
                     "; pressures: typical pressure profile at the current row's 45.00 m."));
    // The exponent sits on the other page, and a text that is no number replaces both factors by
    // the reason.
    child(dialog, "backgroundFactorBox")->setText("x");
    QCOMPARE(factors(), QString("No Night-Day Factors yet. Background Leakage: 'x' is not a valid "
                                "floating point value"));
    // Made valid again, as OK below would otherwise be refused.
    child(dialog, "backgroundFactorBox")->setText("1.5");

    auto* choice = child<QComboBox>(dialog, "dailyExponents");
    QCOMPARE(choice->currentIndex(), 0);
    QVERIFY(!choice->accessibleDescription().isEmpty());
    choice->setCurrentIndex(1);
    click(dialog, "okButton");
    QVERIFY(prompts.errors.isEmpty());
    // The optional had to be set by the choice made above; index 1 stands for StepTest.
    QCOMPARE(project.extension.dailyExponents, std::optional(DailyExponents::StepTest));
    dialog.show();
    QCOMPARE(child<QComboBox>(dialog, "dailyExponents")->currentIndex(), 1);
}

QTEST_MAIN(TestZoneConstantsLeakage)
#include "tst_zoneconstants_leakage.moc"
