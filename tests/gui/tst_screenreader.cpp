// The figures of the output windows and dialogs, read through the accessibility interface a
// screen reader uses: each value speaks its current text, labelled by its caption.

#include "analysis/Sensitivity.h"
#include "gui/help/HelpWindow.h"
#include "gui/league/LeagueTableWindow.h"
#include "gui/nightuse/NightUseDialog.h"
#include "gui/outputs/GraphWindow.h"
#include "gui/outputs/SensitivityWindow.h"
#include "gui/zone/BackgroundLossesDialog.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NightUseFigures.h"
#include "model/NumberText.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// Qt owns the returned interface, so callers do not delete it. qFatal() ends the run, which lets
// them use the result without a null check.
QAccessibleInterface* reader(QWidget* widget) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    if (!reader)
        qFatal("no accessible interface");
    return reader;
}

// This is the accessible name, what is spoken for the widget, and not its objectName().
QString name(QWidget* widget) {
    return reader(widget)->text(QAccessible::Name);
}

// The names of what labels the widget, as a screen reader announces them.
QStringList labelledBy(QWidget* widget) {
    QStringList names;
    // The filter keeps the relations in which the other interface is the label of this widget. A
    // widget without a label gives an empty list.
    for (const auto& [other, relation] : reader(widget)->relations(QAccessible::Label))
        names << other->text(QAccessible::Name);
    return names;
}

} // namespace

// The tests find widgets by object name, read them through reader() and compare the result with
// what the widget shows at that moment. The fixture supplies the project and the prompts; init()
// fills the project anew, and a test that needs other zones replaces them before it builds its
// window.
class TestScreenReader : public QObject, OutputsFixture {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, so changes to the project do not carry over
    // from one test to the next.
    void init() {
        resetFixture();
        ZoneRecord zone = sampleZone("RZ-7", "14/06/2016", 45, 30.0);
        zone.unmeteredUsers = {{"School", 2, 50.0}, {"Hospital", 1, 120.0}};
        zone.meteredUsers = {{"Dairy", 1.25}};
        setZones(project, {zone, sampleZone("RZ-8", "15/06/2016", 50, 20.0)});
    }

    void nightUseFiguresSpeakTheirText() {
        NightUseDialog dialog(project, prompts, nullptr);
        dialog.show();
        struct Figure {
            const char* name;
            const char* caption;
        };
        const Figure figures[] = {{"domesticUseLabel", "Domestic Use"},
                                  {"unmeteredUseLabel", "Non-Domestic Night Use (unmetered)"},
                                  {"meteredUseLabel", "Non-Domestic Night Use (metered)"},
                                  {"totalNightUseLabel", "TOTAL:"}};
        for (const Figure& f : figures) {
            auto* label = child<QLabel>(dialog, QString::fromLatin1(f.name));
            // An undefined figure would also match its own accessible name, so it is ruled out
            // before the comparison.
            QVERIFY(label->text() != QString::fromUtf8(UndefinedText));
            QCOMPARE(name(label), label->text());
            // The caption has to be among the labels but need not be the only one. The sensitivity
            // test is stricter and compares the whole list.
            QVERIFY2(labelledBy(label).contains(QString::fromUtf8(f.caption)),
                     qPrintable(labelledBy(label).join('|')));
            QVERIFY(!reader(label)->text(QAccessible::Description).isEmpty());
        }
        // The one metered user set up in init() has 1.25, so the figure is known without working
        // through the dialog's sums.
        QCOMPARE(name(child<QLabel>(dialog, "meteredUseLabel")), QStringLiteral("1.25"));

        // Typing changes the figures, and what is read with them.
        auto* domestic = child<QLabel>(dialog, "domesticUseLabel");
        const QString before = name(domestic);
        // setText() emits textChanged, and no events are processed before the next check, so the
        // dialog must have updated its figures when this call returns.
        child<QLineEdit>(dialog, "populationBox")->setText(QStringLiteral("9000"));
        QVERIFY(name(domestic) != before);
        QCOMPARE(name(domestic), domestic->text());
        QCOMPARE(name(child<QLabel>(dialog, "totalNightUseLabel")),
                 child<QLabel>(dialog, "totalNightUseLabel")->text());
    }

