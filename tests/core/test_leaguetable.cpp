#include "analysis/LeagueTable.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

constexpr int Year = 2024;
const double Day = encodeDate(2024, 3, 1);

} // namespace

TEST(LeagueTable, RowDateNeverThrows) {
    EXPECT_EQ(rowDate("01/03/2024", Year), Day);
    EXPECT_EQ(rowDate("1/3/24", Year), Day);
    EXPECT_FALSE(rowDate("", Year));
    EXPECT_FALSE(rowDate("   ", Year));
    EXPECT_FALSE(rowDate("spring", Year));
    EXPECT_FALSE(rowDate("31/02/2024", Year));
}

TEST(LeagueTable, LatestRow) {
    using Dates = std::vector<std::optional<double>>;
    const std::optional<double> none;
    EXPECT_EQ(latestRow(Dates{Day, Day + 20, Day + 10}), 1u);
    EXPECT_EQ(latestRow(Dates{Day, Day + 20, Day + 20, Day + 10}), 2u); // the last of a tie
    EXPECT_EQ(latestRow(Dates{none, Day, none}), 1u);                   // undated rows lose
    EXPECT_EQ(latestRow(Dates{none, none}), 1u);                        // unless all are
    EXPECT_FALSE(latestRow(Dates{}));
}

TEST(LeagueTable, RateOfRise) {
    using Dates = std::vector<std::optional<double>>;
    // Excess 10, 11, 13 at 60 and 30 days before and on the latest date: 0.05 per day.
    EXPECT_NEAR(*rateOfRise(Dates{Day - 60, Day - 30, Day}, {10, 11, 13}, Day), 0.05 * 30.4375,
                1e-12);
    EXPECT_NEAR(*rateOfRise(Dates{Day, Day - 30, Day - 60}, {5, 6, 7}, Day), -1 / 30.0 * 30.4375,
                1e-12);
    // A row exactly 365 days back is outside; undated rows do not count.
    EXPECT_FALSE(rateOfRise(Dates{Day - 365, Day - 30, Day}, {1, 2, 3}, Day));
    EXPECT_FALSE(rateOfRise(Dates{std::nullopt, Day - 30, Day}, {1, 2, 3}, Day));
    EXPECT_TRUE(rateOfRise(Dates{Day - 364, Day - 30, Day}, {1, 2, 3}, Day));
    // Three rows of one date have no slope.
    EXPECT_FALSE(rateOfRise(Dates{Day, Day, Day}, {1, 2, 3}, Day));
    EXPECT_EQ(rateOfRiseText(1.521875), "+1.52");
    EXPECT_EQ(rateOfRiseText(-0.5), "-0.50");
    EXPECT_EQ(rateOfRiseText(0), "0.00");
}

namespace {

ZoneRecord Row(const char* date, double minimumNightFlow) {
    ZoneRecord zone = workedExampleZone();
    zone.measureDate = date;
    zone.measuredMinimumNightFlow = minimumNightFlow;
    return zone;
}

Project threeRowProject() {
    Project project;
    project.constants.zoneName = "North, \"Hill\"";
    project.zones = {Row("01/01/2024", 25), Row("01/03/2024", 31), Row("01/02/2024", 27)};
    calculateAll(project);
    return project;
}

} // namespace

TEST(LeagueTable, SummaryOfAProject) {
    const Project project = threeRowProject();
    ProjectExtension extension = profileExtension(WorkedExampleDay);
    extension.alarmThresholdPercent =
        20; // the fixed rule: three rows are the noise-aware's warm-up
    const ProjectSummary summary = summariseProject(project, "north.nfa", &extension, Year);
    ASSERT_EQ(summary.latestRow, 1u);
    EXPECT_EQ(summary.latestDateText, "01/03/2024");
    EXPECT_EQ(summary.rowCount, 3u);
    EXPECT_EQ(realToText(2, *summary.excessNightFlow), "23.20");
    // Excess 17.20, 23.20, 19.20 at days 0, 60, 31: slope 269/2701 m3/hr a day.
    EXPECT_NEAR(*summary.rateOfRise, 269.0 / 2701.0 * 30.4375, 1e-9);
    EXPECT_TRUE(summary.alarm); // 31 > 1.2 x 25
    EXPECT_EQ(summary.indicativeNote, "800 connections");
    EXPECT_EQ(summaryLine(summary, SummaryFormat::TabSeparated),
              "North, \"Hill\"\tnorth.nfa\t3\t01/03/2024\t31.00\t23.20\t15.3\t594.0\t742\t16.9\t+3."
              "03\tALARM");
    EXPECT_EQ(
        summaryLine(summary, SummaryFormat::Csv),
        "\"North, \"\"Hill\"\"\",north.nfa,3,01/03/2024,31.00,23.20,15.3,594.0,742,16.9,+3.03,"
        "ALARM");

    // A higher threshold from the extension clears the alarm.
    extension.alarmThresholdPercent = 30;
    EXPECT_FALSE(summariseProject(project, "north.nfa", &extension, Year).alarm);
}

TEST(LeagueTable, SummaryWithoutDatesOrRows) {
    Project project = threeRowProject();
    for (ZoneRecord& zone : project.zones)
        zone.measureDate = "";
    const ProjectSummary undated = summariseProject(project, "x.nfa", nullptr, Year);
    EXPECT_EQ(undated.latestRow, 2u);
    EXPECT_FALSE(undated.rateOfRise);
    EXPECT_EQ(realToText(1, *undated.dailyLeakage), "537.6"); // flat: 24 x (27 - 4.6)

    project.zones.clear();
    project.constants.zoneName = "Empty";
    const ProjectSummary empty = summariseProject(project, "e.nfa", nullptr, Year);
    EXPECT_EQ(summaryLine(empty, SummaryFormat::TabSeparated), "Empty\te.nfa\t0\t\t\t\t\t\t\t\t\t");
    EXPECT_EQ(summaryLine(empty, SummaryFormat::Csv), "Empty,e.nfa,0,,,,,,,,,");
}

TEST(LeagueTable, Header) {
    const std::string tabs = summaryHeader(SummaryFormat::TabSeparated);
    EXPECT_EQ(std::count(tabs.begin(), tabs.end(), '\t'), 11);
    EXPECT_TRUE(tabs.starts_with("Zone\tFile\tRows\tLatest date\t"));
    EXPECT_TRUE(tabs.ends_with("\tAlarm"));
    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_EQ(csvField("a\r\nb"), "\"a\r\nb\"");
}
