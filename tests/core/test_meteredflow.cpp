// A zone metered by several inlets and outlets, each its own file with its own interval.

#include "CoreTestSupport.h"
#include "analysis/NightMinimum.h"
#include "files/MeteredFlow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nivlaro {
namespace {

// Checks how several flow series, each with its own interval, unit and direction, become one net
// flow for a zone. A fixture zone is compared with a file that already holds the net flow, and
// small texts built by series go straight to joinFlowSeries to show gaps and refused intervals.
// The remaining tests cover the steps before a join: splitting a series argument into file, column
// and unit, and finding the column it asks for.
const std::string Fixtures = std::string(NIVLARO_FIXTURES) + "/logger/";

// Turns the nights into text lines, so that two sets of data can be compared in one check and a
// failure prints readable nights.
std::vector<std::string> lines(const LoggerData& data) {
    std::vector<std::string> result;
    for (const NightResult& night : findNightMinimums(data))
        result.push_back(nightLineText(night));
    return result;
}

TEST(MeteredFlow, TwoInletsAndAnOutletGiveTheNightsOfOneFileOfTheirNetFlow) {
    // north: 5-minute l/s with the pressure; east: 15-minute m3/h; outlet: 30-minute, its
    // header naming no unit. net.csv holds inlets less outlet every 30 minutes.
    const LoggerData zone = readMeteredZone(
        readLoggerFile(Fixtures + "north.csv", {}),
        {parseFlowSeries(Fixtures + "east.csv", FlowDirection::Inlet),
         parseFlowSeries(Fixtures + "outlet.csv:Outlet:m3/h", FlowDirection::Outlet)},
        {});
    const LoggerData net = readLoggerFile(Fixtures + "net.csv", {});
    // The join takes the coarsest of the intervals 5, 15 and 30.
    EXPECT_EQ(zone.intervalMinutes, 30);
    // Makes sure there are two nights to compare, since two empty lists would be equal as well.
    ASSERT_EQ(lines(net).size(), 2u);
    EXPECT_EQ(lines(zone), lines(net));
    ASSERT_EQ(zone.readings.size(), net.readings.size());
    for (std::size_t i = 0; i < net.readings.size(); ++i) {
        // The flows get a small tolerance because unit conversion, averaging and subtraction may
        // round differently from the figures written in net.csv. The pressures must match exactly.
        EXPECT_NEAR(zone.readings[i].flow, net.readings[i].flow, 1e-9) << i;
        EXPECT_EQ(zone.readings[i].pressure, net.readings[i].pressure) << i;
    }
    EXPECT_EQ(hourlyMeanPressures(zone, encodeDate(2023, 1, 9)),
              hourlyMeanPressures(net, encodeDate(2023, 1, 9)));

    // Each series keeps its own readings and what the extension file records of it.
    ASSERT_EQ(zone.series.size(), 3u);
    const std::vector<int> intervals = {5, 15, 30};
    // The outlet's header names no unit, so its m3/h can only come from the argument above.
    const std::vector<LoggerSeries> sources = {
        {Fixtures + "north.csv", "Flow (l/s)", "l/s", FlowDirection::Inlet},
        {Fixtures + "east.csv", "Flow (m3/h)", "m3/h", FlowDirection::Inlet},
        {Fixtures + "outlet.csv", "Outlet", "m3/h", FlowDirection::Outlet}};
    for (std::size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(zone.series[s].intervalMinutes, intervals[s]);
        // Two days of readings at each series' own interval: 576, 192 and 96. Joining must leave
        // these untouched.
        EXPECT_EQ(zone.seriesReadings(s).size(), 2u * 24 * 60 / intervals[s]);
        EXPECT_EQ(zone.series[s].source.file, sources[s].file);
        EXPECT_EQ(zone.series[s].source.column, sources[s].column);
        EXPECT_EQ(zone.series[s].source.unit, sources[s].unit);
        EXPECT_EQ(zone.series[s].source.direction, sources[s].direction);
    }
    const LoggerProvenance provenance = nightProvenance(findNightMinimums(zone)[0], zone);
    EXPECT_EQ(provenance.series.size(), 3u);
    EXPECT_EQ(provenance.dataCheck, "");
}

// Reading a text involves no request that could give a direction, so it is set on the single
// series afterwards. The name s.csv is what error messages show.
LoggerData series(const std::string& text, FlowDirection direction) {
    LoggerData data = readLoggerText(text, "s.csv", {});
    data.series.front().source.direction = direction;
    return data;
}

TEST(MeteredFlow, ACoarseReadingIsMissingWhereAnySeriesMisses) {
    // 5-minute inlet with one empty reading in the second quarter hour; 15-minute outlet
    // lacking its third stamp.
    const LoggerData fine = series("Time,Flow (m3/h)\n"
                                   "09/01/2023 00:00,10\n09/01/2023 00:05,11\n"
                                   "09/01/2023 00:10,12\n09/01/2023 00:15,10\n"
                                   "09/01/2023 00:20,\n09/01/2023 00:25,10\n"
                                   "09/01/2023 00:30,13\n09/01/2023 00:35,13\n"
                                   "09/01/2023 00:40,13\n09/01/2023 00:45,14\n",
                                   FlowDirection::Inlet);
    const LoggerData coarse = series("Time,Flow (m3/h)\n"
                                     "09/01/2023 00:00,1\n09/01/2023 00:15,2\n"
                                     "09/01/2023 00:45,4\n09/01/2023 01:00,5\n",
                                     FlowDirection::Outlet);
    // The inlet's 5-minute readings are averaged over each of the outlet's 15-minute steps before
    // the outlet is taken off.
    const LoggerData net = joinFlowSeries({fine, coarse});
    ASSERT_EQ(net.intervalMinutes, 15);
    ASSERT_EQ(net.readings.size(), 4u); // 00:30 is the inlet's alone: not a stamp of the join
    // The first quarter hour of the inlet holds 10, 11 and 12, mean 11, less the outlet's 1.
    EXPECT_EQ(net.readings[0].flow, 11.0 - 1);
    EXPECT_TRUE(std::isnan(net.readings[1].flow)); // the inlet's 00:20 is empty
    EXPECT_TRUE(std::isnan(net.readings[2].flow)); // only one of three inlet readings
    EXPECT_TRUE(std::isnan(net.readings[3].flow)); // no inlet readings after 00:45
}

TEST(MeteredFlow, IntervalsThatDontDivideOneAnotherAreRefused) {
    const LoggerData ten =
        series("Time,Flow (m3/h)\n09/01/2023 00:00,1\n09/01/2023 00:10,1\n09/01/2023 00:20,1\n",
               FlowDirection::Inlet);
    LoggerData fifteen =
        series("Time,Flow (m3/h)\n09/01/2023 00:00,1\n09/01/2023 00:15,1\n09/01/2023 00:30,1\n",
               FlowDirection::Outlet);
    // Both texts are read under the name s.csv. The second gets another name here so that the
    // message can be seen to name each file.
    fifteen.flowFile = "east.csv";
    EXPECT_EQ(test::messageOf([&] {
                  joinFlowSeries({ten, fifteen});
              }),
              "s.csv and east.csv: the readings are 10 minutes and 15 minutes apart; one "
              "interval must divide the other");
}

TEST(MeteredFlow, SeriesArgumentsSplitAtTheLastColons) {
    struct Case {
        std::string text, file, column;
        std::optional<FlowUnit> unit;
    };
    // A single colon sets off a column, even one whose header contains a unit. With two or more,
    // the last part is the unit and the one before it the column, and earlier colons stay in the
    // file name. An empty column part, as in "north.csv::Ml/d", stays empty.
    const std::vector<Case> cases = {
        {"north.csv", "north.csv", "", std::nullopt},
        {"north.csv:Flow (l/s)", "north.csv", "Flow (l/s)", std::nullopt},
        {"north.csv:3:l/s", "north.csv", "3", FlowUnit::LitresPerSecond},
        {"north.csv::Ml/d", "north.csv", "", FlowUnit::MegalitresPerDay},
        {"site:a/north.csv:Flow:m3", "site:a/north.csv", "Flow", FlowUnit::CubicMetresTotal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FlowSeriesRequest request = parseFlowSeries(c.text, FlowDirection::Outlet);
        EXPECT_EQ(request.file, c.file);
        EXPECT_EQ(request.column, c.column);
        EXPECT_EQ(request.unit, c.unit);
        EXPECT_EQ(request.direction, FlowDirection::Outlet);
    }
    // An unknown unit is refused while the argument is split, with the accepted units listed in
    // the message.
    EXPECT_EQ(test::messageOf([] { parseFlowSeries("a.csv:2:gal", FlowDirection::Inlet); }),
              "unknown flow unit 'gal'; choose l/s, m3/h, Ml/d or m3 (a totaliser)");
}

TEST(MeteredFlow, AColumnByHeaderOrNumber) {
    const std::string text = "Time,Inlet (l/s),Outlet (m3/h)\n09/01/2023 00:00,1,2\n"
                             "09/01/2023 00:15,1,2\n";
    LoggerReadOptions options;
    for (const std::string column : {"Outlet (m3/h)", "3"}) {
        options.flowColumnText = column;
        const LoggerData data = readLoggerText(text, "two.csv", options);
        // The number in the text counts from 1 and the stored index from 0, so "3" and the third
        // header both give 2.
        EXPECT_EQ(data.flowColumn, 2u);
        EXPECT_EQ(data.readings[0].flow, 2.0);
    }
    // A header must match in full, so "Outlet" doesn't find "Outlet (m3/h)". The numbers 4 and 0
    // lie just outside the three columns.
    for (const std::string column : {"Outlet", "4", "0"}) {
        options.flowColumnText = column;
        EXPECT_EQ(test::messageOf([&] { readLoggerText(text, "two.csv", options); }),
                  "two.csv: there is no column \"" + column +
                      "\"; columns found: \"Time\", \"Inlet (l/s)\", \"Outlet (m3/h)\"");
    }
}

} // namespace
} // namespace nivlaro
