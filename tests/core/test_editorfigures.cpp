#include "model/EditorFigures.h"

#include "CoreTestSupport.h"
#include "model/uGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

TEST(BackgroundLossFigures, GroupLossesFromBoxTexts) {
    struct Case {
        std::string amount, coefficient, losses;
    };
    const std::vector<Case> cases = {
        {"10.000", "40.000", "0.400"},
        {"1000", "3.000", "3.000"},
        {"800", "1.000", "0.800"},
        {"12.5", "2", "0.025"}, // a fractional count counts as typed
        {"", "40", "0.000"},
        {"1,5", "1000", "1.000"}, // lenient reading stops at the
                                  // comma
        {"1", "0.5", "0.001"},    // 0.0005 rounds half away from zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupLossText(c.amount, c.coefficient), c.losses)
            << c.amount << " x " << c.coefficient;
}

TEST(BackgroundLossFigures, TotalsFromDisplayedTexts) {
    // The example zone: 10 km at 40, 1000 connections at 3, 800 properties at 1, AZNP 72.5.
    EXPECT_EQ(Total50mText("0.400", "3.000", "0.800"), "4.200");
    EXPECT_EQ(PressureFactorText("72.500", 1.5), "1.746");
    EXPECT_EQ(LossesAtAZNPText("4.200", "1.746"), "7.333");

    struct Case {
        std::string aznp;
        double exponent;
        std::string pcf;
    };
    const std::vector<Case> cases = {
        {"50", 2.7, "1.000"}, {"50.000", 0.5, "1.000"}, {"0", 1.5, "0.000"},
        {"", 1.5, "0.000"},   {"-10", 2, "0.040"},      {"100", 0, "1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PressureFactorText(c.aznp, c.exponent), c.pcf) << c.aznp << " ^ " << c.exponent;

    EXPECT_EQ(MessageOf([] { PressureFactorText("-10", 1.5); }),
              "Invalid floating point operation");
    EXPECT_EQ(MessageOf([] { PressureFactorText("0", -1); }), "Floating point division by zero");
}

TEST(BackgroundLossFigures, FillShowsThreeDecimalsAndWholeNumbers) {
    ZoneConstants c;
    c.ZoneName = "North";
    c.MainsLosses = 40.0004;
    ZoneRec z;
    z.NightFlowReference = "R1";
    z.AZNP = 72.5;
    z.MainsLength = 10.0005;
    z.NumConnections = 1000;
    z.NumProperties = -3;
    const BackgroundLossesTexts t = BackgroundLossesFill(c, z);
    EXPECT_EQ(t.ZoneLabel, "North");
    EXPECT_EQ(t.RefLabel, "R1");
    EXPECT_EQ(t.AZNP, "72.500");
    EXPECT_EQ(t.MainLength, "10.001");
    EXPECT_EQ(t.MainLoss, "40.000");
    EXPECT_EQ(t.ConnNum, "1000");
    EXPECT_EQ(t.ConnLoss, "3.000");
    EXPECT_EQ(t.PropNum, "-3");
    EXPECT_EQ(t.PropLoss, "1.000");
}

TEST(ZoneConstantsTexts, FillRoundsToTwoDecimals) {
    ZoneConstants c;
    const ZoneConstantsTexts fresh = ZoneConstantsFill(c);
    const std::vector<std::string> shown = {fresh.ZoneEdit, fresh.MainLoss,  fresh.ConnLoss,
                                            fresh.PropLoss, fresh.ESPB,      fresh.PCFBack,
                                            fresh.PCFBurst, fresh.ActivePop, fresh.UnitConsumption};
    const std::vector<std::string> expected = {"",     "40.00", "3.00", "1.00", "1.60",
                                               "1.50", "0.50",  "6.00", "10.00"};
    EXPECT_EQ(shown, expected);
    c.MainsLosses = 40.125;
    c.BurstPCF = 0.004;
    EXPECT_EQ(ZoneConstantsFill(c).MainLoss, "40.13");
    EXPECT_EQ(ZoneConstantsFill(c).PCFBurst, "0.00");
}

TEST(ZoneConstantsTexts, OverflowStopsOkAtThatField) {
    Project project;
    // The background PCF is written after unit consumption and before the burst PCF.
    ZoneConstantsTexts t{" Zone 7 ", "20", "3", "1", "1.6", "1e400", "1", "6", "12"};
    EXPECT_EQ(MessageOf([&] { ZoneConstantsSave(project, t); }), "Floating point overflow");
    EXPECT_EQ(project.Constants.ZoneName, " Zone 7 ");
    EXPECT_EQ(project.Constants.MainsLosses, 20);
    EXPECT_EQ(project.Constants.UnitNightUse, 12);
    EXPECT_EQ(project.Constants.BackgroundPCF, 1.5);
    EXPECT_EQ(project.Constants.BurstPCF, 0.5);
    EXPECT_TRUE(project.DataSaved);

    t.PCFBack.clear();
    ZoneConstantsSave(project, t);
    EXPECT_EQ(project.Constants.BackgroundPCF, 0);
    EXPECT_EQ(project.Constants.BurstPCF, 1);
    EXPECT_FALSE(project.DataSaved);
}

TEST(MeasureDateTexts, NoDateAndStoredDates) {
    ZoneRec z;
    EXPECT_FALSE(StoredMeasureDate(z).has_value());
    EXPECT_EQ(MeasureDateText(std::nullopt), "");

    struct Case {
        std::string stored, saved;
    };
    const std::vector<Case> cases = {
        {"05/03/2016", "05/03/2016"}, {" 5 / 3 / 2016 ", "05/03/2016"}, {"1/1/0016", "01/01/0016"},
        {"30/12/1899", ""}, // day 0: the picker's value before anyone chose a date
        {"31/12/1899", "31/12/1899"},
    };
    for (const Case& c : cases) {
        z.MeasureDate = c.stored;
        const std::optional<double> day = StoredMeasureDate(z);
        ASSERT_TRUE(day.has_value()) << c.stored;
        EXPECT_EQ(MeasureDateText(day), c.saved) << c.stored;
    }
    EXPECT_TRUE(IsNoDate(0.75)); // a time of day on day 0
    z.MeasureDate = "31/02/2016";
    EXPECT_EQ(MessageOf([&] { StoredMeasureDate(z); }), "'31/02/2016' is not a valid date");
}
