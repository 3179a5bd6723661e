// The zone constants, zone variables and background losses dialogs, driven directly.

#include "gui/common/DialogHelpers.h"
#include "gui/common/EditorDialog.h"
#include "gui/common/ElidedLabel.h"
#include "gui/zone/BackgroundLossesDialog.h"
#include "gui/zone/ZoneConstantsDialog.h"
#include "gui/zone/ZoneVariablesDialog.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

using namespace nivlaro;
using nivlaro::test::child;
using nivlaro::test::ScriptedPrompts;
using nivlaro::test::toolTipAt;

namespace {

// child without a type finds a QLineEdit, so this reads single-line boxes; labels and the picker
// need their type named.
QString text(QWidget& dialog, const QString& name) {
    return child(dialog, name)->text();
}

// Puts the whole text in at once, so the dialog reacts to the final text and not to its
// beginnings. No key events are sent, and focus stays where it is.
void type(QWidget& dialog, const QString& name, const QString& value) {
    child(dialog, name)->setText(value);
}

void click(QWidget& dialog, const char* button) {
    QTest::mouseClick(child<QPushButton>(dialog, QString::fromLatin1(button)), Qt::LeftButton);
}

// A QDateEdit holds a date even when it looks empty, so a test that expects no date must ask
// pickerEmpty instead.
QDate pickerDate(QWidget& dialog) {
    return child<QDateEdit>(dialog, "dateBox")->date();
}

// Judges by the text shown, because the date behind it cannot say "none". Blanks count as empty.
bool pickerEmpty(QWidget& dialog) {
    return child<QDateEdit>(dialog, "dateBox")->text().trimmed().isEmpty();
}

// The example zone of the background losses figures.
void exampleZone(Project& project) {
    // Needs a project with at least one zone. The fields are set directly, which leaves dataSaved
    // alone, so tests can still tell whether a dialog marked the project as changed. With the
    // default coefficients these figures give 4.200 at 50 m and 7.333 at 72.5 m.
    ZoneRecord& z = project.zones.front();
    z.reference = "NF-12";
    z.mainsLength = 10;
    z.connections = 1000;
    z.properties = 800;
    z.averageZoneNightPressure = 72.5;
    z.measuredMinimumNightFlow = 9.25;
    project.constants.zoneName = "Zone 7";
    project.currentZone = 0;
}

// Any other kind yields the background losses dialog, so a misspelt one goes unnoticed here. The
// dialog writes into the project and reports through the prompts, so both must outlive it.
std::unique_ptr<EditorDialog> makeDialog(const QString& kind, Project& project, Prompts& prompts) {
    if (kind == "constants")
        return std::make_unique<ZoneConstantsDialog>(project, prompts);
    if (kind == "variables")
        return std::make_unique<ZoneVariablesDialog>(project, prompts);
    return std::make_unique<BackgroundLossesDialog>(project, prompts);
}

} // namespace

// Every test builds a Project, opens one or more dialogs on it and compares boxes, project and
// recorded errors. Showing a dialog fills its boxes from the project and OK writes them back; the
// data-driven tests put the three dialogs through the same checks by kind, while the others pin
// what is special to one. Dialogs are hidden and shown again within a test where something should
// be refilled or remembered.
class TestZoneDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frameAndButtons_data();
    void frameAndButtons();
    void tabOrder_data();
    void tabOrder();
    void placement();
    void cancelWritesNothing_data();
    void cancelWritesNothing();

    void constantsFillAndOk();
    void variablesFillAndOk();
    void variablesDatePicker();
    void variablesPickerIgnoresTheLocale();
    void variablesInvalidStoredDate();
    void variablesTypedDate();

    void backgroundFigures_data();
    void backgroundFigures();
    void backgroundCascade();
    void longNamesEndInAnEllipsis();
    void backgroundInvalidPower();
    void okStopsAtBadNumber_data();
    void okStopsAtBadNumber();
};

void TestZoneDialogs::frameAndButtons_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::newRow("constants") << "constants"
                               << "Zone Constants" << QSize(348, 530);
    QTest::newRow("variables") << "variables"
                               << "Zone Infrastructure Variables" << QSize(437, 175);
    QTest::newRow("background") << "background"
                                << "Background Losses" << QSize(423, 303);
}

