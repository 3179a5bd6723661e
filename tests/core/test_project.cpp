/*
 * Checks how a project keeps its zones, its selection and its unsaved state in step. Rows count
 * from the headings: HeadingRows is 2, so row 2 is zone 0, and rowCount is the number of zones
 * plus 2. Adding, deleting, resetting and loading each change the zone list together with
 * currentZone and dataSaved, and deleting a zone also takes out its row of extension data. The
 * tests first bring the project into a state that differs from the expected one, so that a value
 * left untouched shows up.
 */
#include "CoreTestSupport.h"
#include "files/ProjectLoad.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace nivlaro;
using nivlaro::test::expectNewProjectCoefficients;

namespace {

// Three distinguishable zones; zone i has mainsLength i + 1 and reference "Z<i+1>".
Project threeZones() {
    // A new Project already holds one blank zone, so two additions make three.
    Project project;
    project.addZone();
    project.addZone();
    const char* references[] = {"Z1", "Z2", "Z3"};
    const char* dates[] = {"01/03/2016", "02/03/2016", "03/03/2016"};
    for (std::size_t i = 0; i < 3; ++i) {
        ZoneRecord& zone = project.zones[i];
        zone.mainsLength = static_cast<double>(i + 1);
        zone.reference = references[i];
        zone.measureDate = dates[i];
    }
    // addZone cleared the flag; it is set again so that a test can see whether its own step clears
    // it.
    project.dataSaved = true;
    return project;
}

} // namespace

TEST(NewProject, OneBlankZoneAndDefaultConstants) {
    Project project;
    // The name, a coefficient, the extra zone and the cursor are put out of their initial state,
    // so the checks below prove that reset restores them.
    project.constants.zoneName = "Old";
    project.constants.mainsLosses = 99;
    project.addZone();
    project.currentMetered = 0;
    project.reset();

    ASSERT_EQ(project.zones.size(), 1u);
    const ZoneRecord& zone = project.zones[0];
    for (double v : {zone.mainsLength, zone.averageZoneNightPressure, zone.measuredMinimumNightFlow,
                     zone.backgroundLosses, zone.normalNightUse, zone.expectedNightFlow,
                     zone.excessNightFlow, zone.equivalentBursts})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(zone.connections, 0);
    EXPECT_EQ(zone.properties, 0);
    EXPECT_EQ(zone.population, 0);
    EXPECT_TRUE(zone.reference.empty());
    EXPECT_TRUE(zone.measureDate.empty());
    // A blank zone holds one blank entry in each list, not empty lists.
    ASSERT_EQ(zone.unmeteredUsers.size(), 1u);
    EXPECT_TRUE(zone.unmeteredUsers[0].description.empty());
    EXPECT_EQ(zone.unmeteredUsers[0].count, 0);
    EXPECT_EQ(zone.unmeteredUsers[0].use, 0.0);
    ASSERT_EQ(zone.meteredUsers.size(), 1u);
    EXPECT_TRUE(zone.meteredUsers[0].description.empty());
    EXPECT_EQ(zone.meteredUsers[0].use, 0.0);

    const ZoneConstants& c = project.constants;
    EXPECT_TRUE(c.zoneName.empty());
    expectNewProjectCoefficients(c);

    // Two heading rows and one zone.
    EXPECT_EQ(project.rowCount(), 3);
    EXPECT_EQ(project.currentZone, 0u);
    EXPECT_FALSE(project.currentMetered.has_value());
    EXPECT_TRUE(project.dataSaved);
}

