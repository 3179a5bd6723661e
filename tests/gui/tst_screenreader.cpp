// The figures of the output windows and dialogs, read through the accessibility interface a
// screen reader uses: each value speaks its current text, labelled by its caption.

#include "analysis/Sensitivity.h"
#include "model/NightUseFigures.h"
#include "model/uGlobals.h"
#include "outputs/fmGraph.h"
#include "outputs/fmStats.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"
#include "ui/fmBackgroundLosses.h"
#include "ui/fmNormalNightUse.h"

#include <QAccessible>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

QAccessibleInterface* Reader(QWidget* widget) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    if (!reader)
        qFatal("no accessible interface");
    return reader;
}

QString Name(QWidget* widget) {
    return Reader(widget)->text(QAccessible::Name);
}

// The names of what labels the widget, as a screen reader announces them.
QStringList LabelledBy(QWidget* widget) {
    QStringList names;
    for (const auto& [other, relation] : Reader(widget)->relations(QAccessible::Label))
        names << other->text(QAccessible::Name);
    return names;
}

} // namespace

class TestScreenReader : public QObject, OutputsFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        ResetFixture();
        ZoneRec zone = SampleZone("RZ-7", "14/06/2016", 45, 30.0);
        zone.UnMetered = {{"School", 2, 50.0}, {"Hospital", 1, 120.0}};
        zone.Metered = {{"Dairy", 1.25}};
        SetZones(project, {zone, SampleZone("RZ-8", "15/06/2016", 50, 20.0)});
    }

    void nightUseFiguresSpeakTheirText() {
        TfrmNormalNightUse dialog(project, prompts, nullptr);
        dialog.show();
        struct Figure {
            const char* name;
            const char* caption;
        };
        const Figure figures[] = {{"DomNU", "Domestic Use"},
                                  {"NonDomNUUnMet", "Non-Domestic Night Use (unmetered)"},
                                  {"NonDomNUMet", "Non-Domestic Night Use (metered)"},
                                  {"TotalNightUse", "TOTAL:"}};
        for (const Figure& f : figures) {
            auto* label = child<QLabel>(dialog, QString::fromLatin1(f.name));
            QVERIFY(label->text() != QString::fromUtf8(UndefinedText));
            QCOMPARE(Name(label), label->text());
            QVERIFY2(LabelledBy(label).contains(QString::fromUtf8(f.caption)),
                     qPrintable(LabelledBy(label).join('|')));
            QVERIFY(!Reader(label)->text(QAccessible::Description).isEmpty());
        }
        QCOMPARE(Name(child<QLabel>(dialog, "NonDomNUMet")), QStringLiteral("1.25"));

        // Typing changes the figures, and what is read with them.
        auto* domestic = child<QLabel>(dialog, "DomNU");
        const QString before = Name(domestic);
        child<QLineEdit>(dialog, "Pop")->setText(QStringLiteral("9000"));
        QVERIFY(Name(domestic) != before);
        QCOMPARE(Name(domestic), domestic->text());
        QCOMPARE(Name(child<QLabel>(dialog, "TotalNightUse")),
                 child<QLabel>(dialog, "TotalNightUse")->text());
    }

    void sensitivityWindowSpeaksItsFiguresAndChart() {
        RandomGenerator random{11};
        TfrmStats stats(project, prompts, random, nullptr);
        stats.show();
        QVERIFY(Reader(stats.Chart1)->text(QAccessible::Description).startsWith("No results"));
        stats.StartBtnClick();
        QVERIFY(prompts.errors.isEmpty());
        for (const auto& [value, caption] :
             {std::pair{stats.MeanLabel, "Mean :"}, std::pair{stats.StdDevLabel, "Std Dev :"}}) {
            QVERIFY(!value->text().trimmed().isEmpty());
            QCOMPARE(Name(value), value->text());
            QCOMPARE(LabelledBy(value), QStringList{QString::fromLatin1(caption)});
        }
        QCOMPARE(Name(stats.Chart1), QStringLiteral("FREQUENCY DISTRIBUTION CHART"));
        const QString chart = Reader(stats.Chart1)->text(QAccessible::Description);
        const CurvePoint& first = stats.Curve().front();
        QVERIFY2(chart.startsWith(QStringLiteral("Probability of Exceedance (%) against Number of "
                                                 "Bursts, from %1 to ")
                                      .arg(Q(RealToText(2, first.X)))),
                 qPrintable(chart));
        QVERIFY2(chart.contains(QStringLiteral("Probability of exceeding ")), qPrintable(chart));
    }

    void graphIsADialogWithItsChartInWords() {
        std::vector<ZoneRec> zones;
        for (int day = 1; day <= 12; ++day)
            zones.push_back(SampleZone(
                "G", QStringLiteral("%1/03/2016").arg(day, 2, 10, QLatin1Char('0')).toStdString(),
                50, 20 + day));
        SetZones(project, zones);
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        QCOMPARE(Reader(&graph)->role(), QAccessible::Dialog);
        QCOMPARE(Name(&graph), QStringLiteral("Night Flow Analysis Graph"));
        QCOMPARE(Name(graph.LeakageChart),
                 QStringLiteral("Night flow graph: Riverside, page 1 of 2"));
        const QString page1 = Reader(graph.LeakageChart)->text(QAccessible::Description);
        const ZoneRec& zone = project.Zones[0];
        const QString expected =
            QStringLiteral("01/03/2016: Excess Night Flow %1, Background Losses %2, Normal Night "
                           "Use %3, Estimated Service Pipe Bursts %4.")
                .arg(Q(RealToText(2, zone.MeasuredMinNF)),
                     Q(RealToText(2, zone.CalcBackLoss + zone.NormNightUse)),
                     Q(RealToText(2, zone.NormNightUse)), Q(RealToText(2, zone.ESPB)));
        QVERIFY2(page1.startsWith(expected), qPrintable(page1));
        QVERIFY(page1.contains(QStringLiteral("10/03/2016:")));
        QVERIFY(!page1.contains(QStringLiteral("11/03/2016:")));

        graph.NextBtnClick();
        QCOMPARE(Name(graph.LeakageChart),
                 QStringLiteral("Night flow graph: Riverside, page 2 of 2"));
        QVERIFY(Reader(graph.LeakageChart)
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("11/03/2016:")));
    }

    void resultBoxesAreReadOnlyFigures() {
        TfrmBackgroundLosses dialog(project, prompts, nullptr);
        dialog.show();
        int results = 0;
        for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
            const QAccessible::State state = Reader(box)->state();
            QCOMPARE(bool(state.readOnly), box->isReadOnly());
            QCOMPARE(bool(state.editable), !box->isReadOnly());
            QCOMPARE(Reader(box)->text(QAccessible::Value), box->text());
            if (!box->isReadOnly())
                continue;
            ++results;
            QAccessibleTextInterface* text = Reader(box)->textInterface();
            QVERIFY(text);
            QCOMPARE(text->text(0, text->characterCount()), box->text());
            QVERIFY(!Reader(box)->editableTextInterface());
        }
        QCOMPARE(results, 6);
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
