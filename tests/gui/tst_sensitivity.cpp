/*
 * Drives the sensitivity window through its widgets and checks table, run, clipboard and printed
 * page against values worked out apart from it. The window works on the same project, prompts and
 * random generator as the tests, so a test sets their state, acts on the window and then looks at
 * both. Run results are checked by giving the engine the window's own table and a second generator
 * with the same state, and printed pages by reading the PDF back as text and word boxes. Order
 * matters: showing the window refills the grid values, so edits to them have to come after show().
 */
#include "analysis/SensitivityPrintLayout.h"
#include "analysis/Uncertainty.h"
#include "gui/common/DialogHelpers.h"
#include "gui/outputs/SensitivityWindow.h"
#include "support/OutputsTestKit.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace nivlaro;
using namespace nivlaro::test;

// QObject has to stay the first base, because moc demands that with multiple inheritance. The
// fixture base is private, as nothing outside the tests uses it.
class TestStats : public QObject, OutputsFixture {
    Q_OBJECT

    static QString cell(const SensitivityWindow& stats, int row, int column) {
        // Rows are counted as in gridTable(): 0 is the header and parameters start at 1. The table
        // widget keeps its header apart from its items, hence the row - 1, so row 10 here is item
        // row 9.
        return row == 0 ? child<QTableWidget>(stats, QStringLiteral("parameterTable"))
                              ->horizontalHeaderItem(column)
                              ->text()
                        : child<QTableWidget>(stats, QStringLiteral("parameterTable"))
                              ->item(row - 1, column)
                              ->text();
    }
    // Takes the same row numbers as cell(), but only from 1 up: the header isn't an item, and row
    // 0 would ask the widget for item row -1.
    static void setCell(SensitivityWindow& stats, int row, int column, const QString& text) {
        child<QTableWidget>(stats, QStringLiteral("parameterTable"))
            ->item(row - 1, column)
            ->setText(text);
    }

    // Shared with the window under test, which advances it during a run. Tests set state directly
    // to make a run repeatable.
    RandomGenerator random{0};
    // What the mean and deviation labels hold before the first run. A refused or failed run leaves
    // them truly empty instead, so the two cases can be told apart.
    const QString blanks = QString(15, QLatin1Char(' '));

private Q_SLOTS:
    // Qt Test calls this before each test slot, so edits to the project, the prompts' record or
    // the random state don't leak into the next one. The current zone is an index from 0: 1 picks
    // RZ-7, whose population of 1234 and empty list of metered users show up in the expected rows.
    void init() {
        resetFixture();
        ZoneRecord zone = sampleZone("RZ-7", "14/06/2016", 45, 30.0);
        zone.population = 1234;
        zone.meteredUsers.clear();
        setZones(project, {sampleZone("RZ-1", "01/01/2016", 50, 20), zone});
        project.currentZone = 1;
        random.state = 0;
    }

    // Size and blank labels are checked before show(), so they must come from the constructor;
    // title and grid values are checked after it.
    void fillsTableAndCaption() {
        SensitivityWindow stats(project, prompts, random, nullptr);
        QCOMPARE(stats.size(), QSize(842, 425));
        QCOMPARE(child<QLabel>(stats, QStringLiteral("meanLabel"))->text(), blanks);
        QCOMPARE(child<QLabel>(stats, QStringLiteral("stdDevLabel"))->text(), blanks);
        stats.show();
        QCOMPARE(stats.windowTitle(), QStringLiteral("Sensitivity Analysis - Zone: RZ-7"));
        struct Row {
            int row;
            const char* label;
            const char *min, *best, *max;
        };
        // Min and Max lie 20 % either side of the best estimate, rounded to the row's own number
        // of decimals: 1234 gives 987.2 and 1480.8, shown as 987 and 1481, and 1.60 gives 1.28 and
        // 1.92. Without metered users the last row is zero throughout.
        const Row rows[] = {{0, "Variables", "Min", "Best Est.", "Max"},
                            {1, "Mains Loss Coeff.", "32.0", "40.0", "48.0"},
                            {5, "Burst PCF", "0.40", "0.50", "0.60"},
                            {6, "Population", "987", "1234", "1481"},
                            {9, "Unit ESPB", "1.28", "1.60", "1.92"},
                            {10, "AZNP", "36.0", "45.0", "54.0"},
                            {16, "Metered Use", "0.00", "0.00", "0.00"}};
        for (const Row& r : rows) {
            QCOMPARE(cell(stats, r.row, 0), QString::fromUtf8(r.label));
            QCOMPARE(cell(stats, r.row, 1), QString::fromUtf8(r.min));
            QCOMPARE(cell(stats, r.row, 2), QString::fromUtf8(r.best));
            QCOMPARE(cell(stats, r.row, 3), QString::fromUtf8(r.max));
        }
        QVERIFY(child<QTableWidget>(stats, QStringLiteral("parameterTable"))->tabKeyNavigation());
        QVERIFY(child<QTableWidget>(stats, QStringLiteral("parameterTable"))->editTriggers() !=
                QAbstractItemView::NoEditTriggers);

        // Edits last until the next showing, which refills the values but not the labels.
        setCell(stats, 1, 0, QStringLiteral("Mains coefficient"));
        setCell(stats, 1, 2, QStringLiteral("41"));
        // show() does nothing on a visible window, so it has to be hidden first for the refill to
        // happen.
        stats.hide();
        stats.show();
        QCOMPARE(cell(stats, 1, 0), QStringLiteral("Mains coefficient"));
        QCOMPARE(cell(stats, 1, 2), QStringLiteral("40.0"));
    }

