#include "analysis/GraphData.h"

#include "model/uGlobals.h"

#include <gtest/gtest.h>

using namespace nivlaro;

namespace {

ZoneRec Dated(const char* date, double normal, double background, double excess, double espb) {
    ZoneRec zone;
    zone.MeasureDate = date;
    zone.NormNightUse = normal;
    zone.CalcBackLoss = background;
    zone.ExcessNF = excess;
    zone.ESPB = espb;
    return zone;
}

} // namespace

TEST(Graph, PointsInDateOrderWithRunningSums) {
    Project project;
    project.Constants.ZoneName = "North 7";
    project.Zones = {Dated("05/03/2016", 1, 2, 3, 4), Dated("01/02/2016", 10, 20, 30, 40),
                     Dated("", 9, 9, 9, 9), Dated("01/02/2016", 0.5, 0.25, -1, -0.5)};
    GraphData data;
    data.Points.push_back({1, {}}); // stale points go
    BuildGraph(project, data);
    EXPECT_EQ(data.Title, "North 7");
    ASSERT_EQ(data.Points.size(), 3u);
    // Equal dates keep their zone order; the undated zone is left out.
    EXPECT_EQ(data.Points[0].X, EncodeDate(2016, 2, 1));
    EXPECT_EQ(data.Points[0].Y, (std::array<double, 4>{60, 30, 10, 40}));
    EXPECT_EQ(data.Points[1].X, EncodeDate(2016, 2, 1));
    // A negative excess puts the top of the excess band below the background band.
    EXPECT_EQ(data.Points[1].Y, (std::array<double, 4>{-0.25, 0.75, 0.5, -0.5}));
    EXPECT_EQ(data.Points[2].X, EncodeDate(2016, 3, 5));
    EXPECT_EQ(data.Points[2].Y, (std::array<double, 4>{6, 3, 1, 4}));
    EXPECT_EQ(GraphSeriesTitles[0], std::string("Excess Night Flow"));
    EXPECT_EQ(GraphSeriesTitles[3], std::string("Estimated Service Pipe Bursts"));
}

TEST(Graph, ManyZonesOnOneDateKeepTheirZoneOrder) {
    // More than 16 points: below 17 the standard library's unstable sort is stable as well.
    Project project;
    project.Zones.clear();
    const char* dates[] = {"05/03/2016", "01/02/2016", "05/03/2016", "05/03/2016", "01/01/2016"};
    for (int i = 0; i < 60; ++i)
        project.Zones.push_back(Dated(dates[(i * 7) % 5], 0, 0, 0, i));
    GraphData data;
    BuildGraph(project, data);
    ASSERT_EQ(data.Points.size(), 60u);
    for (std::size_t i = 1; i < data.Points.size(); ++i) {
        const GraphPoint& before = data.Points[i - 1];
        const GraphPoint& point = data.Points[i];
        ASSERT_LE(before.X, point.X) << i;
        if (before.X == point.X) { // the zone's index is its ESPB
            ASSERT_LT(before.Y[3], point.Y[3]) << i;
        }
    }
}

TEST(Graph, SumsAreCarriedInExtendedPrecision) {
    Project project;
    project.Zones = {Dated("01/01/2020", 1, 1, 1e16, 0)};
    GraphData data;
    BuildGraph(project, data);
    ASSERT_EQ(data.Points.size(), 1u);
    // In doubles, (1e16 + 1) + 1 would lose both ones.
    EXPECT_EQ(data.Points[0].Y[0], 1e16 + 2);
    EXPECT_EQ(data.Points[0].Y[1], 2);
}

TEST(Graph, InvalidDateStopsAfterTheZonesBeforeIt) {
    Project project;
    project.Constants.ZoneName = "";
    project.Zones = {Dated("05/03/2016", 1, 1, 1, 1), Dated("01/02/2016", 2, 2, 2, 2),
                     Dated("31/02/2016", 3, 3, 3, 3), Dated("01/01/2016", 4, 4, 4, 4)};
    GraphData data;
    try {
        BuildGraph(project, data);
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'31/02/2016' is not a valid date");
    }
    EXPECT_EQ(data.Title, "");
    ASSERT_EQ(data.Points.size(), 2u);
    EXPECT_EQ(data.Points[0].X, EncodeDate(2016, 2, 1));
    EXPECT_EQ(data.Points[1].X, EncodeDate(2016, 3, 5));
}

TEST(Graph, NoDatedZonesAndPageCounts) {
    Project project;
    project.Constants.ZoneName = "Empty";
    GraphData data;
    BuildGraph(project, data);
    EXPECT_EQ(data.Title, "Empty");
    EXPECT_TRUE(data.Points.empty());
    for (const auto& [points, pages] : std::vector<std::pair<std::size_t, int>>{
             {0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {25, 3}})
        EXPECT_EQ(GraphPageCount(points), pages) << points;
}
