/*
 * Follows leakage indicators from a zone's night flows to the texts shown for them.
 * LeakageCalculator picks a row's pressure day (its logger pressures, the project's typical
 * profile or an assumed flat day), whose night-day factors turn night flow into daily leakage;
 * dividing that by connections, mains length and unavoidable losses gives the other figures.
 * Optional results stay empty where a factor or divisor is missing, and the text functions turn
 * them into empty cells. Zones built by hand or read from a file need calculateAll before their
 * indicators are asked for.
 */
#include "analysis/LeakageIndicators.h"
#include "analysis/PressureManagement.h"

#include "files/ExtensionFile.h"
#include "files/ProjectFile.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

Project workedProject(const std::string& reference = "NF-01",
                      const std::string& date = "14/03/2024") {
    ZoneRecord zone = workedExampleZone();
    zone.reference = reference;
    zone.measureDate = date;
    return singleZoneProject(std::move(zone));
}

// Default factors count 24 hours for both parts of the leakage, so background 1 and excess 2 give
// 24 x 3 = 72 a day whatever the average pressure.
RowPressureDay flatDay(double averagePressure) {
    RowPressureDay day;
    day.factors = NightDayFactors{};
    day.averagePressure = averagePressure;
    return day;
}

} // namespace

// The figures hang together: unavoidable losses are (225 + 640) x 40.5458 / 1000 = 35.07, the
// index is 457.4 / 35.07 = 13.0, and 457.4 over 800 connections is 572 litres each.
TEST(LeakageIndicators, WorkedExampleWithTypicalProfile) {
    const Project project = workedProject();
    const ProjectExtension extension = profileExtension(WorkedExampleDay);
    const RowIndicators row = LeakageCalculator(project, &extension).rowIndicators(0);
    EXPECT_EQ(realToText(2, *row.unavoidableLosses), "35.07");
    EXPECT_EQ(realToText(1, *row.infrastructureIndex), "13.0");
    EXPECT_EQ(row.indicativeLimits, FewConnections);
    EXPECT_EQ(row.indicativeNote, "800 connections");

    EXPECT_EQ(indicatorCells(row), (std::array<std::string, 3>{"457.4", "572", "13.0"}));
    EXPECT_EQ(indicatorsLine("NF-01", "14/03/2024", row),
              "NF-01\t14/03/2024\t20.568\t22.766\t457.4\t572\t36.59\t35.07\t13.0\t800 "
              "connections\ttypical pressure profile");
    EXPECT_EQ(indicatorsTooltip(row),
              "Pressures: typical pressure profile\nILI indicative: 800 connections");
}

// The project's one choice of daily exponents; every output says which served where a step
// test could have.
TEST(LeakageIndicators, DailyExponentsFollowTheProjectsChoice) {
    Project project = workedProject();
    project.zones.push_back(project.zones[0]);
    ProjectExtension extension = profileExtension(WorkedExampleDay);
    // Row data is found by index, so the list needs an entry for the second zone too, even though
    // that one stays without a step test.
    extension.rows.resize(2);
    // The N1 is that of the leakage, not of the whole flow: with 4.6 taken off both flows it is
    // ln(20.4 / 16.0) / ln(45 / 35) = 0.967, where the raw flows would give 0.770.
    extension.rows[0].stepTest = {{45, 25.0}, {35, 20.6}}; // N1 0.967
    // Builds a new calculator on each call, so every change made to the extension below is seen by
    // the next row asked for.
    const auto row = [&](std::size_t i) {
        return LeakageCalculator(project, &extension).rowIndicators(i);
    };

    // The step test is there but not chosen, so the figure stays that of the component exponents
    // and the note has to say that a choice was made.
    EXPECT_EQ(indicatorCells(row(0))[0], "457.4");
    EXPECT_EQ(row(0).dailyExponentsNote,
              "components 1.50 / 0.50, as the project chooses over the step test");
    EXPECT_EQ(row(1).dailyExponentsNote, ""); // nothing to choose between

    extension.dailyExponents = DailyExponents::StepTest;
    const RowIndicators stepped = row(0);
    // An independent route to the same figure: with 45 as both pressures nothing is reduced, and
    // the daily leakage now is the one under N1. The tolerance is needed because 0.967 is a
    // rounded N1.
    const PressureReduction same = pressureReduction(
        {project.zones[0].backgroundLosses, project.zones[0].excessNightFlow, 45, 45, 0.967},
        NightDayFactorModel(1.5, 0.5, &extension), {});
    EXPECT_NEAR(*stepped.dailyLeakage, *same.dailyLeakageNow, 0.05);
    EXPECT_NE(indicatorCells(stepped)[0], "457.4");
    // One exponent serves both parts of the leakage, so their factors must be exactly equal.
    EXPECT_EQ(stepped.pressureDay.factors->background, stepped.pressureDay.factors->bursts);
    EXPECT_EQ(stepped.dailyExponentsNote, "step test N1 = 0.967, both parts");
    EXPECT_EQ(indicatorsTooltip(stepped),
              "Pressures: typical pressure profile\nDaily exponents: step test N1 = 0.967, both "
              "parts\nILI indicative: 800 connections");
    // The note joins the pressure source in the last column after a semicolon; a tab here would
    // break the header's column count.
    EXPECT_TRUE(indicatorsLine("NF-01", "14/03/2024", stepped)
                    .ends_with("\ttypical pressure profile; daily exponents: step test N1 = "
                               "0.967, both parts"));
    // The choice is the project's, but a row that cannot follow it falls back to the component
    // exponents and says why: first for want of a step test, then because a single remaining step
    // gives no N1.
    EXPECT_EQ(indicatorCells(row(1))[0], "457.4");
    EXPECT_EQ(row(1).dailyExponentsNote, "components 1.50 / 0.50; this row has no step test");
    extension.rows[0].stepTest.pop_back();
    EXPECT_EQ(indicatorCells(row(0))[0], "457.4");
    EXPECT_EQ(row(0).dailyExponentsNote, "components 1.50 / 0.50; the step test gives no N1: A "
                                         "step test needs at least two steps.");
}

