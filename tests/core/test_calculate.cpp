/*
 * Checks the night flow calculation on single zones and on whole projects. The single-zone tests
 * mostly take a worked example, change a few inputs, call calculateZone and compare the results
 * written back into the record. Failure tests first fill those results with stale markers, so that
 * a field left unwritten can be told from one that was stored. The large project tests use
 * calculateZone, run zone by zone, as the reference for calculateAll, and currentZone must name
 * the zone at which a calculation stopped.
 */
#include "model/Project.h"

#include "CoreTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

struct Results {
    double backgroundLosses, normalNightUse, expectedNightFlow, excessNightFlow, equivalentBursts;
};

Results resultsOf(const ZoneRecord& zone) {
    return {zone.backgroundLosses, zone.normalNightUse, zone.expectedNightFlow,
            zone.excessNightFlow, zone.equivalentBursts};
}

// With the default tolerance of 0, EXPECT_NEAR accepts nothing but equal values.
void expectResults(const ZoneRecord& zone, const Results& r, double tolerance = 0) {
    EXPECT_NEAR(zone.backgroundLosses, r.backgroundLosses, tolerance);
    EXPECT_NEAR(zone.normalNightUse, r.normalNightUse, tolerance);
    EXPECT_NEAR(zone.expectedNightFlow, r.expectedNightFlow, tolerance);
    EXPECT_NEAR(zone.excessNightFlow, r.excessNightFlow, tolerance);
    EXPECT_NEAR(zone.equivalentBursts, r.equivalentBursts, tolerance);
}

// Five different negative values, so each field is checked against a marker of its own.
constexpr Results Stale{-1, -2, -3, -4, -5};

void makeStale(ZoneRecord& zone) {
    zone.backgroundLosses = Stale.backgroundLosses;
    zone.normalNightUse = Stale.normalNightUse;
    zone.expectedNightFlow = Stale.expectedNightFlow;
    zone.excessNightFlow = Stale.excessNightFlow;
    zone.equivalentBursts = Stale.equivalentBursts;
}

} // namespace

TEST(CalculateZone, WorkedExample) {
    ZoneRecord zone = workedExampleZone();
    calculateZone(zone, ZoneConstants{});
    // The ratio 45/50 = 0.9 gives 3.75 * 0.9^1.5 = 3.2018; with 4.6 added that is 7.8018, and 25 -
    // 7.8018 = 17.1982. Dividing by 0.9^0.5 * 1.6 gives 11.3303. The tolerance is half a unit of
    // the fourth decimal.
    expectResults(zone, {3.2018, 4.6000, 7.8018, 17.1982, 11.3303}, 0.5e-4);
    // Steps 8 and 9 work on the stored doubles.
    EXPECT_EQ(zone.expectedNightFlow, zone.normalNightUse + zone.backgroundLosses);
    // The comparison is exact: a value carried on in higher precision and rounded later could
    // differ in the last bit.
    EXPECT_EQ(zone.excessNightFlow, zone.measuredMinimumNightFlow - zone.expectedNightFlow);
    EXPECT_EQ(realToText(2, zone.backgroundLosses), "3.20");
    EXPECT_EQ(realToText(1, zone.equivalentBursts), "11.3");
}

TEST(CalculateZone, NewProjectZoneGivesZeros) {
    Project project;
    calculateZone(project.zones[0], project.constants);
    expectResults(project.zones[0], {0, 0, 0, 0, 0});
}

TEST(CalculateZone, ZeroPressure) {
    ZoneRecord zone = workedExampleZone();
    zone.averageZoneNightPressure = 0;
    ZoneConstants constants;
    constants.backgroundPressureFactor = 0; // 0^0 = 1: the losses at 50 m stand
    calculateZone(zone, constants);
    EXPECT_DOUBLE_EQ(zone.backgroundLosses, 3.75);
    EXPECT_EQ(zone.equivalentBursts, 0.0); // the guard, not a division
    // A zero ratio raised to a positive exponent is 0, so the losses vanish. The same record is
    // used again, and each round overwrites the results of the one before.
    for (double exponent : {1.0, 1.5}) {
        constants.backgroundPressureFactor = exponent;
        calculateZone(zone, constants);
        EXPECT_EQ(zone.backgroundLosses, 0.0) << exponent;
    }
}