    // The engine run here and the window's run start from equal tables and equal random states, so
    // their results must agree point by point.
    void startMatchesEngineFromTheSameState() {
        SensitivityWindow stats(project, prompts, random, nullptr);
        stats.show();
        // Edited after show(), which would otherwise overwrite it. The text reaches the table as
        // typed, "40" and not "40.0".
        setCell(stats, 10, 1, QStringLiteral("40")); // an edited AZNP Min is used
        QList<int> progress;
        // valueChanged fires only when the value really changes, so the list records each step of
        // the bar once. The connection has to stand before the click to catch the first step.
        connect(child<QProgressBar>(stats, QStringLiteral("progressBar")),
                &QProgressBar::valueChanged, this, [&progress](int v) { progress << v; });

        // Has to be set before the click, as the run starts from whatever state it finds.
        random.state = 4242;
        const ParamTable table = stats.gridTable();
        QCOMPARE(table[10][1], std::string("40"));
        // A generator of its own keeps this reference run from advancing the shared one, which
        // must still be at 4242 when the button is clicked.
        RandomGenerator expectedRandom(4242);
        const SensitivityResult expected =
            SensitivityEngine(table, expectedRandom).runTrials(project.zones[1].equivalentBursts);

        child<QPushButton>(stats, QStringLiteral("startButton"))->click();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(progress, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        // Equal end states show that the run drew from the shared generator, not from a copy, and
        // went equally far along its stream.
        QCOMPARE(random.state, expectedRandom.state);
        // The mean is optional, and a failed check leaves the test here, before the value is
        // dereferenced below.
        QVERIFY(expected.mean.has_value());
        QCOMPARE(child<QLabel>(stats, QStringLiteral("meanLabel"))->text(),
                 toQString(*expected.mean));
        QCOMPARE(child<QLabel>(stats, QStringLiteral("stdDevLabel"))->text(),
                 toQString(*expected.stdDev));
        const QList<QPointF> points = stats.curveSeries()->points();
        // Guards the loop: on a wrong size QCOMPARE returns from the test before a point is
        // indexed. The doubles in the loop are compared with Qt's small relative tolerance.
        QCOMPARE(points.size(), 100);
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(points[i].x(), expected.curve[i].x);
            QCOMPARE(points[i].y(), expected.curve[i].y);
        }

        // The run's results stay when the window is shown again, for another zone too.
        stats.hide();
        // Changed while the window is hidden, so that the next show() picks up the new zone for
        // title and grid. Curve and labels still belong to the RZ-7 run.
        project.currentZone = 0;
        stats.show();
        QCOMPARE(stats.windowTitle(), QStringLiteral("Sensitivity Analysis - Zone: RZ-1"));
        QCOMPARE(stats.curveSeries()->count(), 100);
        QCOMPARE(child<QLabel>(stats, QStringLiteral("meanLabel"))->text(),
                 toQString(*expected.mean));

        // A second run continues the random stream and gives another curve.
        stats.startAnalysis();
        QVERIFY(stats.curveSeries()->points() != points);

        // The copied text is the header at 0, the parameters from 1 to 16, the mean at 18, the
        // curve's heading at 21 and its points from 22. With 100 points that makes 122 lines, and
        // the one piece more is what a closing line break leaves after split().
        const QStringList copied = stats.copyText().split(QLatin1Char('\n'));
        QCOMPARE(copied[0], QStringLiteral("Variables\tMin\tBest Est.\tMax"));
        QCOMPARE(copied[1], QStringLiteral("Mains Loss Coeff.\t32.0\t40.0\t48.0"));
        QCOMPARE(copied[18], QStringLiteral("Mean :\t") +
                                 child<QLabel>(stats, QStringLiteral("meanLabel"))->text());
        QCOMPARE(copied[21], QStringLiteral("Number of Bursts\tProbability of Exceedance (%)"));
        const QStringList firstPoint = copied[22].split(QLatin1Char('\t'));
        QCOMPARE(firstPoint[0].toDouble(), stats.curve().front().x);
        QCOMPARE(firstPoint[1].toDouble(), stats.curve().front().y);
        QCOMPARE(copied.size(), 22 + 100 + 1);
        child<QPushButton>(stats, QStringLiteral("copyDataButton"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), stats.copyText());
    }

