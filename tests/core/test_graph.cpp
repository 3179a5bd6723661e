#include "analysis/GraphData.h"

#include "LeakageTestSupport.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

using namespace nivlaro;

namespace {

ZoneRecord dated(const char* date, double normal, double background, double excess, double espb) {
    ZoneRecord zone;
    zone.measureDate = date;
    zone.normalNightUse = normal;
    zone.backgroundLosses = background;
    zone.excessNightFlow = excess;
    zone.equivalentBursts = espb;
    return zone;
}

} // namespace

TEST(Graph, PointsInDateOrderWithRunningSums) {
    Project project;
    project.constants.zoneName = "North 7";
    project.zones = {dated("05/03/2016", 1, 2, 3, 4), dated("01/02/2016", 10, 20, 30, 40),
                     dated("", 9, 9, 9, 9), dated("01/02/2016", 0.5, 0.25, -1, -0.5)};
    GraphData data;
    data.points.push_back({1, {}, {}}); // stale points go
    buildGraph(project, data);
    EXPECT_EQ(data.title, "North 7");
    ASSERT_EQ(data.points.size(), 3u);
    // Equal dates keep their zone order; the undated zone is left out.
    EXPECT_EQ(data.points[0].x, encodeDate(2016, 2, 1));
    EXPECT_EQ(data.points[0].y, (std::array<double, 4>{60, 30, 10, 40}));
    EXPECT_EQ(data.points[1].x, encodeDate(2016, 2, 1));
    // A negative excess puts the top of the excess band below the background band.
    EXPECT_EQ(data.points[1].y, (std::array<double, 4>{-0.25, 0.75, 0.5, -0.5}));
    EXPECT_EQ(data.points[2].x, encodeDate(2016, 3, 5));
    EXPECT_EQ(data.points[2].y, (std::array<double, 4>{6, 3, 1, 4}));
    // Each series' own figure beside its band's top: excess, background, normal, bursts.
    EXPECT_EQ(data.points[2].own, (std::array<double, 4>{3, 2, 1, 4}));
    EXPECT_EQ(GraphSeriesTitles[0], std::string("Excess Night Flow"));
    EXPECT_EQ(GraphSeriesTitles[3], std::string("Estimated Service Pipe Bursts"));
}

TEST(Graph, ManyZonesOnOneDateKeepTheirZoneOrder) {
    // More than 16 points: below 17 the standard library's unstable sort is stable as well.
    Project project;
    project.zones.clear();
    const char* dates[] = {"05/03/2016", "01/02/2016", "05/03/2016", "05/03/2016", "01/01/2016"};
    for (int i = 0; i < 60; ++i)
        project.zones.push_back(dated(dates[(i * 7) % 5], 0, 0, 0, i));
    GraphData data;
    buildGraph(project, data);
    ASSERT_EQ(data.points.size(), 60u);
    for (std::size_t i = 1; i < data.points.size(); ++i) {
        const GraphPoint& before = data.points[i - 1];
        const GraphPoint& point = data.points[i];
        ASSERT_LE(before.x, point.x) << i;
        if (before.x == point.x) { // the zone's index is its ESPB
            ASSERT_LT(before.y[3], point.y[3]) << i;
        }
    }
}

TEST(Graph, SumsAreCarriedInExtendedPrecision) {
    Project project;
    project.zones = {dated("01/01/2020", 1, 1, 1e16, 0)};
    GraphData data;
    buildGraph(project, data);
    ASSERT_EQ(data.points.size(), 1u);
    // In doubles, (1e16 + 1) + 1 would lose both ones.
    EXPECT_EQ(data.points[0].y[0], 1e16 + 2);
    EXPECT_EQ(data.points[0].y[1], 2);
}

TEST(Graph, InvalidDateStopsAfterTheZonesBeforeIt) {
    Project project;
    project.constants.zoneName = "";
    project.zones = {dated("05/03/2016", 1, 1, 1, 1), dated("01/02/2016", 2, 2, 2, 2),
                     dated("31/02/2016", 3, 3, 3, 3), dated("01/01/2016", 4, 4, 4, 4)};
    GraphData data;
    try {
        buildGraph(project, data);
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'31/02/2016' is not a valid date");
    }
    EXPECT_EQ(data.title, "");
    ASSERT_EQ(data.points.size(), 2u);
    EXPECT_EQ(data.points[0].x, encodeDate(2016, 2, 1));
    EXPECT_EQ(data.points[1].x, encodeDate(2016, 3, 5));
}

TEST(Graph, NoDatedZonesAndPageCounts) {
    Project project;
    project.constants.zoneName = "Empty";
    GraphData data;
    buildGraph(project, data);
    EXPECT_EQ(data.title, "Empty");
    EXPECT_TRUE(data.points.empty());
    for (const auto& [points, pages] : std::vector<std::pair<std::size_t, int>>{
             {0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {25, 3}})
        EXPECT_EQ(graphPageCount(points), pages) << points;
}

// The points come in date order, equal dates in zone order, as a stable sort of the points
// gives them, whatever the spread of the dates (before 1900 too).
TEST(BuildGraph, DateOrderKeepsZoneOrderForEqualDates) {
    for (int spread : {3, 400, 60000}) {
        Project project;
        project.zones.clear();
        std::uint32_t s = 99;
        for (int i = 0; i < 20000; ++i) {
            s = s * 134775813u + 1u;
            const auto day = static_cast<int>((static_cast<std::uint64_t>(s) * spread) >> 32);
            const int centred = day - spread / 2; // whole days, negative ones too
            ZoneRecord zone;
            zone.measureDate = dateToText(static_cast<double>(centred));
            zone.excessNightFlow = i; // marks the zone in the first series
            project.zones.push_back(zone);
        }
        GraphData data;
        buildGraph(project, data);
        std::vector<GraphPoint> expected;
        expected.reserve(project.zones.size());
        for (const ZoneRecord& zone : project.zones)
            expected.push_back({textToDate(zone.measureDate), {zone.excessNightFlow, 0, 0, 0}, {}});
        std::stable_sort(expected.begin(), expected.end(),
                         [](const GraphPoint& a, const GraphPoint& b) { return a.x < b.x; });
        ASSERT_EQ(data.points.size(), expected.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            differing +=
                data.points[i].x != expected[i].x || data.points[i].y[0] != expected[i].y[0];
        EXPECT_EQ(differing, 0u) << spread;
    }
}