TEST(CalculateZone, ReferencePressureNeedsNoCorrection) {
    ZoneRecord zone = workedExampleZone();
    // At 50 the ratio is 1, so exponents such as 2.7 and 1.3 must drop out: 3.75 stays as it is
    // and the excess is divided by 1.6 alone.
    zone.averageZoneNightPressure = 50;
    ZoneConstants constants;
    constants.backgroundPressureFactor = 2.7;
    constants.burstPressureFactor = 1.3;
    calculateZone(zone, constants);
    EXPECT_DOUBLE_EQ(zone.backgroundLosses, 3.75);
    EXPECT_DOUBLE_EQ(zone.equivalentBursts, zone.excessNightFlow / 1.6);
}

TEST(CalculateZone, NoBurstsWithoutAPositiveBurstFlow) {
    // These units make the flow of one burst zero or negative. The count must then be 0, while the
    // excess flow, found in an earlier step, keeps its usual 17.1982.
    for (double unit : {0.0, -1.6}) {
        ZoneRecord zone = workedExampleZone();
        ZoneConstants constants;
        constants.burstsPerUnit = unit;
        calculateZone(zone, constants);
        EXPECT_EQ(zone.equivalentBursts, 0.0) << unit;
        EXPECT_NEAR(zone.excessNightFlow, 17.1982, 0.5e-4);
    }
}

TEST(CalculateZone, LowFlowGivesNegativeBursts) {
    ZoneRecord zone = workedExampleZone();
    zone.measuredMinimumNightFlow = 5;
    calculateZone(zone, ZoneConstants{});
    // 5 - 7.8018 = -2.8018, and dividing by 1.5179 gives about -1.846: a shortfall is passed on as
    // a negative count, not cut to 0.
    EXPECT_NEAR(zone.excessNightFlow, -2.8018, 0.5e-4);
    EXPECT_NEAR(zone.equivalentBursts, -2.8018 / (0.948683 * 1.6), 1e-4);
}

TEST(CalculateZone, NightUseEntries) {
    ZoneRecord zone = workedExampleZone();
    // A zero in either number makes the product 0, so neither 999 nor 5 may reach the sum.
    zone.unmeteredUsers = {{"", 0, 999}, {"", 5, 0}};
    zone.meteredUsers.clear();
    calculateZone(zone, ZoneConstants{});
    EXPECT_DOUBLE_EQ(zone.normalNightUse, 1.8); // D alone

    zone.unmeteredUsers.clear();
    calculateZone(zone, ZoneConstants{});
    EXPECT_DOUBLE_EQ(zone.normalNightUse, 1.8);

    // -2 * 150 / 1000 = -0.3 and the metered entry gives -0.5, which leaves 1.8 - 0.8 = 1.0.
    zone.unmeteredUsers = {{"", -2, 150}};
    zone.meteredUsers = {{"", -0.5}};
    calculateZone(zone, ZoneConstants{});
    EXPECT_DOUBLE_EQ(zone.normalNightUse, 1.8 - 0.5 - 0.3); // no clamping
}

TEST(CalculateZone, NegativePressureWithAWholeExponent) {
    ZoneRecord zone = workedExampleZone();
    // (-50/50)^2 = 1 leaves the losses at 3.75. The burst exponent stays at its default of 0.5,
    // and a negative ratio has no real square root; the count must still be 0 rather than an
    // error.
    zone.averageZoneNightPressure = -50;
    ZoneConstants constants;
    constants.backgroundPressureFactor = 2;
    calculateZone(zone, constants);
    EXPECT_DOUBLE_EQ(zone.backgroundLosses, 3.75);
    EXPECT_EQ(zone.equivalentBursts, 0.0);
}

