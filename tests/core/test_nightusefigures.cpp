/*
 * Checks the night-use calculations and list edits at the level of the texts a user types and
 * reads. The figure tests pass box texts or stored entries in and compare exact strings, because
 * each total is built from the rounded texts below it: unit use, then row, then group, then grand
 * total. The remaining tests change a Project through the save, append, pick and delete functions,
 * then look at the stored values, the current selection and dataSaved. Each of those tests builds
 * its own Project, so no state passes between them and their order does not matter.
 */
#include "model/NightUseFigures.h"

#include "CoreTestSupport.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

// Reduces the list to its descriptions in stored order, so one comparison shows both which entries
// survived a delete and that their order was kept.
std::vector<std::string> descriptions(const std::vector<UnmeteredUser>& entries) {
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const UnmeteredUser& entry : entries)
        texts.push_back(entry.description);
    return texts;
}

// One zone holding entries A, B, C (unmetered) and X, Y (metered), saved.
Project threeEntryProject() {
    // Population and constants keep their defaults; the tests rely on those being 0, 6 and 10.
    Project project;
    project.zones[0].unmeteredUsers = {{"A", 1, 10}, {"B", 2, 20}, {"C", 3, 30}};
    project.zones[0].meteredUsers = {{"X", 1.5}, {"Y", 2.5}};
    project.currentZone = 0;
    // Starting from the saved state lets a test see whether a call marks the project as changed.
    project.dataSaved = true;
    return project;
}

// The figure is population × active percent × unit use / 1000, so 1000 at 6% and 10.00 gives 60 ×
// 10 / 1000 = 0.60. Text that cannot be read counts as zero instead of raising an error.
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
        EXPECT_EQ(domesticUseText(c.pop, c.active, c.unit), c.expected) << c.pop;
}

