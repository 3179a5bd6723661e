/*
 * Compares the text report of a project with literal lines, so a changed label, padding, unit or
 * rounding fails a test. A three-zone project is built and calculated first; a test then edits its
 * fields and asks buildReport for a zero-based span of zones with both ends included. Fields
 * edited after calculateAll reach the report as they stand, unless the test calculates again. The
 * report is one heading line followed by a block of fixed length per zone, and the tests find
 * lines by their index in it.
 */
#include "analysis/Report.h"

#include "CoreTestSupport.h"
#include "LeakageTestSupport.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nivlaro;
using namespace nivlaro::test;

namespace {

ZoneRecord zone(const char* reference, int population) {
    ZoneRecord zone = workedExampleZone();
    zone.reference = reference;
    zone.measureDate = "05/03/2016";
    zone.population = population;
    return zone;
}

// The zones differ in reference and population, so a report can be traced to the zone it came
// from. calculateAll runs last because the night figures it derives depend on the inputs set above
// it.
Project threeZones() {
    Project project;
    project.constants.zoneName = "North 7";
    project.zones = {zone("A-1", 1200), zone("B-2", 3000), zone("C-3", 2500)};
    calculateAll(project);
    return project;
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "m³" is the
// three bytes 6D C2 B3; B3 & 0xC0 is 0x80 and is skipped, which leaves 2.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

TEST(Report, OneZoneBlockLineByLine) {
    Project project = threeZones();
    // The extension is set after the zones were calculated and nothing is recalculated, so the
    // daily figures below have to be worked out while the report is built.
    project.extension = profileExtension(WorkedExampleDay);
    project.extension.privatePipeLength = 2.0;
    const std::vector<ReportLine> lines = buildReport(project, 1, 1);
    // The figures hang together: 3.2 + 4.6 = 7.8 expected, 25.0 - 7.8 = 17.2 excess, and 3.2 x
    // 20.568 + 17.2 x 22.766 gives about 457.4 m³ a day. Divided by 800 connections that is 572
    // litres, by 12.5 km 36.59 m³, and by the UARL of 37.10 an index of 12.3. The range of 2.46 is
    // the root of the summed squares of 1.25, 1.6 and 1.38, the stated percentages of 25.0, 3.2
    // and 4.6.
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
        "Private Pipe Length (km):            \t2.0",
        "Pressure Source:                     \ttypical pressure profile",
        "Average Zone Pressure (m):           \t40.5",
        "Night-Day Factor, Background (h/day):\t20.568",
        "Night-Day Factor, Bursts (h/day):    \t22.766",
        "Daily Leakage (m\u00b3/day):              \t457.4",
        "Leakage per Connection (l/conn/day): \t572",
        "Leakage per km of Mains (m\u00b3/km/day): \t36.59",
        "Unavoidable Losses, UARL (m\u00b3/day):   \t37.10",
        "Infrastructure Leakage Index (ILI):  \t12.3 (indicative: 800 connections)",
        std::string("Stated Uncertainties (95 %):         \tminimum night flow \u00b1 5.0 %, ") +
            "background losses \u00b1 50.0 %, night use \u00b1 30.0 %",
        "95 % Ranges:                         \tExcess night flow 17.20 \u00b1 2.46 m\u00b3/hr",
        "                                     \tService pipe bursts 11.33 \u00b1 1.62",
        "                                     \tDaily leakage 457.4 \u00b1 42.5 m\u00b3/day",
        "",
    };
    // Stops the test on a different count, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i]) << i;
        // Padding counts characters: "³" is two bytes.
        const std::size_t tab = lines[i].text.find('\t');
        // The two blank lines of a block have no tab and so no padding to measure.
        if (tab != std::string::npos) {
            EXPECT_EQ(characters(lines[i].text.substr(0, tab)), i == 0 ? 35u : 37u) << i;
        }
    }

    EXPECT_EQ(lines[0].format.pointSize, 10);
    EXPECT_FALSE(lines[0].format.bold);
    const CharFormat& reference = lines[1].format;
    EXPECT_EQ(reference.pointSize, 9);
    EXPECT_TRUE(reference.bold);
    EXPECT_EQ(reference.red, 0);
    EXPECT_EQ(reference.green, 128);
    EXPECT_EQ(reference.blue, 0);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].format.pointSize, 9) << i;
        EXPECT_FALSE(lines[i].format.bold) << i;
        EXPECT_EQ(lines[i].format.red + lines[i].format.green + lines[i].format.blue, 0) << i;
    }
}