TEST(AddZone, CopiesTheLastZoneWhicheverIsSelected) {
    Project project = threeZones();
    ZoneRecord& last = project.zones[2];
    last.connections = 800;
    last.properties = 850;
    last.population = 3000;
    last.averageZoneNightPressure = 45;
    last.measuredMinimumNightFlow = 25;
    last.equivalentBursts = 11.3;
    last.unmeteredUsers = {{"School", 2, 150}, {"Hospital", 1, 500}};
    last.meteredUsers = {{"Factory", 1.2}};
    // The selection is moved to the first zone, so a copy of the selected zone would show Z1's
    // values and not those set on the last one.
    project.locateCurrentZone(HeadingRows); // first row selected

    project.addZone();

    ASSERT_EQ(project.zones.size(), 4u);
    EXPECT_EQ(project.rowCount(), 6);
    // Both references are taken after addZone, because adding to the list may move the zones that
    // earlier references point to.
    const ZoneRecord& copy = project.zones[3];
    const ZoneRecord& from = project.zones[2];
    EXPECT_EQ(copy.mainsLength, 3.0);
    EXPECT_EQ(copy.connections, 800);
    EXPECT_EQ(copy.properties, 850);
    EXPECT_EQ(copy.population, 3000);
    EXPECT_EQ(copy.averageZoneNightPressure, 45.0);
    EXPECT_EQ(copy.measuredMinimumNightFlow, 25.0);
    EXPECT_EQ(copy.equivalentBursts, 11.3);
    EXPECT_EQ(copy.measureDate, "03/03/2016");
    // The reference is the one field checked here that starts blank in the copy; the measurement
    // date comes along.
    EXPECT_TRUE(copy.reference.empty());
    EXPECT_EQ(from.reference, "Z3");
    ASSERT_EQ(copy.unmeteredUsers.size(), 2u);
    EXPECT_EQ(copy.unmeteredUsers[1].description, "Hospital");
    EXPECT_EQ(copy.unmeteredUsers[1].count, 1);
    EXPECT_EQ(copy.unmeteredUsers[1].use, 500.0);
    ASSERT_EQ(copy.meteredUsers.size(), 1u);
    EXPECT_EQ(copy.meteredUsers[0].use, 1.2);
    // The new zone becomes the current one: index 3, the last of four.
    EXPECT_EQ(project.currentZone, 3u);

    // The copies share nothing with the entries they came from.
    project.zones[3].unmeteredUsers[0].count = 7;
    project.zones[3].meteredUsers[0].description = "Changed";
    EXPECT_EQ(project.zones[2].unmeteredUsers[0].count, 2);
    EXPECT_EQ(project.zones[2].meteredUsers[0].description, "Factory");
}

TEST(AddZone, AnEmptyListIsCopiedAsEmpty) {
    Project project;
    // The list is emptied by hand, since a new zone starts with one blank entry in it. The copy
    // must not put that entry back.
    project.zones[0].unmeteredUsers.clear();
    project.addZone();
    EXPECT_TRUE(project.zones[1].unmeteredUsers.empty());
    EXPECT_EQ(project.zones[1].meteredUsers.size(), 1u);
}

TEST(AddZone, OnAProjectWithoutZonesAddsABlankOne) {
    Project project;
    // With no last zone to copy, addZone has to make a blank one, with the usual single entry in
    // each list.
    project.zones.clear();
    project.addZone();
    ASSERT_EQ(project.zones.size(), 1u);
    EXPECT_EQ(project.zones[0].unmeteredUsers.size(), 1u);
    EXPECT_EQ(project.zones[0].meteredUsers.size(), 1u);
    EXPECT_EQ(project.currentZone, 0u);
}

// Adding or deleting a zone is a change that the save prompt must offer to keep.
TEST(AddZone, ClearsDataSaved) {
    Project project;
    ASSERT_TRUE(project.dataSaved);
    project.addZone();
    EXPECT_FALSE(project.dataSaved);
}