TEST(LeakageIndicators, HeaderHasOneColumnPerCell) {
    const Project project = workedProject();
    const RowIndicators row = LeakageCalculator(project, nullptr).rowIndicators(0);
    const std::string line = indicatorsLine("NF-01", "14/03/2024", row);
    const auto tabs = [](const std::string& s) { return std::count(s.begin(), s.end(), '\t'); };
    // Ten tabs separate eleven columns. A line keeps its tabs even where a cell is empty, so the
    // columns stay aligned.
    EXPECT_EQ(tabs(indicatorsHeader()), 10);
    EXPECT_EQ(tabs(line), 10);
    EXPECT_TRUE(line.ends_with("\tflat profile (assumed)")) << line;
}

TEST(LeakageIndicators, PrivatePipesAddToTheUnavoidableLosses) {
    const Project project = workedProject();
    ProjectExtension extension = profileExtension(WorkedExampleDay);
    extension.privatePipeLength = 2.0;
    const RowIndicators row = LeakageCalculator(project, &extension).rowIndicators(0);
    // The 50 is 25 for each of the 2 km of private pipe; it adds 50 x 40.5458 / 1000 = 2.03 to the
    // 35.07 without them.
    EXPECT_EQ(realToText(2, *row.unavoidableLosses), "37.10"); // (225 + 640 + 50) x 40.5458 m
}

// The limits themselves still count as inside: 3000 connections, 20 connections per km, and 25 and
// 100 m of pressure raise no flag. Several flags combine as bits, and their notes are joined by
// commas in a fixed order. Without mains the density cannot be worked out, so NoMainsLength stands
// in place of LowConnectionDensity.
TEST(LeakageIndicators, IndicativeAtEachLimit) {
    struct Case {
        double connections, mainsLength, averagePressure;
        unsigned limits;
        const char* note;
    };
    const Case cases[] = {
        {3000, 100, 50, 0, ""},
        {2999, 100, 50, FewConnections, "2999 connections"},
        {3000, 150, 50, 0, ""}, // exactly 20 per km
        {3000, 151, 50, LowConnectionDensity, "19.9 connections/km"},
        {3000, 0, 50, NoMainsLength, "no mains length"},
        {3000, 100, 25, 0, ""},
        {3000, 100, 24.9, LowPressure, "average pressure 24.9 m"},
        {3000, 100, 100, 0, ""},
        {3000, 100, 100.1, HighPressure, "average pressure 100.1 m"},
        {800, 0, 20, FewConnections | NoMainsLength | LowPressure,
         "800 connections, no mains length, average pressure 20.0 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connections << " connections, " << c.mainsLength
                                        << " km, " << c.averagePressure << " m");
        const RowIndicators row = leakageIndicators({1.0, 2.0, c.mainsLength, c.connections, 0.0},
                                                    flatDay(c.averagePressure));
        // Even with no mains length the connections alone give unavoidable losses above zero, so
        // each case has an index to qualify.
        ASSERT_TRUE(row.infrastructureIndex);
        EXPECT_EQ(row.indicativeLimits, c.limits);
        EXPECT_EQ(row.indicativeNote, c.note);
    }
}

