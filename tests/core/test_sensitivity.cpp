/*
 * Tests the Monte Carlo sensitivity run, from its random stream and input table to the curve,
 * mean, deviation and percentiles it yields. A table of text cells holds Min, Best Est. and Max
 * for sixteen inputs; the engine turns one random draw into one input value, and seventeen draws
 * into one trial. The generator is shared by reference, so its end state shows how many draws were
 * made, and many tests check it next to the figures. The order of the draws is therefore part of
 * the expected behaviour: changing it changes the results for a given starting state.
 */
#include "analysis/Sensitivity.h"
#include "analysis/Uncertainty.h"
#include "model/ShownText.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// The state from which the generator's next draw of range 10000 is r.
std::uint32_t stateBeforeDraw(std::uint32_t r) {
    // A draw multiplies the new state by the range and keeps the upper 32 bits, so this is the
    // smallest state that gives r: r x 2^32 / 10000 rounded up. For r = 2500 it is 2^30, and 2^30
    // x 10000 / 2^32 is 2500 again.
    const std::uint32_t next =
        static_cast<std::uint32_t>(((static_cast<std::uint64_t>(r) << 32) + 9999) / 10000);
    // An odd number is its own inverse modulo 8, so the start is right in at least 3 bits. Each
    // round doubles that, to 6, 12, 24 and 48, so five rounds are more than enough for 32 bits.
    std::uint32_t inverse = 134775813u; // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 134775813u * inverse;
    // Undoes the generator's step, state x 134775813 + 1, in unsigned arithmetic that wraps modulo
    // 2^32.
    return (next - 1u) * inverse;
}

// Rows that are not given become "0" in their three value columns, so a test names just the inputs
// it cares about. Row 0 and column 0 keep the headings and labels, which is why both loops start
// at 1 and the array index is column - 1.
ParamTable tableOf(const std::map<int, std::array<const char*, 3>>& rows) {
    ParamTable table;
    labelParamTable(table);
    for (int row = 1; row < ParamRows; ++row) {
        const auto found = rows.find(row);
        for (int column = 1; column < ParamColumns; ++column)
            table[row][column] = std::string(found == rows.end() ? "0" : found->second[column - 1]);
    }
    return table;
}

// Every input fixed, pressures at 50 m and a Unit ESPB of 1: each trial gives t = measured.
ParamTable constantResultTable(const char* measured) {
    // Both pressure corrections are (50 / 50)^1 = 1, and the rows left at 0 make background losses
    // and night use 0. The result is (measured - 0) / (1 x 1).
    return tableOf({{10, {"50", "50", "50"}},
                    {4, {"1", "1", "1"}},
                    {5, {"1", "1", "1"}},
                    {9, {"1", "1", "1"}},
                    {11, {measured, measured, measured}}});
}

ParamTable filledTable(const Project& project) {
    ParamTable table;
    labelParamTable(table);
    fillParamTable(table, project);
    return table;
}

// One trial from its seventeen draws, written out from the description of a trial; none when
// its arithmetic fails. daily, when given, receives background x factors.background + excess x
// factors.bursts.
std::optional<Extended> trialDrawnCellByCell(SensitivityEngine& plain, double* daily = nullptr,
                                             const NightDayFactors& factors = {}) {
    try {
        // The row order here is the draw order of the run: 10, 4, 12, 1, 13, 2, 14, 3, 6, 7, 8,
        // 15, 16, 11, 10, 5, 9. Separate declarators are evaluated from left to right, so the
        // order is fixed; two draws inside one expression would not have that guarantee.
        const Extended a1 = plain.Z(10);
        const Extended cb = power(a1 / 50, plain.Z(4));
        const Extended l = plain.Z(12), km = plain.Z(1), nc = plain.Z(13), kc = plain.Z(2),
                       np = plain.Z(14), kp = plain.Z(3);
        // The coefficients are in litres, hence the division by 1000. With 12.5 km at 40, 800
        // connections at 3 and 850 properties at 1 the bracket is 0.5 + 2.4 + 0.85 = 3.75, and a
        // pressure of 45 with exponent 1.5 scales it by 0.854 to 3.2 m³/hr.
        const Extended bl = cb * (l * km / 1000 + nc * kc / 1000 + np * kp / 1000);
        const Extended p = plain.Z(6), a = plain.Z(7), u = plain.Z(8), qu = plain.Z(15),
                       qm = plain.Z(16);
        // A population of 3000 with 6 % active at 10 litres adds 1.8 m³/hr; the unmetered and
        // metered uses are already in m³/hr.
        const Extended enf = p * a / 100 * u / 1000 + qu + qm + bl;
        const Extended x = plain.Z(11) - enf;
        // The pressure is drawn a second time for the burst correction, so one trial can use two
        // different pressures.
        const Extended a2 = plain.Z(10);
        const Extended cx = power(a2 / 50, plain.Z(5));
        // Written before the final division, so a trial that fails there has already stored a
        // daily figure. Callers must look at the returned value before they use it.
        if (daily)
            *daily = static_cast<double>(bl * factors.background + x * factors.bursts);
        return divide(x, cx * plain.Z(9));
    } catch (const MathError&) {
        // The draws made before the failure stay used, so the next trial starts right after them.
        // Overflow also ends up here, although it ends a real run, so this helper suits only
        // tables whose trials cannot overflow. A cell that is not a number still throws
        // ConvertError to the caller.
        return std::nullopt;
    }
}

