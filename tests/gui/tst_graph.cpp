/*
 * Runs the graph window against a scripted project and checks what it draws, copies, prints and
 * reports. A test fills the project with zones, builds a GraphWindow over it, shows it, and then
 * reads the live chart parts, the copied text or a PDF back. The project, the prompts and the
 * temporary folder are shared fixture members, and init() resets the fixture before each test.
 * Order counts: the window takes its figures when shown, so zones and alarm settings go in first,
 * and a later change needs a new showing or a switch of view to appear.
 */
#include "gui/common/Printing.h"
#include "gui/outputs/GraphWindow.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>

using namespace nivlaro;
using namespace nivlaro::test;

// QObject stands first because moc needs it as the first base. The fixture is a private base, so
// project, prompts and dir are used here by their bare names.
class TestGraph : public QObject, OutputsFixture {
    Q_OBJECT

    static QString dateOf(qreal msecs) {
        // The chart's x values are milliseconds since the epoch held as qreal. The conversion
        // gives local time, so the day reads back right only if the points were placed in local
        // time too.
        return QDateTime::fromMSecsSinceEpoch(qint64(msecs))
            .date()
            .toString(QStringLiteral("dd/MM/yyyy"));
    }

    // Dated zones 1 to n, entered in reverse date order.
    static std::vector<ZoneRecord> datedZones(int n) {
        // datedZones(25) starts with D25 on 25/01/2018 at a flow of 45 and ends with D1 on
        // 01/01/2018 at 21. The month is fixed to January, so n must stay at 31 or below. The
        // reverse order makes a chart in date order proof that the window sorted its points.
        std::vector<ZoneRecord> zones;
        for (int i = n; i >= 1; --i) {
            // Appended, not prefixed: g++ 12 warns falsely (-Wrestrict) on "0" + string.
            std::string date = i < 10 ? "0" : "";
            date += std::to_string(i) + "/01/2018";
            std::string reference = "D";
            reference += std::to_string(i);
            zones.push_back(sampleZone(reference, date, 50, 20 + i));
        }
        return zones;
    }

private Q_SLOTS:
    // Qt Test calls init() before each test function, so zones, answers and errors left by one
    // test don't reach the next.
    void init() { resetFixture(); }