    void sensitivityWindowSpeaksItsFiguresAndChart() {
        // The fixed seed gives the same random numbers in each run.
        RandomGenerator random{11};
        SensitivityWindow stats(project, prompts, random, nullptr);
        stats.show();
        // Before the first analysis the chart has to say that it has no results, instead of
        // leaving its description empty.
        QVERIFY(reader(child<QChartView>(stats, QStringLiteral("distributionChart")))
                    ->text(QAccessible::Description)
                    .startsWith("No results"));
        // The results are read straight after this call, so the analysis must be finished when it
        // returns.
        stats.startAnalysis();
        QVERIFY(prompts.errors.isEmpty());
        for (const auto& [value, caption] :
             {std::pair{child<QLabel>(stats, QStringLiteral("meanLabel")), "Mean :"},
              std::pair{child<QLabel>(stats, QStringLiteral("stdDevLabel")), "Std Dev :"}}) {
            QVERIFY(!value->text().trimmed().isEmpty());
            QCOMPARE(name(value), value->text());
            QCOMPARE(labelledBy(value), QStringList{QString::fromLatin1(caption)});
        }
        QCOMPARE(name(child<QChartView>(stats, QStringLiteral("distributionChart"))),
                 QStringLiteral("FREQUENCY DISTRIBUTION CHART"));
        const QString chart = reader(child<QChartView>(stats, QStringLiteral("distributionChart")))
                                  ->text(QAccessible::Description);
        // The curve has a first point only after an analysis; front() on an empty one would be
        // undefined.
        const CurvePoint& first = stats.curve().front();
        // The "(%)" survives arg() because no digit follows its percent sign; just %1 is replaced.
        QVERIFY2(chart.startsWith(QStringLiteral("Probability of Exceedance (%) against Number of "
                                                 "Bursts, from %1 to ")
                                      .arg(toQString(realToText(2, first.x)))),
                 qPrintable(chart));
        QVERIFY2(chart.contains(QStringLiteral("Probability of exceeding ")), qPrintable(chart));
    }

    // Windows made of plain widgets read as windows, not as a bare client area.
    void helpAndLeagueTableAreWindows() {
        HelpWindow help;
        LeagueTableWindow league(prompts);
        // The casts give the list one common element type, which the loop needs.
        for (QWidget* window : {static_cast<QWidget*>(&help), static_cast<QWidget*>(&league)}) {
            window->show();
            QCOMPARE(reader(window)->role(), QAccessible::Window);
            QCOMPARE(name(window), window->windowTitle());
        }
    }

    void graphIsADialogWithItsChartInWords() {
        std::vector<ZoneRecord> zones;
        // Twelve dates at ten to a page give two pages: 1 to 10 March, then 11 and 12 March. The
        // day is padded to two digits, so 1 becomes "01", and the last argument runs from 21 to
        // 32.
        for (int day = 1; day <= 12; ++day)
            zones.push_back(sampleZone(
                "G", QStringLiteral("%1/03/2016").arg(day, 2, 10, QLatin1Char('0')).toStdString(),
                50, 20 + day));
        setZones(project, zones);
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        QCOMPARE(reader(&graph)->role(), QAccessible::Dialog);
        QCOMPARE(name(&graph), QStringLiteral("Night Flow Analysis Graph"));
        QCOMPARE(name(child<QChartView>(graph, QStringLiteral("leakageChart"))),
                 QStringLiteral("Night flow graph: Riverside, page 1 of 2"));
        const QString page1 = reader(child<QChartView>(graph, QStringLiteral("leakageChart")))
                                  ->text(QAccessible::Description);
        // Each series' own figure, not the top of its stacked band.
        const ZoneRecord& zone = project.zones[0];
        // The expected values come from the zone record itself, in the order in which the sentence
        // names them. A chart that read out the running totals of its stack would differ from the
        // second figure on.
        const QString expected =
            QStringLiteral("01/03/2016: Excess Night Flow %1, Background Losses %2, Normal Night "
                           "Use %3, Estimated Service Pipe Bursts %4.")
                .arg(toQString(realToText(2, zone.excessNightFlow)),
                     toQString(realToText(2, zone.backgroundLosses)),
                     toQString(realToText(2, zone.normalNightUse)),
                     toQString(realToText(2, zone.equivalentBursts)));
        QVERIFY2(page1.startsWith(expected), qPrintable(page1));
        // The tenth date present and the eleventh absent fix the page break from both sides.
        QVERIFY(page1.contains(QStringLiteral("10/03/2016:")));
        QVERIFY(!page1.contains(QStringLiteral("11/03/2016:")));

        // The chart is looked up again after the turn, so the test does not depend on the same
        // widget being kept.
        graph.nextPage();
        QCOMPARE(name(child<QChartView>(graph, QStringLiteral("leakageChart"))),
                 QStringLiteral("Night flow graph: Riverside, page 2 of 2"));
        QVERIFY(reader(child<QChartView>(graph, QStringLiteral("leakageChart")))
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("11/03/2016:")));
    }

    void resultBoxesAreReadOnlyFigures() {
        BackgroundLossesDialog dialog(project, prompts, nullptr);
        dialog.show();
        int results = 0;
        // The loop covers input boxes as well: the state must tell the two kinds apart, and the
        // value must match the text in both.
        for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
            const QAccessible::State state = reader(box)->state();
            QCOMPARE(bool(state.readOnly), box->isReadOnly());
            QCOMPARE(bool(state.editable), !box->isReadOnly());
            QCOMPARE(reader(box)->text(QAccessible::Value), box->text());
            if (!box->isReadOnly())
                continue;
            ++results;
            QAccessibleTextInterface* text = reader(box)->textInterface();
            // A result can be read and walked through as text, but offers no interface for
            // changing it.
            QVERIFY(text);
            QCOMPARE(text->text(0, text->characterCount()), box->text());
            QVERIFY(!reader(box)->editableTextInterface());
        }
        // Without the count, a dialog in which no read-only box is found would pass.
        QCOMPARE(results, 6);
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
