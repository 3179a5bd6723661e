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
    // Three rows are the noise-aware alarm's warm-up: these keep the fixed rule at 20 %.
    project.extension.alarmThresholdPercent = DefaultAlarmThresholdPercent;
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
    // The latest row is a burst, so its excess is no part of the rise: two rows are too few.
    EXPECT_TRUE(summary.alarm); // 31 > 1.2 x 25
    EXPECT_FALSE(summary.rateOfRise);
    EXPECT_EQ(summary.indicativeNote, "800 connections");
    EXPECT_EQ(summaryLine(summary, SummaryFormat::TabSeparated),
              "North, \"Hill\"\tnorth.nfa\t3\t01/03/2024\t31.00\t23.20\t15.3\t594.0\t742\t16.9\t\t"
              "ALARM\tburst\t4.0\t\t\t\tno rise\t\t\t\tsurvey due");
    EXPECT_EQ(summaryLine(summary, SummaryFormat::Csv),
              "\"North, \"\"Hill\"\"\",north.nfa,3,01/03/2024,31.00,23.20,15.3,594.0,742,16.9,,"
              "ALARM,burst,4.0,,,,no rise,,,,survey due");

    // A higher threshold of the project's clears the alarm; the rise then counts every row.
    // Excess 17.20, 23.20, 19.20 at days 0, 60, 31: slope 269/2701 m3/hr a day.
    Project higher = project;
    higher.extension.alarmRule = AlarmRule::FixedPercentage;
    higher.extension.alarmThresholdPercent = 30;
    const ProjectSummary quiet = summariseProject(higher, "north.nfa", &extension, Year);
    EXPECT_FALSE(quiet.alarm);
    EXPECT_NEAR(*quiet.rateOfRise, 269.0 / 2701.0 * 30.4375, 1e-9);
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
    EXPECT_EQ(summaryLine(empty, SummaryFormat::TabSeparated),
              "Empty\te.nfa\t0" + std::string(SummaryColumns - 3, '\t'));
    EXPECT_EQ(summaryLine(empty, SummaryFormat::Csv),
              "Empty,e.nfa,0" + std::string(SummaryColumns - 3, ','));
}

TEST(LeagueTable, Header) {
    const std::string tabs = summaryHeader(SummaryFormat::TabSeparated);
    EXPECT_EQ(std::count(tabs.begin(), tabs.end(), '\t'), 21);
    EXPECT_TRUE(tabs.starts_with("Zone\tFile\tRows\tLatest date\t"));
    EXPECT_TRUE(tabs.ends_with("\tAlarm\tState\tRise (bursts)\tValue per day\tRise rate "
                               "(m\u00b3/day/year)\tRise rate (m\u00b3/km/day/year)\tSurvey "
                               "interval (months)\tSurvey budget per year\tUnreported leakage "
                               "(m\u00b3/year)\tMonths since survey\tSurvey due"));
    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_EQ(csvField("a\r\nb"), "\"a\r\nb\"");
}

// The guide's worked example through the league table's columns: a rise of 0.5 m3/hr a month,
// bursts' Night-Day Factor 20 hours, 40 km of mains, a survey 5000 GBP, water 0.80 GBP a m3.
TEST(LeagueTable, WhereToSendTheCrews) {
    const double latestDate = encodeDate(2024, 6, 1);
    ZoneRecord latest;
    latest.mainsLength = 40;
    latest.excessNightFlow = 2.5;
    RowPressureDay pressureDay;
    pressureDay.factors = NightDayFactors{22, 20};
    ProjectExtension costs;
    costs.surveyCost = 5000;
    costs.waterCost = 0.8;
    costs.currency = "GBP";
    const auto summarised = [&](const ProjectExtension& extension, bool burst) {
        ProjectSummary summary;
        summary.latestDate = latestDate;
        summary.rateOfRise = 0.5;
        summary.alarm = burst;
        surveySummary(summary, extension, latest, pressureDay);
        const auto fields = summaryFields(summary);
        return std::vector<std::string>(fields.begin() + 14, fields.end());
    };
    const std::vector<std::string> figures = {"40 GBP", "120.0",    "3.00",
                                              "6.4",    "9359 GBP", "11699"};
    const auto withSurvey = [&](double monthsAgo) {
        ProjectExtension extension = costs;
        extension.lastSurvey = latestDate - monthsAgo * 30.4375;
        return extension;
    };
    using Fields = std::vector<std::string>;
    const auto with = [&](std::vector<std::string> tail) {
        Fields fields = figures;
        fields.insert(fields.end(), tail.begin(), tail.end());
        return fields;
    };
    EXPECT_EQ(summarised(costs, false), with({"", "survey due"})); // never surveyed
    EXPECT_EQ(summarised(withSurvey(6), false), with({"6.0", ""}));
    EXPECT_EQ(summarised(withSurvey(6), true), with({"6.0", "survey due"})); // a burst is open
    EXPECT_EQ(summarised(withSurvey(6.5), false), with({"6.5", "survey due"}));
    EXPECT_EQ(summarised(withSurvey(-2), false), with({"0.0", ""})); // after the latest row
    ProjectSummary due;
    due.latestDate = latestDate;
    due.rateOfRise = 0.5;
    surveySummary(due, withSurvey(6.5), latest, pressureDay);
    EXPECT_EQ(due.surveyDueReason, "The economic survey interval has passed");

    ProjectExtension noWater = withSurvey(6);
    noWater.waterCost.reset();
    EXPECT_EQ(summarised(noWater, false),
              (Fields{"", "120.0", "3.00", "water cost not set", "", "", "6.0", ""}));
}

// The rise is that of the leakage between repairs: a burst's rows are left out.
TEST(LeagueTable, RateOfRiseBetweenRepairs) {
    using Dates = std::vector<std::optional<double>>;
    const Dates dates = {Day - 90, Day - 60, Day - 30, Day};
    const std::vector<double> excess = {10, 11, 40, 13};
    EXPECT_NEAR(*rateOfRise(dates, excess, Day, {false, false, true, false}), 30.4375 / 30, 1e-12);
    EXPECT_FALSE(rateOfRise(dates, excess, Day, {false, true, true, false}));
}
