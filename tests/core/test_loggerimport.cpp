// Ticked nights become zone rows copied from a source row.

#include "CoreTestSupport.h"
#include "LoggerTestData.h"
#include "analysis/LoggerImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivlaro {
namespace {

// Row 0 holds a date that the import also brings. Row 1 is the one to copy from and has its own
// mains length and pressure, so a copy of the wrong row would show. The project starts out as
// saved, so that the import clearing that flag can be seen.
Project sourceProject() {
    Project project;
    project.zones = {test::workedExampleZone(), test::workedExampleZone()};
    project.zones[0].measureDate = "10/01/2023"; // a night already entered by hand
    project.zones[1].mainsLength = 31.25;
    project.zones[1].measureDate = "01/12/2022";
    project.zones[1].averageZoneNightPressure = 52.5;
    project.dataSaved = true;
    return project;
}

TEST(LoggerImport, NightsBecomeRowsInDateOrderAndOnlyOnce) {
    test::LoggerTestOptions generate;
    // Starts at noon on 12 January, after that day's night minimum, so the raised flow first shows
    // on the 13th.
    generate.bursts = {{test::clockAt(2023, 1, 12, 12), 1.0}};
    const LoggerData data = readLoggerText(test::makeLoggerText(generate), "north.csv", {});
    std::vector<NightResult> nights = findNightMinimums(data);
    std::swap(nights[0], nights[6]); // ticked in any order

    Project project = sourceProject();
    const LoggerImportResult result = appendLoggerNights(project, 1, nights, data, "NH-");
    // Seven nights come in and the one of 10/01/2023 is already in row 0, which leaves six to add.
    EXPECT_EQ(result.skippedExisting, 1);
    ASSERT_EQ(result.addedRows.size(), 6u);
    ASSERT_EQ(project.zones.size(), 8u);
    EXPECT_FALSE(project.dataSaved);

    const std::vector<std::string> dates = {"09/01/2023", "11/01/2023", "12/01/2023",
                                            "13/01/2023", "14/01/2023", "15/01/2023"};
    for (std::size_t i = 0; i < dates.size(); ++i) {
        SCOPED_TRACE(i);
        const ZoneRecord& row = project.zones[2 + i];
        // New rows go behind the two existing ones. Each pair holds the index of the row and the
        // provenance to store with it.
        EXPECT_EQ(result.addedRows[i].first, 2 + i);
        EXPECT_EQ(row.measureDate, dates[i]);
        // The reference is the prefix and the date with the year first; substr takes the day from
        // the day-first text.
        EXPECT_EQ(row.reference, "NH-2023-01-" + dates[i].substr(0, 2));
        EXPECT_EQ(row.measuredMinimumNightFlow,
                  i < 3 ? 25.0 : 26.518); // 25 + 1.6 (0.9)^0.5, stored to 3 decimals
        EXPECT_EQ(row.averageZoneNightPressure, 45.0);
        // Only row 1 has this length, so it shows which row was copied.
        EXPECT_EQ(row.mainsLength, 31.25);
        EXPECT_EQ(row.connections, 800);
        EXPECT_EQ(row.population, 3000);
        EXPECT_EQ(row.unmeteredUsers.size(), 2u);
        EXPECT_EQ(row.meteredUsers.size(), 2u);
        const LoggerProvenance& provenance = result.addedRows[i].second;
        EXPECT_EQ(provenance.flowFile, "north.csv");
        EXPECT_EQ(provenance.timeOfMinimum, "02:30");
        EXPECT_EQ(provenance.readingsCounted, 24);
        EXPECT_EQ(provenance.hourlyPressures.size(), 24u);
    }

    // The same file again adds nothing.
    const LoggerImportResult again = appendLoggerNights(project, 7, nights, data);
    // The added rows now count as existing, so the seven dates are found whichever row is the
    // source.
    EXPECT_TRUE(again.addedRows.empty());
    EXPECT_EQ(again.skippedExisting, 7);
    EXPECT_EQ(project.zones.size(), 8u);
}

TEST(LoggerImport, WithoutPressureTheSourceRowsAznpStays) {
    LoggerReadOptions flowOnly;
    flowOnly.withoutPressure = true;
    test::LoggerTestOptions generate;
    generate.days = 2;
    // The gaps lie an hour apart from 00:30 to 05:30, so no full hour between them is complete and
    // the second night has no minimum.
    generate.missingFlows = {test::clockAt(2023, 1, 10, 2, 30), test::clockAt(2023, 1, 10, 3, 30),
                             test::clockAt(2023, 1, 10, 4, 30), test::clockAt(2023, 1, 10, 1, 30),
                             test::clockAt(2023, 1, 10, 0, 30), test::clockAt(2023, 1, 10, 5, 30)};
    const LoggerData data = readLoggerText(test::makeLoggerText(generate), "north.csv", flowOnly);
    const std::vector<NightResult> nights = findNightMinimums(data);
    ASSERT_EQ(nights.size(), 2u);
    ASSERT_FALSE(nights[1].hasMinimum());

    Project project = sourceProject();
    const LoggerImportResult result = appendLoggerNights(project, 1, nights, data);
    // This night is 10 January, which row 0 already has. It still counts as without flow, so the
    // missing minimum is looked at before the date.
    EXPECT_EQ(result.skippedWithoutFlow, 1);
    ASSERT_EQ(result.addedRows.size(), 1u);
    // With no pressure logged, the copied value of row 1 is left in place.
    EXPECT_EQ(project.zones.back().averageZoneNightPressure, 52.5);
    EXPECT_EQ(project.zones.back().reference, "2023-01-09");
    EXPECT_TRUE(result.addedRows[0].second.hourlyPressures.empty());

    // The project had two rows and gained one, so 3 is the first index out of range.
    EXPECT_EQ(test::messageOf([&] { appendLoggerNights(project, 3, nights, data); }),
              "There is no row 3 to copy; the project has 3 rows, counted from 0");
}

} // namespace
} // namespace nivlaro