TEST(LeakageIndicators, NoneWhereTheDivisorIsZero) {
    const RowIndicators none = leakageIndicators({1.0, 2.0, 0.0, 0.0, 0.0}, flatDay(45));
    EXPECT_EQ(*none.dailyLeakage, 72.0);
    EXPECT_FALSE(none.perConnection);
    EXPECT_FALSE(none.perKm);
    EXPECT_FALSE(none.unavoidableLosses);
    EXPECT_FALSE(none.infrastructureIndex);
    // Zero connections would be below the limit of 3000, but the limits qualify the index and
    // there is none here, so no flag is set.
    EXPECT_EQ(none.indicativeLimits, 0u);
    EXPECT_EQ(indicatorCells(none), (std::array<std::string, 3>{"72.0", "", ""}));

    // Without factors (no night pressure under a profile of pressures) only the UARL remains.
    RowPressureDay noFactors = flatDay(40);
    // Unavoidable losses need only the average pressure and the network's size, so they survive
    // without factors; everything derived from daily leakage goes empty. The 500 connections again
    // raise no note, as there is no index.
    noFactors.factors.reset();
    const RowIndicators row = leakageIndicators({1.0, 2.0, 10.0, 500.0, 0.0}, noFactors);
    EXPECT_FALSE(row.dailyLeakage);
    EXPECT_FALSE(row.perConnection);
    EXPECT_FALSE(row.infrastructureIndex);
    EXPECT_EQ(realToText(2, *row.unavoidableLosses), "23.20"); // (180 + 400) x 40 / 1000
    EXPECT_EQ(indicatorsLine("R", "", row), "R\t\t\t\t\t\t\t23.20\t\t\tflat profile (assumed)");
}

TEST(LeakageIndicators, LoggerPressuresOfTheirOwnRow) {
    Project project = workedProject();
    project.addZone();
    calculateAll(project);
    ProjectExtension extension;
    extension.rows.resize(2);
    extension.rows[1].logger = LoggerProvenance{};
    // These are the worked example's own pressures, so the logger route must reach the same 457.4
    // as the typical profile does.
    extension.rows[1].logger->hourlyPressures.assign(WorkedExampleDay.begin(),
                                                     WorkedExampleDay.end());
    const LeakageCalculator calculator(project, &extension);
    EXPECT_EQ(calculator.rowIndicators(0).pressureDay.source, PressureSource::AssumedFlat);
    const RowIndicators logged = calculator.rowIndicators(1);
    EXPECT_EQ(logged.pressureDay.source, PressureSource::LoggerPressures);
    EXPECT_EQ(realToText(1, *logged.dailyLeakage), "457.4");
    // Rows beyond the extension's list have none of its row data.
    extension.rows.resize(1);
    EXPECT_EQ(LeakageCalculator(project, &extension).rowIndicators(1).pressureDay.source,
              PressureSource::AssumedFlat);
}

namespace {

// The fixture with a typical profile, private pipes and one row of logger pressures, read as
// the program reads a project and its extension file.
Project profileFixture() {
    const std::string name = std::string(NIVLARO_FIXTURES) + "/with_profile.nfa";
    Project project;
    project.zones.clear();
    readProjectFile(project, name);
    // The zones must be read first: the extension file's rows are parsed against each zone's
    // reference and date.
    std::vector<RowIdentity> identities;
    identities.reserve(project.zones.size());
    for (const ZoneRecord& zone : project.zones)
        identities.push_back({zone.reference, zone.measureDate});
    const std::string json = name + ".json";
    std::ifstream in(json, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The extension has to be in place before calculateAll, so that the zones are calculated with
    // it.
    project.extension = parseExtensionFile(bytes.str(), identities, json).extension;
    calculateAll(project);
    return project;
}

} // namespace

TEST(LeakageIndicators, TableCellsAndLinesOfTheProfileFixture) {
    const Project project = profileFixture();
    ASSERT_EQ(project.zones.size(), 3u);
    const LeakageCalculator calculator(project, &project.extension);
    struct Row {
        std::array<std::string, 3> cells;
        const char* line;
    };
    // Private pipes raise the first row's unavoidable losses from 35.07 to 36.09, which lowers its
    // index from 13.0 to 457.4 / 36.09 = 12.7. The second row's note column is empty, hence its
    // two tabs in a row.
    const Row expected[] = {
        // The worked example; private pipes: (225 + 640 + 25) x 40.5458 m.
        {{"457.4", "572", "12.7"},
         "HS-01\t14/03/2024\t20.568\t22.766\t457.4\t572\t36.59\t36.09\t12.7\t800 "
         "connections\ttypical pressure profile"},
        // Its own logger day, inside every limit of the UARL formula.
        {{"2541.8", "726", "14.7"},
         "HS-02\t15/03/2024\t20.015\t22.544\t2541.8\t726\t42.36\t172.63\t14.7\t\tlogger "
         "hourly pressures"},
        // No night pressure under a profile of pressures: only the UARL, (54 + 25) x 40.5458 m.
        {{"", "", ""}, "HS-03\t16/03/2024\t\t\t\t\t\t3.20\t\t\ttypical pressure profile"},
    };
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        SCOPED_TRACE(i);
        const RowIndicators row = calculator.rowIndicators(i);
        EXPECT_EQ(indicatorCells(row), expected[i].cells);
        EXPECT_EQ(indicatorsLine(project.zones[i].reference, project.zones[i].measureDate, row),
                  expected[i].line);
    }
    EXPECT_EQ(indicatorsTooltip(calculator.rowIndicators(1)), "Pressures: logger hourly pressures");

