/*
 * Builds the daily leakage series from a project of three zones and checks its points: they come
 * in date order, the undated zone gives none, and a date that cannot be read raises an error. It
 * also checks the sentence that describes the chart.
 */
#include "analysis/DailyLeakageSeries.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"

#include <gtest/gtest.h>

using namespace nivlaro;
using namespace nivlaro::test;

TEST(DailyLeakageSeries, DatedRowsInDateOrderWithTheirDailyLeakage) {
    Project project;
    ZoneRecord late = workedExampleZone();
    late.measureDate = "05/03/2016";
    ZoneRecord undated = workedExampleZone();
    ZoneRecord early = workedExampleZone();
    early.measureDate = "01/02/2016";
    early.measuredMinimumNightFlow = 30;
    project.zones = {late, undated, early};
    calculateAll(project);
    project.extension = profileExtension(WorkedExampleDay);

    GraphData data;
    dailyLeakageSeries(project, data);
    ASSERT_EQ(data.points.size(), 2u);
    EXPECT_EQ(dateToText(data.points[0].x), "01/02/2016");
    EXPECT_EQ(realToText(1, data.points[1].y[0]), "457.4");
    // The zone of 05/03/2016 is zones[0] but second by date, so its burst count is compared with
    // points[1] and not with points[0].
    EXPECT_EQ(data.points[1].y[3], project.zones[0].equivalentBursts);
    EXPECT_GT(data.points[0].y[0], data.points[1].y[0]);
    EXPECT_EQ(data.points[0].y[1], 0.0);
    EXPECT_EQ(
        dailyLeakageChartDescription({data.points.data() + 1, 1}),
        "05/03/2016: Daily Leakage (m\u00b3/day) 457.4, Estimated Service Pipe Bursts 11.33.");

    // A bad date raises with the rows before it kept, as the night graph does.
    project.zones[2].measureDate = "31/02/2016";
    EXPECT_NE(messageOf([&] { dailyLeakageSeries(project, data); }), "(no error)");
    EXPECT_EQ(data.points.size(), 1u);
}
