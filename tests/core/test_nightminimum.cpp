// Night minimums of synthetic logger data whose answers are known.

#include "CoreTestSupport.h"
#include "LoggerTestData.h"
#include "analysis/NightMinimum.h"
#include "files/LoggerFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nivlaro {
namespace {

using test::clockAt;
using test::LoggerTestOptions;

// Builds logger texts with a known daily pattern, reads them and compares the nights found with
// figures worked out by hand. The generator's options bring in bursts, gaps, other layouts and
// clock changes, and read passes the text through the same reader as a real file. The nights then
// go through findNightMinimums, and from there to weekly figures, hourly pressures or provenance.
// Most comparisons use the text line of a night, so rounding and status wording are checked along
// with the numbers.
LoggerData read(const LoggerTestOptions& generate, const LoggerReadOptions& options = {}) {
    return readLoggerText(test::makeLoggerText(generate), "zone.csv", options);
}

// Takes nights already found, so that callers can choose their own window or reading options
// first.
std::vector<std::string> lines(const std::vector<NightResult>& nights) {
    std::vector<std::string> result;
    result.reserve(nights.size());
    for (const NightResult& night : nights)
        result.push_back(nightLineText(night));
    return result;
}

// The line of an undisturbed night, with tabs between date, minimum flow, time of the minimum,
// mean pressure, number of readings and status. At 15 minutes the six hours from midnight hold 24
// readings.
std::string cleanLine(int day) {
    char line[64];
    std::snprintf(line, sizeof line, "%02d/01/2023\t25.000\t02:30\t45.00\t24\tcomplete", day);
    return line;
}

// Entry 0 is 09/01/2023, so tests that replace single nights use the day less 9 as index.
std::vector<std::string> cleanWeek() {
    std::vector<std::string> week;
    for (int day = 9; day <= 15; ++day)
        week.push_back(cleanLine(day));
    return week;
}

TEST(NightMinimum, CleanWeekGivesTheKnownMinimumAtTheEarliestOfTiedHours) {
    // Five hours between 02:30 and 04:30 tie at 25 m3/hr; the earliest, 02:30, is the minimum.
    EXPECT_EQ(lines(findNightMinimums(read({}))), cleanWeek());
}

TEST(NightMinimum, OtherLayoutsGiveTheSameNights) {
    LoggerTestOptions semicolons;
    semicolons.separator = ';';
    // Decimal commas need a separator other than the comma, hence the semicolons.
    semicolons.decimalComma = true;
    EXPECT_EQ(lines(findNightMinimums(read(semicolons))), cleanWeek());

    LoggerTestOptions tabs;
    tabs.separator = '\t';
    EXPECT_EQ(lines(findNightMinimums(read(tabs))), cleanWeek());

    LoggerTestOptions totaliser;
    totaliser.preambleAndChannels = true;
    const LoggerData data = read(totaliser);
    EXPECT_EQ(data.layout.headerLine, 4u);
    EXPECT_EQ(data.flowUnit, FlowUnit::CubicMetresTotal);
    EXPECT_EQ(data.pressureColumn, 4u);
    // A totaliser records a growing volume, so the flows have to come from the differences between
    // readings. The nights must still be the same.
    EXPECT_EQ(lines(findNightMinimums(data)), cleanWeek());
}

TEST(NightMinimum, BurstRaisesTheNightsAfterIt) {
    LoggerTestOptions burst;
    // The burst starts at noon on 12/01, after that day's night. The nights with index 0 to 3 stay
    // at 25, and those from index 4 are raised.
    burst.bursts = {{clockAt(2023, 1, 12, 12), 2.0}};
    const std::vector<NightResult> nights = findNightMinimums(read(burst));
    ASSERT_EQ(nights.size(), 7u);
    // Follows the square root of the pressure ratio: 25 + 3.2 × 0.9487 is about 28.036 m3/hr.
    const double raised = 25.0 + 2.0 * 1.6 * std::sqrt(45.0 / 50);
    for (std::size_t i = 0; i < nights.size(); ++i) {
        SCOPED_TRACE(i);
        // The generated flows are written in l/s with four decimals. 6.9444 l/s is 24.99984 m3/hr,
        // so an exact comparison with 25 would fail.
        EXPECT_NEAR(*nights[i].minimumNightFlow, i < 4 ? 25.0 : raised, 0.001);
        EXPECT_EQ(minimumTimeText(nights[i]), "02:30");
        EXPECT_TRUE(nights[i].complete);
    }
}

TEST(NightMinimum, MissingReadingsMakeANightIncomplete) {
    LoggerTestOptions gaps;
    // Three readings of the first tied hour on 11/01, two on 12/01 (within the tenth allowed).
    gaps.missingFlows = {clockAt(2023, 1, 11, 2, 30), clockAt(2023, 1, 11, 2, 45),
                         clockAt(2023, 1, 11, 3, 0), clockAt(2023, 1, 12, 3, 0),
                         clockAt(2023, 1, 12, 0, 15)};
    std::vector<std::string> expected = cleanWeek();
    // The three gaps break the tied hours starting at 02:30, 02:45 and 03:00, so 03:15 is the
    // earliest left. Three missing is more than a tenth of 24, which is 2.4.
    expected[2] = "11/01/2023\t25.000\t03:15\t45.00\t21\tincomplete: 3 of 24 readings missing";
    // One gap at 03:00 is enough to break the same three hours, but with only two readings missing
    // the night still counts as complete.
    expected[3] = "12/01/2023\t25.000\t03:15\t45.00\t22\tcomplete";
    EXPECT_EQ(lines(findNightMinimums(read(gaps))), expected);

    // A night without any hour of consecutive readings has no minimum.
    LoggerTestOptions sparse;
    sparse.days = 1;
    // Without each half-hour reading, no more than three readings follow one another (:45, :00 and
    // :15), one short of an hour. 18 of the 24 remain.
    for (int hour = 0; hour < 6; ++hour)
        sparse.missingFlows.insert(clockAt(2023, 1, 9, hour, 30));
    EXPECT_EQ(lines(findNightMinimums(read(sparse))),
              std::vector<std::string>{"09/01/2023\t\t\t\t18\tincomplete: no complete hour"});
}

TEST(NightMinimum, TheWindowsEdgesAndTheTenthMissing) {
    // 00:00-05:50 with 15-minute readings: the 05:45 reading runs past 05:50, so it is not
    // inside; 23 readings are.
    const LoggerData data = read({});
    const NightResult ragged = findNightMinimums(data, parseNightWindow("00:00-05:50"))[0];
    EXPECT_EQ(ragged.readingsFound, 23);
    EXPECT_EQ(ragged.readingsSpanned, 23);
    // Of 20 readings (01:00-06:00) exactly 2 missing is a tenth: complete; 3 is not.
    LoggerTestOptions gaps;
    gaps.days = 2;
    gaps.missingFlows = {clockAt(2023, 1, 9, 1, 0), clockAt(2023, 1, 9, 1, 15),
                         clockAt(2023, 1, 10, 1, 0), clockAt(2023, 1, 10, 1, 15),
                         clockAt(2023, 1, 10, 1, 30)};
    const std::vector<NightResult> nights =
        findNightMinimums(read(gaps), parseNightWindow("01:00-06:00"));
    ASSERT_EQ(nights.size(), 2u);
    EXPECT_EQ(nightStatusText(nights[0]), "complete");
    EXPECT_EQ(nightStatusText(nights[1]), "incomplete: 3 of 20 readings missing");
}

TEST(NightMinimum, WindowAcrossMidnightAndShorterWindows) {
    const LoggerData data = read({});
    const std::vector<std::string> across =
        lines(findNightMinimums(data, parseNightWindow("22:00-06:00")));
    // A night takes the date on which its window ends, so seven days of readings touch eight
    // windows of 22:00 to 06:00.
    ASSERT_EQ(across.size(), 8u);
    // No readings exist before midnight of the first day, so the 8 from 22:00 to 24:00 are
    // missing.
    EXPECT_EQ(across[0],
              "09/01/2023\t25.000\t02:30\t45.00\t24\tincomplete: 8 of 32 readings missing");
    EXPECT_EQ(across[1], "10/01/2023\t25.000\t02:30\t45.00\t32\tcomplete");
    EXPECT_EQ(across[7].substr(0, 11), "16/01/2023\t");
    // The last night has only its 8 readings before midnight, out of 32.
    EXPECT_NE(across[7].find("24 of 32 readings missing"), std::string::npos);

    // 03:30-05:00 holds two tied hours and one that runs into the higher use after 04:30.
    const std::vector<NightResult> late = findNightMinimums(data, parseNightWindow("03:30-05:00"));
    EXPECT_EQ(nightLineText(late[0]), "09/01/2023\t25.000\t03:30\t45.00\t6\tcomplete");
}

TEST(NightMinimum, DaylightSavingNightsInANamedZone) {
    LoggerTestOptions spring;
    spring.start = clockAt(2024, 3, 30);
    spring.days = 3;
    spring.timeZone = "Europe/London";
    LoggerReadOptions london;
    london.timeZone = "Europe/London";
    // At 15 minutes the usual six hours give 24 readings. The window that loses an hour holds 20,
    // and the one with a repeated hour holds 28. Both count as complete because the span is
    // measured in real time.
    const std::vector<std::string> expectedSpring = {
        "30/03/2024\t25.000\t02:30\t45.00\t24\tcomplete",
        "31/03/2024\t25.000\t02:30\t45.00\t20\tcomplete", // an hour fewer
        "01/04/2024\t25.000\t02:30\t45.00\t24\tcomplete"};
    std::vector<std::string> springLines = lines(findNightMinimums(read(spring, london)));
    springLines.resize(3); // three days of real time reach past midnight of 01/04
    EXPECT_EQ(springLines, expectedSpring);

    LoggerTestOptions autumn = spring;
    autumn.start = clockAt(2024, 10, 25, 23); // midnight in summer time
    const std::vector<std::string> expectedAutumn = {
        "26/10/2024\t25.000\t02:30\t45.00\t24\tcomplete",
        "27/10/2024\t25.000\t02:30\t45.00\t28\tcomplete", // an hour more, told apart by order
        "28/10/2024\t25.000\t02:30\t45.00\t24\tcomplete"};
    EXPECT_EQ(lines(findNightMinimums(read(autumn, london))), expectedAutumn);

    // Stamps carrying the offset need no zone.
    LoggerTestOptions offsets = autumn;
    offsets.withOffsets = true;
    EXPECT_EQ(lines(findNightMinimums(read(offsets))), expectedAutumn);

    // Taken as written, the repeated hour is a duplicated time and the spring night lacks an hour.
    EXPECT_EQ(test::messageOf([&] { read(autumn); }),
              "zone.csv: lines 102 and 106 have the same time 27/10/2024 01:00");
    // Without a zone the skipped hour looks like a gap: 4 of 24 readings are missing, more than
    // the tenth allowed.
    EXPECT_EQ(nightLineText(findNightMinimums(read(spring))[1]),
              "31/03/2024\t25.000\t02:30\t45.00\t20\tincomplete: 4 of 24 readings missing");
}

TEST(NightMinimum, WeeklyFigureIsTheTwentiethPercentileOfSevenNights) {
    LoggerTestOptions burst;
    burst.days = 8;
    burst.bursts = {{clockAt(2023, 1, 10, 12), 1.0}};
    // Eight nights contain two runs of seven, one ending on 15/01 and the other on 16/01.
    const std::vector<NightResult> weeks = weeklyFigures(findNightMinimums(read(burst)));
    // Nights: 25, 25, then 25 + 1.6 (0.9)^0.5 five times; 10/01 .. 16/01 has only one 25.
    ASSERT_EQ(weeks.size(), 2u);
    const double raised = 25.0 + 1.6 * std::sqrt(0.9);
    // The 20th percentile of seven values lies at position 0.2 × 6 = 1.2 counted from 0. That is a
    // fifth of the way from the second lowest, 25, to the third, the raised flow.
    EXPECT_NEAR(*weeks[0].minimumNightFlow, 25.0 + 0.2 * (raised - 25.0), 0.001);
    // This run has a single 25, so the second and third lowest are both raised.
    EXPECT_NEAR(*weeks[1].minimumNightFlow, raised, 0.001);
    // 25.3034 from the flows as written (6.9444 l/s for 25 m3/hr).
    EXPECT_EQ(nightLineText(weeks[0]), "15/01/2023\t25.303\t\t45.00\t168\tcomplete");

    // An incomplete night breaks the run.
    LoggerTestOptions gap;
    // Three missing readings make 12/01 incomplete. It lies in the middle of the week, so no seven
    // complete nights remain in a row.
    gap.missingFlows = {clockAt(2023, 1, 12, 1, 0), clockAt(2023, 1, 12, 1, 15),
                        clockAt(2023, 1, 12, 1, 30)};
    EXPECT_TRUE(weeklyFigures(findNightMinimums(read(gap))).empty());
}

TEST(NightMinimum, HourlyMeanPressuresOfADay) {
    const LoggerData data = read({});
    const auto hours = hourlyMeanPressures(data, encodeDate(2023, 1, 10));
    ASSERT_TRUE(hours);
    for (std::size_t hour = 0; hour < 24; ++hour) {
        // The expected mean of an hour is the midpoint of the profile's values at its start and
        // its end. The remainder by 24 pairs hour 23 with hour 0 of the next day.
        const double expected =
            (test::HourlyPressures[hour] + test::HourlyPressures[(hour + 1) % 24]) / 2;
        EXPECT_NEAR((*hours)[hour], expected, 0.005) << hour;
    }
    EXPECT_FALSE(hourlyMeanPressures(data, encodeDate(2023, 1, 16))); // no readings

    LoggerTestOptions spring;
    spring.start = clockAt(2024, 3, 30);
    spring.days = 3;
    spring.timeZone = "Europe/London";
    LoggerReadOptions london;
    london.timeZone = "Europe/London";
    const LoggerData changing = read(spring, london);
    EXPECT_EQ(hourlyMeanPressures(changing, encodeDate(2024, 4, 1))->size(), 24u);
    EXPECT_EQ(clockHoursOfDay(changing, encodeDate(2024, 4, 1)).size(), 24u);

    // The clock-change days: one mean a clock hour the day has, the night window in clock time.
    LoggerTestOptions autumn = spring;
    autumn.start = clockAt(2024, 10, 25, 23);
    LoggerTestOptions offsets = autumn;
    offsets.withOffsets = true;
    struct Day {
        const char* what;
        LoggerData data;
        double date;
        std::vector<int> hours;
    };
    // Clock hours as each day really has them: the spring day skips 1 and has 23 entries, and the
    // autumn day has 1 twice and 25 entries.
    std::vector<int> springHours = {0}, autumnHours = {0, 1};
    for (int hour = 2; hour < 24; ++hour)
        springHours.push_back(hour);
    for (int hour = 1; hour < 24; ++hour)
        autumnHours.push_back(hour);
    const std::vector<Day> days = {
        {"spring", changing, encodeDate(2024, 3, 31), springHours},
        {"autumn", read(autumn, london), encodeDate(2024, 10, 27), autumnHours},
        {"autumn, offsets in the stamps", read(offsets), encodeDate(2024, 10, 27), autumnHours}};
    for (const Day& day : days) {
        SCOPED_TRACE(day.what);
        EXPECT_EQ(clockHoursOfDay(day.data, day.date), day.hours);
        const auto means = hourlyMeanPressures(day.data, day.date);
        ASSERT_TRUE(means);
        ASSERT_EQ(means->size(), day.hours.size());
        for (std::size_t i = 0; i < day.hours.size(); ++i) {
            // The position in the list and the clock hour differ on these days. In autumn,
            // position 2 is the second hour 1, so the profile must be looked up by clock hour.
            const auto hour = static_cast<std::size_t>(day.hours[i]);
            EXPECT_NEAR((*means)[i],
                        (test::HourlyPressures[hour] + test::HourlyPressures[(hour + 1) % 24]) / 2,
                        0.005)
                << i;
        }
        // The imported row keeps them, so its daily figures use them and not a flat day.
        const std::vector<NightResult> nights = findNightMinimums(day.data);
        const auto night = std::find_if(nights.begin(), nights.end(),
                                        [&](const NightResult& n) { return n.date == day.date; });
        // The search may end without a match, so this has to hold before the night is used below.
        ASSERT_NE(night, nights.end());
        const LoggerProvenance provenance = nightProvenance(*night, day.data);
        EXPECT_EQ(provenance.hourlyPressures, *means);
        EXPECT_EQ(provenance.clockHours, day.hours);
    }

    LoggerReadOptions noPressure;
    noPressure.withoutPressure = true;
    const LoggerData flowOnly = read({}, noPressure);
    // Without pressures there is no hourly profile, and the night's line leaves its pressure field
    // empty while the flow figures stay.
    EXPECT_FALSE(hourlyMeanPressures(flowOnly, encodeDate(2023, 1, 10)));
    EXPECT_EQ(nightLineText(findNightMinimums(flowOnly)[0]),
              "09/01/2023\t25.000\t02:30\t\t24\tcomplete");
}

TEST(NightMinimum, EqualReadingsTieWhateverTheirSums) {
    // Values whose running sums differ in the last bits: 0.1 + 0.2 + 0.3 ... in two hours.
    std::string text = "Time,Flow (m3/h)\n";
    const std::vector<std::string> hour = {"0.1", "0.7", "0.2", "0.3"};
    const std::vector<std::string> other = {"5", "5", "5", "5"};
    int minute = 0;
    // The low hour comes at 01:00 and again at 03:00, after different amounts of flow. A running
    // sum could make the later one look slightly lower, so the earliest must win on equal
    // readings, not on equal sums.
    for (const auto* values : {&other, &hour, &other, &hour, &other, &other})
        for (const std::string& value : *values) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "09/01/2023 %02d:%02d", minute / 60, minute % 60);
            text += std::string(stamp) + "," + value + "\n";
            minute += 15;
        }
    const std::vector<NightResult> nights = findNightMinimums(readLoggerText(text, "tie.csv", {}));
    ASSERT_EQ(nights.size(), 1u);
    EXPECT_EQ(minimumTimeText(nights[0]), "01:00");
    // Compared exactly: the mean has to be that of the four readings themselves, 1.3 / 4, without
    // a trace of the readings before them.
    EXPECT_EQ(*nights[0].minimumNightFlow, (0.1 + 0.7 + 0.2 + 0.3) / 4);
}

