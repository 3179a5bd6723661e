#include "model/NightUseFigures.h"

#include "CoreTestSupport.h"
#include "model/uGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

std::vector<std::string> Descriptions(const std::vector<UnmeteredRec>& entries) {
    std::vector<std::string> texts;
    for (const UnmeteredRec& entry : entries)
        texts.push_back(entry.Description);
    return texts;
}

// One zone holding entries A, B, C (unmetered) and X, Y (metered), saved.
Project ThreeEntryProject() {
    Project project;
    project.Zones[0].UnMetered = {{"A", 1, 10}, {"B", 2, 20}, {"C", 3, 30}};
    project.Zones[0].Metered = {{"X", 1.5}, {"Y", 2.5}};
    project.CurrentZone = 0;
    project.DataSaved = true;
    return project;
}

TEST(NightUseFigures, DomesticUseFromTheBoxTexts) {
    const struct {
        const char *pop, *active, *unit, *expected;
    } cases[] = {
        {"1000", "6.00", "10.00", "0.60"},
        {"2000", "6.00", "10.00", "1.20"},
        {"12.5", "6.00", "10.00", "0.01"}, // read leniently, though OK refuses it
        {"", "", "", "0.00"},
        {"abc", "6", "10", "0.00"},
        {"3000", "6", "12.5", "2.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DomesticUseText(c.pop, c.active, c.unit), c.expected) << c.pop;
}

TEST(NightUseFigures, RowsShowTheStoredEntryAndTotalsFromTheDisplayedTexts) {
    const struct {
        UnmeteredRec entry;
        UnmeteredRowTexts expected;
    } cases[] = {
        {{"School", 3, 20}, {"School", "3", "20.000", "0.060"}},
        {{"Shop", 4, 12.5}, {"Shop", "4", "12.500", "0.050"}},
        {{"", 0, 0}, {"", "0", "0.000", "0.000"}},
        // The total comes from the 3-decimal unit use: 0.002 l/hr each, not 0.0016.
        {{"Taps", 1000000, 0.0016}, {"Taps", "1000000", "0.002", "2.000"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnmeteredRow(c.entry), c.expected) << c.entry.Description;
    EXPECT_EQ(MeteredRow({"Factory", 1.23456}), (MeteredRowTexts{"Factory", "1.235"}));
    EXPECT_EQ(UnmeteredTotalText("4", "12.5"), "0.050");
}

TEST(NightUseFigures, GroupAndGrandTotalsAddTheDisplayedFigures) {
    EXPECT_EQ(UnmeteredGroupTotal({UnmeteredRow({"School", 3, 20})}), "0.06");
    // Three rows of 0.0016 each show 0.002, so the group shows 0.01, not 0.00.
    const UnmeteredRowTexts small = UnmeteredRow({"", 1, 1.6});
    EXPECT_EQ(UnmeteredGroupTotal({small, small, small}), "0.01");
    EXPECT_EQ(UnmeteredGroupTotal({}), "0.00");
    EXPECT_EQ(MeteredGroupTotal({MeteredRow({"", 1.234}), MeteredRow({"", 2.004})}), "3.24");
    EXPECT_EQ(MeteredGroupTotal({}), "0.00");
    EXPECT_EQ(GrandTotalText("0.60", "3.24", "0.06"), "3.90");
    EXPECT_EQ(GrandTotalText(UndefinedText, "0.00", "0.06"), "0.06");
}

TEST(NightUseFigures, FillShowsOneRowPerEntryInListOrder) {
    ZoneConstants constants;
    constants.ZoneName = "North";
    ZoneRec zone;
    zone.NightFlowReference = "R7";
    zone.Population = 1000;
    zone.UnMetered = {{"School", 3, 20}, {"Shop", 4, 12.5}};
    const NightUseTexts texts = FillNightUse(constants, zone);
    EXPECT_EQ(texts.ZoneLabel, "North");
    EXPECT_EQ(texts.RefLabel, "R7");
    EXPECT_EQ(texts.Pop, "1000");
    EXPECT_EQ(texts.Active, "6.00");
    EXPECT_EQ(texts.UnitUse, "10.00");
    ASSERT_EQ(texts.Unmetered.size(), 2u);
    EXPECT_EQ(texts.Unmetered[1][0], "Shop");
    EXPECT_EQ(texts.NonDomNUUnMet, "0.11");
    EXPECT_TRUE(texts.Metered.empty());
    EXPECT_EQ(texts.NonDomNUMet, "0.00");
}

TEST(NightUseFigures, OkWritesPopulationThenConstantsAndRefusesABadPopulation) {
    Project project = ThreeEntryProject();
    SaveNightUse(project, "2000", "7.5", "12");
    EXPECT_EQ(project.Zones[0].Population, 2000);
    EXPECT_EQ(project.Constants.ActivePopulation, 7.5);
    EXPECT_EQ(project.Constants.UnitNightUse, 12);
    EXPECT_FALSE(project.DataSaved);

    SaveNightUse(project, "", "", "");
    EXPECT_EQ(project.Zones[0].Population, 0);
    EXPECT_EQ(project.Constants.ActivePopulation, 0);

    for (const char* bad : {"12.5", "1 ", "x"}) {
        Project refused = ThreeEntryProject();
        EXPECT_EQ(MessageOf([&] { SaveNightUse(refused, bad, "9", "9"); }),
                  "'" + std::string(bad) + "' is not a valid integer value");
        EXPECT_EQ(refused.Zones[0].Population, 0);
        EXPECT_EQ(refused.Constants.ActivePopulation, 6);
        EXPECT_EQ(refused.Constants.UnitNightUse, 10);
        EXPECT_TRUE(refused.DataSaved);
    }
}

TEST(EntryLists, AppendMakesTheNewEntryCurrentAndAnEmptyListsHead) {
    Project project = ThreeEntryProject();
    EXPECT_EQ(AppendUnmetered(project), 3u);
    EXPECT_EQ(project.CurrentUnmetered, 3u);
    EXPECT_EQ(project.Zones[0].UnMetered[3].Description, "");
    EXPECT_FALSE(project.DataSaved);

    project.Zones[0].Metered.clear();
    EXPECT_EQ(AppendMetered(project), 0u);
    EXPECT_EQ(project.Zones[0].Metered.size(), 1u);
    EXPECT_EQ(project.CurrentMetered, 0u);

    project.CurrentZone.reset();
    EXPECT_FALSE(AppendUnmetered(project));
    EXPECT_EQ(project.Zones[0].UnMetered.size(), 4u);
}

TEST(EntryLists, PickNeverStepsPastTheEndOfTheList) {
    Project project = ThreeEntryProject();
    const struct {
        int row;
        bool picked;
    } cases[] = {{1, true}, {3, true}, {0, false}, {4, false}, {-1, false}};
    for (const auto& c : cases) {
        project.CurrentUnmetered.reset();
        EXPECT_EQ(PickUnmetered(project, c.row), c.picked) << c.row;
        if (c.picked)
            EXPECT_EQ(project.CurrentUnmetered, static_cast<std::size_t>(c.row - 1));
        else
            EXPECT_FALSE(project.CurrentUnmetered);
    }
    project.Zones[0].Metered.clear();
    EXPECT_FALSE(PickMetered(project, 1));
    EXPECT_TRUE(project.DataSaved);
}

TEST(EntryLists, DeleteRemovesTheRowsEntryButNeverTheLast) {
    const struct {
        std::size_t size;
        int row;
        bool removed;
        std::vector<std::string> left;
    } cases[] = {
        {3, 1, true, {"B", "C"}},       {3, 2, true, {"A", "C"}},       {3, 3, true, {"A", "B"}},
        {3, 4, false, {"A", "B", "C"}}, {3, 0, false, {"A", "B", "C"}}, {1, 1, false, {"A"}},
    };
    for (const auto& c : cases) {
        Project project = ThreeEntryProject();
        project.Zones[0].UnMetered.resize(c.size);
        project.CurrentUnmetered = 0;
        EXPECT_EQ(DeleteUnmetered(project, c.row), c.removed) << c.size << " " << c.row;
        EXPECT_EQ(Descriptions(project.Zones[0].UnMetered), c.left);
        EXPECT_EQ(project.DataSaved, !c.removed);
        EXPECT_EQ(project.CurrentUnmetered.has_value(), !c.removed);
    }
    Project project = ThreeEntryProject();
    EXPECT_TRUE(DeleteMetered(project, 1));
    EXPECT_FALSE(DeleteMetered(project, 1));
    EXPECT_EQ(project.Zones[0].Metered[0].Description, "Y");
}

TEST(EntryLists, EditorOkWritesInOrderIntoTheGivenEntry) {
    Project project = ThreeEntryProject();
    EXPECT_TRUE(SaveUnmetered(project, 0, 1, "Hall", "4", "12.5"));
    const UnmeteredRec& hall = project.Zones[0].UnMetered[1];
    EXPECT_EQ(hall.Description, "Hall");
    EXPECT_EQ(hall.NumOff, 4);
    EXPECT_EQ(hall.Use, 12.5);
    EXPECT_FALSE(project.DataSaved);

    // A rejected number stops after the description.
    project.DataSaved = true;
    EXPECT_EQ(MessageOf([&] { SaveUnmetered(project, 0, 2, "Pool", "2.5", "99"); }),
              "'2.5' is not a valid integer value");
    const UnmeteredRec& pool = project.Zones[0].UnMetered[2];
    EXPECT_EQ(pool.Description, "Pool");
    EXPECT_EQ(pool.NumOff, 3);
    EXPECT_EQ(pool.Use, 30);
    EXPECT_FALSE(project.DataSaved);

    EXPECT_TRUE(SaveUnmetered(project, 0, 0, "", "", ""));
    EXPECT_EQ(project.Zones[0].UnMetered[0].NumOff, 0);

    EXPECT_TRUE(SaveMetered(project, 0, 1, "Works", "3.25"));
    EXPECT_EQ(project.Zones[0].Metered[1].Use, 3.25);

    // An entry that is gone is never written.
    project.DataSaved = true;
    EXPECT_FALSE(SaveUnmetered(project, 0, 3, "Gone", "1", "1"));
    EXPECT_FALSE(SaveMetered(project, 1, 0, "Gone", "1"));
    EXPECT_EQ(project.Zones[0].UnMetered.size(), 3u);
    EXPECT_TRUE(project.DataSaved);
}

} // namespace