void TestZoneDialogs::frameAndButtons() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    Project project;
    ScriptedPrompts prompts;
    auto dialog = makeDialog(kind, project, prompts);
    dialog->show();
    // Focus exists only in an active window, and the checks below read it.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(dialog->windowTitle(), caption);
    // The designed size, taller only where the font's wrapped captions need it.
    QCOMPARE(dialog->width(), size.width());
    QVERIFY(dialog->height() >= size.height());
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>(*dialog, "cancelButton"));
    // Enter presses OK in the zone constants (a focused button itself); elsewhere nothing.
    const bool enterAccepts = kind == "constants";
    for (const char* name : {"okButton", "cancelButton"}) {
        auto* button = child<QPushButton>(*dialog, name);
        // Not checked for the constants: there the buttons are auto-default, so the focused Cancel
        // may be the default one at this moment.
        if (!enterAccepts)
            QVERIFY(!button->isDefault());
        QCOMPARE(button->autoDefault(), enterAccepts);
        QVERIFY(!button->accessibleName().isEmpty());
    }
    QCOMPARE(child<QPushButton>(*dialog, "okButton")->text(), QString("OK"));
    QCOMPARE(child<QPushButton>(*dialog, "cancelButton")->text(), QString("&Cancel"));
    // Every box is named for a screen reader; its hint is tooltip and description alike.
    for (QWidget* box : dialog->findChildren<QWidget*>()) {
        // Date pickers are taken along with line edits; labels, buttons and frames are passed
        // over.
        if (!qobject_cast<QLineEdit*>(box) && !qobject_cast<QDateEdit*>(box))
            continue;
        if (!box->isVisibleTo(dialog.get()) || qobject_cast<QDateEdit*>(box->parentWidget()))
            continue; // the picker's own line edit, its calendar's year box
        QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(box->toolTip(), box->accessibleDescription());
    }
    if (enterAccepts) {
        QLineEdit* name = child(*dialog, "zoneNameBox");
        // Moving the focus off Cancel hands the default role to OK, so Enter in a box accepts the
        // dialog.
        name->setFocus();
        QVERIFY(child<QPushButton>(*dialog, "okButton")->isDefault());
        name->setText("Typed, then Enter");
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(project.constants.zoneName, std::string("Typed, then Enter"));
        // The constants end here. The lines below belong to the dialogs where Enter must do
        // nothing.
        return;
    }
    // The focus is still on Cancel. A button that is not auto-default ignores Enter, so the dialog
    // stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QVERIFY(project.dataSaved);
}

// Each list begins and ends with Cancel, which has the focus at first, so it covers the full round
// and the step back to the start. The result boxes of the background losses take no focus and are
// missing from their list.
void TestZoneDialogs::tabOrder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("constants")
        << "constants"
        << QStringList{"cancelButton",        "zoneNameBox",     "mainsLossBox",
                       "connectionLossBox",   "propertyLossBox", "burstsPerUnitBox",
                       "backgroundFactorBox", "burstFactorBox",  "activePopulationBox",
                       "unitNightUseBox",     "okButton",        "cancelButton"};
    // OK is the second stop here, ahead of the boxes, unlike in the other two dialogs. The date
    // box is listed once: a single Tab leaves the picker and does not step from day to month.
    QTest::newRow("variables") << "variables"
                               << QStringList{"cancelButton",        "okButton",
                                              "referenceBox",        "pressureBox",
                                              "minimumNightFlowBox", "mainsLengthBox",
                                              "connectionsBox",      "propertiesBox",
                                              "populationBox",       "dateBox",
                                              "cancelButton"};
    QTest::newRow("background") << "background"
                                << QStringList{"cancelButton",   "pressureBox",
                                               "mainsLengthBox", "mainsLossBox",
                                               "connectionsBox", "connectionLossBox",
                                               "propertiesBox",  "propertyLossBox",
                                               "okButton",       "cancelButton"};
}

void TestZoneDialogs::tabOrder() {
    QFETCH(QString, kind);
    QFETCH(QStringList, order);
    Project project;
    exampleZone(project);
    // A stored date gives the picker something to show while Tab passes through it.
    project.zones.front().measureDate = "05/03/2016";
    ScriptedPrompts prompts;
    auto dialog = makeDialog(kind, project, prompts);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QStringList seen;
    for (int i = 0; i < order.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The picker's line edit stands for the picker.
        if (qobject_cast<QDateEdit*>(focus->parentWidget()))
            focus = focus->parentWidget();
        // The name is noted before Tab is sent, so the first entry is the widget focused on
        // opening.
        seen << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(seen, order);
}

void TestZoneDialogs::placement() {
    Project project;
    ScriptedPrompts prompts;
    QWidget main;
    // Placed so that its centre, near (549, 429), can differ from the screen's; with equal centres
    // the two checks below could not tell the rules apart.
    main.setGeometry(100, 80, 900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Both dialogs are children of main and are declared after it, so they are destroyed first. In
    // the other order main would delete objects that live on the stack.
    ZoneVariablesDialog variables(project, prompts, &main);
    BackgroundLossesDialog background(project, prompts, &main);
    variables.show();
    background.show();
    // The variables dialog centres on its parent, the background losses dialog on the usable part
    // of the screen.
    QCOMPARE(variables.frameGeometry().center(), main.frameGeometry().center());
    QCOMPARE(background.frameGeometry().center(), main.screen()->availableGeometry().center());
    // Reopened where the user left it.
    variables.move(20, 30);
    // The position is read back instead of assumed to be (20, 30), because a window system may
    // adjust a move.
    const QPoint left = variables.pos();
    variables.hide();
    variables.show();
    QCOMPARE(variables.pos(), left);
}

void TestZoneDialogs::cancelWritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    // Three dialogs times three ways out make nine rows, named like "constants escape".
    for (const char* kind : {"constants", "variables", "background"})
        for (const char* how : {"button", "escape", "close"})
            QTest::addRow("%s %s", kind, how) << kind << how;
}

void TestZoneDialogs::cancelWritesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, how);
    Project project;
    exampleZone(project);
    // Copies, not references: they must keep the values from before the dialog while the project
    // itself could change.
    const ZoneConstants constants = project.constants;
    const ZoneRecord zone = project.zones.front();
    ScriptedPrompts prompts;
    auto dialog = makeDialog(kind, project, prompts);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // Overwrites each editable box, the picker's inner one included, so that a stray write would
    // show. Read-only result boxes are left out, as a user cannot type there.
    for (QLineEdit* box : dialog->findChildren<QLineEdit*>())
        if (!box->isReadOnly())
            box->setText("7");
    if (how == "button")
        click(*dialog, "cancelButton");
    else if (how == "escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        dialog->close();
    QVERIFY(!dialog->isVisible());
    // All three ways out have to end as a rejection, which callers of a dialog can tell from an
    // acceptance.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(project.dataSaved);
    QCOMPARE(project.constants.zoneName, constants.zoneName);
    QCOMPARE(project.constants.mainsLosses, constants.mainsLosses);
    QCOMPARE(project.constants.burstsPerUnit, constants.burstsPerUnit);
    const ZoneRecord& now = project.zones.front();
    QCOMPARE(now.reference, zone.reference);
    QCOMPARE(now.measureDate, zone.measureDate);
    QCOMPARE(now.averageZoneNightPressure, zone.averageZoneNightPressure);
    QCOMPARE(now.connections, zone.connections);
    QCOMPARE(now.population, zone.population);
    QVERIFY(prompts.errors.isEmpty());
}