// Steps a copy of the generator, so the caller's own state is untouched. The range passed to next
// does not affect the state, just the value returned.
std::uint32_t stateAfter(std::uint32_t state, long draws) {
    RandomGenerator random(state);
    for (long i = 0; i < draws; ++i)
        random.next(10000);
    return random.state;
}

} // namespace

// From state 0 the first step gives 1, which scales to 0. The second gives 134775814, and
// 134775814 x 10000 / 2^32 = 313.8, cut to 313. The loop then checks stateBeforeDraw, on which the
// tests of Z rely.
TEST(RandomGenerator, StreamFromStateZero) {
    RandomGenerator random(0);
    EXPECT_EQ(random.next(10000), 0u);
    EXPECT_EQ(random.next(10000), 313u);
    EXPECT_EQ(random.next(10000), 8610u);
    for (std::uint32_t r : {0u, 1u, 2500u, 5000u, 7500u, 9999u}) {
        RandomGenerator positioned(stateBeforeDraw(r));
        EXPECT_EQ(positioned.next(10000), r);
    }
}

// Min and Max are 80 % and 120 % of the best estimate, rounded to the decimals of the row: 1234
// gives 987.2 and 1480.8, shown as 987 and 1481. No calculation is run first, so the table has to
// come from the inputs alone.
TEST(ParamTable, NewProjectConstantsAndZoneRows) {
    Project project;
    ZoneRecord& zone = project.zones[0];
    zone.reference = "North 7";
    zone.population = 1234;
    zone.averageZoneNightPressure = 45;
    zone.mainsLength = 12.5;
    zone.connections = 800;
    // 2 x 150 + 1 x 500 = 800 litres an hour, which the table shows as 0.80 m³/hr.
    zone.unmeteredUsers = {{"School", 2, 150}, {"Hospital", 1, 500}};
    zone.meteredUsers.clear();
    project.currentZone = 0;

    const ParamTable table = filledTable(project);
    const std::vector<std::array<std::string, 4>> expected = {
        {"Variables", "Min", "Best Est.", "Max"},
        {"Mains Loss Coeff.", "32.0", "40.0", "48.0"},
        {"Conn. Loss Coeff.", "2.4", "3.0", "3.6"},
        {"Prop. Loss Coeff.", "0.8", "1.0", "1.2"},
        {"Background PCF", "1.2", "1.5", "1.8"},
        {"Burst PCF", "0.40", "0.50", "0.60"},
        {"Population", "987", "1234", "1481"},
        {"% Pop. Active", "4.8", "6.0", "7.2"},
        {"Unit Night Use", "8.0", "10.0", "12.0"},
        {"Unit ESPB", "1.28", "1.60", "1.92"},
        {"AZNP", "36.0", "45.0", "54.0"},
        {"Measured Min NF", "0.0", "0.0", "0.0"},
        {"Mains Length", "10.00", "12.50", "15.00"},
        {"No. Connections", "640", "800", "960"},
        {"No. Properties", "0", "0", "0"},
        {"Unmetered Use", "0.64", "0.80", "0.96"},
        {"Metered Use", "0.00", "0.00", "0.00"},
    };
    for (int row = 0; row < ParamRows; ++row)
        for (int column = 0; column < ParamColumns; ++column)
            EXPECT_EQ(table[row][column], expected[row][column]) << row << "," << column;
    // The name in the caption is the reference of the current zone, not the zone name held in the
    // project's constants.
    EXPECT_EQ(sensitivityCaption(project), "Sensitivity Analysis - Zone: North 7");
}

