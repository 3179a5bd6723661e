#include "CoreTestSupport.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nivlaro;
using nivlaro::test::ExpectNewProjectCoefficients;

namespace {

// Three distinguishable zones; zone i has MainsLength i + 1 and reference "Z<i+1>".
Project ThreeZones() {
    Project project;
    project.AddZone();
    project.AddZone();
    const char* references[] = {"Z1", "Z2", "Z3"};
    const char* dates[] = {"01/03/2016", "02/03/2016", "03/03/2016"};
    for (std::size_t i = 0; i < 3; ++i) {
        ZoneRec& zone = project.Zones[i];
        zone.MainsLength = static_cast<double>(i + 1);
        zone.NightFlowReference = references[i];
        zone.MeasureDate = dates[i];
    }
    project.DataSaved = true;
    return project;
}

} // namespace

TEST(NewProject, OneBlankZoneAndDefaultConstants) {
    Project project;
    project.Constants.ZoneName = "Old";
    project.Constants.MainsLosses = 99;
    project.AddZone();
    project.CurrentMetered = 0;
    project.NewProject();

    ASSERT_EQ(project.Zones.size(), 1u);
    const ZoneRec& zone = project.Zones[0];
    for (double v : {zone.MainsLength, zone.AZNP, zone.MeasuredMinNF, zone.CalcBackLoss,
                     zone.NormNightUse, zone.ExpectNF, zone.ExcessNF, zone.ESPB})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(zone.NumConnections, 0);
    EXPECT_EQ(zone.NumProperties, 0);
    EXPECT_EQ(zone.Population, 0);
    EXPECT_TRUE(zone.NightFlowReference.empty());
    EXPECT_TRUE(zone.MeasureDate.empty());
    ASSERT_EQ(zone.UnMetered.size(), 1u);
    EXPECT_TRUE(zone.UnMetered[0].Description.empty());
    EXPECT_EQ(zone.UnMetered[0].NumOff, 0);
    EXPECT_EQ(zone.UnMetered[0].Use, 0.0);
    ASSERT_EQ(zone.Metered.size(), 1u);
    EXPECT_TRUE(zone.Metered[0].Description.empty());
    EXPECT_EQ(zone.Metered[0].Use, 0.0);

    const ZoneConstants& c = project.Constants;
    EXPECT_TRUE(c.ZoneName.empty());
    ExpectNewProjectCoefficients(c);

    EXPECT_EQ(project.RowCount(), 3);
    EXPECT_EQ(project.CurrentZone, 0u);
    EXPECT_FALSE(project.CurrentMetered.has_value());
    EXPECT_TRUE(project.DataSaved);
}

TEST(AddZone, CopiesTheLastZoneWhicheverIsSelected) {
    Project project = ThreeZones();
    ZoneRec& last = project.Zones[2];
    last.NumConnections = 800;
    last.NumProperties = 850;
    last.Population = 3000;
    last.AZNP = 45;
    last.MeasuredMinNF = 25;
    last.ESPB = 11.3;
    last.UnMetered = {{"School", 2, 150}, {"Hospital", 1, 500}};
    last.Metered = {{"Factory", 1.2}};
    project.LocateCurrentZone(HeadingRows); // first row selected

    project.AddZone();

    ASSERT_EQ(project.Zones.size(), 4u);
    EXPECT_EQ(project.RowCount(), 6);
    const ZoneRec& copy = project.Zones[3];
    const ZoneRec& from = project.Zones[2];
    EXPECT_EQ(copy.MainsLength, 3.0);
    EXPECT_EQ(copy.NumConnections, 800);
    EXPECT_EQ(copy.NumProperties, 850);
    EXPECT_EQ(copy.Population, 3000);
    EXPECT_EQ(copy.AZNP, 45.0);
    EXPECT_EQ(copy.MeasuredMinNF, 25.0);
    EXPECT_EQ(copy.ESPB, 11.3);
    EXPECT_EQ(copy.MeasureDate, "03/03/2016");
    EXPECT_TRUE(copy.NightFlowReference.empty());
    EXPECT_EQ(from.NightFlowReference, "Z3");
    ASSERT_EQ(copy.UnMetered.size(), 2u);
    EXPECT_EQ(copy.UnMetered[1].Description, "Hospital");
    EXPECT_EQ(copy.UnMetered[1].NumOff, 1);
    EXPECT_EQ(copy.UnMetered[1].Use, 500.0);
    ASSERT_EQ(copy.Metered.size(), 1u);
    EXPECT_EQ(copy.Metered[0].Use, 1.2);
    EXPECT_EQ(project.CurrentZone, 3u);

    // The copies share nothing with the entries they came from.
    project.Zones[3].UnMetered[0].NumOff = 7;
    project.Zones[3].Metered[0].Description = "Changed";
    EXPECT_EQ(project.Zones[2].UnMetered[0].NumOff, 2);
    EXPECT_EQ(project.Zones[2].Metered[0].Description, "Factory");
}