void TestZoneDialogs::constantsFillAndOk() {
    Project project;
    ScriptedPrompts prompts;
    ZoneConstantsDialog dialog(project, prompts);
    dialog.show();
    const QStringList names = {"zoneNameBox",     "mainsLossBox",        "connectionLossBox",
                               "propertyLossBox", "burstsPerUnitBox",    "backgroundFactorBox",
                               "burstFactorBox",  "activePopulationBox", "unitNightUseBox"};
    // Reads the boxes in the order of names, so one comparison covers the whole page and shows
    // every difference at once.
    auto shown = [&] {
        QStringList texts;
        for (const QString& name : names)
            texts << text(dialog, name);
        return texts;
    };
    QCOMPARE(shown(),
             (QStringList{"", "40.00", "3.00", "1.00", "1.60", "1.50", "0.50", "6.00", "10.00"}));
    QCOMPARE(child(dialog, "mainsLossBox")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(child(dialog, "mainsLossBox")->toolTip(), QString("Mains Loss Coefficient"));

    // Typed texts, a value outside its range and an emptied box are stored as read.
    type(dialog, "zoneNameBox", " North ");
    type(dialog, "mainsLossBox", "100");
    type(dialog, "connectionLossBox", "");
    type(dialog, "burstFactorBox", "0.75");
    // The letter makes this no number, and the digits that remain without the point, 25, are what
    // is stored below.
    type(dialog, "burstsPerUnitBox", "2.5x");
    click(dialog, "okButton");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(project.constants.zoneName, std::string(" North "));
    QCOMPARE(project.constants.mainsLosses, 100.0);
    // The emptied box counts as 0; it neither keeps the old 3 nor stops OK.
    QCOMPARE(project.constants.connectionLosses, 0.0);
    QCOMPARE(project.constants.burstPressureFactor, 0.75);
    QCOMPARE(project.constants.burstsPerUnit, 25.0);
    QVERIFY(!project.dataSaved);

    // Every showing refills from the project; OK without typing keeps two decimals.
    project.constants.propertyLosses = 1.236;
    // Reset by hand, so that the last check shows this second OK marking the project as changed
    // although nothing was typed.
    project.dataSaved = true;
    dialog.show();
    QCOMPARE(text(dialog, "zoneNameBox"), QString(" North "));
    QCOMPARE(text(dialog, "propertyLossBox"), QString("1.24"));
    QCOMPARE(text(dialog, "connectionLossBox"), QString("0.00"));
    click(dialog, "okButton");
    // OK stores the text shown, not the value it came from: 1.236 is displayed as 1.24 and comes
    // back as 1.24.
    QCOMPARE(project.constants.propertyLosses, 1.24);
    QVERIFY(!project.dataSaved);
}

void TestZoneDialogs::variablesFillAndOk() {
    Project project;
    exampleZone(project);
    // Day first, with short parts and a two-digit year. It reads as 5 March 2016, and OK rewrites
    // it as "05/03/2016".
    project.zones.front().measureDate = "5/3/16";
    ScriptedPrompts prompts;
    ZoneVariablesDialog dialog(project, prompts);
    dialog.show();
    const QStringList names = {"referenceBox",   "pressureBox",    "minimumNightFlowBox",
                               "mainsLengthBox", "connectionsBox", "propertiesBox",
                               "populationBox"};
    QStringList shown;
    for (const QString& name : names)
        shown << text(dialog, name);
    // Reals are shown with three decimals and counts with none.
    QCOMPARE(shown, (QStringList{"NF-12", "72.500", "9.250", "10.000", "1000", "800", "0"}));
    QCOMPARE(pickerDate(dialog), QDate(2016, 3, 5));
    QCOMPARE(child(dialog, "referenceBox")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(child(dialog, "populationBox")->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);

    type(dialog, "referenceBox", " R 2 ");
    type(dialog, "pressureBox", "");
    // More decimals than the box shows on filling. The typed text is read as it stands, so 12.3456
    // is stored in full.
    type(dialog, "minimumNightFlowBox", "12.3456");
    type(dialog, "connectionsBox", "");
    // A negative count is stored as typed; the dialog sets no lower limit here.
    type(dialog, "populationBox", "-5");
    click(dialog, "okButton");
    QVERIFY(!dialog.isVisible());
    const ZoneRecord& z = project.zones.front();
    QCOMPARE(z.reference, std::string(" R 2 "));
    QCOMPARE(z.measureDate, std::string("05/03/2016"));
    QCOMPARE(z.averageZoneNightPressure, 0.0);
    QCOMPARE(z.measuredMinimumNightFlow, 12.3456);
    QCOMPARE(z.connections, 0);
    // This box was not touched, so its value must survive being shown and read back.
    QCOMPARE(z.properties, 800);
    QCOMPARE(z.population, -5);
    QVERIFY(!project.dataSaved);
}

void TestZoneDialogs::variablesDatePicker() {
    // Zones: 0 without a date, 1 dated, 2 without a date, 3 with day 0 stored.
    Project project;
    // One dialog serves all four zones, because the test is about the date it remembers from one
    // showing to the next.
    project.zones.resize(4);
    project.zones[1].measureDate = "05/03/2016";
    project.zones[3].measureDate = "30/12/1899";
    ScriptedPrompts prompts;
    ZoneVariablesDialog dialog(project, prompts);
    // Chooses the zone before showing, as showing is what fills the boxes. The dialog must be
    // closed before the next call.
    auto open = [&](std::size_t zone) {
        project.currentZone = zone;
        dialog.show();
    };

    // Before anyone chose a date the picker is empty, and OK keeps the zone without one.
    open(0);
    QVERIFY(pickerEmpty(dialog));
    // The remembered day is unset as well, so OK has nothing to store.
    QVERIFY(!dialog.pickerDay());
    click(dialog, "okButton");
    QCOMPARE(project.zones[0].measureDate, std::string());

    // Once a date was shown, an undated zone shows it and OK stores it.
    open(1);
    QCOMPARE(pickerDate(dialog), QDate(2016, 3, 5));
    // Cancel writes nothing, yet the date that was shown stays remembered for the next zone
    // without one.
    click(dialog, "cancelButton");
    open(2);
    QCOMPARE(pickerDate(dialog), QDate(2016, 3, 5));
    click(dialog, "okButton");
    QCOMPARE(project.zones[2].measureDate, std::string("05/03/2016"));

    // A date picked in a cancelled showing carries over too.
    open(0);
    // A date in year 1, which also shows that the stored text pads the year to four digits.
    child<QDateEdit>(dialog, "dateBox")->setDate(QDate(1, 1, 1));
    click(dialog, "cancelButton");
    open(0);
    QCOMPARE(pickerDate(dialog), QDate(1, 1, 1));
    click(dialog, "okButton");
    QCOMPARE(project.zones[0].measureDate, std::string("01/01/0001"));

    // A stored day 0 is no date: shown empty, and OK leaves the zone without one.
    open(3);
    // The dialog still remembers 01/01/0001 from the last showing. A stored day 0 is shown empty
    // even so and does not take the remembered date.
    QVERIFY(pickerEmpty(dialog));
    click(dialog, "okButton");
    QCOMPARE(project.zones[3].measureDate, std::string());
    QVERIFY(prompts.errors.isEmpty());
}

void TestZoneDialogs::variablesPickerIgnoresTheLocale() {
    // A picker made under a locale whose short date reads "05.03.16" still shows the file's form.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failed comparison returns from the test early. The guard still restores the C locale, so
    // the tests that follow do not run under the German one.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    Project project;
    project.zones.front().measureDate = "05/03/2016";
    project.currentZone = 0;
    ScriptedPrompts prompts;
    // Built after the locale was changed, because a widget takes up the default locale when it is
    // created.
    ZoneVariablesDialog dialog(project, prompts);
    dialog.show();
    QCOMPARE(child<QDateEdit>(dialog, "dateBox")->text(), QString("05/03/2016"));
}

void TestZoneDialogs::variablesInvalidStoredDate() {
    Project project;
    exampleZone(project);
    project.zones.front().measureDate = "31/02/2016";
    ScriptedPrompts prompts;
    ZoneVariablesDialog dialog(project, prompts);
    // Gives the dialog a remembered day before it is shown, so the date it falls back to is known:
    // 2 January 2019.
    dialog.setPickerDay(encodeDate(2019, 1, 2));
    dialog.show();
    QCOMPARE(prompts.errors, QStringList{"'31/02/2016' is not a valid date"});
    // The bad date is reported but does not stop the showing. The boxes checked below are filled
    // as usual.
    QVERIFY(dialog.isVisible());
    QCOMPARE(pickerDate(dialog), QDate(2019, 1, 2));
    QCOMPARE(text(dialog, "pressureBox"), QString("72.500"));
    QCOMPARE(text(dialog, "populationBox"), QString("0"));
    click(dialog, "okButton");
    // OK replaces the unreadable text by the date that was shown in its place.
    QCOMPARE(project.zones.front().measureDate, std::string("02/01/2019"));
}

void TestZoneDialogs::variablesTypedDate() {
    Project project;
    ScriptedPrompts prompts;
    ZoneVariablesDialog dialog(project, prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* picker = child<QDateEdit>(dialog, "dateBox");
    picker->setFocus();
    QVERIFY(pickerEmpty(dialog));
    // Digits without separators: the picker moves from day to month to year by itself, which must
    // also work when it starts out empty.
    QTest::keyClicks(picker, "05032016");
    QCOMPARE(picker->date(), QDate(2016, 3, 5));
    click(dialog, "okButton");
    QCOMPARE(project.zones.front().measureDate, std::string("05/03/2016"));
}

void TestZoneDialogs::backgroundFigures_data() {
    QTest::addColumn<QStringList>(
        "inputs"); // AZNP, MainLength, MainLoss, ConnNum, ConnLoss, PropNum, PropLoss
    QTest::addColumn<double>("exponent");
    QTest::addColumn<QStringList>("results"); // the six result boxes
    const QStringList example = {"72.5", "10", "40", "1000", "3", "800", "1"};
    // 10 times 40, 1000 times 3 and 800 times 1, each over 1000, give 0.400, 3.000 and 0.800, in
    // total 4.200. The factor is 72.5 over 50, or 1.45, to the power 1.5, which is 1.746, and
    // 4.200 times that is 7.333.
    QTest::newRow("example") << example << 1.5
                             << QStringList{"0.400", "3.000", "0.800", "4.200", "1.746", "7.333"};
    QStringList at50 = example;
    at50[0] = "50";
    // At 50 m the ratio is 1, so the factor is 1 whatever the exponent; 2.7 is there to show it.
    QTest::newRow("AZNP 50") << at50 << 2.7
                             << QStringList{"0.400", "3.000", "0.800", "4.200", "1.000", "4.200"};
    QStringList at0 = example;
    at0[0] = "";
    // An empty pressure counts as 0, and 0 to the power 1.5 is 0. The three group results at 50 m
    // do not depend on it.
    QTest::newRow("AZNP empty") << at0 << 1.5 << QStringList{"0.400", "3.000", "0.800",
                                                             "4.200", "0.000", "0.000"};
    // While typing, boxes are read leniently: "10 km" counts as 10, "12.5" connections times 4
    // give 0.050, and an empty count gives 0.000. OK is stricter and refuses 12.5 connections.
    QTest::newRow("lenient") << QStringList{"72.5", "10 km", "40", "12.5", "4", "", "1"} << 1.5
                             << QStringList{"0.400", "0.050", "0.000", "0.450", "1.746", "0.786"};
}

void TestZoneDialogs::backgroundFigures() {
    QFETCH(QStringList, inputs);
    QFETCH(double, exponent);
    QFETCH(QStringList, results);
    const QStringList inputBoxes = {"pressureBox",    "mainsLengthBox",    "mainsLossBox",
                                    "connectionsBox", "connectionLossBox", "propertiesBox",
                                    "propertyLossBox"};
    const QStringList resultBoxes = {"mainsLossesBox",    "connectionLossesBox",
                                     "propertyLossesBox", "totalAt50mBox",
                                     "pressureFactorBox", "lossesAtPressureBox"};
    Project project;
    // Set before the dialog is shown; this dialog has no box for the exponent and takes it from
    // the project.
    project.constants.backgroundPressureFactor = exponent;
    ScriptedPrompts prompts;
    BackgroundLossesDialog dialog(project, prompts);
    dialog.show();
    // Types in the order of the inputs column, so inputBoxes has to match that order. The results
    // follow without any button.
    for (int i = 0; i < inputBoxes.size(); ++i)
        type(dialog, inputBoxes[i], inputs[i]);
    QStringList shown;
    for (const QString& name : resultBoxes)
        shown << text(dialog, name);
    QCOMPARE(shown, results);
    QVERIFY(prompts.errors.isEmpty());
    // The results are there to be read: no typing, no Tab stop, and an arrow in place of the text
    // cursor.
    for (const QString& name : resultBoxes) {
        QLineEdit* box = child(dialog, name);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);
    }
}

void TestZoneDialogs::longNamesEndInAnEllipsis() {
    Project project;
    exampleZone(project);
    project.constants.zoneName = "Riverside North";
    ScriptedPrompts prompts;
    BackgroundLossesDialog dialog(project, prompts);
    dialog.show();
    // A usual name has the room it needs.
    QCOMPARE(child<ElidedLabel>(dialog, "zoneLabel")->shownText(), QString("Riverside North"));
    // No tooltip while the whole name is visible; it would only repeat the label.
    QCOMPARE(toolTipAt(child<ElidedLabel>(dialog, "zoneLabel"), QPoint(2, 2)), QString());
    // Labels are filled on showing, so the dialog has to be hidden and shown again to take up the
    // longer names.
    dialog.hide();
    const QString name = "Riverside North and the Old Mill Lane District Meter Area";
    const QString reference = "RN-2301-WINTER-NIGHT-SURVEY-A";
    project.constants.zoneName = toStdString(name);
    project.zones.front().reference = toStdString(reference);
    dialog.show();
    const std::pair<const char*, QString> labels[] = {{"zoneLabel", name},
                                                      {"referenceLabel", reference}};
    for (const auto& [label, whole] : labels) {
        auto* shown = child<ElidedLabel>(dialog, label);
        QVERIFY2(shown->shownText().endsWith(QChar(0x2026)), qPrintable(shown->shownText()));
        // chopped(1) drops the ellipsis. What is left must be the unaltered beginning of the name,
        // so the cut is at the end and not in the middle.
        QVERIFY(whole.startsWith(shown->shownText().chopped(1)));
        // Shortening affects the drawing alone. The label's text, its accessible name and its
        // tooltip keep the full name.
        QCOMPARE(shown->text(), whole);
        QCOMPARE(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name), whole);
        QCOMPARE(toolTipAt(shown, QPoint(2, 2)), whole);
    }
    // Still the designed size: a long name must not widen the dialog.
    QCOMPARE(dialog.size(), QSize(423, 303));
}

void TestZoneDialogs::backgroundCascade() {
    Project project;
    exampleZone(project);
    ScriptedPrompts prompts;
    BackgroundLossesDialog dialog(project, prompts);
    // Before the first showing the label holds its placeholder, because the project is read on
    // showing and not on construction.
    QCOMPARE(child<QLabel>(dialog, "zoneLabel")->text(), QString("Unknown"));
    dialog.show();
    QCOMPARE(child<QLabel>(dialog, "zoneLabel")->text(), QString("Zone 7"));
    QCOMPARE(child<QLabel>(dialog, "referenceLabel")->text(), QString("NF-12"));
    QCOMPARE(text(dialog, "pressureBox"), QString("72.500"));
    QCOMPARE(text(dialog, "mainsLengthBox"), QString("10.000"));
    QCOMPARE(text(dialog, "mainsLossBox"), QString("40.000"));
    QCOMPARE(text(dialog, "connectionsBox"), QString("1000"));
    QCOMPARE(text(dialog, "lossesAtPressureBox"), QString("7.333"));

    // A mains edit reaches the totals through its group result, the PCF stays.
    type(dialog, "mainsLengthBox", "20");
    // 20 times 40 over 1000 is 0.800; with 3.000 and 0.800 the total is 4.600, and times 1.746 it
    // is 8.032.
    QCOMPARE(text(dialog, "mainsLossesBox"), QString("0.800"));
    QCOMPARE(text(dialog, "totalAt50mBox"), QString("4.600"));
    QCOMPARE(text(dialog, "pressureFactorBox"), QString("1.746"));
    QCOMPARE(text(dialog, "lossesAtPressureBox"), QString("8.032"));
    // An AZNP edit changes only the PCF and the total at AZNP.
    type(dialog, "pressureBox", "50");
    QCOMPARE(text(dialog, "totalAt50mBox"), QString("4.600"));
    QCOMPARE(text(dialog, "pressureFactorBox"), QString("1.000"));
    QCOMPARE(text(dialog, "lossesAtPressureBox"), QString("4.600"));

    // The totals run only when a group's displayed result changes: with a new exponent
    // behind the dialog's back, an edit that leaves 0.800 standing recomputes nothing.
    type(dialog, "pressureBox", "72.5");
    // Changes the project directly, so the dialog is not told. The new exponent has no effect
    // until the totals are next worked out.
    project.constants.backgroundPressureFactor = 1;
    // 20.0001 times 40 over 1000 is 0.800004, which is still displayed as 0.800, so the old factor
    // stays.
    type(dialog, "mainsLengthBox", "20.0001");
    QCOMPARE(text(dialog, "pressureFactorBox"), QString("1.746"));
    // 30 makes the group result 1.200. That change runs the totals, which now use the exponent 1
    // and give 1.45.
    type(dialog, "mainsLengthBox", "30");
    QCOMPARE(text(dialog, "pressureFactorBox"), QString("1.450"));

    // The next showing refills the boxes and uses the exponent as stored.
    click(dialog, "cancelButton");
    dialog.show();
    QCOMPARE(text(dialog, "mainsLengthBox"), QString("10.000"));
    QCOMPARE(text(dialog, "pressureFactorBox"), QString("1.450"));
    // 4.200 times 1.450. The cancelled edits are gone, while the exponent, set in the project
    // itself, remains.
    QCOMPARE(text(dialog, "lossesAtPressureBox"), QString("6.090"));
    QVERIFY(prompts.errors.isEmpty());

    // OK writes the zone's inputs and the coefficients for the whole project.
    type(dialog, "mainsLossBox", "55");
    click(dialog, "okButton");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(project.constants.mainsLosses, 55.0);
    QVERIFY(!project.dataSaved);
    // A different dialog on the same project shows the new coefficient, because both use the
    // project's constants. It displays two decimals where the background losses show three.
    ZoneConstantsDialog constants(project, prompts);
    constants.show();
    QCOMPARE(text(constants, "mainsLossBox"), QString("55.00"));
}

void TestZoneDialogs::backgroundInvalidPower() {
    Project project;
    exampleZone(project);
    ScriptedPrompts prompts;
    BackgroundLossesDialog dialog(project, prompts);
    dialog.show();
    // -10 over 50 is negative and has no real power 1.5, so the calculation fails and is reported.
    type(dialog, "pressureBox", "-10");
    QCOMPARE(prompts.errors, QStringList{"Invalid floating point operation"});
    // The factor from before the failure is left standing, as the failed power has no value to put
    // there.
    QCOMPARE(text(dialog, "pressureFactorBox"), QString("1.746"));
    type(dialog, "mainsLengthBox", "20");
    QCOMPARE(text(dialog, "totalAt50mBox"), QString("4.600")); // the totals stop after Total50m
    QCOMPARE(text(dialog, "pressureFactorBox"), QString("1.746"));
    // Neither the factor nor this product is reached after the failed power, so both keep their
    // earlier values while the total at 50 m moves on.
    QCOMPARE(text(dialog, "lossesAtPressureBox"), QString("7.333"));
    click(dialog, "cancelButton");

    // While showing another zone: one message, every box filled, no stale figures.
    project.zones.push_back(project.zones.front());
    project.zones[1].averageZoneNightPressure = -10;
    project.zones[1].mainsLength = 5;
    project.currentZone = 1;
    // Cleared so that the next comparison counts the messages of this showing alone.
    prompts.errors.clear();
    dialog.show();
    QCOMPARE(prompts.errors, QStringList{"Invalid floating point operation"});
    QCOMPARE(text(dialog, "pressureBox"), QString("-10.000"));
    QCOMPARE(text(dialog, "mainsLengthBox"), QString("5.000"));
    QCOMPARE(text(dialog, "propertyLossBox"), QString("1.000"));
    // 5 times 40 over 1000 is 0.200, and with 3.000 and 0.800 that makes 4.000. It does not need
    // the pressure, so it is shown in spite of the failure.
    QCOMPARE(text(dialog, "totalAt50mBox"), QString("4.000"));
    // Emptied, unlike after a failed edit: 1.746 and 7.333 belonged to the other zone and must not
    // appear beside this one's inputs.
    QCOMPARE(text(dialog, "pressureFactorBox"), QString());
    QCOMPARE(text(dialog, "lossesAtPressureBox"), QString());
}

// Each row puts one bad text into one box and says how many fields OK has written when it meets
// it. Because OK writes field by field, that number is the box's place in the order, counted from
// 0.
void TestZoneDialogs::okStopsAtBadNumber_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<int>("written"); // fields written before OK stops
    // These boxes take whole numbers, and each text fails differently: a fraction, a space inside,
    // letters, or blanks around a digit.
    const auto integer = [](const char* kind, const char* box, const char* bad, int written) {
        QTest::addRow("%s %s", kind, box) << kind << box << bad << written;
    };
    // Five come first: reference, date, pressure, minimum night flow and mains length.
    integer("variables", "connectionsBox", "7.5", 5);
    integer("variables", "propertiesBox", "1 200", 6);
    integer("variables", "populationBox", "abc", 7);
    integer("background", "connectionsBox", "12.5", 3);
    integer("background", "propertiesBox", " 9 ", 5);
    // A real that the project file could not give back stops OK at its box, so an overflow
    // in each box in turn pins the order of every write.
    const auto overflow = [](const char* kind, const char* box, int written) {
        // 1.75e308 still fits a double, whose largest value is about 1.797e308, so reading the
        // text succeeds and the refusal has to come from the dialog's own limit.
        QTest::addRow("%s %s overflow", kind, box) << kind << box << "1.75e308" << written;
    };
    // Starts at 1 because the zone name is written first and, being text, cannot overflow. The
    // loop's order is the order in which OK writes the constants.
    int field = 1;
    for (const char* box :
         {"mainsLossBox", "connectionLossBox", "propertyLossBox", "activePopulationBox",
          "unitNightUseBox", "backgroundFactorBox", "burstFactorBox", "burstsPerUnitBox"})
        overflow("constants", box, field++);
    // Places 0 and 1 are the reference and the date, which take no typed real.
    overflow("variables", "pressureBox", 2);
    overflow("variables", "minimumNightFlowBox", 3);
    overflow("variables", "mainsLengthBox", 4);
    // Places 3 and 5 are the two counts covered above, so together the rows pin all seven fields
    // of this dialog.
    overflow("background", "pressureBox", 0);
    overflow("background", "mainsLengthBox", 1);
    overflow("background", "mainsLossBox", 2);
    overflow("background", "connectionLossBox", 4);
    overflow("background", "propertyLossBox", 6);
    // The empty name matches no box, so nothing is spoiled and the number is the dialog's full
    // count of fields.
    QTest::addRow("constants none") << "constants" << QString() << QString() << 9;
    QTest::addRow("variables none") << "variables" << QString() << QString() << 8;
    QTest::addRow("background none") << "background" << QString() << QString() << 7;
}