    // The zone table marks only an indicative ILI.
    EXPECT_EQ(zoneTableIndicatorCells(calculator.rowIndicators(0))[2], "12.7*");
    EXPECT_EQ(zoneTableIndicatorCells(calculator.rowIndicators(1))[2], "14.7");
    EXPECT_EQ(zoneTableIndicatorCells(calculator.rowIndicators(2))[2], "");
}

// The two heading rows are joined with no separator, so the pieces carry every space themselves,
// including the one in front. A changed heading must be changed in both forms.
TEST(LeakageIndicators, TwoHeadingRowsJoinToTheHeadings) {
    for (int column = 0; column < IndicatorColumns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        EXPECT_EQ(std::string(IndicatorColumnHeadingRows[0][c]) + IndicatorColumnHeadingRows[1][c],
                  std::string(" ") + IndicatorColumnHeadings[c]);
    }
}

// The zone table's indicator texts of many rows are made in blocks at once: every row as one
// at a time gives it, up to the first row whose indicators raise, in whichever block.
TEST(ZoneTableIndicatorTexts, ManyRowsInOrderUpToTheFirstFailingRow) {
    Project project;
    project.constants.mainsLosses = 0; // the zones calculate; only their indicators overflow
    project.zones.assign(20'000, ZoneRecord{});
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        // The periods 90, 7, 5000 and 50 differ, so neighbouring rows get different texts and a
        // block put back in the wrong place would show. Every fiftieth zone has no mains length.
        project.zones[i].averageZoneNightPressure = 20 + static_cast<double>(i % 90);
        project.zones[i].measuredMinimumNightFlow = 2 + static_cast<double>(i % 7);
        project.zones[i].connections = 100 + static_cast<int>(i % 5000);
        project.zones[i].mainsLength = static_cast<double>(i % 50);
    }
    // The first failing row stays broken in the second pass, which then has two, at 9,000 and
    // 17,000. The result must end at the lower one, even if a later block fails sooner.
    for (const std::size_t failing : {std::size_t{17'000}, std::size_t{9'000}}) {
        // With mains losses of 0 this length adds nothing to the zone's own calculation, but the
        // unavoidable losses multiply it by 18, which is beyond the largest double.
        project.zones[failing].mainsLength = 1.7e308;
        project.zones[failing].averageZoneNightPressure = 100;
        calculateAll(project);
        const LeakageCalculator leakage(project, &project.extension);
        // The error is handed back through this pointer and not thrown, so that the texts of the
        // rows before it are kept.
        std::exception_ptr failure;
        const std::vector<RowIndicatorTexts> texts =
            zoneTableIndicatorTexts(leakage, project.zones.size(), failure);
        ASSERT_EQ(texts.size(), failing);
        ASSERT_TRUE(failure);
        EXPECT_EQ(errorOf([&] { std::rethrow_exception(failure); }), "Floating point overflow");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const RowIndicators one = leakage.rowIndicators(i);
            ASSERT_EQ(texts[i].cells, zoneTableIndicatorCells(one)) << i;
            ASSERT_EQ(texts[i].tooltip, indicatorsTooltip(one)) << i;
        }
    }
}