TEST(NightMinimum, AnExactTieInTheHoursMeanRoundsOneWayWhateverTheReadingsOrder) {
    // 30.9825 exactly: added in this order as doubles the sum falls just below it (30.982).
    for (const char* unit : {"m3/h", "l/s"}) {
        for (const std::vector<std::string>& hour :
             {std::vector<std::string>{"30.981", "30.983", "30.981", "30.985"},
              std::vector<std::string>{"30.985", "30.981", "30.983", "30.981"}}) {
            SCOPED_TRACE(std::string(unit) + " " + hour[0]);
            std::string text = std::string("Time,Flow (") + unit + ")\n";
            const std::vector<std::string> values = {"40",    "40",    "40",    "40", hour[0],
                                                     hour[1], hour[2], hour[3], "40", "41"};
            // Ten readings 900 seconds apart fill the window from 00:00 to 02:30, with the low
            // hour starting at 01:00.
            for (std::size_t i = 0; i < values.size(); ++i)
                text += clockTimeText(clockAt(2023, 1, 9) + std::int64_t(i) * 900) + "," +
                        values[i] + "\n";
            const std::vector<NightResult> nights = findNightMinimums(
                readLoggerText(text, "tie.csv", {}), parseNightWindow("00:00-02:30"));
            ASSERT_EQ(nights.size(), 1u);
            const bool litres = unit == std::string("l/s");
            // The four readings add up to 123930 thousandths. Dividing by 4000 gives 30.9825, and
            // in l/s the factor 3.6, written as 36 / 10 to stay in whole numbers, gives 111.537
            // m3/hr.
            EXPECT_EQ(*nights[0].minimumNightFlow,
                      litres ? static_cast<double>(123930.0L * 36 / (10.0L * 4000))
                             : 123930.0 / 4000);
            if (!litres) {
                EXPECT_EQ(realToText(3, *nights[0].minimumNightFlow), "30.983");
            }
        }
    }
}

