// The data checks of a night: a stuck series, a negative net flow, spikes; each with a night
// that trips it and one that just doesn't.

#include "CoreTestSupport.h"
#include "analysis/NightMinimum.h"
#include "files/MeteredFlow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace nivlaro {
namespace {

// The cells of 00:00-06:00 of 09/01/2023 every 15 minutes (the whole window),
// m3/h: 10.0, 10.1, 10.2, 10.3, 10.0, ... with the changes made to it.
std::string nightText(const std::function<void(std::vector<const char*>&)>& change,
                      const std::string& header = "Flow (m3/h)") {
    const char* const cycle[] = {"10.0", "10.1", "10.2", "10.3"};
    std::vector<const char*> values;
    values.reserve(24);
    for (int i = 0; i < 24; ++i)
        values.push_back(cycle[i % 4]);
    change(values);
    std::string text = "Time,";
    text.append(header).append("\n");
    for (int i = 0; i < 24; ++i) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "09/01/2023 %02d:%02d,", i / 4, i % 4 * 15);
        text.append(stamp).append(values[static_cast<std::size_t>(i)]).append("\n");
    }
    return text;
}

std::string statusOf(const LoggerData& data, bool checks = true) {
    const std::vector<NightResult> nights = findNightMinimums(data, {}, checks);
    return nights.size() == 1 ? nightStatusText(nights[0]) : "(not one night)";
}

std::string statusOf(const std::function<void(std::vector<const char*>&)>& change) {
    return statusOf(readLoggerText(nightText(change), "n.csv", {}));
}

void repeat(std::vector<const char*>& values, std::size_t from, std::size_t count,
            const char* value) {
    for (std::size_t i = from; i < from + count; ++i)
        values[i] = value;
}

TEST(DataChecks, EachRuleTripsAtItsLimitAndNotBelow) {
    struct Case {
        const char* what;
        std::function<void(std::vector<const char*>&)> change;
        const char* status;
    };
    const std::vector<Case> cases = {
        {"clean", [](auto&) {}, "complete"},
        // One value at stamps 2 hours apart (9 readings) is stuck; 1 hour 45 is not.
        {"stuck 2 h", [](auto& v) { repeat(v, 5, 9, "10.7"); }, "suspect: stuck"},
        {"stuck 1 h 45", [](auto& v) { repeat(v, 5, 8, "10.7"); }, "complete"},
        {"stuck at zero", [](auto& v) { repeat(v, 0, 9, "0"); }, "suspect: stuck"},
        {"stuck as written", [](auto& v) { repeat(v, 5, 9, "10.7"), v[9] = "10.70"; },
         "suspect: stuck"},
        {"negative", [](auto& v) { v[7] = "-0.1"; }, "suspect: negative"},
        {"zero is not negative", [](auto& v) { v[7] = "0"; }, "complete"},
        // Median 10.15: a spike differs from both neighbours by more than 5.075.
        {"three spikes", [](auto& v) { v[3] = "15.4", v[10] = "15.4", v[20] = "4.9"; },
         "suspect: spikes"},
        {"two spikes", [](auto& v) { v[3] = "15.4", v[10] = "15.4"; }, "complete"},
        {"three steps just within", [](auto& v) { v[3] = "15.3", v[10] = "15.1", v[20] = "5.1"; },
         "complete"},
        {"a plateau is no spike",
         [](auto& v) { v[3] = "15.4", v[4] = "15.4", v[10] = "15.4", v[20] = "4.9"; }, "complete"},
        {"several",
         [](auto& v) { repeat(v, 12, 9, "10.5"), v[2] = "30", v[5] = "30", v[8] = "-30"; },
         "suspect: stuck, negative, spikes"},
        {"incomplete and suspect",
         [](auto& v) { v[0] = v[1] = v[2] = "", repeat(v, 12, 9, "10.5"); },
         "incomplete: 3 of 24 readings missing; suspect: stuck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(statusOf(c.change), c.status);
    }
}

TEST(DataChecks, SpikesNeedAPositiveMedianAndNeighboursMayLieOutsideTheWindow) {
    // Mostly zeros, so a median of 0: readings of 10.1 among them are no spikes.
    EXPECT_EQ(statusOf([](auto& v) {
                  for (std::size_t i = 0; i < v.size(); ++i)
                      if (i % 4 != 1)
                          v[i] = "0";
              }),
              "complete");

    // The window 00:00-02:00 holds spikes at 00:00, 00:45 and 01:30; the first is one only
    // against the reading before the window.
    const std::string text = "Time,Flow (m3/h)\n08/01/2023 23:30,10.0\n08/01/2023 23:45,10.1\n"
                             "09/01/2023 00:00,30\n09/01/2023 00:15,10.2\n09/01/2023 00:30,10.1\n"
                             "09/01/2023 00:45,30\n09/01/2023 01:00,10.0\n09/01/2023 01:15,10.3\n"
                             "09/01/2023 01:30,30\n09/01/2023 01:45,10.2\n09/01/2023 02:00,10.1\n";
    const std::vector<NightResult> nights =
        findNightMinimums(readLoggerText(text, "edge.csv", {}), parseNightWindow("00:00-02:00"));
    ASSERT_EQ(nights.size(), 1u);
    EXPECT_EQ(nightStatusText(nights[0]), "suspect: spikes");
}

TEST(DataChecks, StuckIsAnySingleSeriesWhileTheNetMayMove) {
    const LoggerData moving = readLoggerText(nightText([](auto&) {}), "in.csv", {});
    LoggerData stuck =
        readLoggerText(nightText([](auto& v) { repeat(v, 0, 24, "2.5"); }), "out.csv", {});
    stuck.series.front().source.direction = FlowDirection::Outlet;
    const LoggerData zone = joinFlowSeries({moving, stuck});
    EXPECT_EQ(statusOf(zone), "suspect: stuck");
    // The checks off: the night is as without them, and imported with no reason.
    EXPECT_EQ(statusOf(zone, false), "complete");
    const NightResult night = findNightMinimums(zone)[0];
    EXPECT_FALSE(night.trusted());
    EXPECT_EQ(nightProvenance(night, zone).dataCheck, "stuck");
}

TEST(DataChecks, ATotaliserIsStuckWhenItsVolumeStandsStill) {
    // Volumes every 15 minutes: rising, then the same for 2 hours (a flow of 0 as written).
    const auto totaliser = [](int still) {
        std::string text = "Time,Volume (m3)\n";
        double volume = 100;
        for (int i = 0; i < 26; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "09/01/2023 %02d:%02d,%.2f\n", i / 4, i % 4 * 15,
                          volume);
            text += line;
            if (i < 4 || i >= 4 + still)
                volume += 2.5 + 0.05 * (i % 3);
        }
        return readLoggerText(text, "volume.csv", {});
    };
    EXPECT_EQ(statusOf(totaliser(8)), "suspect: stuck");
    EXPECT_EQ(statusOf(totaliser(7)), "complete");
}

} // namespace
} // namespace nivlaro