TEST(CalculateZone, FailuresStopAtTheFailingStep) {
    struct Case {
        const char* what;
        double aznp;
        double backgroundPCF;
        double burstPCF;
        double mainsLength;
        std::string message;
        // Results are stored in the order of the Results fields, so a count is enough: 4 means
        // that all but equivalentBursts are new.
        int stored; // result fields written before the failure
    };
    // The overflow cases use 5000/50 = 100: 100^200 is 1e400, beyond a double, and 100^1.5 = 1000
    // multiplies a length of 1e308. In the last case (1e-300/50)^100 is too small to represent, so
    // the divisor of the burst step becomes 0 after four results are stored.
    const Case cases[] = {
        {"negative pressure, fractional exponent", -10, 1.5, 0.5, 12.5,
         "Invalid floating point operation", 0},
        {"zero pressure, negative whole exponent", 0, -1, 0.5, 12.5,
         "Floating point division by zero", 0},
        {"background losses too large", 5000, 200, 0.5, 12.5, "Floating point overflow", 0},
        {"mains too long", 5000, 1.5, 0.5, 1e308, "Floating point overflow", 0},
        {"burst correction underflows to zero", 1e-300, 1.5, 100, 12.5,
         "Floating point division by zero", 4},
    };
    for (const Case& c : cases) {
        ZoneRecord zone = workedExampleZone();
        zone.averageZoneNightPressure = c.aznp;
        zone.mainsLength = c.mainsLength;
        ZoneConstants constants;
        constants.backgroundPressureFactor = c.backgroundPCF;
        constants.burstPressureFactor = c.burstPCF;
        makeStale(zone);
        EXPECT_EQ(messageOf([&] { calculateZone(zone, constants); }), c.message) << c.what;
        const Results r = resultsOf(zone);
        const double fields[] = {r.backgroundLosses, r.normalNightUse, r.expectedNightFlow,
                                 r.excessNightFlow, r.equivalentBursts};
        const double stale[] = {Stale.backgroundLosses, Stale.normalNightUse,
                                Stale.expectedNightFlow, Stale.excessNightFlow,
                                Stale.equivalentBursts};
        for (int i = 0; i < 5; ++i) {
            if (i < c.stored)
                EXPECT_NE(fields[i], stale[i]) << c.what << ", field " << i;
            else
                EXPECT_EQ(fields[i], stale[i]) << c.what << ", field " << i;
        }
    }
}

TEST(CalculateAll, StopsAtTheFailingZone) {
    Project project;
    project.zones[0] = workedExampleZone();
    project.addZone();
    project.addZone();
    for (ZoneRecord& zone : project.zones)
        makeStale(zone);
    // One failing zone in the middle shows three things in a single run: a finished zone before
    // it, its index kept in currentZone, and a later zone with its markers intact.
    project.zones[1].averageZoneNightPressure = -10;
    EXPECT_EQ(messageOf([&] { calculateAll(project); }), "Invalid floating point operation");
    EXPECT_EQ(project.currentZone, 1u);
    EXPECT_NEAR(project.zones[0].equivalentBursts, 11.3303, 0.5e-4);
    EXPECT_EQ(project.zones[2].equivalentBursts, Stale.equivalentBursts);

    // With 45 restored the same project must run to its end, give 11.3303 in the added zones too,
    // and clear currentZone.
    project.zones[1].averageZoneNightPressure = 45;
    calculateAll(project);
    for (const ZoneRecord& zone : project.zones)
        EXPECT_NEAR(zone.equivalentBursts, 11.3303, 0.5e-4);
    EXPECT_FALSE(project.currentZone.has_value());
}

// calculateAll shares the pressure corrections of zones with equal pressures; every result
// must still be the one that calculateZone gives for that zone alone.
TEST(CalculateAll, SameResultsAsZoneByZone) {
    // The fixed start value gives the same projects on each run. next(range) scales the 32-bit
    // state to a whole number from 0 to range - 1: the first new state is 943430692, so next(5000)
    // gives 1098 and the first mains length is 5 + 10.98 = 15.98.
    std::uint32_t s = 7;
    auto next = [&s](std::uint32_t range) {
        s = s * 134775813u + 1u;
        return static_cast<double>((static_cast<std::uint64_t>(s) * range) >> 32);
    };
    // Distinct pressures, then repeats; and a mix of one repeated pressure with more
    // distinct ones than the shared table holds.
    const std::vector<std::pair<int, double (*)(int, double)>> layouts = {
        {30000, [](int i, double r) { return i < 9000 ? 20 + i * 0.001 : 20 + r / 10; }},
        {70000, [](int i, double) { return i % 2 ? 45 : 20 + i * 0.001; }},
    };
    for (const auto& [count, pressure] : layouts) {
        Project project;
        project.constants.backgroundPressureFactor = 1.13;
        project.constants.burstPressureFactor = 0.71;
        project.zones.clear();
        for (int i = 0; i < count; ++i) {
            ZoneRecord zone = workedExampleZone();
            zone.mainsLength = 5 + next(5000) / 100;
            zone.measuredMinimumNightFlow = 10 + next(4000) / 100;
            // Every 97th zone has zero pressure, which puts the special cases for zero among
            // ordinary zones. next(300) is not drawn for those, so changing this condition shifts
            // all later random inputs.
            zone.averageZoneNightPressure = i % 97 == 0 ? 0 : pressure(i, next(300));
            project.zones.push_back(zone);
        }
        // The copy is taken before either calculation, so both start from the same inputs.
        std::vector<ZoneRecord> alone = project.zones;
        for (ZoneRecord& zone : alone)
            calculateZone(zone, project.constants);
        calculateAll(project);
        int differing = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            const ZoneRecord& a = alone[i];
            const ZoneRecord& b = project.zones[i];
            // The comparison is exact, because sharing a correction must not change a single bit.
            // Mismatches are counted so that a fault gives one message instead of one per zone.
            if (a.backgroundLosses != b.backgroundLosses || a.normalNightUse != b.normalNightUse ||
                a.expectedNightFlow != b.expectedNightFlow ||
                a.excessNightFlow != b.excessNightFlow || a.equivalentBursts != b.equivalentBursts)
                ++differing;
        }
        EXPECT_EQ(differing, 0) << count << " zones";
    }
}