void TestZoneDialogs::okStopsAtBadNumber() {
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(QString, bad);
    QFETCH(int, written);
    Project project;
    exampleZone(project);
    ScriptedPrompts prompts;
    auto dialog = makeDialog(kind, project, prompts);
    dialog->show();
    const bool variables = kind == "variables";
    // The date does not come from a line edit and is set apart from the typed values, so that its
    // arrival can be checked like theirs.
    if (variables)
        static_cast<ZoneVariablesDialog&>(*dialog).setPickerDay(encodeDate(2020, 6, 1));
    using Typed = QList<std::pair<QString, QString>>;
    // Each value differs from the one the project already holds, such as 45 for the default 40 or
    // 1100 connections for 1000. A field that was not written therefore cannot pass for one that
    // was.
    const Typed typed = kind == "constants"
                            ? Typed{{"zoneNameBox", "New"},          {"mainsLossBox", "45"},
                                    {"connectionLossBox", "4"},      {"propertyLossBox", "2"},
                                    {"activePopulationBox", "7"},    {"unitNightUseBox", "11"},
                                    {"backgroundFactorBox", "1.25"}, {"burstFactorBox", "0.75"},
                                    {"burstsPerUnitBox", "2.5"}}
                        : variables ? Typed{{"referenceBox", "New"},       {"pressureBox", "60"},
                                            {"minimumNightFlowBox", "11"}, {"mainsLengthBox", "12"},
                                            {"connectionsBox", "1100"},    {"propertiesBox", "900"},
                                            {"populationBox", "2500"}}
                                    : Typed{{"pressureBox", "60"},      {"mainsLengthBox", "12"},
                                            {"mainsLossBox", "45"},     {"connectionsBox", "1200"},
                                            {"connectionLossBox", "4"}, {"propertiesBox", "900"},
                                            {"propertyLossBox", "2"}};
    // Types the good values and swaps in the bad text at the one box of this row.
    for (const auto& [name, value] : typed)
        type(*dialog, name, name == box ? bad : value);
    // The background losses figures follow the typing and report their own overflows.
    prompts.errors.clear();
    click(*dialog, "okButton");

    // In OK's order, true where the typed value arrived.
    const ZoneRecord& z = project.zones.front();
    const ZoneConstants& c = project.constants;
    // These lists are the expected order of writing, so a change to the order in a dialog's OK
    // must be made here too. Comparing doubles with == works because the typed values are exact in
    // binary.
    const QList<bool> arrived = kind == "constants"
                                    ? QList<bool>{c.zoneName == "New",
                                                  c.mainsLosses == 45,
                                                  c.connectionLosses == 4,
                                                  c.propertyLosses == 2,
                                                  c.activePopulation == 7,
                                                  c.unitNightUse == 11,
                                                  c.backgroundPressureFactor == 1.25,
                                                  c.burstPressureFactor == 0.75,
                                                  c.burstsPerUnit == 2.5}
                                : variables ? QList<bool>{z.reference == "New",
                                                          z.measureDate == "01/06/2020",
                                                          z.averageZoneNightPressure == 60,
                                                          z.measuredMinimumNightFlow == 11,
                                                          z.mainsLength == 12,
                                                          z.connections == 1100,
                                                          z.properties == 900,
                                                          z.population == 2500}
                                            : QList<bool>{z.averageZoneNightPressure == 60,
                                                          z.mainsLength == 12,
                                                          c.mainsLosses == 45,
                                                          z.connections == 1200,
                                                          c.connectionLosses == 4,
                                                          z.properties == 900,
                                                          c.propertyLosses == 2};
    // Tests both sides of the stop: the fields before the bad one hold the typed values, and those
    // from it onward still hold the old ones.
    for (int i = 0; i < arrived.size(); ++i)
        QVERIFY2(arrived[i] == (i < written), qPrintable(QString("field %1").arg(i)));
    if (box.isEmpty()) {
        QVERIFY(!dialog->isVisible());
        QVERIFY(!project.dataSaved);
        QVERIFY(prompts.errors.isEmpty());
    } else {
        QVERIFY(dialog->isVisible());
        QVERIFY(project.dataSaved);
        // An overflow message does not name the text, while a refused whole number is quoted.
        const QString message = bad == "1.75e308"
                                    ? QString("Floating point overflow")
                                    : QString("'%1' is not a valid integer value").arg(bad);
        QCOMPARE(prompts.errors, QStringList{message});
        // The refused text stays in its box, so the user can correct it instead of typing it
        // again.
        QCOMPARE(text(*dialog, box), bad);
    }
}

QTEST_MAIN(TestZoneDialogs)
#include "tst_zonedialogs.moc"