    // Two ways to end without results: a cell that can't be read stops the run before it starts,
    // while trials that all fail are run to the end. Outputs are empty in both cases, and the
    // progress bar tells them apart.
    void badCellAndFailedTrialsLeaveEmptyOutputs() {
        SensitivityWindow stats(project, prompts, random, nullptr);
        stats.show();
        // A good run first, so that there are a curve and figures for the bad cell to clear.
        stats.startAnalysis();
        QCOMPARE(stats.curveSeries()->count(), 100);

        setCell(stats, 13, 3, QStringLiteral("1,800"));
        stats.startAnalysis();
        // The whole list is compared, so the bad cell must raise exactly one message, quoting the
        // text as typed.
        QCOMPARE(prompts.errors,
                 QStringList{QStringLiteral("'1,800' is not a valid floating point value")});
        QCOMPARE(stats.curveSeries()->count(), 0);
        QVERIFY(stats.curve().empty());
        QCOMPARE(child<QLabel>(stats, QStringLiteral("meanLabel"))->text(), QString());
        QCOMPARE(child<QLabel>(stats, QStringLiteral("stdDevLabel"))->text(), QString());
        // The bar is back at 0 from the 100 of the good run, since no trial was started.
        QCOMPARE(child<QProgressBar>(stats, QStringLiteral("progressBar"))->value(), 0);
        QVERIFY(stats.isVisible());

        // Unit ESPB of 0 everywhere: every trial divides by zero; nothing is reported.
        prompts.errors.clear();
        stats.hide();
        stats.show(); // refills the bad cell
        for (int c = 1; c <= 3; ++c)
            setCell(stats, 9, c, QStringLiteral("0"));
        stats.startAnalysis();
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(stats.curveSeries()->count(), 0);
        QCOMPARE(child<QLabel>(stats, QStringLiteral("meanLabel"))->text(), QString());
        // The trials did run, so the bar is full although there is nothing to show.
        QCOMPARE(child<QProgressBar>(stats, QStringLiteral("progressBar"))->value(), 100);
    }

