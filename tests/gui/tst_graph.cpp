#include "outputs/Printing.h"
#include "outputs/fmGraph.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"

#include <QAreaSeries>
#include <QChart>
#include <QClipboard>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGuiApplication>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>

using namespace nivlaro;
using namespace nivlaro::test;

class TestGraph : public QObject, OutputsFixture {
    Q_OBJECT

    static QString DateOf(qreal msecs) {
        return QDateTime::fromMSecsSinceEpoch(qint64(msecs))
            .date()
            .toString(QStringLiteral("dd/MM/yyyy"));
    }

    // Dated zones 1 to n, entered in reverse date order.
    static std::vector<ZoneRec> DatedZones(int n) {
        std::vector<ZoneRec> zones;
        for (int i = n; i >= 1; --i) {
            const std::string date = (i < 10 ? "0" : "") + std::to_string(i) + "/01/2018";
            zones.push_back(SampleZone("D" + std::to_string(i), date, 50, 20 + i));
        }
        return zones;
    }

private Q_SLOTS:
    void init() { ResetFixture(); }

    void pointsSortedUndatedSkippedRunningSums() {
        SetZones(project,
                 {SampleZone("A", "05/03/2016", 45, 30.0), SampleZone("B", "", 50, 31),
                  SampleZone("C", "01/02/2016", 55, 3.0), SampleZone("D", "01/02/2016", 50, 33.0)});
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        const TfrmGraph::Chart chart = graph.ScreenChart();
        QCOMPARE(chart.Chart->title(), QStringLiteral("Riverside"));
        QCOMPARE(graph.windowTitle(), QStringLiteral("Night Flow Analysis Graph"));
        const QList<QPointF> excess = chart.Upper[0]->points();
        QCOMPARE(excess.size(), 3);
        QCOMPARE(DateOf(excess[0].x()), QStringLiteral("01/02/2016"));
        QCOMPARE(DateOf(excess[1].x()), QStringLiteral("01/02/2016"));
        QCOMPARE(DateOf(excess[2].x()), QStringLiteral("05/03/2016"));
        // Equal dates keep zone order: C (negative excess, yellow below red), then D.
        const ZoneRec& c = project.Zones[2];
        QVERIFY(c.ExcessNF < 0);
        QCOMPARE(excess[0].y(), c.ExcessNF + c.CalcBackLoss + c.NormNightUse);
        QCOMPARE(chart.Upper[1]->points()[0].y(), c.CalcBackLoss + c.NormNightUse);
        QVERIFY(excess[0].y() < chart.Upper[1]->points()[0].y());
        QCOMPARE(chart.Upper[2]->points()[0].y(), c.NormNightUse);
        QCOMPARE(chart.Bursts->points()[0].y(), c.ESPB);
        QCOMPARE(excess[2].y(), project.Zones[0].MeasuredMinNF);
        QCOMPARE(chart.FlowAxis->min(), 0.0);
        QVERIFY(chart.FlowAxis->max() >= 33.0);
        QCOMPARE(chart.DateAxis->format(), QStringLiteral("dd/MM/yyyy"));
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(graph.focusWidget(), graph.CloseBtn);

        const QStringList copied = graph.CopyText().split(QLatin1Char('\n'));
        QCOMPARE(copied[0],
                 QStringLiteral("Date of Measurement\tExcess Night Flow\tBackground "
                                "Losses\tNormal Night Use\tEstimated Service Pipe Bursts"));
        QVERIFY(copied[1].startsWith(QStringLiteral("01/02/2016\t")));
        QCOMPARE(copied[1].split(QLatin1Char('\t'))[4].toDouble(), c.ESPB);
        QVERIFY(copied[3].startsWith(QStringLiteral("05/03/2016\t")));
        graph.CopyDataBtn->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), graph.CopyText());
    }

    void noDatesGiveEmptyChartWithTitle() {
        project.Constants.ZoneName.clear();
        TfrmGraph graph(project, prompts, nullptr); // the new project's one zone has no date
        graph.show();
        QCOMPARE(graph.ScreenChart().Upper[0]->count(), 0);
        QCOMPARE(graph.ScreenChart().Chart->title(), QString());
        QCOMPARE(graph.PageCount(), 1);
    }

    void invalidDateStopsAtThatZone() {
        SetZones(project,
                 {SampleZone("A", "05/03/2016", 45, 30.0), SampleZone("B", "31/02/2016", 50, 31),
                  SampleZone("C", "01/02/2016", 50, 32)});
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        QTRY_COMPARE(prompts.errors,
                     QStringList{QStringLiteral("'31/02/2016' is not a valid date")});
        QVERIFY(graph.isVisible());
        QCOMPARE(graph.ScreenChart().Chart->title(), QStringLiteral("Riverside"));
        QCOMPARE(graph.ScreenChart().Upper[0]->count(), 1);
        QCOMPARE(graph.ScreenChart().Bursts->count(), 1);
    }

    void pagingOverTwentyFiveDates() {
        SetZones(project, DatedZones(25));
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        QCOMPARE(graph.PageCount(), 3);
        QVERIFY(graph.PrevBtn->isEnabled() && graph.NextBtn->isEnabled());
        QCOMPARE(DateOf(graph.ScreenChart().Upper[0]->points()[0].x()),
                 QStringLiteral("01/01/2018"));

        graph.PrevBtn->click(); // on page 1: stays, Prev goes off
        QCOMPARE(graph.Page(), 1);
        QVERIFY(!graph.PrevBtn->isEnabled());
        graph.NextBtn->click();
        graph.NextBtn->click();
        QCOMPARE(graph.Page(), 3);
        QVERIFY(!graph.NextBtn->isEnabled());
        QVERIFY(graph.PrevBtn->isEnabled());
        const QList<QPointF> last = graph.ScreenChart().Bursts->points();
        QCOMPARE(last.size(), 5);
        QCOMPARE(DateOf(last[0].x()), QStringLiteral("21/01/2018"));

        // The page and the buttons survive a close and a new showing.
        graph.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&graph));
        QTest::keyClick(graph.NextBtn, Qt::Key_Escape); // Esc presses Close
        QVERIFY(!graph.isVisible());
        graph.show();
        QCOMPARE(graph.Page(), 3);
        QVERIFY(!graph.NextBtn->isEnabled());

        graph.PrevBtnClick();
        QCOMPARE(graph.Page(), 2);
        QVERIFY(graph.NextBtn->isEnabled());
        QVERIFY(graph.PrevBtn->isEnabled());
        graph.PrevBtnClick();
        QCOMPARE(graph.Page(), 1);
        QVERIFY(!graph.PrevBtn->isEnabled());
        QCOMPARE(graph.ScreenChart().Upper[1]->count(), 10);
    }

    void snapshotUntilShownAgain() {
        SetZones(project, DatedZones(3));
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        project.Constants.ZoneName = "Changed";
        project.Zones[0].MeasureDate.clear();
        graph.show(); // already visible: only brought to the front
        graph.raise();
        QCOMPARE(graph.ScreenChart().Chart->title(), QStringLiteral("Riverside"));
        QCOMPARE(graph.Data().Points.size(), std::size_t(3));
        graph.hide();
        graph.show();
        QCOMPARE(graph.ScreenChart().Chart->title(), QStringLiteral("Changed"));
        QCOMPARE(graph.Data().Points.size(), std::size_t(2));
    }

    void printsTheLandscapePage() {
        SetZones(project, DatedZones(12));
        prompts.havePrinter = true;
        prompts.printerOutput = dir.filePath(QStringLiteral("graph.pdf"));
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        graph.NextBtnClick();
        graph.PrintBtn->click();
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(prompts.asked.isEmpty());
        const QString text = PdfText(prompts.printerOutput);
        QVERIFY2(InOrder(text, {QStringLiteral("Riverside"), QStringLiteral("Date of Measurement"),
                                QStringLiteral("Excess Night Flow"),
                                QStringLiteral("Estimated Service Pipe Bursts")}),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("12/01/2018"))); // page 2 is printed
        QVERIFY(!text.contains(QStringLiteral("05/01/2018")));
        const QStringList size =
            PdfInfo(prompts.printerOutput, QStringLiteral("Page size")).split(QLatin1Char(' '));
        QVERIFY(size[0].toDouble() > size[2].toDouble());
        QCOMPARE(PdfInfo(prompts.printerOutput, QStringLiteral("Title")),
                 QStringLiteral("Riverside"));

        // The printer's own orientation comes back after the job.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("direct.pdf")));
        printer.setPageOrientation(QPageLayout::Portrait);
        PrintJob job;
        job.Orientation = QPageLayout::Landscape;
        QPageLayout::Orientation during = QPageLayout::Portrait;
        job.WritePages = [&](QPrinter& p, QPainter&) { during = p.pageLayout().orientation(); };
        WriteJob(printer, job);
        QCOMPARE(during, QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);

        // Without a printer: a PDF name is asked; a bad one is reported, the window stays.
        prompts.havePrinter = false;
        prompts.pdfNames = {dir.filePath(QStringLiteral("no/such/dir/graph.pdf"))};
        graph.PrintBtnClick();
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("pdf")});
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY(prompts.errors[0].startsWith(QStringLiteral("Unable to write to ")));
        QVERIFY(graph.isVisible());
    }

    void hugeFlowKeepsTheAxesFinite() {
        ZoneRec zone = SampleZone("H", "01/02/2016", 50, 1.0e308);
        SetZones(project, {zone, SampleZone("N", "02/02/2016", 50, 30)});
        QTest::failOnWarning(QRegularExpression(QStringLiteral("invalid range")));
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        QVERIFY(prompts.errors.isEmpty());
        const TfrmGraph::Chart chart = graph.ScreenChart();
        for (const QValueAxis* axis : {chart.FlowAxis, chart.BurstAxis}) {
            QVERIFY(std::isfinite(axis->min()) && std::isfinite(axis->max()));
            QVERIFY(axis->min() < axis->max());
        }
        QVERIFY(chart.FlowAxis->max() >= 1.0e308);
        const double bursts = project.Zones[0].ESPB;
        QVERIFY(chart.BurstAxis->min() <= bursts && bursts <= chart.BurstAxis->max());
        QTRY_VERIFY(!ChartTexts(chart.Chart).isEmpty());
        for (const QString& text : ChartTexts(chart.Chart))
            QVERIFY2(!text.contains(QStringLiteral("inf")) && !text.contains(QStringLiteral("nan")),
                     qPrintable(text));
    }

    // The dates read day/month/year and the figures take a point whatever the user's locale.
    void axisLabelsIgnoreTheLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SetZones(project, {SampleZone("A", "05/03/2016", 45, 30.0),
                           SampleZone("B", "01/02/2016", 50, 12.5)});
        TfrmGraph graph(project, prompts, nullptr);
        graph.show();
        QTRY_VERIFY(ChartTexts(graph.ScreenChart().Chart).contains(QStringLiteral("01/02/2016")));
        const QStringList texts = ChartTexts(graph.ScreenChart().Chart);
        QLocale::setDefault(QLocale::c());
        QVERIFY2(texts.contains(QStringLiteral("05/03/2016")), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QStringLiteral("0.0")), qPrintable(texts.join('|')));
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d,\\d|^-0\\.0$"))),
                     qPrintable(text));
    }
};

QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
