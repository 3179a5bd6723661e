#include "model/Project.h"

#include "CoreTestSupport.h"
#include "model/uGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

struct Results {
    double CalcBackLoss, NormNightUse, ExpectNF, ExcessNF, ESPB;
};

Results ResultsOf(const ZoneRec& zone) {
    return {zone.CalcBackLoss, zone.NormNightUse, zone.ExpectNF, zone.ExcessNF, zone.ESPB};
}

void ExpectResults(const ZoneRec& zone, const Results& r, double tolerance = 0) {
    EXPECT_NEAR(zone.CalcBackLoss, r.CalcBackLoss, tolerance);
    EXPECT_NEAR(zone.NormNightUse, r.NormNightUse, tolerance);
    EXPECT_NEAR(zone.ExpectNF, r.ExpectNF, tolerance);
    EXPECT_NEAR(zone.ExcessNF, r.ExcessNF, tolerance);
    EXPECT_NEAR(zone.ESPB, r.ESPB, tolerance);
}

constexpr Results Stale{-1, -2, -3, -4, -5};

void MakeStale(ZoneRec& zone) {
    zone.CalcBackLoss = Stale.CalcBackLoss;
    zone.NormNightUse = Stale.NormNightUse;
    zone.ExpectNF = Stale.ExpectNF;
    zone.ExcessNF = Stale.ExcessNF;
    zone.ESPB = Stale.ESPB;
}

} // namespace

TEST(CalculateZone, WorkedExample) {
    ZoneRec zone = WorkedExampleZone();
    CalculateZone(zone, ZoneConstants{});
    ExpectResults(zone, {3.2018, 4.6000, 7.8018, 17.1982, 11.3303}, 0.5e-4);
    // Steps 8 and 9 work on the stored doubles.
    EXPECT_EQ(zone.ExpectNF, zone.NormNightUse + zone.CalcBackLoss);
    EXPECT_EQ(zone.ExcessNF, zone.MeasuredMinNF - zone.ExpectNF);
    EXPECT_EQ(RealToText(2, zone.CalcBackLoss), "3.20");
    EXPECT_EQ(RealToText(1, zone.ESPB), "11.3");
}

TEST(CalculateZone, NewProjectZoneGivesZeros) {
    Project project;
    CalculateZone(project.Zones[0], project.Constants);
    ExpectResults(project.Zones[0], {0, 0, 0, 0, 0});
}

TEST(CalculateZone, ZeroPressure) {
    ZoneRec zone = WorkedExampleZone();
    zone.AZNP = 0;
    ZoneConstants constants;
    constants.BackgroundPCF = 0; // 0^0 = 1: the losses at 50 m stand
    CalculateZone(zone, constants);
    EXPECT_DOUBLE_EQ(zone.CalcBackLoss, 3.75);
    EXPECT_EQ(zone.ESPB, 0.0); // the guard, not a division
    for (double exponent : {1.0, 1.5}) {
        constants.BackgroundPCF = exponent;
        CalculateZone(zone, constants);
        EXPECT_EQ(zone.CalcBackLoss, 0.0) << exponent;
    }
}

TEST(CalculateZone, ReferencePressureNeedsNoCorrection) {
    ZoneRec zone = WorkedExampleZone();
    zone.AZNP = 50;
    ZoneConstants constants;
    constants.BackgroundPCF = 2.7;
    constants.BurstPCF = 1.3;
    CalculateZone(zone, constants);
    EXPECT_DOUBLE_EQ(zone.CalcBackLoss, 3.75);
    EXPECT_DOUBLE_EQ(zone.ESPB, zone.ExcessNF / 1.6);
}

TEST(CalculateZone, NoBurstsWithoutAPositiveBurstFlow) {
    for (double unit : {0.0, -1.6}) {
        ZoneRec zone = WorkedExampleZone();
        ZoneConstants constants;
        constants.UnitESPB = unit;
        CalculateZone(zone, constants);
        EXPECT_EQ(zone.ESPB, 0.0) << unit;
        EXPECT_NEAR(zone.ExcessNF, 17.1982, 0.5e-4);
    }
}

TEST(CalculateZone, LowFlowGivesNegativeBursts) {
    ZoneRec zone = WorkedExampleZone();
    zone.MeasuredMinNF = 5;
    CalculateZone(zone, ZoneConstants{});
    EXPECT_NEAR(zone.ExcessNF, -2.8018, 0.5e-4);
    EXPECT_NEAR(zone.ESPB, -2.8018 / (0.948683 * 1.6), 1e-4);
}