TEST(Report, RangesOfZones) {
    const Project project = threeZones();
    // Returns the references in report order. rfind with position 0 can match only at the start of
    // the line, which makes it a prefix test; the value is what follows the tab.
    auto references = [&](int start, int finish) {
        std::vector<std::string> found;
        for (const ReportLine& line : buildReport(project, start, finish))
            if (line.text.rfind("Reference Number:", 0) == 0)
                found.push_back(line.text.substr(line.text.find('\t') + 1));
        return found;
    };
    // Both ends belong to the span: 1 to 2 gives two zones, and 0 to 0 gives one.
    EXPECT_EQ(references(0, 2), (std::vector<std::string>{"A-1", "B-2", "C-3"}));
    EXPECT_EQ(references(1, 2), (std::vector<std::string>{"B-2", "C-3"}));
    EXPECT_EQ(references(0, 0), (std::vector<std::string>{"A-1"}));
    // A Finish past the last zone ends the report at the last zone.
    EXPECT_EQ(references(1, 40), (std::vector<std::string>{"B-2", "C-3"}));
    // The heading appears once for the whole report, not once per zone.
    EXPECT_EQ(buildReport(project, 0, 2).size(), 1u + 3 * ReportLinesPerZone);
}

TEST(Report, EmptyTextsAndValueForms) {
    Project project = threeZones();
    project.constants.zoneName.clear();
    ZoneRecord& zone = project.zones[0];
    zone.reference.clear();
    zone.measureDate.clear();
    // Set after the calculation, so the value reaches the report unchanged. Rounded to one decimal
    // it becomes zero but keeps its sign, hence "-0.0" below.
    zone.excessNightFlow = -0.04;
    const std::vector<ReportLine> lines = buildReport(project, 0, 0);
    // An empty text leaves the label, its padding and the tab in place, so the value column stays
    // where it was.
    EXPECT_EQ(lines[0].text, "REPORT FOR ZONE:                   \t");
    EXPECT_EQ(lines[1].text, "Reference Number:                    \t");
    EXPECT_EQ(lines[3].text, "Measurement Date:                    \t");
    EXPECT_EQ(lines[7].text, "Population:                          \t1200");
    EXPECT_EQ(lines[13].text, "Excess Night Flow (m\u00b3/hr):           \t-0.0");
    // Lines are joined by a newline with none after the last; an empty line survives and a tab
    // inside a line is left alone.
    EXPECT_EQ(reportPlainText({{"a", {}}, {"", {}}, {"b\tc", {}}}), "a\n\nb\tc");
}

TEST(Report, ZoneWithoutNightDayFactorsKeepsItsBlock) {
    Project project = threeZones();
    project.extension = profileExtension(WorkedExampleDay);
    project.zones[0].averageZoneNightPressure = 0; // a profile of pressures needs the AZNP
    calculateAll(project);
    const std::vector<ReportLine> lines = buildReport(project, 0, 0);
    // Figures that cannot be worked out are left blank rather than dropped, so the block keeps its
    // length and the positions of its lines.
    ASSERT_EQ(lines.size(), 1u + ReportLinesPerZone);
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const ReportLine& line) { return line.text == text; });
    };
    EXPECT_TRUE(has("Night-Day Factor, Background (h/day):\t"));
    EXPECT_TRUE(has("Daily Leakage (m\u00b3/day):              \t"));
    EXPECT_TRUE(has("Infrastructure Leakage Index (ILI):  \t"));
    EXPECT_TRUE(has("Pressure Source:                     \ttypical pressure profile"));
    // The block ends with a blank line, so the daily range is the last line but one. Its label
    // column is blank, 37 spaces wide, and nothing follows the tab.
    EXPECT_EQ(lines[lines.size() - 2].text, std::string(37, ' ') + "\t"); // no daily range
}

// A flow near the largest double has night figures but no daily leakage that fits one: the
// report is still built, with its block whole and the daily figure empty.
TEST(Report, HugeFiguresLeaveTheDailyFiguresEmpty) {
    Project project = threeZones();
    // The largest double is about 1.8e308, so a night-day factor above roughly 1.06 already
    // carries the daily product past it, while the hourly figure still fits.
    project.zones[0].measuredMinimumNightFlow = 1.7e308;
    calculateAll(project);
    const std::vector<ReportLine> lines = buildReport(project, 0, 0);
    ASSERT_EQ(lines.size(), 1u + ReportLinesPerZone);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const ReportLine& line) {
        return line.text == "Daily Leakage (m\u00b3/day):              \t";
    }));
}