TEST(DeleteZone, RemovesTheZoneOfTheRowOrNothing) {
    struct Case {
        const char* name;
        std::size_t zones; // of threeZones, from the first
        int row;
        bool deleted;
        std::vector<std::string> left; // references of the zones that stay, in order
    };
    // A row r from 2 upwards stands for zone r - 2, so row 3 deletes the middle zone. Rows 0 and 1
    // count as the first zone. The last remaining zone cannot be deleted, and row 5 of three zones
    // matches nothing.
    const Case cases[] = {
        {"first zone", 3, 2, true, {"Z2", "Z3"}},
        {"middle zone", 3, 3, true, {"Z1", "Z3"}},
        {"last zone", 3, 4, true, {"Z1", "Z2"}},
        {"heading row 0 deletes the first zone", 3, 0, true, {"Z2", "Z3"}},
        {"heading row 1 deletes the first zone", 3, 1, true, {"Z2", "Z3"}},
        {"a single zone stays", 1, HeadingRows, false, {"Z1"}},
        {"a row past the last zone", 3, HeadingRows + 3, false, {"Z1", "Z2", "Z3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = threeZones();
        project.zones.resize(c.zones);
        // The last zone is made current, so that currentZone 0 after a deletion shows that the
        // selection was moved.
        project.currentZone = c.zones - 1;
        EXPECT_EQ(project.deleteZone(c.row), c.deleted);
        std::vector<std::string> left;
        left.reserve(project.zones.size());
        for (const ZoneRecord& zone : project.zones)
            left.push_back(zone.reference);
        EXPECT_EQ(left, c.left);
        // The other fields go with their zone.
        for (const ZoneRecord& zone : project.zones)
            EXPECT_EQ(zone.reference.substr(1), std::to_string(static_cast<int>(zone.mainsLength)));
        // A refused deletion keeps the row count, and below it also keeps dataSaved as threeZones
        // set it, true.
        EXPECT_EQ(project.rowCount(), HeadingRows + static_cast<int>(c.left.size()));
        EXPECT_EQ(project.dataSaved, !c.deleted);
        if (c.deleted) {
            EXPECT_EQ(project.currentZone, 0u);
        }
    }
}

TEST(LocateCurrentZone, CountsRowsBelowTheHeadings) {
    Project project = threeZones();
    for (int row : {0, 1, 2}) {
        // Set again before each row, since the previous round already moved the selection to zone
        // 0.
        project.currentZone = 2;
        project.locateCurrentZone(row);
        EXPECT_EQ(project.currentZone, 0u) << "row " << row;
    }
    // Row 4 less the 2 heading rows is zone 2.
    project.locateCurrentZone(4);
    EXPECT_EQ(project.currentZone, 2u);
    ASSERT_NE(project.current(), nullptr);
    EXPECT_EQ(project.current()->reference, "Z3");
    // Row 5 would be zone 3, which does not exist: the selection is emptied rather than left on
    // the old zone, and current() gives a null pointer.
    project.locateCurrentZone(5);
    EXPECT_FALSE(project.currentZone.has_value());
    EXPECT_EQ(project.current(), nullptr);
}

// A row's extension data goes with its zone: deleted with it, never copied, cleared by New.
TEST(ProjectExtensionRows, FollowTheirZones) {
    Project project;
    project.addZone();
    project.addZone(); // zones 0, 1, 2
    // One extension row for each zone, marked with its index so that a shift can be recognised.
    project.extension.rows.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        project.extension.rows[i].unknownKeys = "{\"row\":" + std::to_string(i) + "}";
    project.extension.alarmThresholdPercent = 30.0;

    // Row 3 is zone 1. Its extension row must go with it, or zone 2's data would end up beside the
    // wrong zone.
    ASSERT_TRUE(project.deleteZone(HeadingRows + 1));
    ASSERT_EQ(project.extension.rows.size(), 2u);
    EXPECT_EQ(project.extension.rows[0].unknownKeys, "{\"row\":0}");
    EXPECT_EQ(project.extension.rows[1].unknownKeys, "{\"row\":2}");

    project.addZone(); // a copy of the last zone, without its data
    EXPECT_EQ(project.zones.size(), 3u);
    // The list of extension rows may be shorter than the list of zones: a zone without data needs
    // no row. Two is the most allowed, since a third would mean that the copy received data.
    EXPECT_LE(project.extension.rows.size(), 2u);

    // A reset also drops settings that belong to the whole project, such as the alarm threshold
    // set above.
    project.reset();
    EXPECT_TRUE(project.extension.empty());
}

// Open replaces the zones and cursors with the file's; a read that fails part-way leaves what
// was read, its first zone current, and one that can't open the file leaves no zone.
TEST(LoadProject, ReplacesZonesAndCursorsWithTheFiles) {
    const std::filesystem::path fixtures(NIVLARO_FIXTURES);
    struct Case {
        const char* file;
        std::size_t zones;
        bool fails;
    };
    for (const Case& c : {Case{"two_zones.nfa", 2, false}, Case{"bad_integer.nfa", 1, true},
                          Case{"no_such_file.nfa", 0, true}}) {
        SCOPED_TRACE(c.file);
        // The project starts with three zones and with cursors set, so anything the load fails to
        // replace can be seen.
        Project project = threeZones();
        project.currentZone = 2;
        project.currentUnmetered = 0;
        project.currentMetered = 0;
        bool failed = false;
        try {
            loadProjectFile(project, fixtures / c.file);
        } catch (const std::exception&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(project.zones.size(), c.zones);
        // With at least one zone read, the first is current, even after a failure part-way; with
        // none there is no selection.
        EXPECT_EQ(project.currentZone, c.zones ? std::optional<std::size_t>(0) : std::nullopt);
        EXPECT_FALSE(project.currentUnmetered);
        EXPECT_FALSE(project.currentMetered);
        // The old references start with Z. rfind from position 0 can match only at the start of
        // the text, so a result of 0 would mean an old zone.
        for (const ZoneRecord& zone : project.zones)
            EXPECT_NE(zone.reference.rfind('Z', 0), 0u) << "a zone of the old project stayed";
    }
}