// Filling rewrites the value cells and leaves row 0 and column 0 alone. That is why filledTable
// has to label a new table before filling it.
TEST(ParamTable, FillingKeepsLabelsAndOverwritesEdits) {
    Project project;
    ParamTable table;
    labelParamTable(table);
    table[3][0] = "My label";
    table[1][2] = "99";
    fillParamTable(table, project);
    EXPECT_EQ(table[3][0], "My label");
    EXPECT_EQ(table[1][2], "40.0");
    EXPECT_EQ(table[0][1], "Min");
}

// Spaces around the number are accepted but a tab is not, and the decimal sign is the point
// whatever the form of the rest. A digit is needed on at least one side of the point and after the
// exponent letter.
TEST(ReadCell, StrictForm) {
    const std::vector<std::pair<std::string, double>> good = {
        {"12", 12}, {"  -1.5e3  ", -1500}, {"+2.25", 2.25}, {".5", 0.5},
        {"5.", 5},  {"2E-2", 0.02},        {"0", 0},        {"-0.40", -0.4},
    };
    for (const auto& [text, value] : good)
        EXPECT_DOUBLE_EQ(readCell(text), value) << text;
    for (const std::string text :
         {"", " ", "1,5", "abc", "1e", "1.2.3", "-", ".", "1 2", "12x", "\t1", "e5"}) {
        try {
            readCell(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConvertError& error) {
            // The message carries the text in its display form, while value() returns the cell
            // exactly as it was typed.
            EXPECT_EQ(error.what(),
                      "'" + shownValue(text) + "' is not a valid floating point value");
            EXPECT_EQ(error.value(), text);
        }
    }
    // Well formed but beyond the range of a double, so this is an arithmetic error and not a
    // conversion error.
    EXPECT_THROW(readCell("1e400"), MathError);
}

TEST(Z, TriangularDraws) {
    struct Case {
        const char *min, *best, *max;
        std::uint32_t r;
        long double expected;
    };
    // With u = r / 10000, d1 = Best - Min and d2 = Max - Min, the first formula, for u below d1 /
    // d2, is Min + sqrt(u x d1 x d2). The second is Max - sqrt((1 - u) x (Max - Best) x d2). For
    // 32, 40, 48 and r = 2500 the limit is 0.5, so the first applies: 32 + sqrt(0.25 x 8 x 16) =
    // 32 + sqrt(32).
    const std::vector<Case> cases = {
        {"32", "40", "48", 2500, 32 + std::sqrt(32.0L)},
        // At a tie (d1 / d2 == u) both formulas give d1 to the last bit (checked over two million
        // ties), so the rule that the tie takes the second formula cannot change a figure.
        {"32", "40", "48", 5000, 40},
        {"32", "40", "48", 7500, 48 - std::sqrt(32.0L)},
        {"32", "40", "48", 0, 32},
        {"0", "0", "10", 2500, 10 - std::sqrt(75.0L)}, // Best Est. at Min: second formula
        {"0", "10", "10", 2500, 5},                    // Best Est. at Max: first formula
        {"48", "40", "32", 2500, 40},                  // Max below Min: always Best Est.
        {"5", "5", "5", 9999, 5},
    };
    for (const Case& c : cases) {
        const ParamTable table = tableOf({{7, {c.min, c.best, c.max}}});
        RandomGenerator random(stateBeforeDraw(c.r));
        const std::uint32_t start = random.state;
        SensitivityEngine engine(table, random);
        EXPECT_NEAR(static_cast<double>(engine.Z(7)), static_cast<double>(c.expected), 1e-12)
            << c.min << " " << c.best << " " << c.max << " r=" << c.r;
        // The draw is made even when the three cells are equal or out of order and the result does
        // not depend on it, so the stream stays in step whatever the cells hold.
        EXPECT_EQ(random.state, stateAfter(start, 1)) << "every call draws once";
    }
}

// The engine refers to the caller's table instead of copying it, so an edit counts from the next
// call. All three cells are converted before the draw, which is why a bad Max leaves the
// generator's state unchanged.
TEST(Z, ReadsTheCellsAtEveryCallAndFailsBeforeDrawing) {
    ParamTable table = tableOf({{2, {"1", "1", "1"}}});
    RandomGenerator random(7);
    SensitivityEngine engine(table, random);
    EXPECT_EQ(engine.Z(2), 1);
    table[2][2] = "2";
    table[2][1] = table[2][3] = "2";
    EXPECT_EQ(engine.Z(2), 2);
    table[2][3] = "x";
    const std::uint32_t before = random.state;
    EXPECT_THROW(engine.Z(2), ConvertError);
    EXPECT_EQ(random.state, before);
}

// The scale is twice the zone's bursts, rounded half to even, and at least 5. 2.75 gives 5.5 and
// so 6, 3.25 gives 6.5 and also 6, while 0 and -4 are raised to 5. The hundred curve points lie at
// equal steps from scale / 100 up to the scale itself.
TEST(CalcValues, ScaleFromZoneBursts) {
    const ParamTable table = constantResultTable("1");
    const std::vector<std::pair<double, int>> cases = {{2.25, 5},  {2.75, 6}, {3.25, 6},
                                                       {10.3, 21}, {0, 5},    {-4, 5}};
    for (const auto& [espb, scale] : cases) {
        RandomGenerator random(1);
        SensitivityEngine engine(table, random);
        const SensitivityResult result = engine.runTrials(espb);
        EXPECT_EQ(result.scale, scale) << espb;
        ASSERT_EQ(result.curve.size(), 100u);
        EXPECT_DOUBLE_EQ(result.curve.front().x, scale / 100.0);
        EXPECT_DOUBLE_EQ(result.curve.back().x, scale);
    }
}

// With t fixed and S = 200 (a zone ESPB of 100), t * 100 / S lands exactly on the halves.
TEST(CalcValues, BinsRoundHalfToEvenAndDropOutOfRange) {
    struct Case {
        const char* t;
        int valid;
        int firstZeroPoint; // index j of the first curve point with y = 0; 0 for none
        const char* mean;
    };
    const std::vector<Case> cases = {
        {"201", 50000, 100, "201.0"}, // 100.5 goes to bin 100
        {"203", 50000, 0, "0.0"},     // 101.5 is dropped but still counted
        {"5", 50000, 2, "5.0"},       // 2.5 goes to bin 2, not 3
        {"-1", 50000, 0, "-1.0"},     // -0.5 goes to bin 0, which exceeds every x
        {"1e300", 0, 0, nullptr},     // a bin number beyond 32 bits fails the trial
    };
    for (const Case& c : cases) {
        const ParamTable table = constantResultTable(c.t);
        RandomGenerator random(99);
        SensitivityEngine engine(table, random);
        const SensitivityResult result = engine.runTrials(100);
        EXPECT_EQ(result.valid, c.valid) << c.t;
        // With no valid trial there is nothing to divide by, so the curve is empty and the mean
        // and deviation hold no value.
        if (!c.mean) {
            EXPECT_TRUE(result.curve.empty());
            EXPECT_FALSE(result.mean);
            EXPECT_FALSE(result.stdDev);
            continue;
        }
        ASSERT_EQ(result.curve.size(), 100u);
        // Point j shows the percentage of valid trials not found in bins 1 to j. A result in bin 2
        // therefore gives 100 at j = 1 and 0 from j = 2 on, while bin 0 and dropped results are
        // never taken off.
        for (int j = 1; j <= 100; ++j)
            EXPECT_EQ(result.curve[j - 1].y, c.firstZeroPoint && j >= c.firstZeroPoint ? 0 : 100)
                << c.t << " j=" << j;
        EXPECT_EQ(result.mean, c.mean) << c.t;
        // A dropped result adds nothing to the sums behind the mean and the deviation but stays in
        // the valid count, so 203 shows 0.0 for both.
        EXPECT_EQ(result.stdDev, "0.0") << c.t;
    }
}

// 0.1 has no exact binary form, so sums over 50,000 trials pick up rounding errors, and a variance
// taken from such sums can come out slightly below zero. The result must still be a deviation of
// 0.0.
TEST(CalcValues, EqualResultsGiveZeroDeviationDespiteRounding) {
    const ParamTable table = constantResultTable("0.1");
    RandomGenerator random(3);
    SensitivityEngine engine(table, random);
    const SensitivityResult result = engine.runTrials(0);
    EXPECT_EQ(result.valid, TrialCount);
    EXPECT_EQ(result.mean, "0.1");
    EXPECT_EQ(result.stdDev, "0.0");
}

TEST(CalcValues, FailedTrialsStopDrawingWhereTheyFail) {
    struct Case {
        const char* name;
        std::map<int, std::array<const char*, 3>> rows;
        long drawsPerTrial;
    };
    // The pressure is the first draw and the background exponent the second, so a failure in that
    // correction uses 2 draws. The last two cases get as far as the final division and use all 17;
    // their burst exponent is 0, which makes the correction 1 and the divisor 1 x 0.
    const std::vector<Case> cases = {
        // A negative pressure with a fractional exponent: invalid at the background correction.
        {"negative base", {{10, {"-50", "-50", "-50"}}, {4, {"1.5", "1.5", "1.5"}}}, 2},
        // 0 to a negative whole power divides by zero.
        {"zero base", {{10, {"0", "0", "0"}}, {4, {"-1", "-1", "-1"}}}, 2},
        // Unit ESPB 0: every trial divides by zero at the end.
        {"unit espb 0", {{10, {"50", "50", "50"}}, {11, {"3", "3", "3"}}}, 17},
        // 0 / 0 is an invalid operation.
        {"zero over zero", {{10, {"50", "50", "50"}}}, 17},
    };
    for (const Case& c : cases) {
        const ParamTable table = tableOf(c.rows);
        RandomGenerator random(2024);
        SensitivityEngine engine(table, random);
        std::vector<int> progress;
        const SensitivityResult result =
            engine.runTrials(1, [&](int position) { progress.push_back(position); });
        EXPECT_EQ(result.valid, 0) << c.name;
        EXPECT_TRUE(result.curve.empty()) << c.name;
        EXPECT_FALSE(result.mean) << c.name;
        EXPECT_FALSE(result.stdDev) << c.name;
        // A failed trial skips its remaining draws and the next one continues from there: 50,000
        // trials use 100,000 draws in the first two cases and 850,000 in the others.
        EXPECT_EQ(random.state, stateAfter(2024, TrialCount * c.drawsPerTrial)) << c.name;
        // Progress counts trials attempted, not valid ones, so it still reaches 100 when every
        // trial fails.
        EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    }
}

// The first trial needs (100 / 50)^100000, too large for the arithmetic. Overflow leaves runTrials
// as an exception, unlike an invalid operation or a division by zero, which cost just the trial.
// No progress has been reported by then.
TEST(CalcValues, OverflowEndsTheRun) {
    const ParamTable table =
        tableOf({{10, {"100", "100", "100"}}, {4, {"100000", "100000", "100000"}}});
    RandomGenerator random(5);
    SensitivityEngine engine(table, random);
    int calls = 0;
    try {
        engine.runTrials(1, [&](int) { ++calls; });
        ADD_FAILURE() << "no error";
    } catch (const MathError& error) {
        EXPECT_EQ(error.fault(), MathFault::Overflow);
        EXPECT_STREQ(error.what(), "Floating point overflow");
    }
    EXPECT_EQ(calls, 0);
}

// The first faulty cell in the order of the first trial's draws raises its error, after the
// draws that trial made before it.
TEST(CalcValues, FirstFaultyCellInDrawOrderEndsTheRun) {
    struct Case {
        std::vector<std::pair<int, int>> faulty; // (row, column)
        std::string text;
        int drawsBefore;
    };
    // Row 12 is the third draw and row 1 the fourth, so the error names row 12 after 2 draws.
    // Within row 14, the seventh draw, Min is read before Max and its text is the one reported.
    // Rows 5 and 9 are the last two draws, after 15 and 16 others.
    const std::vector<Case> cases = {
        {{{10, 1}}, "'' is not a valid floating point value", 0},
        {{{1, 2}, {12, 3}}, "'bad 12,3' is not a valid floating point value", 2},
        {{{14, 3}, {14, 1}}, "'bad 14,1' is not a valid floating point value", 6},
        {{{5, 1}}, "'bad 5,1' is not a valid floating point value", 15},
        {{{9, 2}}, "'bad 9,2' is not a valid floating point value", 16},
    };
    Project project = singleZoneProject(workedExampleZone());
    for (const Case& c : cases) {
        ParamTable table = filledTable(project);
        for (const auto& [row, column] : c.faulty)
            table[row][column] =
                row == 10 ? "" : "bad " + std::to_string(row) + "," + std::to_string(column);
        RandomGenerator random(77);
        SensitivityEngine engine(table, random);
        try {
            // A cell that cannot be read ends the run at once; it does not merely count as a
            // failed trial.
            engine.runTrials(project.zones[0].equivalentBursts);
            ADD_FAILURE() << c.text;
        } catch (const ConvertError& error) {
            EXPECT_EQ(error.what(), c.text);
        }
        EXPECT_EQ(random.state, stateAfter(77, c.drawsBefore)) << c.text;
    }
}

// The run reads each cell once; a plain trial that reads the cells at every draw, as Z does,
// must give exactly the same figures from the same state.
TEST(CalcValues, MatchesTrialsDrawnCellByCell) {
    const Project project = singleZoneProject(workedExampleZone());
    ParamTable table = filledTable(project);
    // With a Best Est. of 45 and a Max of 54, a draw is negative with probability 4 / (47 x 56),
    // about 0.15 %. Few trials fail, and they can do so at either of the two pressure draws.
    table[10][1] = "-2"; // some trials fail on a negative pressure
    const double espb = project.zones[0].equivalentBursts;

    RandomGenerator plainRandom(424242);
    SensitivityEngine plain(table, plainRandom);
    int valid = TrialCount;
    // The lower limit of 5 on the scale is left out, as the worked example has about 11.3 bursts
    // and so a scale of 23.
    const int s = static_cast<int>(std::nearbyint(2.0L * espb));
    std::array<int, 101> bins{};
    long double sum = 0;
    // The run carries every valid trial through to its burst count and its daily leakage.
    const NightDayFactors factors{20.568, 22.766};
    std::vector<double> counts, dailies;
    for (int i = 0; i < TrialCount; ++i) {
        double daily = 0;
        const std::optional<Extended> t = trialDrawnCellByCell(plain, &daily, factors);
        if (!t) {
            --valid;
            continue;
        }
        // Added before the range check, so the lists also hold trials that fall outside the curve
        // and are missing from the sum.
        counts.push_back(static_cast<double>(*t));
        dailies.push_back(daily);
        // lrint rounds halves to even in the default rounding mode, as the run does when it picks
        // a bin.
        const long k = std::lrint(*t * 100 / s);
        if (k >= 0 && k <= 100) {
            ++bins[k];
            sum += *t;
        }
    }

    RandomGenerator random(424242);
    SensitivityEngine engine(table, random);
    engine.setNightDayFactors(factors);
    const SensitivityResult result = engine.runTrials(espb);
    // Exact equality is asked for, element by element in trial order, so a rearranged formula or
    // another precision in the run can fail here.
    EXPECT_TRUE(result.burstCounts == counts);
    EXPECT_TRUE(result.dailyLeakages == dailies);
    // Makes sure the table gave both valid and failed trials; otherwise the comparison would miss
    // one of the two paths.
    EXPECT_GT(valid, 0);
    EXPECT_LT(valid, TrialCount);
    EXPECT_EQ(result.valid, valid);
    EXPECT_EQ(random.state, plainRandom.state);
    EXPECT_EQ(result.mean, realToText(1, static_cast<double>(sum / valid)));
    ASSERT_EQ(result.curve.size(), 100u);
    // Bin 0 is left out on purpose: the sum starts at bins[1], as the curve of the run does.
    int cumulative = 0;
    for (int j = 1; j <= 100; ++j) {
        cumulative += bins[j];
        EXPECT_EQ(result.curve[j - 1].y,
                  std::nearbyint(static_cast<long double>(valid - cumulative) / valid * 100));
    }
}

// A fixed starting state fixes every figure of the run.
TEST(CalcValues, PinnedRunOfTheWorkedExample) {
    const Project project = singleZoneProject(workedExampleZone());
    const ParamTable table = filledTable(project);
    RandomGenerator random(12345);
    SensitivityEngine engine(table, random);
    const SensitivityResult result = engine.runTrials(project.zones[0].equivalentBursts);
    EXPECT_EQ(result.scale, 23);
    EXPECT_EQ(result.valid, TrialCount);
    EXPECT_EQ(result.mean, "11.4");
    EXPECT_EQ(result.stdDev, "1.8");
    EXPECT_EQ(random.state, 1027421353u);
    // Without the row's factors the run carries no daily leakage.
    EXPECT_TRUE(result.dailyLeakages.empty());
    ASSERT_EQ(result.burstCounts.size(), static_cast<std::size_t>(TrialCount));
    EXPECT_EQ(
        percentileLines(burstCountPercentiles(result.burstCounts)),
        (std::array<std::string, 4>{"P5\t8.7", "P50\t11.3", "P95\t14.5", "P(bursts >= 1)\t1.000"}));

    // The same figures worked out independently: the trials drawn cell by cell, the deviation
    // in two passes around the mean, and the end state stepped 17 draws a trial.
    RandomGenerator plainRandom(12345);
    SensitivityEngine plain(table, plainRandom);
    std::vector<long double> kept;
    for (int i = 0; i < TrialCount; ++i) {
        const std::optional<Extended> t = trialDrawnCellByCell(plain);
        ASSERT_TRUE(t.has_value());
        const long k = std::lrint(*t * 100 / result.scale);
        // The same filter as in the run: results outside bins 0 to 100 do not enter the mean or
        // the deviation.
        if (k >= 0 && k <= 100)
            kept.push_back(*t);
    }
    long double sum = 0;
    for (const long double t : kept)
        sum += t;
    const long double mean = sum / TrialCount;
    long double squares = 0;
    for (const long double t : kept)
        squares += (t - mean) * (t - mean);
    // Dropped trials lower the mean; as every trial stays in range, nothing is dropped here.
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(TrialCount));
    // Divides by the count less one, the sample form of the deviation.
    const double deviation = static_cast<double>(std::sqrt(squares / (TrialCount - 1)));
    EXPECT_EQ(result.stdDev, realToText(1, deviation));
    EXPECT_EQ(result.mean, realToText(1, static_cast<double>(mean)));
    // The generator's step written out, 17 x 50,000 = 850,000 times, with no use of
    // RandomGenerator itself.
    std::uint32_t state = 12345;
    for (long draw = 0; draw < 17L * TrialCount; ++draw)
        state = state * 134775813u + 1u;
    EXPECT_EQ(random.state, state);
    // These 38 values belong to points 33 to 70; earlier points are 100 and later ones 0. The
    // value 49 is at point 49, x = 11.27, which agrees with the median of 11.3 above.
    const std::vector<int> pinned = {99, 99, 98, 97, 95, 94, 91, 89, 86, 82, 78, 74, 69,
                                     65, 59, 54, 49, 44, 39, 35, 30, 26, 22, 19, 16, 13,
                                     11, 9,  7,  6,  5,  4,  3,  2,  2,  1,  1,  1};
    ASSERT_EQ(result.curve.size(), 100u);
    for (int j = 1; j <= 100; ++j) {
        const int expected = j <= 32 ? 100 : j <= 32 + 38 ? pinned[j - 33] : 0;
        EXPECT_EQ(result.curve[j - 1].y, expected) << "j=" << j;
        EXPECT_DOUBLE_EQ(result.curve[j - 1].x, static_cast<double>(23.0L / 100 * j));
    }
    // The next run continues the stream, so it differs.
    const SensitivityResult again = engine.runTrials(project.zones[0].equivalentBursts);
    bool differs = again.mean != result.mean || again.stdDev != result.stdDev;
    for (int j = 0; j < 100; ++j)
        differs = differs || again.curve[j].y != result.curve[j].y;
    EXPECT_TRUE(differs);
}

