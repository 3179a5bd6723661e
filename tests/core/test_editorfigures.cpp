/*
 * Checks the figures and texts behind the editor dialogs. The fill functions turn a zone and the
 * constants into box texts, the figure functions calculate from such texts, and the save functions
 * read the texts back into the project. Saving goes box by box, so a refused box leaves the
 * earlier ones already written; expectWriteOrder proves that order for three dialogs from a table
 * of WriteBack entries. The remaining tests cover the largest real a box may hold and the
 * conversion of measure dates.
 */
#include "model/EditorFigures.h"
#include "model/NightUseFigures.h"

#include "CoreTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

// A group's loss is amount times coefficient divided by 1000, shown to three decimals: 10 x 40 /
// 1000 gives 0.400. An empty box counts as 0, and "1,5" is read as 1, so with 1000 it gives 1.000.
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
        EXPECT_EQ(groupLossText(c.amount, c.coefficient), c.losses)
            << c.amount << " x " << c.coefficient;
}

TEST(BackgroundLossFigures, TotalsFromDisplayedTexts) {
    // The example zone: 10 km at 40, 1000 connections at 3, 800 properties at 1, AZNP 72.5.
    EXPECT_EQ(total50mText("0.400", "3.000", "0.800"), "4.200");
    // The factor is (pressure / 50) to the exponent: 72.5 / 50 = 1.45, and 1.45 ^ 1.5 = 1.746. The
    // next figure takes this rounded text as its input: 4.200 x 1.746 = 7.3332, shown as 7.333.
    EXPECT_EQ(pressureFactorText("72.500", 1.5), "1.746");
    EXPECT_EQ(lossesAtAZNPText("4.200", "1.746"), "7.333");

    struct Case {
        std::string aznp;
        double exponent;
        std::string pcf;
    };
    // At 50 the ratio is 1, so the exponent does not matter. An empty pressure counts as 0. A
    // negative one still works with a whole exponent: (-10 / 50) ^ 2 = 0.04.
    const std::vector<Case> cases = {
        {"50", 2.7, "1.000"}, {"50.000", 0.5, "1.000"}, {"0", 1.5, "0.000"},
        {"", 1.5, "0.000"},   {"-10", 2, "0.040"},      {"100", 0, "1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressureFactorText(c.aznp, c.exponent), c.pcf) << c.aznp << " ^ " << c.exponent;

    // A negative ratio has no real power with a fractional exponent, and 0 to a negative power is
    // a division by zero. Both must raise instead of putting a NaN or an infinity in the box.
    EXPECT_EQ(messageOf([] { pressureFactorText("-10", 1.5); }),
              "Invalid floating point operation");
    EXPECT_EQ(messageOf([] { pressureFactorText("0", -1); }), "Floating point division by zero");
}

TEST(BackgroundLossFigures, FillShowsThreeDecimalsAndWholeNumbers) {
    ZoneConstants c;
    c.zoneName = "North";
    c.mainsLosses = 40.0004;
    ZoneRecord z;
    z.reference = "R1";
    z.averageZoneNightPressure = 72.5;
    z.mainsLength = 10.0005;
    z.connections = 1000;
    z.properties = -3;
    const BackgroundLossesTexts t = backgroundLossesFill(c, z);
    EXPECT_EQ(t.zoneName, "North");
    EXPECT_EQ(t.reference, "R1");
    EXPECT_EQ(t.averageZoneNightPressure, "72.500");
    EXPECT_EQ(t.mainsLength, "10.001");
    EXPECT_EQ(t.mainsLosses, "40.000");
    EXPECT_EQ(t.connections, "1000");
    // The connection and property losses are not set above, so these texts show the defaults of
    // ZoneConstants, 3 and 1. Changing a default changes this test.
    EXPECT_EQ(t.connectionLosses, "3.000");
    EXPECT_EQ(t.properties, "-3");
    EXPECT_EQ(t.propertyLosses, "1.000");
}

TEST(ZoneConstantsTexts, FillRoundsToTwoDecimals) {
    ZoneConstants c;
    const ZoneConstantsTexts fresh = zoneConstantsFill(c);
    const std::vector<std::string> shown = {fresh.zoneName,
                                            fresh.mainsLosses,
                                            fresh.connectionLosses,
                                            fresh.propertyLosses,
                                            fresh.equivalentBursts,
                                            fresh.backgroundPressureFactor,
                                            fresh.burstPressureFactor,
                                            fresh.activePopulation,
                                            fresh.unitNightUse};
    // In the same order as the list of shown texts above; the two vectors are compared place by
    // place, so a box added to one needs its value at the same place in the other.
    const std::vector<std::string> expected = {"",     "40.00", "3.00", "1.00", "1.60",
                                               "1.50", "0.50",  "6.00", "10.00"};
    EXPECT_EQ(shown, expected);
    // 40.125 is exact in binary, so this is a true half and shows the rounding away from zero to
    // 40.13. The 0.004 below is under half a hundredth and shows as 0.00.
    c.mainsLosses = 40.125;
    c.burstPressureFactor = 0.004;
    EXPECT_EQ(zoneConstantsFill(c).mainsLosses, "40.13");
    EXPECT_EQ(zoneConstantsFill(c).burstPressureFactor, "0.00");
}

// OK's writes in their order: each box in turn gets a value that stops OK (a real the file
// could not hold, or a rejected whole number); exactly the fields before it must be written.
enum class Box { Text, Real, Whole };

// One box of a dialog, in the place where OK writes it. The typed value must differ from what the
// starting project holds: arrived has to be false before the write and true after it, or the order
// cannot be seen.
template <class Texts> struct WriteBack {
    Box kind;
    std::string Texts::*box; // none for the date picker
    std::string typed;       // what the box holds when OK goes through
    std::function<bool(const Project&)> arrived;
};

// Runs save once for each box that can refuse its text, then once more with good texts throughout.
// A run stopped at box 2 must find fields 0 and 1 written and field 2 onwards untouched, which
// pins the position of each write.
template <class Texts>
void expectWriteOrder(const std::vector<WriteBack<Texts>>& order,
                      const std::function<void(Project&, const Texts&)>& save) {
    // The extra round with stop equal to order.size() spoils no box, so it is the one where the
    // save must go through.
    for (std::size_t stop = 0; stop <= order.size(); ++stop) {
        if (stop < order.size() && order[stop].kind == Box::Text)
            continue; // a text is taken as typed and cannot stop OK
        SCOPED_TRACE(stop);
        Project project = singleZoneProject(workedExampleZone());
        project.dataSaved = true;
        Texts texts{};
        for (const auto& field : order)
            if (field.box)
                texts.*(field.box) = field.typed;
        std::string expected = "(no error)";
        if (stop < order.size()) {
            const bool whole = order[stop].kind == Box::Whole;
            // The date picker's null box is not dereferenced here, because its entry has kind Text
            // and was skipped above. -1.75e308 is still a finite double, so the refusal comes from
            // the limit for stored reals and not from the conversion.
            texts.*(order[stop].box) = whole ? "1.5" : "-1.75e308";
            expected = whole ? "'1.5' is not a valid integer value" : "Floating point overflow";
        }
        EXPECT_EQ(messageOf([&] { save(project, texts); }), expected);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(order[i].arrived(project), i < stop) << "field " << i;
        // The project counts as changed only once the whole save succeeds. After a refusal
        // dataSaved stays true, although the fields before the refused box already hold their new
        // values.
        EXPECT_EQ(project.dataSaved, stop < order.size());
    }
}

// The equivalentBursts box is stored in constants.burstsPerUnit, and it is written last although
// zoneConstantsFill's test lists it before the pressure factors.
TEST(EditorWriteBack, ZoneConstantsOkWritesInItsOrder) {
    using T = ZoneConstantsTexts;
    const auto constants = [](const Project& p) -> const ZoneConstants& { return p.constants; };
    expectWriteOrder<T>(
        {
            {Box::Text, &T::zoneName, "x.5",
             [&](const Project& p) { return constants(p).zoneName == "x.5"; }},
            {Box::Real, &T::mainsLosses, "41.5",
             [&](const Project& p) { return constants(p).mainsLosses == 41.5; }},
            {Box::Real, &T::connectionLosses, "3.5",
             [&](const Project& p) { return constants(p).connectionLosses == 3.5; }},
            {Box::Real, &T::propertyLosses, "1.5",
             [&](const Project& p) { return constants(p).propertyLosses == 1.5; }},
            {Box::Real, &T::activePopulation, "7.5",
             [&](const Project& p) { return constants(p).activePopulation == 7.5; }},
            {Box::Real, &T::unitNightUse, "11.5",
             [&](const Project& p) { return constants(p).unitNightUse == 11.5; }},
            {Box::Real, &T::backgroundPressureFactor, "1.25",
             [&](const Project& p) { return constants(p).backgroundPressureFactor == 1.25; }},
            {Box::Real, &T::burstPressureFactor, "0.75",
             [&](const Project& p) { return constants(p).burstPressureFactor == 0.75; }},
            {Box::Real, &T::equivalentBursts, "2.5",
             [&](const Project& p) { return constants(p).burstsPerUnit == 2.5; }},
        },
        [](Project& p, const T& t) { zoneConstantsSave(p, t); });
}

// The date is no text box: it reaches the save as a day number, and its entry only checks that it
// lands between the reference and the pressure, stored as day/month/year.
TEST(EditorWriteBack, ZoneVariablesOkWritesInItsOrder) {
    using T = ZoneVariablesTexts;
    const auto zone = [](const Project& p) -> const ZoneRecord& { return p.zones.front(); };
    expectWriteOrder<T>(
        {
            {Box::Text, &T::reference, "R.1",
             [&](const Project& p) { return zone(p).reference == "R.1"; }},
            {Box::Text, nullptr, "",
             [&](const Project& p) { return zone(p).measureDate == "01/06/2020"; }},
            {Box::Real, &T::averageZoneNightPressure, "60.5",
             [&](const Project& p) { return zone(p).averageZoneNightPressure == 60.5; }},
            {Box::Real, &T::measuredMinimumNightFlow, "11.5",
             [&](const Project& p) { return zone(p).measuredMinimumNightFlow == 11.5; }},
            {Box::Real, &T::mainsLength, "13.5",
             [&](const Project& p) { return zone(p).mainsLength == 13.5; }},
            {Box::Whole, &T::connections, "1100",
             [&](const Project& p) { return zone(p).connections == 1100; }},
            {Box::Whole, &T::properties, "900",
             [&](const Project& p) { return zone(p).properties == 900; }},
            {Box::Whole, &T::population, "2500",
             [&](const Project& p) { return zone(p).population == 2500; }},
        },
        [](Project& p, const T& t) { zoneVariablesSave(p, t, encodeDate(2020, 6, 1)); });
}

// This dialog writes to the zone and to the constants in turn, so a refused box can leave new
// values in both. A refused connections text, for example, comes after the zone's mains length and
// the constants' mains losses are written.
TEST(EditorWriteBack, BackgroundLossesOkWritesInItsOrder) {
    using T = BackgroundLossesTexts;
    const auto zone = [](const Project& p) -> const ZoneRecord& { return p.zones.front(); };
    expectWriteOrder<T>(
        {
            {Box::Real, &T::averageZoneNightPressure, "60.5",
             [&](const Project& p) { return zone(p).averageZoneNightPressure == 60.5; }},
            {Box::Real, &T::mainsLength, "13.5",
             [&](const Project& p) { return zone(p).mainsLength == 13.5; }},
            {Box::Real, &T::mainsLosses, "41.5",
             [&](const Project& p) { return p.constants.mainsLosses == 41.5; }},
            {Box::Whole, &T::connections, "1100",
             [&](const Project& p) { return zone(p).connections == 1100; }},
            {Box::Real, &T::connectionLosses, "3.5",
             [&](const Project& p) { return p.constants.connectionLosses == 3.5; }},
            {Box::Whole, &T::properties, "900",
             [&](const Project& p) { return zone(p).properties == 900; }},
            {Box::Real, &T::propertyLosses, "1.5",
             [&](const Project& p) { return p.constants.propertyLosses == 1.5; }},
        },
        [](Project& p, const T& t) { backgroundLossesSave(p, t); });
}

TEST(EditorWriteBack, RealsUpToTheFileLimitAreTakenAsTyped) {
    // The largest that the file gives back, and what textToReal itself overflows on.
    Project project = singleZoneProject(workedExampleZone());
    ZoneVariablesTexts t = zoneVariablesFill(project.zones.front());
    t.averageZoneNightPressure = "1.7499999999999998e308";
    // The sign, the capital E and the leading zero in the exponent are accepted forms of a real.
    t.measuredMinimumNightFlow = "-1.7E+0308";
    zoneVariablesSave(project, t, std::nullopt);
    EXPECT_EQ(project.zones.front().averageZoneNightPressure, 1.7499999999999998e308);
    EXPECT_EQ(project.zones.front().measuredMinimumNightFlow, -1.7e308);
    // 1e400 is beyond a double altogether, while 1.75e308 below fits in one. Both must give the
    // same message, so the limit lies just under 1.75e308: the neighbouring double
    // 1.7499999999999998e308 was taken above.
    t.mainsLength = "1e400";
    EXPECT_EQ(messageOf([&] { zoneVariablesSave(project, t, std::nullopt); }),
              "Floating point overflow");
    t.mainsLength = "1.75e308";
    EXPECT_EQ(messageOf([&] { zoneVariablesSave(project, t, std::nullopt); }),
              "Floating point overflow");
    // The normal night use dialog and the entry editors refuse it alike.
    EXPECT_EQ(messageOf([&] { saveNightUse(project, "10", "1.75e308", "1"); }),
              "Floating point overflow");
    EXPECT_EQ(messageOf([&] { saveMetered(project, 0, 0, "Dairy", "-1.75e308"); }),
              "Floating point overflow");
    EXPECT_EQ(messageOf([&] { saveUnmetered(project, 0, 0, "School", "2", "1.75e308"); }),
              "Floating point overflow");
    EXPECT_TRUE(saveMetered(project, 0, 0, "Dairy", "1.7e308"));
    EXPECT_EQ(project.zones.front().meteredUsers.front().use, 1.7e308);
}

TEST(MeasureDateTexts, NoDateAndStoredDates) {
    ZoneRecord z;
    EXPECT_FALSE(storedMeasureDate(z).has_value());
    EXPECT_EQ(measureDateText(std::nullopt), "");

    struct Case {
        std::string stored, saved;
    };
    // Spaces and missing leading zeros are accepted and come back as two-digit day and month. The
    // year 0016 stays the year 16 and is not moved to a later century.
    const std::vector<Case> cases = {
        {"05/03/2016", "05/03/2016"}, {" 5 / 3 / 2016 ", "05/03/2016"}, {"1/1/0016", "01/01/0016"},
        {"30/12/1899", ""}, // day 0: the picker's value before anyone chose a date
        {"31/12/1899", "31/12/1899"},
    };
    for (const Case& c : cases) {
        z.measureDate = c.stored;
        const std::optional<double> day = storedMeasureDate(z);
        // Day 0 still counts as a stored date here; it is measureDateText that turns it into an
        // empty text.
        ASSERT_TRUE(day.has_value()) << c.stored;
        EXPECT_EQ(measureDateText(day), c.saved) << c.stored;
    }
    EXPECT_TRUE(isNoDate(0.75)); // a time of day on day 0
    z.measureDate = "31/02/2016";
    EXPECT_EQ(messageOf([&] { storedMeasureDate(z); }), "'31/02/2016' is not a valid date");
}