    // The option plots each row's daily leakage in place of the bands, the burst line kept.
    void dailyLeakageInPlaceOfTheBands() {
        // B has no date and gives no point, so two points remain. C is third in the project but
        // earliest by date, which makes it point 0 and A point 1.
        setZones(project, {sampleZone("A", "05/03/2016", 45, 30.0), sampleZone("B", "", 50, 31),
                           sampleZone("C", "01/02/2016", 55, 23.0)});
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        auto* option = child<QCheckBox>(graph, QStringLiteral("dailyLeakageCheck"));
        QVERIFY(!option->isChecked());
        QVERIFY(!option->accessibleDescription().isEmpty());
        option->click();
        QVERIFY(graph.dailyLeakage());
        // The parts are pointers into the live chart. The same copy is read again after the second
        // click below, so the window has to rename and show the existing series and not build new
        // ones.
        const GraphWindow::ChartParts chart = graph.screenChart();
        QCOMPARE(chart.areas[0]->name(), QStringLiteral("Daily Leakage (m\u00b3/day)"));
        QVERIFY(!chart.areas[1]->isVisible() && !chart.areas[2]->isVisible());
        QCOMPARE(chart.flowAxis->titleText(), QStringLiteral("Daily Leakage (m\u00b3/day)"));
        // No pressure source: a flat day, 24 x (background + excess) of each dated row.
        const ZoneRecord& c = project.zones[2];
        const QList<QPointF> leakage = chart.upper[0]->points();
        QCOMPARE(leakage.size(), 2);
        QCOMPARE(dateOf(leakage[0].x()), QStringLiteral("01/02/2016"));
        // The sum may be formed in another order in the window, so it is compared within a small
        // tolerance and not for equality.
        QVERIFY(std::abs(leakage[0].y() - 24 * (c.backgroundLosses + c.excessNightFlow)) < 1e-9);
        QCOMPARE(chart.bursts->points()[0].y(), c.equivalentBursts);
        // Point 1 is A's leakage. The axis has to be scaled anew for daily figures, which are
        // about 24 times the hourly ones, or the line would leave the plot.
        QVERIFY(chart.flowAxis->max() >= leakage[1].y());
        const QString description =
            child<QChartView>(graph, QStringLiteral("leakageChart"))->accessibleDescription();
        QVERIFY2(description.startsWith(QStringLiteral("01/02/2016: Daily Leakage (m\u00b3/day) ")),
                 qPrintable(description));
        QCOMPARE(graph.copyText().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Date of Measurement\tDaily Leakage (m\u00b3/day)\t"
                                "Estimated Service Pipe Bursts"));
        // And back to the night bands.
        option->click();
        QCOMPARE(chart.areas[0]->name(), QStringLiteral("Excess Night Flow"));
        QVERIFY(chart.areas[1]->isVisible());
        QCOMPARE(chart.flowAxis->titleText(), QStringLiteral("Flow (m\u00b3/hr)"));
    }

    // The alarm's band runs behind the night flow from the expected level to the threshold,
    // each alarm night is marked, and the text alternative says where; in the daily view the
    // band is moved into m3/day with each row's factor (a flat day here: 24 hours).
    void alarmBandAndNights() {
        // Four quiet nights of 20 and one of 30 on day 4. With the fixed rule at 20 percent the
        // expected level is 20 and the threshold 20 x 1.2 = 24, so only day 4 goes above it.
        std::vector<ZoneRecord> zones;
        for (int day = 1; day <= 5; ++day)
            zones.push_back(sampleZone("N" + std::to_string(day),
                                       "0" + std::to_string(day) + "/03/2020", 50,
                                       day == 4 ? 30.0 : 20.0));
        setZones(project, zones);
        // The rule is set before the window is built and shown, so that the first drawing already
        // has the band.
        project.extension.alarmRule = AlarmRule::FixedPercentage;
        project.extension.alarmThresholdPercent = 20;
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        const GraphWindow::ChartParts chart = graph.screenChart();
        const QList<QPointF> top = chart.alarmBand->upperSeries()->points();
        const QList<QPointF> foot = chart.alarmBand->lowerSeries()->points();
        QCOMPARE(top.size(), 4); // the first row has nothing to compare with
        QCOMPARE(dateOf(top[0].x()), QStringLiteral("02/03/2020"));
        // The band starts at the second night, so its index 2 is 04/03/2020, the alarm night
        // itself. Its own 30 doesn't raise its expected level, which stays at 20.
        QCOMPARE(top[2].y(), 24.0);
        QCOMPARE(foot[2].y(), 20.0);
        const QList<QPointF> nights = chart.alarmNights->points();
        QCOMPARE(nights.size(), 1);
        QCOMPARE(dateOf(nights[0].x()), QStringLiteral("04/03/2020"));
        QCOMPARE(nights[0].y(), 30.0);

        QVERIFY(chart.alarmBand->isVisible());
        // The band is drawn but gets no visible legend entry; the text alternative explains it
        // instead.
        for (QLegendMarker* marker : chart.chart->legend()->markers(chart.alarmBand))
            QVERIFY(!marker->isVisible());
        // A lambda, so that the text is fetched again at each use. The checks after the switch of
        // view need the new description, not the one from the night view.
        const auto description = [&graph] { // as a screen reader reads it
            return QAccessible::queryAccessibleInterface(
                       child<QChartView>(graph, QStringLiteral("leakageChart")))
                ->text(QAccessible::Description);
        };
        QVERIFY2(description().endsWith(QStringLiteral(
                     "The shaded band runs from the expected level to the alarm threshold. Alarm "
                     "nights: 04/03/2020 (30.00 above 24.00 m\u00b3/hr).")),
                 qPrintable(description()));

        graph.setDailyLeakage(true);
        const ZoneRecord& burst = project.zones[3];
        const double leakage = 24 * (burst.backgroundLosses + burst.excessNightFlow);
        const QList<QPointF> dailyTop = chart.alarmBand->upperSeries()->points();
        QCOMPARE(dailyTop.size(), 4);
        // The band keeps its distance from the measured flow, scaled to a day. The threshold is 6
        // below the night's 30, so its daily place is 6 x 24 = 144 below that row's leakage.
        QVERIFY(std::abs(dailyTop[2].y() - (leakage + (24.0 - 30.0) * 24)) < 1e-9);
        // The alarm mark moves with the line: in the daily view it sits on the night's leakage and
        // no longer at 30.
        QVERIFY(std::abs(chart.alarmNights->points()[0].y() - leakage) < 1e-9);
        QVERIFY2(description().contains(QStringLiteral("moved into daily leakage")),
                 qPrintable(description()));

        // A quiet zone: the threshold above every night still fits under the axis's top.
        project.zones[3].measuredMinimumNightFlow = 20;
        calculateAll(project);
        graph.setDailyLeakage(false);
        QCOMPARE(chart.alarmNights->count(), 0);
        QCOMPARE(chart.upper[0]->points()[0].y(), 20.0);
        // The nights are now all 20 while the threshold stays at 24. An axis scaled to the flows
        // alone could cut the band off.
        QVERIFY(chart.flowAxis->max() >= 24.0);
    }

    void pointsSortedUndatedSkippedRunningSums() {
        // Three dated rows and one without a date. C and D share a day, so their order tests that
        // the sort is stable, and C's flow of 3 is low enough to make its excess negative.
        setZones(project,
                 {sampleZone("A", "05/03/2016", 45, 30.0), sampleZone("B", "", 50, 31),
                  sampleZone("C", "01/02/2016", 55, 3.0), sampleZone("D", "01/02/2016", 50, 33.0)});
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        const GraphWindow::ChartParts chart = graph.screenChart();
        QCOMPARE(chart.chart->title(), QStringLiteral("Riverside"));
        QCOMPARE(graph.windowTitle(), QStringLiteral("Night Flow Analysis Graph"));
        const QList<QPointF> excess = chart.upper[0]->points();
        QCOMPARE(excess.size(), 3);
        QCOMPARE(dateOf(excess[0].x()), QStringLiteral("01/02/2016"));
        QCOMPARE(dateOf(excess[1].x()), QStringLiteral("01/02/2016"));
        QCOMPARE(dateOf(excess[2].x()), QStringLiteral("05/03/2016"));
        // Equal dates keep zone order: C (negative excess, yellow below red), then D.
        const ZoneRecord& c = project.zones[2];
        QVERIFY(c.excessNightFlow < 0);
        // The lines are running sums from the bottom: upper[2] is normal use, upper[1] adds the
        // background losses and upper[0] adds the excess. A negative excess therefore pulls the
        // top line below the middle one.
        QCOMPARE(excess[0].y(), c.excessNightFlow + c.backgroundLosses + c.normalNightUse);
        QCOMPARE(chart.upper[1]->points()[0].y(), c.backgroundLosses + c.normalNightUse);
        QVERIFY(excess[0].y() < chart.upper[1]->points()[0].y());
        QCOMPARE(chart.upper[2]->points()[0].y(), c.normalNightUse);
        QCOMPARE(chart.bursts->points()[0].y(), c.equivalentBursts);
        // The three parts add up to the measured flow again, so A's top line stands at its 30.
        QCOMPARE(excess[2].y(), project.zones[0].measuredMinimumNightFlow);
        QCOMPARE(chart.flowAxis->min(), 0.0);
        QVERIFY(chart.flowAxis->max() >= 33.0);
        QCOMPARE(chart.dateAxis->format(), QStringLiteral("dd/MM/yyyy"));
        // A missing date is passed over without a message, unlike a date that can't be read.
        QVERIFY(prompts.errors.isEmpty());
        // focusWidget() of the window names the child that would take the keys, so this check
        // doesn't need the window to be active.
        QCOMPARE(graph.focusWidget(), child<QPushButton>(graph, QStringLiteral("closeButton")));

        const QStringList copied = graph.copyText().split(QLatin1Char('\n'));
        QCOMPARE(copied[0],
                 QStringLiteral("Date of Measurement\tExcess Night Flow\tBackground "
                                "Losses\tNormal Night Use\tEstimated Service Pipe Bursts"));
        QVERIFY(copied[1].startsWith(QStringLiteral("01/02/2016\t")));
        // The figure is parsed back and compared with the calculated one, so the copied text must
        // not be rounded for display.
        QCOMPARE(copied[1].split(QLatin1Char('\t'))[4].toDouble(), c.equivalentBursts);
        QVERIFY(copied[3].startsWith(QStringLiteral("05/03/2016\t")));
        child<QPushButton>(graph, QStringLiteral("copyDataButton"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), graph.copyText());
    }

    void noDatesGiveEmptyChartWithTitle() {
        project.constants.zoneName.clear();
        GraphWindow graph(project, prompts, nullptr); // the new project's one zone has no date
        graph.show();
        // With nothing to plot the window still opens, with an empty title and one page, not zero
        // pages.
        QCOMPARE(graph.screenChart().upper[0]->count(), 0);
        QCOMPARE(graph.screenChart().chart->title(), QString());
        QCOMPARE(graph.pageCount(), 1);
    }

    void invalidDateStopsAtThatZone() {
        // The second date has the right form, but February has no 31st. Zones are read in project
        // order before sorting: A is kept, B stops the reading, and C is never reached although
        // its date is earlier.
        setZones(project,
                 {sampleZone("A", "05/03/2016", 45, 30.0), sampleZone("B", "31/02/2016", 50, 31),
                  sampleZone("C", "01/02/2016", 50, 32)});
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        // The wait lets the message come through the event loop after show() has returned.
        QTRY_COMPARE(prompts.errors,
                     QStringList{QStringLiteral("'31/02/2016' is not a valid date")});
        QVERIFY(graph.isVisible());
        QCOMPARE(graph.screenChart().chart->title(), QStringLiteral("Riverside"));
        QCOMPARE(graph.screenChart().upper[0]->count(), 1);
        QCOMPARE(graph.screenChart().bursts->count(), 1);
    }

    void pagingOverTwentyFiveDates() {
        // Ten dates fit on a page, so 25 give pages of 10, 10 and 5.
        setZones(project, datedZones(25));
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        QCOMPARE(graph.pageCount(), 3);
        // Both buttons start enabled, even Previous on page 1. It goes off only once a press finds
        // no earlier page.
        QVERIFY(child<QPushButton>(graph, QStringLiteral("previousButton"))->isEnabled() &&
                child<QPushButton>(graph, QStringLiteral("nextButton"))->isEnabled());
        QCOMPARE(dateOf(graph.screenChart().upper[0]->points()[0].x()),
                 QStringLiteral("01/01/2018"));

        child<QPushButton>(graph, QStringLiteral("previousButton"))
            ->click(); // on page 1: stays, Prev goes off
        QCOMPARE(graph.page(), 1);
        QVERIFY(!child<QPushButton>(graph, QStringLiteral("previousButton"))->isEnabled());
        child<QPushButton>(graph, QStringLiteral("nextButton"))->click();
        child<QPushButton>(graph, QStringLiteral("nextButton"))->click();
        QCOMPARE(graph.page(), 3);
        QVERIFY(!child<QPushButton>(graph, QStringLiteral("nextButton"))->isEnabled());
        QVERIFY(child<QPushButton>(graph, QStringLiteral("previousButton"))->isEnabled());
        const QList<QPointF> last = graph.screenChart().bursts->points();
        // Page 3 holds what is left after twenty dates, 21/01 to 25/01.
        QCOMPARE(last.size(), 5);
        QCOMPARE(dateOf(last[0].x()), QStringLiteral("21/01/2018"));

        // The page and the buttons survive a close and a new showing.
        graph.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&graph));
        QTest::keyClick(child<QPushButton>(graph, QStringLiteral("nextButton")),
                        Qt::Key_Escape); // Esc presses Close
        QVERIFY(!graph.isVisible());
        graph.show();
        QCOMPARE(graph.page(), 3);
        QVERIFY(!child<QPushButton>(graph, QStringLiteral("nextButton"))->isEnabled());

        graph.previousPage();
        QCOMPARE(graph.page(), 2);
        QVERIFY(child<QPushButton>(graph, QStringLiteral("nextButton"))->isEnabled());
        QVERIFY(child<QPushButton>(graph, QStringLiteral("previousButton"))->isEnabled());
        // Arriving on page 1 from page 2 turns Previous off at once, unlike the first showing,
        // where it took a press.
        graph.previousPage();
        QCOMPARE(graph.page(), 1);
        QVERIFY(!child<QPushButton>(graph, QStringLiteral("previousButton"))->isEnabled());
        QCOMPARE(graph.screenChart().upper[1]->count(), 10);
    }

    void snapshotUntilShownAgain() {
        setZones(project, datedZones(3));
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        project.constants.zoneName = "Changed";
        // zones[0] is D3, the latest date. Without its date a fresh reading gives two points, so
        // the count tells an old snapshot of three from a new one.
        project.zones[0].measureDate.clear();
        graph.show(); // already visible: only brought to the front
        graph.raise();
        QCOMPARE(graph.screenChart().chart->title(), QStringLiteral("Riverside"));
        QCOMPARE(graph.data().points.size(), std::size_t(3));
        // Only a real change from hidden to shown takes the data again, hence the hide() first.
        graph.hide();
        graph.show();
        QCOMPARE(graph.screenChart().chart->title(), QStringLiteral("Changed"));
        QCOMPARE(graph.data().points.size(), std::size_t(2));
    }

    void printsTheLandscapePage() {
        // Twelve dates make two pages, with 11/01 and 12/01 on the second. Looking for 12/01 and
        // for the absence of 05/01 shows that the current page alone was printed.
        setZones(project, datedZones(12));
        // The answers must be in place before the button is pressed, because the print prompt is
        // answered from them.
        prompts.acceptPrint = true;
        prompts.printerOutput = dir.filePath(QStringLiteral("graph.pdf"));
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        graph.nextPage();
        child<QPushButton>(graph, QStringLiteral("printButton"))->click();
        QTRY_COMPARE(prompts.printsAnswered, 1);
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("print")});
        const QString text = pdfText(prompts.printerOutput);
        QVERIFY2(inOrder(text, {QStringLiteral("Riverside"), QStringLiteral("Date of Measurement"),
                                QStringLiteral("Excess Night Flow"),
                                QStringLiteral("Estimated Service Pipe Bursts")}),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("12/01/2018"))); // page 2 is printed
        QVERIFY(!text.contains(QStringLiteral("05/01/2018")));
        // The value has the form "width x height ...", so after the split word 0 is the width and
        // word 2 the height. A greater width means landscape.
        const QStringList size =
            pdfInfo(prompts.printerOutput, QStringLiteral("Page size")).split(QLatin1Char(' '));
        QVERIFY(size[0].toDouble() > size[2].toDouble());
        QCOMPARE(pdfInfo(prompts.printerOutput, QStringLiteral("Title")),
                 QStringLiteral("Riverside"));

        // The printer's own orientation comes back after the job.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("direct.pdf")));
        printer.setPageOrientation(QPageLayout::Portrait);
        PrintJob job;
        job.orientation = QPageLayout::Landscape;
        // Starts as Portrait, so the comparison also fails if the page callback never ran.
        QPageLayout::Orientation during = QPageLayout::Portrait;
        job.writePages = [&](QPrinter& p, QPainter&) { during = p.pageLayout().orientation(); };
        writeJob(printer, job);
        QCOMPARE(during, QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);

        // A PDF that cannot be written is reported, the window stays.
        prompts.pdfNames = {dir.filePath(QStringLiteral("no/such/dir/graph.pdf"))};
        graph.exportPdf();
        QCOMPARE(prompts.asked.last(), QStringLiteral("pdf"));
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY(prompts.errors[0].startsWith(QStringLiteral("Unable to write to ")));
        QVERIFY(graph.isVisible());
    }

    void hugeFlowKeepsTheAxesFinite() {
        // A double ends near 1.8e308, so doubling this flow, or adding a wide margin to it, would
        // already give infinity.
        ZoneRecord zone = sampleZone("H", "01/02/2016", 50, 1.0e308);
        setZones(project, {zone, sampleZone("N", "02/02/2016", 50, 30)});
        // Set before the window exists, so that a matching warning during its first layout fails
        // the test too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("invalid range")));
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        QVERIFY(prompts.errors.isEmpty());
        const GraphWindow::ChartParts chart = graph.screenChart();
        for (const QValueAxis* axis : {chart.flowAxis, chart.burstAxis}) {
            QVERIFY(std::isfinite(axis->min()) && std::isfinite(axis->max()));
            QVERIFY(axis->min() < axis->max());
        }
        QVERIFY(chart.flowAxis->max() >= 1.0e308);
        const double bursts = project.zones[0].equivalentBursts;
        // Checked against both ends, so it holds whichever sign the huge burst figure has.
        QVERIFY(chart.burstAxis->min() <= bursts && bursts <= chart.burstAxis->max());
        // The labels appear once the chart is laid out. Without the wait the loop below could run
        // over an empty list and prove nothing.
        QTRY_VERIFY(!chartTexts(chart.chart).isEmpty());
        for (const QString& text : chartTexts(chart.chart))
            QVERIFY2(!text.contains(QStringLiteral("inf")) && !text.contains(QStringLiteral("nan")),
                     qPrintable(text));
    }

    // The dates read day/month/year and the figures take a point whatever the user's locale.
    void axisLabelsIgnoreTheLocale() {
        // German writes 12,5 for 12.5 and has its own date form, so a label that follows the
        // default locale shows up. It is set before the window is built.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setZones(project, {sampleZone("A", "05/03/2016", 45, 30.0),
                           sampleZone("B", "01/02/2016", 50, 12.5)});
        GraphWindow graph(project, prompts, nullptr);
        graph.show();
        QTRY_VERIFY(chartTexts(graph.screenChart().chart).contains(QStringLiteral("01/02/2016")));
        const QStringList texts = chartTexts(graph.screenChart().chart);
        // A failed check returns from the test at once, so the default goes back before the texts
        // are examined.
        QLocale::setDefault(QLocale::c());
        QVERIFY2(texts.contains(QStringLiteral("05/03/2016")), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QStringLiteral("0.0")), qPrintable(texts.join('|')));
        // The pattern catches a comma between two digits, as in "12,5", and a label that is
        // exactly "-0.0", a zero with a stray sign.
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d,\\d|^-0\\.0$"))),
                     qPrintable(text));
    }
};

QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