// Spread over threads, a run gives what the run on one thread gives: the figures, every
// trial's burst count and daily leakage in order, the progress, the generator's state, and
// an error in its turn.
TEST(CalcValues, ThreadsChangeNothing) {
    const Project project = singleZoneProject(workedExampleZone());
    ParamTable failing = filledTable(project);
    failing[10][1] = "-2"; // trials that fail early shift the stream of the blocks after them
    // The background correction is 2 to a power drawn between 1 and 16600, most often a low one.
    // Only powers near the top overflow, so a good number of trials succeed before the error
    // comes.
    ParamTable overflowing = tableOf({{10, {"100", "100", "100"}}, {4, {"1", "1", "16600"}}});
    // The table is held by reference, so the tables above must outlive the cases.
    struct Case {
        const char* name;
        const ParamTable& table;
        std::optional<NightDayFactors> factors;
    };
    const ParamTable typical = filledTable(project);
    const NightDayFactors factors{17.25, 21.5};
    for (const Case& c :
         {Case{"typical", typical, factors}, Case{"typical without factors", typical, {}},
          Case{"failing trials", failing, factors},
          Case{"overflow in mid-run", overflowing, factors}}) {
        struct Outcome {
            std::optional<SensitivityResult> result;
            std::string error;
            std::vector<int> progress;
            std::uint32_t state = 0;
        };
        // Starts a new generator from the same state each time, so the runs differ in their number
        // of workers alone. The state is stored after an error as well, because it too must not
        // depend on the threads.
        auto runWith = [&](unsigned workers) {
            Outcome outcome;
            RandomGenerator random(777);
            SensitivityEngine engine(c.table, random);
            engine.setWorkers(workers);
            engine.setNightDayFactors(c.factors);
            try {
                outcome.result = engine.runTrials(project.zones[0].equivalentBursts,
                                                  [&](int p) { outcome.progress.push_back(p); });
            } catch (const MathError& error) {
                outcome.error = error.what();
            }
            outcome.state = random.state;
            return outcome;
        };
        const Outcome one = runWith(1);
        // 0 is accepted as a number of workers and must give the same outcome as the others.
        for (unsigned workers : {2u, 3u, 8u, 0u}) {
            const Outcome many = runWith(workers);
            EXPECT_EQ(many.error, one.error) << c.name << workers;
            EXPECT_EQ(many.progress, one.progress) << c.name << workers;
            EXPECT_EQ(many.state, one.state) << c.name << workers;
            // Stops here on a mismatch, since the lines below read both results; after an error
            // neither run has one.
            ASSERT_EQ(many.result.has_value(), one.result.has_value()) << c.name << workers;
            if (!one.result)
                continue;
            EXPECT_EQ(many.result->valid, one.result->valid) << c.name;
            EXPECT_EQ(many.result->mean, one.result->mean) << c.name;
            EXPECT_EQ(many.result->stdDev, one.result->stdDev) << c.name;
            EXPECT_EQ(many.result->burstCounts, one.result->burstCounts) << c.name;
            EXPECT_EQ(many.result->dailyLeakages, one.result->dailyLeakages) << c.name;
            ASSERT_EQ(many.result->curve.size(), one.result->curve.size()) << c.name;
            for (std::size_t j = 0; j < one.result->curve.size(); ++j)
                EXPECT_EQ(many.result->curve[j].y, one.result->curve[j].y) << c.name << j;
        }
        if (c.name == std::string("overflow in mid-run")) {
            EXPECT_EQ(one.error, "Floating point overflow");
            EXPECT_FALSE(one.progress.empty()); // the error comes after some blocks of trials
        } else {
            const auto valid = static_cast<std::size_t>(one.result->valid);
            EXPECT_EQ(one.result->burstCounts.size(), valid) << c.name;
            // Without factors the daily list stays empty, while the burst counts are still kept
            // for the valid trials.
            EXPECT_EQ(one.result->dailyLeakages.size(), c.factors ? valid : 0) << c.name;
        }
    }
}