TEST(AddZone, AnEmptyListIsCopiedAsEmpty) {
    Project project;
    project.Zones[0].UnMetered.clear();
    project.AddZone();
    EXPECT_TRUE(project.Zones[1].UnMetered.empty());
    EXPECT_EQ(project.Zones[1].Metered.size(), 1u);
}

TEST(AddZone, OnAProjectWithoutZonesAddsABlankOne) {
    Project project;
    project.Zones.clear();
    project.AddZone();
    ASSERT_EQ(project.Zones.size(), 1u);
    EXPECT_EQ(project.Zones[0].UnMetered.size(), 1u);
    EXPECT_EQ(project.Zones[0].Metered.size(), 1u);
    EXPECT_EQ(project.CurrentZone, 0u);
}

// Adding or deleting a zone is a change that the save prompt must offer to keep.
TEST(AddZone, ClearsDataSaved) {
    Project project;
    ASSERT_TRUE(project.DataSaved);
    project.AddZone();
    EXPECT_FALSE(project.DataSaved);
}

TEST(DeleteZone, RemovesTheZoneOfTheRowOrNothing) {
    struct Case {
        const char* name;
        std::size_t zones; // of ThreeZones, from the first
        int row;
        bool deleted;
        std::vector<std::string> left; // references of the zones that stay, in order
    };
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
        Project project = ThreeZones();
        project.Zones.resize(c.zones);
        project.CurrentZone = c.zones - 1;
        EXPECT_EQ(project.DeleteZone(c.row), c.deleted);
        std::vector<std::string> left;
        for (const ZoneRec& zone : project.Zones)
            left.push_back(zone.NightFlowReference);
        EXPECT_EQ(left, c.left);
        // The other fields go with their zone.
        for (const ZoneRec& zone : project.Zones)
            EXPECT_EQ(zone.NightFlowReference.substr(1),
                      std::to_string(static_cast<int>(zone.MainsLength)));
        EXPECT_EQ(project.RowCount(), HeadingRows + static_cast<int>(c.left.size()));
        EXPECT_EQ(project.DataSaved, !c.deleted);
        if (c.deleted) {
            EXPECT_EQ(project.CurrentZone, 0u);
        }
    }
}

TEST(LocateCurrentZone, CountsRowsBelowTheHeadings) {
    Project project = ThreeZones();
    for (int row : {0, 1, 2}) {
        project.CurrentZone = 2;
        project.LocateCurrentZone(row);
        EXPECT_EQ(project.CurrentZone, 0u) << "row " << row;
    }
    project.LocateCurrentZone(4);
    EXPECT_EQ(project.CurrentZone, 2u);
    ASSERT_NE(project.Current(), nullptr);
    EXPECT_EQ(project.Current()->NightFlowReference, "Z3");
    project.LocateCurrentZone(5);
    EXPECT_FALSE(project.CurrentZone.has_value());
    EXPECT_EQ(project.Current(), nullptr);
}