// A project large enough for calculateAll to spread its zones over threads ends a failing
// calculation exactly as the calculation in zone order does: the zones before the first
// failing one with new results, that one as far as it got, the later ones untouched.
TEST(CalculateAll, ManyZonesEndAsInZoneOrder) {
    struct Case {
        const char* name;
        std::vector<std::size_t> failing;
        bool partly; // fails after its first result is written
    };
    constexpr std::size_t Count = 40000;
    // Where several zones fail, the lowest index must win, even if a thread reaches a later one
    // such as 39000 first. 23457 and 23458 are neighbours, so one thread may well meet both.
    const std::vector<Case> cases = {
        {"none", {}, false},
        {"first", {0, 20000}, false},
        {"middle, twice", {23457, 23458, 39000}, true},
        {"last", {Count - 1}, false},
    };
    for (const Case& c : cases) {
        Project project;
        project.zones.clear();
        for (std::size_t i = 0; i < Count; ++i) {
            ZoneRecord zone = workedExampleZone();
            zone.averageZoneNightPressure = 20 + static_cast<double>(i) * 0.001;
            makeStale(zone);
            project.zones.push_back(zone);
        }
        for (std::size_t i : c.failing) {
            // Each entry is a valid double, but 1.7e308 + 1.7e308 overflows in the night use step,
            // after the background losses are stored. The pressure of -10 fails earlier, in the
            // first step.
            if (c.partly)
                project.zones[i].meteredUsers = {{"a", 1.7e308}, {"b", 1.7e308}};
            else
                project.zones[i].averageZoneNightPressure = -10;
        }
        std::vector<ZoneRecord> inOrder = project.zones;
        // This is what messageOf returns when nothing is thrown; taking it from an empty call
        // avoids relying on its form.
        const std::string none = messageOf([] {});
        std::string expected = none;
        std::optional<std::size_t> stoppedAt;
        // The reference run ends at the first failure and leaves the later zones stale. Without a
        // failure stoppedAt stays empty, which is also what currentZone must hold after a success.
        for (std::size_t i = 0; i < Count && expected == none; ++i) {
            expected = messageOf([&] { calculateZone(inOrder[i], project.constants); });
            if (expected != none)
                stoppedAt = i;
        }
        EXPECT_EQ(messageOf([&] { calculateAll(project); }), expected) << c.name;
        EXPECT_EQ(project.currentZone, stoppedAt) << c.name;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < Count; ++i) {
            const ZoneRecord& a = inOrder[i];
            const ZoneRecord& b = project.zones[i];
            if (a.backgroundLosses != b.backgroundLosses || a.normalNightUse != b.normalNightUse ||
                a.expectedNightFlow != b.expectedNightFlow ||
                a.excessNightFlow != b.excessNightFlow || a.equivalentBursts != b.equivalentBursts)
                ++differing;
        }
        EXPECT_EQ(differing, 0u) << c.name;
        if (c.partly) {
            // New losses beside a stale night use show that the zone stopped between those two
            // steps.
            EXPECT_NE(project.zones[23457].backgroundLosses, Stale.backgroundLosses);
            EXPECT_EQ(project.zones[23457].normalNightUse, Stale.normalNightUse);
        }
    }
}
