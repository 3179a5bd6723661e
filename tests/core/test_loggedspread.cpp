// The spread of the logged nights that the sensitivity analysis offers for a logged row.

#include "CoreTestSupport.h"
#include "analysis/LoggedSpread.h"
#include "analysis/Sensitivity.h"

#include <gtest/gtest.h>

#include <vector>

namespace nivlaro {
namespace {

// Rows of consecutive dates from 01/03/2024, each imported from a logger with the given flow.
Project loggedProject(const std::vector<double>& flows) {
    Project project;
    project.zones.clear();
    for (std::size_t i = 0; i < flows.size(); ++i) {
        ZoneRecord zone = test::workedExampleZone();
        zone.measureDate = dateToText(encodeDate(2024, 3, static_cast<int>(i) + 1));
        zone.measuredMinimumNightFlow = flows[i];
        project.zones.push_back(zone);
        RowExtension row;
        row.logger = LoggerProvenance{"north.csv", "", "02:30", 24, {}, {}, {}, {}};
        project.extension.rows.push_back(row);
    }
    return project;
}

TEST(LoggedSpread, PercentilesOfTheSevenNightsEndingOnTheRow) {
    // Out of date order on purpose; the 8th row starts a second week.
    Project project = loggedProject({26, 20, 24, 30, 22, 28, 25, 40});
    std::swap(project.zones[0], project.zones[3]);
    std::swap(project.extension.rows[0], project.extension.rows[3]);

    EXPECT_FALSE(loggedSpread(project, 5)); // only 6 nights end on 06/03
    const auto week = loggedSpread(project, 6);
    ASSERT_TRUE(week);
    // Sorted 20 22 24 25 26 28 30: P10 at 0.6, P90 at 5.4: 21.2 and 28.8.
    EXPECT_DOUBLE_EQ(week->p10, 21.2);
    EXPECT_DOUBLE_EQ(week->p90, 28.8);
    EXPECT_DOUBLE_EQ(week->low, 21.2);
    EXPECT_DOUBLE_EQ(week->high, 28.8);
    // The row's own value stays inside the range.
    const auto next = loggedSpread(project, 7);
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->p90, 34.0); // 20 22 24 25 28 30 40
    EXPECT_DOUBLE_EQ(next->high, 40.0);
}

TEST(LoggedSpread, NeedsSevenLoggedNightsOnConsecutiveDates) {
    Project gap = loggedProject({26, 20, 24, 30, 22, 28, 25});
    gap.zones[2].measureDate = "20/02/2024";
    EXPECT_FALSE(loggedSpread(gap, 6));

    Project typed = loggedProject({26, 20, 24, 30, 22, 28, 25});
    typed.extension.rows[3].logger.reset(); // typed in by hand
    EXPECT_FALSE(loggedSpread(typed, 6));

    Project weekly = loggedProject({26, 20, 24, 30, 22, 28, 25});
    weekly.extension.rows[6].logger->timeOfMinimum.clear();
    EXPECT_FALSE(loggedSpread(weekly, 6));

    Project shortExtension = loggedProject({26, 20, 24, 30, 22, 28, 25});
    shortExtension.extension.rows.resize(6);
    EXPECT_FALSE(loggedSpread(shortExtension, 6));
}

TEST(LoggedSpread, FillsMeasuredMinNightFlowOnlyWhenGiven) {
    Project project = loggedProject({26, 20, 24, 30, 22, 28, 25});
    project.currentZone = 6;
    const auto spread = loggedSpread(project, 6);
    ASSERT_TRUE(spread);
    ParamTable plain, logged;
    fillParamTable(plain, project);
    fillParamTable(logged, project, &*spread);
    EXPECT_EQ(plain[11][1], "20.0");
    EXPECT_EQ(plain[11][3], "30.0");
    EXPECT_EQ(logged[11][1], "21.2");
    EXPECT_EQ(logged[11][2], "25.0");
    EXPECT_EQ(logged[11][3], "28.8");
    for (int row = 1; row < ParamRows; ++row)
        if (row != 11) {
            EXPECT_EQ(plain[row], logged[row]) << row;
        }
    EXPECT_NE(spreadUsedText(spread).find("P10 21.200, P90 28.800"), std::string::npos);
    EXPECT_NE(spreadUsedText(std::nullopt).find("20 %"), std::string::npos);
}

} // namespace
} // namespace nivlaro
