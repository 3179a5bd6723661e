// The tool's report of a file read block by block against the same file read whole.

#include "CoreTestSupport.h"
#include "ScratchFolder.h"
#include "analysis/Report.h"
#include "cli/ProjectInput.h"
#include "cli/ReportCommand.h"
#include "files/ProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace nivlaro;
namespace fs = std::filesystem;

// Loads, calculates and reports a file as a whole to get the expected text and error, then has the
// block reader repeat the work with several block sizes. Both the lines and the error must agree,
// whatever the block size.
TEST(ReportInBlocks, SameLinesAndErrorAsTheFileReadWhole) {
    test::ScratchFolder folder;
    const fs::path file = folder.path() / "zones.nfa";
    Project good;
    good.zones.assign(30, test::workedExampleZone());
    // A different pressure and reference in each zone make a skipped, repeated or misplaced zone
    // visible in the lines.
    for (std::size_t i = 0; i < good.zones.size(); ++i) {
        good.zones[i].reference = std::to_string(i);
        good.zones[i].averageZoneNightPressure = 30 + static_cast<double>(i);
    }
    Project failing = good;
    failing.zones[25].averageZoneNightPressure = -5; // its calculation fails
    Project empty;
    empty.zones.clear();
    std::string badText = projectFileBytes(good);
    // rfind finds the last zone's count, and 22 is the length of the searched text, so the
    // replaced character is the first digit: 800 becomes 2.500, which is no whole number.
    badText.replace(badText.rfind("NumberOfConnections = ") + 22, 1, "2.5");
    std::string failingThenBad = projectFileBytes(failing);
    failingThenBad.replace(failingThenBad.rfind("NumberOfConnections = ") + 22, 1, "2.5");
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t first, last;
    };
    // Where an error is expected it lies beyond the start of the span: zone 25 fails although only
    // zones 0 to 3 are asked for. With both faults present the text error must win, since the
    // whole file is read before any zone is calculated.
    const Case cases[] = {
        {"every zone", projectFileBytes(good), 0, 29},
        {"some zones", projectFileBytes(good), 4, 17},
        {"the last zone", projectFileBytes(good), 29, 29},
        {"a zone that fails after them", projectFileBytes(failing), 0, 3},
        {"a bad text", badText, 0, 29},
        {"a bad text after a failing zone", failingThenBad, 0, 3},
        {"no zones", projectFileBytes(empty), 0, 0},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before either reader opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string expected;
        const std::string expectedError = test::errorOf([&] {
            std::ostringstream notes;
            Project project = loadProject(file.string(), notes);
            calculateAll(project);
            // Not reached when loading or calculating throws. The expected text is then empty, so
            // the block reader may not have written any zones before it meets the error.
            streamReport(project, static_cast<int>(c.first), static_cast<int>(c.last),
                         [&](const std::string& line) { expected += line + '\n'; });
        });
        for (const std::size_t blockBytes :
             {std::size_t{1}, std::size_t{700}, std::size_t{1} << 20}) {
            std::ostringstream out, notes;
            const std::string error = test::errorOf([&] {
                writeReportInBlocks(
                    file.string(), [&](std::size_t) { return std::pair(c.first, c.last); }, out,
                    notes, blockBytes);
            });
            EXPECT_EQ(out.str(), expected) << c.name << ", " << blockBytes;
            EXPECT_EQ(error, expectedError) << c.name << ", " << blockBytes;
        }
    }
}
