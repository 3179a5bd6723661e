#include "analysis/Report.h"

#include "CoreTestSupport.h"

#include "model/uGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

ZoneRec Zone(const char* reference, int population) {
    ZoneRec zone = WorkedExampleZone();
    zone.NightFlowReference = reference;
    zone.MeasureDate = "05/03/2016";
    zone.Population = population;
    return zone;
}

Project ThreeZones() {
    Project project;
    project.Constants.ZoneName = "North 7";
    project.Zones = {Zone("A-1", 1200), Zone("B-2", 3000), Zone("C-3", 2500)};
    CalculateAll(project);
    return project;
}

std::size_t Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

TEST(Report, OneZoneBlockLineByLine) {
    const Project project = ThreeZones();
    const std::vector<ReportLine> lines = BuildReport(project, 1, 1);
    const std::vector<std::string> expected = {
        "REPORT FOR ZONE:                   \tNorth 7",
        "Reference Number:                    \tB-2",
        "",
        "Measurement Date:                    \t05/03/2016",
        "Mains Length (km):                   \t12.5",
        "Number of Connections:               \t800",
        "Number of Properties:                \t850",
        "Population:                          \t3000",
        "Average Night Zone Pressure (m):     \t45.0",
        "Measured Minimum Night Flow (m\u00b3/hr): \t25.0",
        "Estimated Background Losses (m\u00b3/hr): \t3.2",
        "Estimated Normal Night Use (m\u00b3/hr):  \t4.6",
        "Expected Night Flow (m\u00b3/hr):         \t7.8",
        "Excess Night Flow (m\u00b3/hr):           \t17.2",
        "Estimated Service Pipe Bursts:       \t11.3",
        "",
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Text, expected[i]) << i;
        // Padding counts characters: "³" is two bytes.
        const std::size_t tab = lines[i].Text.find('\t');
        if (tab != std::string::npos) {
            EXPECT_EQ(Characters(lines[i].Text.substr(0, tab)), i == 0 ? 35u : 37u) << i;
        }
    }

    EXPECT_EQ(lines[0].Format.PointSize, 10);
    EXPECT_FALSE(lines[0].Format.Bold);
    const CharFormat& reference = lines[1].Format;
    EXPECT_EQ(reference.PointSize, 9);
    EXPECT_TRUE(reference.Bold);
    EXPECT_EQ(reference.Red, 0);
    EXPECT_EQ(reference.Green, 128);
    EXPECT_EQ(reference.Blue, 0);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Format.PointSize, 9) << i;
        EXPECT_FALSE(lines[i].Format.Bold) << i;
        EXPECT_EQ(lines[i].Format.Red + lines[i].Format.Green + lines[i].Format.Blue, 0) << i;
    }
}

TEST(Report, RangesOfZones) {
    const Project project = ThreeZones();
    auto references = [&](int start, int finish) {
        std::vector<std::string> found;
        for (const ReportLine& line : BuildReport(project, start, finish))
            if (line.Text.rfind("Reference Number:", 0) == 0)
                found.push_back(line.Text.substr(line.Text.find('\t') + 1));
        return found;
    };
    EXPECT_EQ(references(0, 2), (std::vector<std::string>{"A-1", "B-2", "C-3"}));
    EXPECT_EQ(references(1, 2), (std::vector<std::string>{"B-2", "C-3"}));
    EXPECT_EQ(references(0, 0), (std::vector<std::string>{"A-1"}));
    // A Finish past the last zone ends the report at the last zone.
    EXPECT_EQ(references(1, 40), (std::vector<std::string>{"B-2", "C-3"}));
    EXPECT_EQ(BuildReport(project, 0, 2).size(), 1u + 3 * 15);
}

TEST(Report, EmptyTextsAndValueForms) {
    Project project = ThreeZones();
    project.Constants.ZoneName.clear();
    ZoneRec& zone = project.Zones[0];
    zone.NightFlowReference.clear();
    zone.MeasureDate.clear();
    zone.ExcessNF = -0.04;
    const std::vector<ReportLine> lines = BuildReport(project, 0, 0);
    EXPECT_EQ(lines[0].Text, "REPORT FOR ZONE:                   \t");
    EXPECT_EQ(lines[1].Text, "Reference Number:                    \t");
    EXPECT_EQ(lines[3].Text, "Measurement Date:                    \t");
    EXPECT_EQ(lines[7].Text, "Population:                          \t1200");
    EXPECT_EQ(lines[13].Text, "Excess Night Flow (m\u00b3/hr):           \t-0.0");
    EXPECT_EQ(ReportPlainText({{"a", {}}, {"", {}}, {"b\tc", {}}}), "a\n\nb\tc");
}