TEST(NightMinimum, NightWindowTexts) {
    const NightWindow window = parseNightWindow("02:00-05:30");
    // Minutes from midnight: 2 × 60 = 120 and 5 × 60 + 30 = 330.
    EXPECT_EQ(window.startMinute, 120);
    EXPECT_EQ(window.endMinute, 330);
    // In turn: an empty text, a one-digit hour, no end, a window of no length, hour 24 and minute
    // 60. Each gets the same message with its own text quoted.
    for (const std::string bad :
         {"", "2:00-05:00", "02:00", "02:00-02:00", "24:00-05:00", "02:00-05:60"}) {
        std::string expected = "\"";
        expected.append(bad).append("\" is not a night window such as 00:00-06:00");
        EXPECT_EQ(test::messageOf([&] { parseNightWindow(bad); }), expected);
    }
}

TEST(NightMinimum, ProvenanceOfANight) {
    const LoggerData data = read({});
    const std::vector<NightResult> nights = findNightMinimums(data);
    const LoggerProvenance provenance = nightProvenance(nights[1], data);
    EXPECT_EQ(provenance.flowFile, "zone.csv");
    // The pressures came from the flow file itself, so no separate file is named.
    EXPECT_EQ(provenance.pressureFile, "");
    EXPECT_EQ(provenance.timeOfMinimum, "02:30");
    EXPECT_EQ(provenance.readingsCounted, 24);
    ASSERT_EQ(provenance.hourlyPressures.size(), 24u);
    // The entry at index 7 is the mean from 07:00 to 08:00, as an ordinary day has one entry for
    // each clock hour from 0.
    EXPECT_NEAR(provenance.hourlyPressures[7], 37.25, 0.005);
}

} // namespace
} // namespace nivlaro