    // Prints once before a run and once after it. Both go to the same PDF, so the first page's
    // text has to be read before the second print replaces it.
    void printsThePageAtTheLayoutPositions() {
        prompts.acceptPrint = true;
        prompts.printerOutput = dir.filePath(QStringLiteral("stats.pdf"));
        SensitivityWindow stats(project, prompts, random, nullptr);
        stats.show();
        // The page must carry the label as edited in the grid; the expected words below look for
        // this text.
        setCell(stats, 3, 0, QStringLiteral("Property coefficient"));
        child<QPushButton>(stats, QStringLiteral("printButton"))
            ->click(); // before any run: fifteen blanks after the colons
        // QTRY_COMPARE keeps the event loop turning until the count is reached, so printing may
        // finish after click() has returned.
        QTRY_COMPARE(prompts.printsAnswered, 1);
        QVERIFY(prompts.errors.isEmpty());
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("print")});
        const QString before = pdfText(prompts.printerOutput);
        QVERIFY2(
            inOrder(before,
                    {QStringLiteral("BURST SENSITIVITY ANALYSIS FOR ZONE : Riverside"),
                     QStringLiteral("Measurement Date : 14/06/2016"), QStringLiteral("MEAN :"),
                     QStringLiteral("STD DEV :"), QStringLiteral("FREQUENCY DISTRIBUTION CHART"),
                     QStringLiteral("SENSITIVITY PARAMETERS"), QStringLiteral("Variables"),
                     QStringLiteral("Mains Loss Coeff."), QStringLiteral("Property coefficient"),
                     QStringLiteral("Population"), QStringLiteral("1481"),
                     QStringLiteral("Metered Use")}),
            qPrintable(before));
        QCOMPARE(pdfInfo(prompts.printerOutput, QStringLiteral("Pages")), QStringLiteral("1"));
        // The empty chart's burst axis starts at a plain zero.
        QVERIFY2(!before.contains(QStringLiteral("-0.0")), qPrintable(before));
        // The number must follow white space or the start of the text; a plain search for 0.0
        // would also be satisfied by 10.0.
        QVERIFY(before.contains(QRegularExpression(QStringLiteral("(^|\\s)0\\.0\\s"))));

        stats.startAnalysis();
        stats.print();
        QTRY_COMPARE(prompts.printsAnswered, 2);
        const QString after = pdfText(prompts.printerOutput);
        QVERIFY(after.contains(QStringLiteral("MEAN : ") +
                               child<QLabel>(stats, QStringLiteral("meanLabel"))->text()));
        QVERIFY(after.contains(QStringLiteral("STD DEV : ") +
                               child<QLabel>(stats, QStringLiteral("stdDevLabel"))->text()));

        // Word positions, in points from the page's top, against the layout function.
        QPrinter reference(QPrinter::HighResolution);
        // Gives the page size and resolution from which the expected positions are computed. They
        // match the printed page only while the window prints with the same settings as this
        // printer.
        reference.setOutputFormat(QPrinter::PdfFormat);
        const qreal dpi = reference.resolution();
        const SensitivityPrintLayout at =
            sensitivityPrintLayout(reference.width(), reference.height(), reference.logicalDpiY());
        const QRectF paint = reference.pageLayout().paintRect(QPageLayout::Point);
        const QString boxes =
            run(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), prompts.printerOutput, QStringLiteral("-")});
        // Finds the nth occurrence of a word, counted from 0, and turns its corner from points on
        // the page into device units inside the paint area. At 1200 dpi with a left margin of 10
        // points, xMin 82 becomes (82 - 10) * 1200 / 72 = 1200. With fewer occurrences the last
        // one found counts; with none the captures read as 0, which puts the point outside the
        // paint area by the margins.
        const auto wordAt = [&](const QString& word, int nth = 0) {
            const QRegularExpression re(
                QString::fromLatin1(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>%1</word>)re")
                    .arg(QRegularExpression::escape(word)));
            auto it = re.globalMatch(boxes);
            QRegularExpressionMatch m;
            for (int i = 0; i <= nth && it.hasNext(); ++i)
                m = it.next();
            return QPointF((m.captured(1).toDouble() - paint.left()) * dpi / 72,
                           (m.captured(2).toDouble() - paint.top()) * dpi / 72);
        };
        const qreal slack = at.lineUnit / 4.0; // glyph boxes sit a little inside the line
        const auto near = [&](QPointF got, int x, int y) {
            return std::abs(got.x() - x) < slack && std::abs(got.y() - y) < slack;
        };
        QVERIFY(near(wordAt(QStringLiteral("BURST")), at.margin, at.textLineY[0]));
        QVERIFY(near(wordAt(QStringLiteral("MEAN")), at.margin, at.textLineY[2]));
        // Occurrence 1 is the parameters' heading; occurrence 0 stands in the page's title.
        QVERIFY(near(wordAt(QStringLiteral("SENSITIVITY"), 1), at.margin, at.parametersHeadingY));
        QVERIFY(near(wordAt(QStringLiteral("Variables")), at.columnX[0], at.rowY[0]));
        QVERIFY(near(wordAt(QStringLiteral("Best")), at.columnX[2], at.rowY[0]));
        // The layout numbers its rows as the grid does, with the header at 0, so this is the Max
        // column of Population in row 6.
        QVERIFY(near(wordAt(QStringLiteral("1481")), at.columnX[3], at.rowY[6]));
        QVERIFY(near(wordAt(QStringLiteral("Metered")), at.columnX[0], at.rowY[16]));
    }

    // The burst count's percentiles of the run, and the stated ranges of the worked example,
    // as a screen reader reads them and as the page prints them.
    void percentilesAndRangesOfTheWorkedExample() {
        ZoneRecord zone;
        zone.reference = "NF-12";
        zone.measureDate = "14/06/2016";
        zone.mainsLength = 12.5;
        zone.connections = 800;
        zone.properties = 850;
        zone.population = 3000;
        zone.averageZoneNightPressure = 45;
        zone.measuredMinimumNightFlow = 25;
        zone.unmeteredUsers = {{"School", 2, 150}, {"Hospital", 1, 500}};
        zone.meteredUsers = {{"Dairy", 1.2}, {"Laundry", 0.8}};
        setZones(project, {zone});
        // Twenty-four pressures with their peak of 45 equal to the zone's night pressure. The
        // daily leakage label checked below describes itself as resting on this typical profile.
        project.extension.typicalProfile =
            PressureProfile{ProfileKind::Pressures,
                            {44, 44.6, 45, 45, 45, 45,   41.5, 38,   36.5, 37.5, 39,   39.5,
                             39, 39.5, 40, 40, 39, 37.5, 36,   36.5, 38.5, 40.5, 42.5, 43.5}};
        // Reads the label's accessible name, the text a screen reader speaks, so a label that
        // looks right but is named otherwise fails. Qt owns the interface object, so it isn't
        // deleted here.
        const auto readOut = [](QLabel* label) {
            return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        };
        SensitivityWindow stats(project, prompts, random, nullptr);
        stats.show();
        // The stated ranges stand as soon as the window is shown and need no trials, unlike the
        // percentiles, which are still empty at this point.
        QCOMPARE(readOut(child<QLabel>(stats, QStringLiteral("StatedExcessLabel"))),
                 QStringLiteral("17.20 \u00b1 2.46"));
        QCOMPARE(readOut(child<QLabel>(stats, QStringLiteral("StatedBurstsLabel"))),
                 QStringLiteral("11.33 \u00b1 1.62"));
        QCOMPARE(readOut(child<QLabel>(stats, QStringLiteral("StatedLeakageLabel"))),
                 QStringLiteral("457.4 \u00b1 42.5"));
        QCOMPARE(
            child<QLabel>(stats, QStringLiteral("StatedLeakageLabel"))->accessibleDescription(),
            QStringLiteral("Daily leakage (m\u00b3/day), typical pressure profile"));
        QCOMPARE(child<QLabel>(stats, QStringLiteral("P50Label"))->text(), QString()); // no run yet

        random.state = 99;
        RandomGenerator expectedRandom(99);
        const SensitivityResult expected = SensitivityEngine(stats.gridTable(), expectedRandom)
                                               .runTrials(project.zones[0].equivalentBursts);
        const auto found = burstCountPercentiles(expected.burstCounts);
        QVERIFY(found);
        // The fallback is never used, as the check above has already left the test when there are
        // no percentiles.
        const TrialPercentiles percentiles = found.value_or(TrialPercentiles{});
        stats.startAnalysis();
        QVERIFY(prompts.errors.isEmpty());
        // Percentiles are shown with one decimal and the probability with three. The order of the
        // entries matters: the printed page is checked below by index, 0 to 2 for P5, P50 and P95
        // and 3 for the probability.
        const struct {
            const char* name;
            QString value;
        } shown[] = {
            {"P5Label", toQString(realToText(1, percentiles.p5))},
            {"P50Label", toQString(realToText(1, percentiles.p50))},
            {"P95Label", toQString(realToText(1, percentiles.p95))},
            {"PAtLeastOneLabel", toQString(realToText(3, percentiles.probabilityAtLeastOne))}};
        for (const auto& figure : shown)
            QCOMPARE(readOut(child<QLabel>(stats, QString::fromLatin1(figure.name))), figure.value);
        QCOMPARE(child<QLabel>(stats, QStringLiteral("PAtLeastOneLabel"))->accessibleDescription(),
                 QStringLiteral("P(bursts >= 1)"));
        // The median of a run around 11.33 bursts lies near it.
        QVERIFY(std::abs(percentiles.p50 - 11.33) < 1.5);
        // Strictly rising values also rule out a run whose trials all gave the same count.
        QVERIFY(percentiles.p5 < percentiles.p50 && percentiles.p50 < percentiles.p95);

        prompts.acceptPrint = true;
        prompts.printerOutput = dir.filePath(QStringLiteral("ranges.pdf"));
        stats.print();
        QTRY_COMPARE(prompts.printsAnswered, 1);
        const QString page = pdfText(prompts.printerOutput);
        QVERIFY2(page.contains(QStringLiteral("BURSTS P5 / P50 / P95 : ") + shown[0].value +
                               QStringLiteral(" / ") + shown[1].value + QStringLiteral(" / ") +
                               shown[2].value),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("P(BURSTS >= 1) : ") + shown[3].value));
        QVERIFY(page.contains(QStringLiteral("11.33 \u00b1 1.62 BURSTS, 457.4 \u00b1 42.5")));
    }
};

QTEST_MAIN(TestStats)
#include "tst_sensitivity.moc"
