/*
 * Tests the nightly burst alarm, from the choice of rule through the state and figures of the
 * nights to the printed lines and a score over simulated zones. Many tests build a list of flows,
 * turn it into dated nights and compare the states the detector returns. The flows follow a fixed
 * pattern, so the level and the size of the noise are known beforehand. Position matters: index 0
 * is a Monday, and unless a test changes the dates they rise with the index, so a result can be
 * read at its night's own index.
 */
#include "analysis/AlarmDetector.h"

#include "analysis/AlarmScore.h"
#include "analysis/SimulatedZones.h"
#include "model/DateText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace nivlaro {
namespace {

// A stated rule wins over a stored percentage. With no rule, a stored percentage alone means the
// fixed rule, and nothing stored means the noise-aware one.
TEST(AlarmSettings, AStatedPercentageWithoutARuleKeepsTheFixedRule) {
    const struct {
        std::optional<AlarmRule> rule;
        std::optional<double> percent;
        AlarmRule expected;
    } cases[] = {
        {std::nullopt, std::nullopt, AlarmRule::NoiseAware},
        {std::nullopt, 25.0, AlarmRule::FixedPercentage},
        {AlarmRule::NoiseAware, 25.0, AlarmRule::NoiseAware},
        {AlarmRule::FixedPercentage, std::nullopt, AlarmRule::FixedPercentage},
    };
    for (const auto& c : cases) {
        ProjectExtension extension;
        extension.alarmRule = c.rule;
        extension.alarmThresholdPercent = c.percent;
        EXPECT_EQ(alarmSettings(extension).rule, c.expected);
    }
    // An empty extension must give the named defaults for the figures as well as for the rule.
    const AlarmSettings defaults = alarmSettings(ProjectExtension{});
    EXPECT_EQ(defaults.thresholdPercent, DefaultAlarmThresholdPercent);
    EXPECT_EQ(defaults.spreadMultiple, DefaultAlarmSpreadMultiple);
    EXPECT_EQ(defaults.minimumBursts, DefaultAlarmMinimumBursts);
}

TEST(AlarmSettings, StateWords) {
    EXPECT_EQ(alarmStateWord(AlarmState::None), "");
    EXPECT_EQ(alarmStateWord(AlarmState::Burst), "burst");
    EXPECT_EQ(alarmStateWord(AlarmState::Rise), "rise");
    EXPECT_EQ(alarmStateWord(AlarmState::SuspectData), "suspect data");
    EXPECT_EQ(alarmStateWord(AlarmState::WarmUp), "warm-up");
}

// Nights from a Monday, one a day, each with one burst equivalent of 1 m3/hr.
const double Monday = encodeDate(2024, 1, 1);

// Index i becomes the date i days after Monday, so i % 7 gives the weekday: 5 is a Saturday and 6
// a Sunday. No night starts out marked suspect; tests mark them afterwards.
std::vector<AlarmNight> nightsOf(const std::vector<double>& flows) {
    std::vector<AlarmNight> nights;
    nights.reserve(flows.size());
    for (std::size_t i = 0; i < flows.size(); ++i)
        nights.push_back({Monday + static_cast<double>(i), flows[i], 1.0, false});
    return nights;
}

// A zone's nights around a level: a fixed pattern of ups and downs of the given size, so the
// spread is known without a random generator.
std::vector<double> quietNights(std::size_t count, double level, double size) {
    // The eleven values sum to 0, so the nights stay centred on the level. Eleven shares no factor
    // with seven, so the pattern does not tie one value to one weekday, which could look like a
    // weekend effect.
    static const double pattern[] = {0, 1, -1, 0.5, -0.5, 0.8, -0.8, 0.2, -0.2, 0.6, -0.6};
    std::vector<double> flows;
    flows.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        flows.push_back(level + size * pattern[i % std::size(pattern)]);
    return flows;
}

// Keeps the order of the alarms, so a whole run of states can be compared in one check.
std::vector<AlarmState> statesOf(const std::vector<RowAlarm>& alarms) {
    std::vector<AlarmState> states;
    states.reserve(alarms.size());
    for (const RowAlarm& alarm : alarms)
        states.push_back(alarm.state);
    return states;
}

// Sets no rule itself, so it relies on default settings meaning the noise-aware rule.
std::vector<RowAlarm> noiseAware(const std::vector<AlarmNight>& nights,
                                 const AlarmSettings& settings = {}) {
    return detectAlarms(nights, settings);
}

// The first 14 nights only gather a reference; judging starts at index 14.
TEST(NoiseAwareAlarm, WarmUpRowsHaveNoFiguresAndNoAlarm) {
    std::vector<double> flows = quietNights(30, 20, 0.1);
    flows[3] = 60; // a burst in the warm-up is not alarmed: the spread is not known yet
    const std::vector<RowAlarm> alarms = noiseAware(nightsOf(flows));
    for (std::size_t i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(alarms[i].state, AlarmState::WarmUp);
        // The figures are optionals and must be empty, not 0, so that a night without a judgement
        // can't be taken for one with a threshold of 0.
        EXPECT_FALSE(alarms[i].expected || alarms[i].spread || alarms[i].threshold ||
                     alarms[i].rise || alarms[i].riseBursts);
    }
    for (std::size_t i = 14; i < alarms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(alarms[i].state, AlarmState::None);
        ASSERT_TRUE(alarms[i].expected && alarms[i].spread && alarms[i].threshold);
        // The burst of 60 must not have moved the level. A plain mean of the first 14 nights would
        // lie almost 3 m3/hr too high, far outside this tolerance, which is just over the
        // pattern's own reach of 0.1.
        EXPECT_NEAR(*alarms[i].expected, 20, 0.11);
    }
}

TEST(NoiseAwareAlarm, ThresholdIsTheLargerOfTheSpreadsAndTheSmallestBurstUpToACap) {
    enum class Decides { Spreads, SmallestBurst, Cap };
    const struct {
        const char* name;
        double noise;         // m3/hr, the pattern's size
        double burstFlow;     // m3/hr of one equivalent
        double minimumBursts; // equivalents
        Decides decides;
    } cases[] = {
        {"a noisy zone: the spreads", 1.0, 3.0, 0.5, Decides::Spreads},
        {"a quiet zone: the smallest burst", 0.05, 2.4, 0.5, Decides::SmallestBurst},
        {"no smallest burst: spreads alone", 0.05, 1.6, 0.0, Decides::Spreads},
        {"a steady logger: the spread's floor", 0.0, 1.6, 0.0, Decides::Spreads},
        {"a very noisy zone: never above 1.7 equivalents", 1.0, 1.6, 0.5, Decides::Cap},
        {"a smallest burst above the cap still decides", 1.0, 1.6, 2.0, Decides::SmallestBurst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last of the 40 nights is looked at, well after the warm-up.
        std::vector<AlarmNight> nights = nightsOf(quietNights(40, 30, c.noise));
        for (AlarmNight& night : nights)
            night.burstFlow = c.burstFlow;
        AlarmSettings settings;
        settings.minimumBursts = c.minimumBursts;
        const RowAlarm last = noiseAware(nights, settings).back();
        // The threshold is a flow, not a distance, so the expected flow is taken off before it is
        // compared with the limits.
        const double margin = *last.threshold - *last.expected;
        const double spreads = settings.spreadMultiple * *last.spread;
        const double smallest = c.minimumBursts * c.burstFlow;
        const double cap = std::max(smallest, 1.7 * c.burstFlow);
        EXPECT_NEAR(margin, std::min(std::max(spreads, smallest), cap), 1e-9);
        // The check above only proves the formula. This one proves which term decided, so a case
        // whose numbers no longer reach the branch it is named for fails instead of passing by
        // another one.
        const double decider = c.decides == Decides::Spreads         ? spreads
                               : c.decides == Decides::SmallestBurst ? smallest
                                                                     : 1.7 * c.burstFlow;
        EXPECT_NEAR(margin, decider, 1e-9);
        EXPECT_GT(*last.spread, 0); // never 0: a steady logger still has its resolution
    }
}

TEST(NoiseAwareAlarm, BurstsAreStepsAboveTheThreshold) {
    // Level 20 with a spread at its floor (0.16 m3/hr), so the margin is 0.64 m3/hr.
    const struct {
        const char* name;
        std::vector<double> added; // to the nights from the 31st on
        std::vector<AlarmState> states;
    } cases[] = {
        {"a burst of 3 equivalents: found on its first night and every night after",
         {3, 3, 3, 3, 3},
         std::vector<AlarmState>(5, AlarmState::Burst)},
        {"one high night, then back: one burst night",
         {3, 0, 0},
         {AlarmState::Burst, AlarmState::None, AlarmState::None}},
        {"a rise within the margin is nothing",
         {0.3, 0.3, 0.3},
         std::vector<AlarmState>(3, AlarmState::None)},
        {"a fall is nothing", {-5, -5}, std::vector<AlarmState>(2, AlarmState::None)},
        // Held, the low night leaves the alarm open, so the next night is judged against the
        // burst's own level: a clear fall from it is a repair.
        {"a running burst holds its alarm over one low night",
         {3, 3, 3, 0, 1},
         {AlarmState::Burst, AlarmState::Burst, AlarmState::Burst, AlarmState::None,
          AlarmState::None}},
        {"a burst of two nights does not hold: after a low night, a step is a new burst",
         {3, 3, 0, 1},
         {AlarmState::Burst, AlarmState::Burst, AlarmState::None, AlarmState::Burst}},
        {"one night clearly down from the burst, then back up: the burst goes on",
         {3, 3, 3, 1.2, 3},
         {AlarmState::Burst, AlarmState::Burst, AlarmState::Burst, AlarmState::None,
          AlarmState::Burst}},
        {"two low nights running end a held alarm",
         {3, 3, 3, 0, 0, 1},
         {AlarmState::Burst, AlarmState::Burst, AlarmState::Burst, AlarmState::None,
          AlarmState::None, AlarmState::Burst}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 30 quiet nights carry the zone past its warm-up and settle the level at 20 before
        // the added nights begin.
        std::vector<double> flows = quietNights(30, 20, 0.1);
        flows.reserve(flows.size() + c.added.size());
        for (double added : c.added)
            flows.push_back(20 + added);
        const std::vector<AlarmState> states = statesOf(noiseAware(nightsOf(flows)));
        // The first 30 states belong to the quiet nights and are left out, so the rest lines up
        // with the added flows one for one.
        EXPECT_EQ(std::vector<AlarmState>(states.begin() + 30, states.end()), c.states);
    }
}

TEST(NoiseAwareAlarm, NightsRunningJustBelowTheThresholdAreABurstTogether) {
    // A noisy zone (the spread decides): one night at 0.8 of the margin is no burst, two
    // running are.
    std::vector<double> flows = quietNights(60, 20, 1.0);
    const auto nights = [](const std::vector<double>& flows) {
        std::vector<AlarmNight> nights = nightsOf(flows);
        for (AlarmNight& night : nights)
            night.burstFlow = 5; // so neither the smallest burst nor the cap decides
        return nights;
    };
    const RowAlarm before = noiseAware(nights(flows)).back();
    const double high = *before.expected + 0.8 * (*before.threshold - *before.expected);
    flows.push_back(high);
    flows.push_back(high);
    // The detector takes the whole series at once, so the quiet nights are passed again with the
    // two high ones, at indexes 60 and 61.
    const std::vector<RowAlarm> alarms = noiseAware(nights(flows));
    // The same flow gives two answers: alone it stays under the one-night threshold, and with a
    // second night like it the lower threshold for nights running is passed.
    EXPECT_EQ(alarms[60].state, AlarmState::None);
    EXPECT_EQ(alarms[61].state, AlarmState::Burst);
    EXPECT_LT(*alarms[61].threshold, high); // the threshold shown is the one the night passed
}

// Indexes 0 to 29 are quiet, 30 to 119 hold a burst of 3 m3/hr, and 120 to 139 are back at the old
// level. If burst nights entered the reference, the level would creep towards 23 and the alarm
// would stop by itself.
TEST(NoiseAwareAlarm, ALongBurstNeverBecomesTheNewNormal) {
    std::vector<double> flows = quietNights(30, 20, 0.1);
    const std::vector<double> burst = quietNights(90, 23, 0.1);
    flows.insert(flows.end(), burst.begin(), burst.end());
    const std::vector<double> repaired = quietNights(20, 20, 0.1);
    flows.insert(flows.end(), repaired.begin(), repaired.end());
    const std::vector<RowAlarm> alarms = noiseAware(nightsOf(flows));
    for (std::size_t i = 30; i < 120; ++i)
        ASSERT_EQ(alarms[i].state, AlarmState::Burst) << i;
    EXPECT_NEAR(*alarms[119].expected, 20, 0.11); // the level from before the burst
    // The very first repaired night is already without an alarm, and no new warm-up follows,
    // because the flow is back at the level that was kept.
    for (std::size_t i = 120; i < alarms.size(); ++i)
        ASSERT_EQ(alarms[i].state, AlarmState::None) << i;
}

// The nights fall into 0 to 29 at 20, 30 to 69 at 25 and 70 to 99 at 21.5. Measured from the old
// level the last stretch would be 1.5 too high night after night, so the old level has to be
// dropped once the fall is confirmed.
TEST(NoiseAwareAlarm, ARepairWhileTheNormalMovedLearnsTheLevelAgain) {
    // The burst is repaired, but the zone's night use grew meanwhile: the flow falls clearly
    // from the burst's level, not back to the old one.
    std::vector<double> flows = quietNights(30, 20, 0.1);
    const std::vector<double> burst = quietNights(40, 25, 0.1);
    flows.insert(flows.end(), burst.begin(), burst.end());
    const std::vector<double> after = quietNights(30, 21.5, 0.1);
    flows.insert(flows.end(), after.begin(), after.end());
    const std::vector<RowAlarm> alarms = noiseAware(nightsOf(flows));
    EXPECT_EQ(alarms[69].state, AlarmState::Burst);
    EXPECT_EQ(alarms[70].state, AlarmState::None); // down: a repair, or noise?
    EXPECT_EQ(alarms[71].state, AlarmState::None); // down again: the repair
    // Learning again costs a single warm-up row here, not the 14 of a new zone, as the two nights
    // of the fall already show the new level.
    EXPECT_EQ(alarms[72].state, AlarmState::WarmUp);
    for (std::size_t i = 73; i < alarms.size(); ++i) {
        ASSERT_EQ(alarms[i].state, AlarmState::None) << i;
        // The level is now 21.5 and neither the old 20 nor a mix of the two.
        EXPECT_NEAR(*alarms[i].expected, 21.5, 0.11);
    }
}

// Index 72 is the row that is a warm-up in the test before this one. Here it holds 24, which is
// 2.5 above the two nights at 21.5, and the short relearning must not hide that.
TEST(NoiseAwareAlarm, ABurstWhileTheLevelIsLearntAgainIsFoundOnItsFirstNight) {
    std::vector<double> flows = quietNights(30, 20, 0.1);
    const std::vector<double> burst = quietNights(40, 25, 0.1);
    flows.insert(flows.end(), burst.begin(), burst.end());
    flows.insert(flows.end(), {21.5, 21.5, 24, 24}); // repaired, then a new burst at once
    const std::vector<RowAlarm> alarms = noiseAware(nightsOf(flows));
    EXPECT_EQ(alarms[71].state, AlarmState::None); // the repair
    EXPECT_EQ(alarms[72].state, AlarmState::Burst);
    EXPECT_EQ(alarms[73].state, AlarmState::Burst);
    // Stops the test when there is no expected flow, since reading an empty optional on the next
    // line would be undefined behaviour.
    ASSERT_TRUE(alarms[72].expected);
    EXPECT_NEAR(*alarms[72].expected, 21.5, 0.11); // the level the two nights after the repair set
}

// Two kinds of row are left out of the reference: ten nights marked suspect at 35, and one without
// a date at 99. Either would shift the level or widen the spread if it were counted.
TEST(NoiseAwareAlarm, SuspectAndUndatedRowsAreNeitherReferenceNorAlarm) {
    std::vector<AlarmNight> nights = nightsOf(quietNights(40, 20, 0.1));
    for (std::size_t i = 20; i < 30; ++i) { // a frozen logger stuck high, marked by the checks
        nights[i].minimumNightFlow = 35;
        nights[i].suspect = true;
    }
    // Without a date the row has no place in the order, so it moves to the end while the rows
    // after it each move up by one.
    nights[35].date.reset();
    nights[35].minimumNightFlow = 99;
    const std::vector<RowAlarm> alarms = noiseAware(nights);
    // Rows that can't be judged still get an entry, so no row is lost from the result.
    ASSERT_EQ(alarms.size(), nights.size());
    for (std::size_t i = 20; i < 30; ++i) {
        EXPECT_EQ(alarms[i].state, AlarmState::SuspectData);
        // A suspect row carries no threshold and no rise, so nothing can be read from a flow that
        // isn't believed.
        EXPECT_FALSE(alarms[i].threshold || alarms[i].rise);
    }
    // The undated row comes last; the rows around it were judged by the quiet level alone.
    EXPECT_EQ(alarms.back().zoneIndex, 35u);
    EXPECT_EQ(alarms.back().state, AlarmState::SuspectData);
    // The bound leaves out the undated row at the end. From index 35 on, the entries belong to
    // rows 36 to 39.
    for (std::size_t i = 30; i + 1 < alarms.size(); ++i) {
        EXPECT_EQ(alarms[i].state, AlarmState::None);
        EXPECT_NEAR(*alarms[i].expected, 20, 0.11);
    }
}

TEST(NoiseAwareAlarm, WeekendNightsHaveTheirOwnLevelWhereTheZoneShowsOne) {
    // Saturday and Sunday mornings 2 m3/hr higher: far above the weekday's margin.
    std::vector<double> flows = quietNights(70, 20, 0.1);
    // Index 5 is the first Saturday. Writing to i + 1 stays in range because 70 nights are ten
    // whole weeks, so the last pair is 68 and 69. The first 14 nights hold two such weekends.
    for (std::size_t i = 5; i < flows.size(); i += 7) {
        flows[i] += 2;
        flows[i + 1] += 2;
    }
    const std::vector<RowAlarm> alarms = noiseAware(nightsOf(flows));
    // Only a burst is ruled out, as the warm-up nights have a state of their own.
    for (std::size_t i = 0; i < alarms.size(); ++i)
        ASSERT_NE(alarms[i].state, AlarmState::Burst) << i;
    EXPECT_NEAR(*alarms[68].expected, 22, 0.11); // a Saturday
    EXPECT_NEAR(*alarms[67].expected, 20, 0.11); // the Friday before

    // This is index 70, a Monday, so it is measured from the weekday level of 20 and not from the
    // weekend's 22.
    flows.push_back(23); // a Monday like a weekend night is a burst
    EXPECT_EQ(noiseAware(nightsOf(flows)).back().state, AlarmState::Burst);
}

// The flow grows by 0.03 a night with a small zigzag, so one night is at most 0.13 above the one
// before it. Over 60 nights it still gains about 1.8, which no single step shows, and that must
// come out as a rise and not as a burst.
TEST(NoiseAwareAlarm, ASlowClimbIsARiseNotABurst) {
    std::vector<double> flows = quietNights(30, 20, 0.1);
    flows.reserve(90);
    for (int night = 1; night <= 60; ++night)
        flows.push_back(20 + 0.03 * night + (night % 2 ? 0.05 : -0.05));
    const std::vector<AlarmState> states = statesOf(noiseAware(nightsOf(flows)));
    EXPECT_EQ(std::count(states.begin(), states.end(), AlarmState::Burst), 0);
    const auto firstRise = std::find(states.begin(), states.end(), AlarmState::Rise);
    ASSERT_NE(firstRise, states.end());
    // The climb starts at index 30, so the rise has to show before index 60, when the flow is
    // still less than 1 m3/hr above its start.
    EXPECT_LT(firstRise - states.begin(), 30 + 30); // within a month of the climb's start
}

// At 40 m the flow is 20 and at 44 m it is 22. The detector isn't told this relation; it has to
// take it from the 60 nights, whose pressure runs only from 38.5 to 41.5 m, and carry it on to 44
// m.
TEST(NoiseAwareAlarm, ANightAtAHigherPressureIsExpectedHigher) {
    // Leakage of 0.5 m3/hr per m of pressure, the pressure moving a metre or so night to night.
    static const double swing[] = {0, 1, -1, 0.5, -1.5, 1.5, -0.5};
    const auto flowAt = [](double pressure) { return 20 + 0.5 * (pressure - 40); };
    // A level of 0 leaves just the noise of 0.05 in the flows; the pressure's share is added in
    // the loop.
    std::vector<AlarmNight> nights = nightsOf(quietNights(60, 0, 0.05));
    for (std::size_t i = 0; i < nights.size(); ++i) {
        nights[i].pressure = 40 + swing[i % std::size(swing)];
        nights[i].minimumNightFlow += flowAt(nights[i].pressure);
    }
    const struct {
        const char* name;
        double pressure;
        double flow;
        AlarmState state;
    } cases[] = {
        {"4 m up, the flow up as much as leakage grows: no burst", 44, flowAt(44),
         AlarmState::None},
        {"the same flow at the usual pressure is a burst", 40, flowAt(44), AlarmState::Burst},
        {"a burst at a higher pressure still stands out", 44, flowAt(44) + 2, AlarmState::Burst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy per case, so that the night added for one case is no reference for the next.
        std::vector<AlarmNight> run = nights;
        run.push_back({Monday + 60, c.flow, 1.0, false, c.pressure});
        const RowAlarm last = noiseAware(run).back();
        EXPECT_EQ(last.state, c.state);
        // The expected flow has to follow the night's own pressure: 22 at 44 m, but 20 at 40 m.
        // The same flow of 22 is therefore normal in the first case and 2 too high in the second.
        EXPECT_NEAR(*last.expected, flowAt(c.pressure), 0.1);
    }
}

// Rows 30 and 31 are entered in the wrong order. Results come sorted by date, and zoneIndex leads
// back to the row as entered; alarmsByRow puts the results in row order again, so its entry 30 is
// the burst.
TEST(NoiseAwareAlarm, RowsAreJudgedInDateOrder) {
    std::vector<AlarmNight> nights = nightsOf(quietNights(30, 20, 0.1));
    nights.push_back({Monday + 31, 30, 1.0, false}); // a burst entered before
    nights.push_back({Monday + 30, 20, 1.0, false}); // the quiet night before it
    const std::vector<RowAlarm> alarms = noiseAware(nights);
    EXPECT_EQ(alarms[30].zoneIndex, 31u);
    EXPECT_EQ(alarms[30].state, AlarmState::None);
    EXPECT_EQ(alarms[31].zoneIndex, 30u);
    EXPECT_EQ(alarms[31].state, AlarmState::Burst);
    EXPECT_EQ(alarmsByRow(alarms)[30].state, AlarmState::Burst);
}

// Today's rule: above L * (1 + threshold), L the lowest of the ten nearest earlier rows not
// flagged.
TEST(FixedPercentageAlarm, FlagsAboveAPercentageOfTheLowestRecentNight) {
    using Flows = std::vector<double>;
    using Flags = std::vector<bool>;
    // With a threshold of 20 a row at 5.9 is not flagged against 5.0, whose limit is 6.0, so the
    // rows stay references. After ten of them 5.0 is out of reach and the limit is 7.08, which 6.5
    // doesn't pass. After nine, 5.0 is still the tenth row back, and 6.5 is above 6.0.
    const Flows ten59(10, 5.9), nine59(9, 5.9);
    Flows slowRise = {5.0};
    slowRise.insert(slowRise.end(), ten59.begin(), ten59.end());
    slowRise.push_back(6.5);
    Flows nearRise = {5.0};
    nearRise.insert(nearRise.end(), nine59.begin(), nine59.end());
    nearRise.push_back(6.5);
    // Ten flagged rows lie between 10 and 12.5. They don't use up places among the ten, so 10 is
    // still found and its limit of 12 flags the last row.
    Flows tenFlaggedThenHigh = {10};
    tenFlaggedThenHigh.insert(tenFlaggedThenHigh.end(), 10, 13.0);
    tenFlaggedThenHigh.push_back(12.5);
    struct Case {
        const char* name;
        Flows flows;
        double threshold;
        Flags flags;
    };
    const std::vector<Case> cases = {
        {"the first row has nothing to compare with", {100}, 20, {false}},
        {"above 1.2 x the lowest earlier", {10, 12, 12.1}, 20, {false, false, true}},
        {"flagged rows are no reference", {10, 13, 13, 11.9}, 20, {false, true, true, false}},
        {"only the ten nearest unflagged rows", slowRise, 20, Flags(12, false)},
        {"the eleventh row back is one of ten here", nearRise, 20,
         [] {
             Flags f(11, false);
             f.back() = true;
             return f;
         }()},
        {"strictly above", {10, 10, 10.01}, 0, {false, false, true}},
        {"flagged rows don't push a low row out of the ten", tenFlaggedThenHigh, 20,
         Flags{false, true, true, true, true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmSettings settings;
        settings.rule = AlarmRule::FixedPercentage;
        settings.thresholdPercent = c.threshold;
        Flags flags;
        flags.reserve(c.flows.size());
        // Only the burst state counts as a flag, so the first row, a warm-up under this rule too,
        // reads as not flagged.
        for (const RowAlarm& alarm : detectAlarms(nightsOf(c.flows), settings))
            flags.push_back(alarm.state == AlarmState::Burst);
        EXPECT_EQ(flags, c.flags);
    }
}

// The second night is compared with 10: the limit is 12, and the rise of 2.5 is 2.5 equivalents at
// 1 m3/hr each. The third is marked suspect, which this rule respects as well.
TEST(FixedPercentageAlarm, ShowsTheLowestNightAndItsThreshold) {
    AlarmSettings settings;
    settings.rule = AlarmRule::FixedPercentage;
    std::vector<AlarmNight> nights = nightsOf({10, 12.5, 11});
    nights[2].suspect = true;
    const std::vector<RowAlarm> alarms = detectAlarms(nights, settings);
    EXPECT_EQ(alarms[0].state, AlarmState::WarmUp);
    EXPECT_FALSE(alarms[0].threshold);
    EXPECT_EQ(*alarms[1].expected, 10);
    EXPECT_NEAR(*alarms[1].threshold, 12, 1e-12);
    EXPECT_NEAR(*alarms[1].riseBursts, 2.5, 1e-12);
    EXPECT_FALSE(alarms[1].spread); // the fixed rule knows no spread
    EXPECT_EQ(alarms[2].state, AlarmState::SuspectData);
}

// A line has eight columns and so always seven tabs, with empty text where a figure is missing,
// which keeps the columns in place.
TEST(AlarmList, LinesOfTheCommandLineTool) {
    EXPECT_EQ(alarmsHeader(), "Date\tReference\tMin. night flow (m\u00b3/hr)\tExpected "
                              "(m\u00b3/hr)\tThreshold (m\u00b3/hr)\tRise (bursts)\tAlarm\tState");
    ZoneRecord zone;
    zone.reference = "N-7";
    // The line doesn't copy this text when the alarm has a date: it writes the date in full, as
    // 03/01/2024.
    zone.measureDate = "3/1/24";
    zone.measuredMinimumNightFlow = 23.4567;
    RowAlarm warmUp;
    warmUp.date = Monday + 2;
    warmUp.state = AlarmState::WarmUp;
    EXPECT_EQ(alarmLine(zone, warmUp), "03/01/2024\tN-7\t23.457\t\t\t\t\twarm-up");
    RowAlarm burst = warmUp;
    burst.expected = 20;
    burst.threshold = 20.8;
    // The rise column shows riseBursts, rounded from 2.16 to 2.2. The rise in m3/hr differs on
    // purpose here, so a mix-up of the two would show.
    burst.rise = 3.4567;
    burst.riseBursts = 2.16;
    burst.state = AlarmState::Burst;
    EXPECT_EQ(alarmLine(zone, burst), "03/01/2024\tN-7\t23.457\t20.000\t20.800\t2.2\tALARM\tburst");
    RowAlarm rise = burst;
    rise.state = AlarmState::Rise; // a rise is said in the state, never as an alarm
    EXPECT_EQ(alarmLine(zone, rise), "03/01/2024\tN-7\t23.457\t20.000\t20.800\t2.2\t\trise");
    RowAlarm undated;
    undated.state = AlarmState::SuspectData;
    // With no date in the alarm, the zone's own text is shown as it was typed.
    zone.measureDate = "spring";
    EXPECT_EQ(alarmLine(zone, undated), "spring\tN-7\t23.457\t\t\t\t\tsuspect data");
}

TEST(AlarmOfAProject, UsesEachRowsPressureAndDataChecks) {
    Project project;
    // A new project already holds a zone, which would shift the row numbers used below.
    project.zones.clear();
    project.zones.reserve(30);
    for (int night = 0; night < 30; ++night) {
        ZoneRecord& zone = project.zones.emplace_back();
        zone.measureDate = dateToText(Monday + night);
        zone.averageZoneNightPressure = 50;
        zone.measuredMinimumNightFlow = 20 + (night % 2 ? 0.05 : -0.05);
    }
    project.zones[25].measuredMinimumNightFlow = 40;
    // Row 29 is about 4 m3/hr above the level at a quarter of the usual pressure. An equivalent is
    // 1.6 at 50 m but 0.8 at 12.5 m, as it goes with the square root, so the rise is 5 bursts and
    // not 2.5.
    project.zones[29].measuredMinimumNightFlow = 24;
    project.zones[29].averageZoneNightPressure = 12.5; // a burst equivalent of 0.8 m3/hr
    // Extension rows match zones by index. Stopping at 26 leaves rows 26 to 29 without an
    // extension row, which must count as nothing to report.
    project.extension.rows.resize(26);
    project.extension.rows[25].logger = LoggerProvenance{};
    project.extension.rows[25].logger->dataCheck = "spikes";
    EXPECT_NEAR(burstEquivalentFlow(12.5, project.constants), 0.8, 1e-12);
    // No pressure gives an equivalent of 0.
    EXPECT_EQ(burstEquivalentFlow(0, project.constants), 0);

    const std::vector<RowAlarm> alarms = detectAlarms(project, 2024);
    EXPECT_EQ(alarms[25].state, AlarmState::SuspectData);
    EXPECT_EQ(alarms[29].state, AlarmState::Burst);
    EXPECT_NEAR(*alarms[29].riseBursts, 4 / 0.8, 0.1);
    const std::vector<std::optional<double>> thresholds = burstThresholds(project, 2024);
    EXPECT_EQ(thresholds[29], alarms[29].threshold);
    // Row 25 is suspect and row 28 is an ordinary night; neither gets a threshold here, unlike the
    // burst in row 29.
    EXPECT_FALSE(thresholds[25] || thresholds[28]);
}

// The score of a detector whose answers are known in advance checks the counting itself, apart
// from the quality of the real rule.
TEST(SimulatedZones, TheSameSeedGivesTheSameZoneAndTheScorerCountsIt) {
    const SimulatedZone a = simulateZoneYear(7), b = simulateZoneYear(7);
    ASSERT_EQ(a.project.zones.size(), b.project.zones.size());
    for (std::size_t i = 0; i < a.project.zones.size(); ++i)
        ASSERT_EQ(a.project.zones[i].measuredMinimumNightFlow,
                  b.project.zones[i].measuredMinimumNightFlow);
    EXPECT_EQ(a.inBurst.size(), a.project.zones.size());

    // A detector that alarms every night finds every burst night at once, and every quiet
    // night is a false alarm.
    std::vector<RowAlarm> always(a.project.zones.size());
    for (RowAlarm& alarm : always)
        alarm.state = AlarmState::Burst;
    AlarmScore score;
    score.add(a, always);
    EXPECT_EQ(score.burstNightsFound, score.burstNights);
    EXPECT_EQ(score.falseAlarmNights, score.quietNights);
    const long suspect = std::count(a.suspect.begin(), a.suspect.end(), true);
    // Nights marked suspect count neither as burst nor as quiet nights, so the two counts add up
    // to the rest.
    EXPECT_EQ(score.burstNights + score.quietNights,
              static_cast<long>(a.project.zones.size()) - suspect);
    EXPECT_EQ(score.largeOnFirstNight(), 1.0);
}

// Zones depend only on their seed, so the results repeat from run to run and the limits can be
// tight without failing by chance.
TEST(SimulatedZones, TheNoiseAwareAlarmFindsFarMoreThanTheFixedRule) {
    AlarmSettings fixed;
    fixed.rule = AlarmRule::FixedPercentage;
    // Zones the alarm was not tuned on (bench_core_alarm tunes on those from seed 1).
    const AlarmScore noiseAware = scoreAlarm(9001, 300, {}, AlarmSettings{});
    // The same seed and count as above, so the difference between the scores comes from the rule
    // and not from the zones.
    const AlarmScore percentage = scoreAlarm(9001, 300, {}, fixed);
    EXPECT_GT(noiseAware.truePositiveRate(), percentage.truePositiveRate() + 0.3);
    EXPECT_GT(noiseAware.f1(), 0.9);
    EXPECT_LT(noiseAware.falseAlarmsPerZoneYear(), 1.0);
    EXPECT_GT(noiseAware.largeOnFirstNight(), 0.95);
    EXPECT_GT(noiseAware.mediumWithinThreeNights(), 0.85);
}

} // namespace
} // namespace nivlaro