// A row's total is count × unit use / 1000 with three decimals: 3 × 20 / 1000 = 0.060. The Taps
// row would come to 1.600 if the stored 0.0016 were multiplied directly.
TEST(NightUseFigures, RowsShowTheStoredEntryAndTotalsFromTheDisplayedTexts) {
    const struct {
        UnmeteredUser entry;
        UnmeteredRowTexts expected;
    } cases[] = {
        {{"School", 3, 20}, {"School", "3", "20.000", "0.060"}},
        {{"Shop", 4, 12.5}, {"Shop", "4", "12.500", "0.050"}},
        {{"", 0, 0}, {"", "0", "0.000", "0.000"}},
        // The total comes from the 3-decimal unit use: 0.002 l/hr each, not 0.0016.
        {{"Taps", 1000000, 0.0016}, {"Taps", "1000000", "0.002", "2.000"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unmeteredRow(c.entry), c.expected) << c.entry.description;
    EXPECT_EQ(meteredRow({"Factory", 1.23456}), (MeteredRowTexts{"Factory", "1.235"}));
    EXPECT_EQ(unmeteredTotalText("4", "12.5"), "0.050");
}

// Group and grand totals have two decimals and add the texts already on display, so a column
// agrees with the sum a reader makes from it.
TEST(NightUseFigures, GroupAndGrandTotalsAddTheDisplayedFigures) {
    EXPECT_EQ(unmeteredGroupTotal({unmeteredRow({"School", 3, 20})}), "0.06");
    // Three rows of 0.0016 each show 0.002, so the group shows 0.01, not 0.00.
    const UnmeteredRowTexts small = unmeteredRow({"", 1, 1.6});
    EXPECT_EQ(unmeteredGroupTotal({small, small, small}), "0.01");
    EXPECT_EQ(unmeteredGroupTotal({}), "0.00");
    // 1.234 + 2.004 = 3.238, which rounds to 3.24.
    EXPECT_EQ(meteredGroupTotal({meteredRow({"", 1.234}), meteredRow({"", 2.004})}), "3.24");
    EXPECT_EQ(meteredGroupTotal({}), "0.00");
    EXPECT_EQ(grandTotalText("0.60", "3.24", "0.06"), "3.90");
    // An undefined part adds nothing, and the other two parts still give a total.
    EXPECT_EQ(grandTotalText(UndefinedText, "0.00", "0.06"), "0.06");
}

TEST(NightUseFigures, FillShowsOneRowPerEntryInListOrder) {
    ZoneConstants constants;
    constants.zoneName = "North";
    ZoneRecord zone;
    zone.reference = "R7";
    zone.population = 1000;
    zone.unmeteredUsers = {{"School", 3, 20}, {"Shop", 4, 12.5}};
    const NightUseTexts texts = fillNightUse(constants, zone);
    // The name is taken from the constants, while reference and population come from the zone
    // record.
    EXPECT_EQ(texts.zoneName, "North");
    EXPECT_EQ(texts.reference, "R7");
    EXPECT_EQ(texts.population, "1000");
    EXPECT_EQ(texts.activePopulation, "6.00");
    EXPECT_EQ(texts.unitNightUse, "10.00");
    // ASSERT ends the test here on a wrong size, because the next line indexes the second row.
    ASSERT_EQ(texts.unmeteredUsers.size(), 2u);
    EXPECT_EQ(texts.unmeteredUsers[1][0], "Shop");
    // The rows show 0.060 and 0.050, which add up to 0.11.
    EXPECT_EQ(texts.unmeteredNightUse, "0.11");
    EXPECT_TRUE(texts.meteredUsers.empty());
    EXPECT_EQ(texts.meteredNightUse, "0.00");
}

TEST(NightUseFigures, OkWritesPopulationThenConstantsAndRefusesABadPopulation) {
    Project project = threeEntryProject();
    saveNightUse(project, "2000", "7.5", "12");
    EXPECT_EQ(project.zones[0].population, 2000);
    EXPECT_EQ(project.constants.activePopulation, 7.5);
    EXPECT_EQ(project.constants.unitNightUse, 12);
    EXPECT_FALSE(project.dataSaved);

    // Empty boxes are stored as zeros and are not refused.
    saveNightUse(project, "", "", "");
    EXPECT_EQ(project.zones[0].population, 0);
    EXPECT_EQ(project.constants.activePopulation, 0);

    // The population is converted before anything is written, so a bad one leaves the constants
    // and dataSaved as they were, even though both "9" texts are valid.
    for (const char* bad : {"12.5", "1 ", "x"}) {
        Project refused = threeEntryProject();
        EXPECT_EQ(messageOf([&] { saveNightUse(refused, bad, "9", "9"); }),
                  "'" + std::string(bad) + "' is not a valid integer value");
        EXPECT_EQ(refused.zones[0].population, 0);
        EXPECT_EQ(refused.constants.activePopulation, 6);
        EXPECT_EQ(refused.constants.unitNightUse, 10);
        EXPECT_TRUE(refused.dataSaved);
    }
}

TEST(EntryLists, AppendMakesTheNewEntryCurrentAndAnEmptyListsHead) {
    Project project = threeEntryProject();
    // The returned value is the zero-based index of the new entry: after A, B and C it is 3.
    EXPECT_EQ(appendUnmetered(project), 3u);
    EXPECT_EQ(project.currentUnmetered, 3u);
    EXPECT_EQ(project.zones[0].unmeteredUsers[3].description, "");
    EXPECT_FALSE(project.dataSaved);

    project.zones[0].meteredUsers.clear();
    EXPECT_EQ(appendMetered(project), 0u);
    EXPECT_EQ(project.zones[0].meteredUsers.size(), 1u);
    EXPECT_EQ(project.currentMetered, 0u);

    // Without a current zone there is nothing to append to: the result is empty and the list keeps
    // the four entries left by the first append.
    project.currentZone.reset();
    EXPECT_FALSE(appendUnmetered(project));
    EXPECT_EQ(project.zones[0].unmeteredUsers.size(), 4u);
}

// Rows count from 1 and entries from 0, so row 3 selects index 2. Row 0, negative rows and rows
// past the list select nothing.
TEST(EntryLists, PickNeverStepsPastTheEndOfTheList) {
    Project project = threeEntryProject();
    const struct {
        int row;
        bool picked;
    } cases[] = {{1, true}, {3, true}, {0, false}, {4, false}, {-1, false}};
    for (const auto& c : cases) {
        // Clearing the selection first shows that a refused pick leaves it empty and that a value
        // found later came from this call.
        project.currentUnmetered.reset();
        EXPECT_EQ(pickUnmetered(project, c.row), c.picked) << c.row;
        if (c.picked)
            EXPECT_EQ(project.currentUnmetered, static_cast<std::size_t>(c.row - 1));
        else
            EXPECT_FALSE(project.currentUnmetered);
    }
    project.zones[0].meteredUsers.clear();
    EXPECT_FALSE(pickMetered(project, 1));
    // Picking an entry is not a change to the data.
    EXPECT_TRUE(project.dataSaved);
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
        Project project = threeEntryProject();
        // Cuts the list to the wanted length; a size of 1 leaves just A, the entry that may not be
        // deleted.
        project.zones[0].unmeteredUsers.resize(c.size);
        project.currentUnmetered = 0;
        EXPECT_EQ(deleteUnmetered(project, c.row), c.removed) << c.size << " " << c.row;
        EXPECT_EQ(descriptions(project.zones[0].unmeteredUsers), c.left);
        // A delete that happens marks the project unsaved and clears the current entry; a refused
        // one leaves both alone.
        EXPECT_EQ(project.dataSaved, !c.removed);
        EXPECT_EQ(project.currentUnmetered.has_value(), !c.removed);
    }
    Project project = threeEntryProject();
    EXPECT_TRUE(deleteMetered(project, 1));
    // The first delete left Y as the last entry, so the same row is now refused.
    EXPECT_FALSE(deleteMetered(project, 1));
    EXPECT_EQ(project.zones[0].meteredUsers[0].description, "Y");
}

TEST(EntryLists, EditorOkWritesInOrderIntoTheGivenEntry) {
    Project project = threeEntryProject();
    // Zone and entry are given as zero-based indexes, independent of the current selection.
    EXPECT_TRUE(saveUnmetered(project, 0, 1, "Hall", "4", "12.5"));
    const UnmeteredUser& hall = project.zones[0].unmeteredUsers[1];
    EXPECT_EQ(hall.description, "Hall");
    EXPECT_EQ(hall.count, 4);
    EXPECT_EQ(hall.use, 12.5);
    EXPECT_FALSE(project.dataSaved);

    // A rejected number stops after the description.
    project.dataSaved = true;
    EXPECT_EQ(messageOf([&] { saveUnmetered(project, 0, 2, "Pool", "2.5", "99"); }),
              "'2.5' is not a valid integer value");
    const UnmeteredUser& pool = project.zones[0].unmeteredUsers[2];
    EXPECT_EQ(pool.description, "Pool");
    EXPECT_EQ(pool.count, 3);
    EXPECT_EQ(pool.use, 30);
    // The description was already stored when the count failed, so the project counts as changed
    // despite the error.
    EXPECT_FALSE(project.dataSaved);

    EXPECT_TRUE(saveUnmetered(project, 0, 0, "", "", ""));
    EXPECT_EQ(project.zones[0].unmeteredUsers[0].count, 0);

    EXPECT_TRUE(saveMetered(project, 0, 1, "Works", "3.25"));
    EXPECT_EQ(project.zones[0].meteredUsers[1].use, 3.25);

    // An entry that is gone is never written.
    project.dataSaved = true;
    // Index 3 is one past the three entries. In the next call zone 1 is addressed, though the
    // fixture filled zone 0 alone.
    EXPECT_FALSE(saveUnmetered(project, 0, 3, "Gone", "1", "1"));
    EXPECT_FALSE(saveMetered(project, 1, 0, "Gone", "1"));
    EXPECT_EQ(project.zones[0].unmeteredUsers.size(), 3u);
    EXPECT_TRUE(project.dataSaved);
}

} // namespace