TEST(CalculateZone, NightUseEntries) {
    ZoneRec zone = WorkedExampleZone();
    zone.UnMetered = {{"", 0, 999}, {"", 5, 0}};
    zone.Metered.clear();
    CalculateZone(zone, ZoneConstants{});
    EXPECT_DOUBLE_EQ(zone.NormNightUse, 1.8); // D alone

    zone.UnMetered.clear();
    CalculateZone(zone, ZoneConstants{});
    EXPECT_DOUBLE_EQ(zone.NormNightUse, 1.8);

    zone.UnMetered = {{"", -2, 150}};
    zone.Metered = {{"", -0.5}};
    CalculateZone(zone, ZoneConstants{});
    EXPECT_DOUBLE_EQ(zone.NormNightUse, 1.8 - 0.5 - 0.3); // no clamping
}

TEST(CalculateZone, NegativePressureWithAWholeExponent) {
    ZoneRec zone = WorkedExampleZone();
    zone.AZNP = -50;
    ZoneConstants constants;
    constants.BackgroundPCF = 2;
    CalculateZone(zone, constants);
    EXPECT_DOUBLE_EQ(zone.CalcBackLoss, 3.75);
    EXPECT_EQ(zone.ESPB, 0.0);
}

TEST(CalculateZone, FailuresStopAtTheFailingStep) {
    struct Case {
        const char* what;
        double aznp;
        double backgroundPCF;
        double burstPCF;
        double mainsLength;
        std::string message;
        int stored; // result fields written before the failure
    };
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
        ZoneRec zone = WorkedExampleZone();
        zone.AZNP = c.aznp;
        zone.MainsLength = c.mainsLength;
        ZoneConstants constants;
        constants.BackgroundPCF = c.backgroundPCF;
        constants.BurstPCF = c.burstPCF;
        MakeStale(zone);
        EXPECT_EQ(MessageOf([&] { CalculateZone(zone, constants); }), c.message) << c.what;
        const Results r = ResultsOf(zone);
        const double fields[] = {r.CalcBackLoss, r.NormNightUse, r.ExpectNF, r.ExcessNF, r.ESPB};
        const double stale[] = {Stale.CalcBackLoss, Stale.NormNightUse, Stale.ExpectNF,
                                Stale.ExcessNF, Stale.ESPB};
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
    project.Zones[0] = WorkedExampleZone();
    project.AddZone();
    project.AddZone();
    for (ZoneRec& zone : project.Zones)
        MakeStale(zone);
    project.Zones[1].AZNP = -10;
    EXPECT_EQ(MessageOf([&] { CalculateAll(project); }), "Invalid floating point operation");
    EXPECT_EQ(project.CurrentZone, 1u);
    EXPECT_NEAR(project.Zones[0].ESPB, 11.3303, 0.5e-4);
    EXPECT_EQ(project.Zones[2].ESPB, Stale.ESPB);

    project.Zones[1].AZNP = 45;
    CalculateAll(project);
    for (const ZoneRec& zone : project.Zones)
        EXPECT_NEAR(zone.ESPB, 11.3303, 0.5e-4);
    EXPECT_FALSE(project.CurrentZone.has_value());
}

// CalculateAll shares the pressure corrections of zones with equal pressures; every result
// must still be the one that CalculateZone gives for that zone alone.
TEST(CalculateAll, SameResultsAsZoneByZone) {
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
        project.Constants.BackgroundPCF = 1.13;
        project.Constants.BurstPCF = 0.71;
        project.Zones.clear();
        for (int i = 0; i < count; ++i) {
            ZoneRec zone = WorkedExampleZone();
            zone.MainsLength = 5 + next(5000) / 100;
            zone.MeasuredMinNF = 10 + next(4000) / 100;
            zone.AZNP = i % 97 == 0 ? 0 : pressure(i, next(300));
            project.Zones.push_back(zone);
        }
        std::vector<ZoneRec> alone = project.Zones;
        for (ZoneRec& zone : alone)
            CalculateZone(zone, project.Constants);
        CalculateAll(project);
        int differing = 0;
        for (std::size_t i = 0; i < alone.size(); ++i) {
            const ZoneRec& a = alone[i];
            const ZoneRec& b = project.Zones[i];
            if (a.CalcBackLoss != b.CalcBackLoss || a.NormNightUse != b.NormNightUse ||
                a.ExpectNF != b.ExpectNF || a.ExcessNF != b.ExcessNF || a.ESPB != b.ESPB)
                ++differing;
        }
        EXPECT_EQ(differing, 0) << count << " zones";
    }
}
