/*
 * Checks the reader and writer of the line-based project file: its layout, rounding, encoding,
 * errors and safe replacement on disk. Most reading tests start from emptied(), read bytes or a
 * file, and compare the short text made by Outcome, which gives the entry counts and the error.
 * The writer is held to the reader by saving what was read and comparing lines or bytes. Large
 * files take other paths, in pieces or on several threads, so those tests demand the same result
 * as reading the same bytes in one. Files are written in a TempFolder of the test's own.
 */
#include "files/Encoding.h"
#include "files/ProjectFile.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace nivlaro;
using namespace nivlaro::test;
namespace fs = std::filesystem;

// Binary mode keeps CR LF and Ctrl-Z as they stand in the file. A file that cannot be opened gives
// an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& name) {
    return readBytes(fs::path(NIVLARO_FIXTURES) / name);
}

// Expects the last line to end in CR LF like the others; that final pair starts no further line,
// so "a\r\nb\r\n" gives "a" and "b", and an empty text gives no lines.
std::vector<std::string> splitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The reverse of splitCrLf: the last line gets its CR LF too, as the writer does it.
std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A project as loadProject hands it to the reader: emptied, and dataSaved false so that
// a failed read can be seen to leave it.
Project emptied() {
    Project project;
    // A new Project has one blank zone, selected; both are removed, so that the zones found after
    // a read came from the file.
    project.zones.clear();
    project.currentZone.reset();
    project.dataSaved = false;
    return project;
}

// The read's outcome in short: the entry counts of each zone, then the error if any.
std::string Outcome(const Project& project, const std::string& error) {
    // Two zones, the first with two entries in each list and the second with none, give "2 zones
    // 2u2m 0u0m". The word stays "zones" for a single one.
    std::string text = std::to_string(project.zones.size()) + " zones";
    for (const ZoneRecord& zone : project.zones) {
        text.append(" ").append(std::to_string(zone.unmeteredUsers.size()));
        text.append("u").append(std::to_string(zone.meteredUsers.size())).append("m");
    }
    if (!error.empty())
        text.append(" | ").append(error);
    return text;
}

// Leaves the project, partly filled if the read failed, with the caller for further checks. The
// error becomes part of the text instead of ending the test.
std::string readOutcome(const std::string& bytes, Project& project) {
    const std::string error = errorOf([&] { readProjectBytes(project, bytes); });
    return Outcome(project, error);
}

std::string readOutcome(const std::string& bytes) {
    Project project = emptied();
    return readOutcome(bytes, project);
}

// A folder of its own for one test, created by the constructor and removed with its contents by
// the destructor, also when an assertion ends the test early.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen letters over the six X's, so it needs a text that can be
        // changed, and the name must end in them.
        std::string pattern = (fs::temp_directory_path() / "nivlaro-files-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        // The owner's rights are added first, as a folder without them could not be emptied.
        // Errors are dropped because a destructor must not throw.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    // Sorted, since the order of a directory listing is unspecified. Hidden names are listed too,
    // so a temporary left behind by a save would show.
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// Catches FileError alone: another kind of exception escapes and fails the test. The words "no
// error" keep a success apart from an error with an empty message.
std::string fileErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& e) {
        return e.what();
    }
    return "no error";
}

Project twoZones() {
    Project project = emptied();
    readProjectBytes(project, Fixture("two_zones.nfa"));
    return project;
}

// ---- Writing ------------------------------------------------------------------------------

TEST(ProjectFileWrite, NewProjectSavedAtOnceGivesTheTwentySixLines) {
    Project project;
    const std::string expected = Fixture("new_project.nfa");
    EXPECT_EQ(projectFileLines(project), splitCrLf(expected));
    // 10 lines of constants with their header, 9 for the zone with its header, 1 + 3 for the
    // unmetered header and its blank entry, and 1 + 2 for the metered ones: 26.
    EXPECT_EQ(projectFileLines(project).size(), 26u);

    TempFolder folder;
    const fs::path file = folder.path() / "new.nfa";
    // Cleared first, so that the check below shows that a successful save sets it.
    project.dataSaved = false;
    writeProjectFile(project, file);
    EXPECT_EQ(readBytes(file), expected);
    EXPECT_TRUE(project.dataSaved);
    // The new file must be alone in the folder, with no temporary beside it.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"new.nfa"});
}

TEST(ProjectFileWrite, WritesTheFileItReadsLineForLine) {
    const Project project = twoZones();
    EXPECT_EQ(projectFileBytes(project), Fixture("two_zones.nfa"));
}

TEST(ProjectFileWrite, RoundTripKeepsEverythingButRoundsRealsToThreeDecimals) {
    Project project;
    // An equals sign inside a value must survive, so the reader may split a line at the first one
    // only.
    project.constants.zoneName = "DMA = 7";
    project.constants.mainsLosses = 12.3456;
    project.constants.burstsPerUnit = -0.0004;
    ZoneRecord& first = project.zones.front();
    first.reference = "A=B";
    first.measureDate = "05/03/2016";
    first.averageZoneNightPressure = 1234567.8916;
    first.measuredMinimumNightFlow = -2.5;
    // Far below half a thousandth, so it is written as 0.000 and is lost in the file.
    first.mainsLength = 1e-7;
    first.connections = std::numeric_limits<std::int32_t>::min();
    first.properties = std::numeric_limits<std::int32_t>::max();
    first.population = -7;
    first.unmeteredUsers = {{"School", 3, 150.0}, {"", 0, 0.0005}, {"Pool", -1, 1e20}};
    first.meteredUsers = {{"Hospital", 1.2}};
    // A copy, not a reference: the zones added next may move the one that "first" refers to.
    const ZoneRecord written = first;
    project.addZone();
    project.zones.back().unmeteredUsers.clear();
    project.zones.back().meteredUsers.clear();
    // Copies the second zone, whose lists were just emptied, so zones two and three both have
    // none.
    project.addZone();

    const std::vector<std::string> lines = projectFileLines(project);
    // 10 + 9 + 1 + 3u + 1 + 2m lines for each zone's block with its entries.
    EXPECT_EQ(lines.size(), 10u + (9 + 1 + 9 + 1 + 2) + (9 + 1 + 1) + (9 + 1 + 1));
    // Indexes count from 0: 0 to 9 are the constants, the zone's header is 10, and its fields
    // follow from 11 to 18.
    EXPECT_EQ(lines[2], "MainsLosses = 12.346");
    EXPECT_EQ(lines[9], "UnitESPB = -0.000");
    EXPECT_EQ(lines[13], "MeasuredAZNP = 1234567.892");
    EXPECT_EQ(lines[16], "NumberOfConnections = -2147483648");

    Project back = emptied();
    readProjectBytes(back, projectFileBytes(project));
    EXPECT_EQ(back.constants.zoneName, "DMA = 7");
    EXPECT_EQ(back.constants.mainsLosses, 12.346);
    ASSERT_EQ(back.zones.size(), 3u);
    const ZoneRecord& read = back.zones.front();
    EXPECT_EQ(read.reference, "A=B");
    EXPECT_EQ(read.measureDate, "05/03/2016");
    EXPECT_EQ(read.measuredMinimumNightFlow, -2.5);
    EXPECT_EQ(read.mainsLength, 0.0);
    EXPECT_EQ(read.connections, written.connections);
    EXPECT_EQ(read.properties, written.properties);
    EXPECT_EQ(read.population, -7);
    ASSERT_EQ(read.unmeteredUsers.size(), 3u);
    // 0.0005 was rounded up to 0.001 when it was written.
    EXPECT_EQ(read.unmeteredUsers[1].use, 0.001);
    EXPECT_EQ(read.unmeteredUsers[2].count, -1);
    EXPECT_EQ(read.unmeteredUsers[2].use, 1e20);
    EXPECT_TRUE(back.zones[1].unmeteredUsers.empty() && back.zones[1].meteredUsers.empty());
    EXPECT_TRUE(back.zones[2].unmeteredUsers.empty() && back.zones[2].meteredUsers.empty());
    // -0.0004 is written as -0.000, which reads back as zero.
    EXPECT_EQ(back.constants.burstsPerUnit, 0.0);
    // Apart from that one line, a second save gives the same text: rounding to three decimals
    // happens once and does not drift.
    std::vector<std::string> again = lines;
    again[9] = "UnitESPB = 0.000";
    EXPECT_EQ(projectFileLines(back), again);
}

TEST(ProjectFileWrite, NumbersAreTheTextFormsExactly) {
    // The writer's own fast path for three decimals must agree with realToText everywhere,
    // above all next to the half-thousandths where rounding turns.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.0005,
                                  -0.0005,
                                  0.0625,
                                  2.0005,
                                  0.125,
                                  9.9995,
                                  999999999999.9995,
                                  1e12,
                                  -1e12,
                                  1e15 + 0.5,
                                  1e-30,
                                  9.99e-31,
                                  std::ldexp(1.0, -116),
                                  std::ldexp(1.0, -117),
                                  6.64613997892457936e35,
                                  1e36,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // For k = 2 this is 0.0025, together with the next double above it and the next below. Those
    // neighbours must round to opposite sides, whichever way the middle one goes.
    for (int k = -3000; k <= 3000; ++k) {
        const double half = (k + 0.5) / 1000.0;
        values.push_back(half);
        values.push_back(std::nextafter(half, 1e300));
        values.push_back(std::nextafter(half, -1e300));
    }
    // The same at whole parts from below one up to the millions of millions, where doubles lie
    // further apart and the nearest one to a half-thousandth may be noticeably above or below it.
    for (double scale = 1e-4; scale < 1e13; scale *= 10) {
        for (int k = 0; k < 200; ++k) {
            const double half = std::floor(scale * 7.31 + k) + 0.0005 + k * 0.001;
            values.push_back(half);
            values.push_back(std::nextafter(half, 1e300));
            values.push_back(std::nextafter(half, 0.0));
        }
    }
    // The fixed seed makes the same 100,000 values on each run, so a failure can be repeated.
    std::mt19937_64 random(20160305);
    for (int i = 0; i < 100000; ++i) {
        // The power of ten runs from -35 to just under 25, which covers values that vanish at
        // three decimals as well as very long ones.
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 6000) / 100.0 - 35);
        const double value = magnitude * static_cast<double>(random() % 1000000) / 1e5;
        values.push_back(i % 2 ? value : -value);
    }

    Project project;
    // The blank entry goes, so that entry i holds value i.
    project.zones.front().meteredUsers.clear();
    for (const double value : values)
        project.zones.front().meteredUsers.push_back({"", value});
    // projectFileLines gives a text even for infinities and NaN, which projectFileBytes refuses.
    const std::vector<std::string> lines = projectFileLines(project);
    const std::size_t first = 10 + 9 + 1 + 3 + 1; // the first metered entry
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& line = lines[first + 2 * i + 1];
        ASSERT_EQ(line, "Use = " + realToText(3, values[i])) << std::hexfloat << values[i];
    }

    // The limits of the 32-bit range and the numbers around zero go through the population, the
    // last field of the zone, at index 18.
    for (const std::int32_t n : {std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 10,
                                 std::numeric_limits<std::int32_t>::max()}) {
        project.zones.front().population = n;
        EXPECT_EQ(projectFileLines(project)[18], "Population = " + intToText(n));
    }
}

TEST(ProjectFileWrite, LineBreaksInsideTextsBecomeBlanks) {
    // Written as they stand they would shift every later line and spoil the file.
    Project project;
    // CR and LF each become one blank, so two blanks stand between the words when the name is read
    // back.
    project.constants.zoneName = "North\r\nHill";
    project.zones.front().reference = "a\nb";
    // Ctrl-Z ends the file for the reader, so left in a text it would cut off everything after it.
    project.zones.front().meteredUsers.front().description = "end\x1A of file";
    // A second zone follows the changed texts; if a line had shifted, it would not be read back as
    // a zone of its own.
    project.addZone();
    Project back = emptied();
    readProjectBytes(back, projectFileBytes(project));
    EXPECT_EQ(back.constants.zoneName, "North  Hill");
    ASSERT_EQ(back.zones.size(), 2u);
    EXPECT_EQ(back.zones[0].reference, "a b");
    EXPECT_EQ(back.zones[0].meteredUsers.front().description, "end  of file");
}

TEST(ProjectFileWrite, EncodesWindows1252WhenEveryCharacterFitsElseUtf8) {
    Project project;
    // Both characters are in Windows-1252, as the single bytes FC and 80. Neither byte is valid
    // UTF-8 where it stands here, which lets the reader tell the two encodings apart.
    project.constants.zoneName = "Z\u00FCrich \u20AC";
    std::string bytes = projectFileBytes(project);
    EXPECT_NE(bytes.find("Zone Name = Z\xFCrich \x80\r\n"), std::string::npos);
    Project back = emptied();
    readProjectBytes(back, bytes);
    EXPECT_EQ(back.constants.zoneName, project.constants.zoneName);

    // One character outside Windows-1252 turns the whole file to UTF-8, including the zone name
    // that would have fitted.
    project.zones.front().meteredUsers.front().description = "\u0141\u00F3d\u017A";
    bytes = projectFileBytes(project);
    EXPECT_NE(bytes.find("Zone Name = Z\u00FCrich \u20AC\r\n"), std::string::npos);
    EXPECT_NE(bytes.rfind("[Zone Constants]", 0), std::string::npos); // no byte-order mark
    back = emptied();
    readProjectBytes(back, bytes);
    EXPECT_EQ(back.constants.zoneName, project.constants.zoneName);
    EXPECT_EQ(back.zones.front().meteredUsers.front().description, "\u0141\u00F3d\u017A");
}

TEST(ProjectFileWrite, SavesTheBytesInPiecesAsAWhole) {
    // Large enough to be written in several pieces, with texts turned into Windows-1252.
    Project project;
    project.zones.front().unmeteredUsers.front().description = "Caf\u00E9 \u20AC";
    // addZone copies the last zone with its entries, so the description to be converted occurs all
    // through the file and not just in its first piece.
    for (int i = 0; i < 6000; ++i)
        project.addZone();
    project.zones.back().reference = "\u00C5s";
    TempFolder folder;
    const fs::path file = folder.path() / "large.nfa";
    writeProjectFile(project, file);
    const std::string bytes = readBytes(file);
    EXPECT_GT(bytes.size(), 2u << 20);
    EXPECT_EQ(bytes, projectFileBytes(project));
    // A second, independent route to the same bytes: the lines joined into one text and that text
    // encoded as a whole.
    EXPECT_EQ(bytes, encodeFileText(joinCrLf(projectFileLines(project))));
    EXPECT_NE(bytes.find("Caf\xE9 \x80"), std::string::npos);
}

// A large project is looked over in ranges at once: the choice of encoding and the first
// real refused come out as from the texts and reals in order.
TEST(ProjectFileWrite, LargeProjectsChooseTheEncodingAndRefuseTheFirstBadReal) {
    Project project;
    for (int i = 0; i < 20'000; ++i)
        project.addZone();
    const std::string fits = "Caf\u00E9";                 // Windows-1252 has it
    const std::string doesNotFit = "\u0141\u00F3d\u017A"; // it has not
    // One place near the start and one near the end, so that the two texts fall into different
    // ranges.
    struct EncodingCase {
        std::string early, late; // the references of zones 100 and 19,500
        bool narrow;
    };
    // A late text that does not fit must undo the choice made for the early ones, and an early one
    // must decide for all that follows.
    for (const EncodingCase& c :
         {EncodingCase{"", fits, true}, EncodingCase{fits, doesNotFit, false},
          EncodingCase{doesNotFit, fits, false}}) {
        project.zones[100].reference = c.early;
        project.zones[19'500].reference = c.late;
        const std::string bytes = projectFileBytes(project);
        // In UTF-8 the letter is the two bytes C3 A9, so the lone E9 appears only when the file
        // was written as Windows-1252.
        EXPECT_EQ(bytes.find("Caf\xE9") != std::string::npos, c.narrow) << c.early << c.late;
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both reals are refused, with different messages. The one that comes first in the file must
    // decide, however the ranges happen to finish.
    struct RealCase {
        double early, late; // the mains lengths of zones 12,000 and 15,000
        const char* message;
    };
    for (const RealCase& c : {RealCase{inf, nan, "Floating point overflow"},
                              RealCase{nan, inf, "Invalid floating point operation"}}) {
        project.zones[12'000].mainsLength = c.early;
        project.zones[15'000].mainsLength = c.late;
        try {
            (void)projectFileBytes(project);
            ADD_FAILURE() << c.message;
        } catch (const MathError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// ---- Reading ------------------------------------------------------------------------------

TEST(ProjectFileRead, ReadsEveryFieldInPlace) {
    Project project = emptied();
    // The reader itself leaves these two cursors alone, as the end of the test checks; emptying
    // them is done by loadProjectFile.
    project.currentUnmetered = 5;
    project.currentMetered = 6;
    readProjectFile(project, fs::path(NIVLARO_FIXTURES) / "two_zones.nfa");
    const ZoneConstants& c = project.constants;
    EXPECT_EQ(c.zoneName, "North Hill DMA 12");
    expectNewProjectCoefficients(c);
    ASSERT_EQ(project.zones.size(), 2u);
    const ZoneRecord& z = project.zones[0];
    EXPECT_EQ(z.reference, "NH-2016-03");
    EXPECT_EQ(z.measureDate, "05/03/2016");
    EXPECT_EQ(z.averageZoneNightPressure, 45.0);
    EXPECT_EQ(z.measuredMinimumNightFlow, 25.0);
    EXPECT_EQ(z.mainsLength, 12.5);
    EXPECT_EQ(z.connections, 800);
    EXPECT_EQ(z.properties, 850);
    EXPECT_EQ(z.population, 3000);
    ASSERT_EQ(z.unmeteredUsers.size(), 2u);
    EXPECT_EQ(z.unmeteredUsers[1].description, "Care home");
    EXPECT_EQ(z.unmeteredUsers[1].count, 1);
    EXPECT_EQ(z.unmeteredUsers[1].use, 500.0);
    ASSERT_EQ(z.meteredUsers.size(), 2u);
    EXPECT_EQ(z.meteredUsers[0].use, 1.2);
    // The value contains an equals sign of its own and is kept whole.
    EXPECT_EQ(z.meteredUsers[1].description, "Bakery = night shift");
    EXPECT_EQ(project.zones[1].population, -1);
    EXPECT_EQ(project.currentZone, 0u);
    EXPECT_TRUE(project.dataSaved);
    EXPECT_EQ(project.currentUnmetered, 5u);
    EXPECT_EQ(project.currentMetered, 6u);
}

TEST(ProjectFileRead, DamagedFixtures) {
    // Past the end of the file the reader goes on with empty lines. An empty real reads as 0, but
    // an empty integer is an error, so a cut-off file fails at its next integer field. In the file
    // with the lowercase header, the second zone's 11 lines make 5 more metered entries after the
    // first 2; the line left over is dropped.
    const struct {
        const char* file;
        const char* outcome;
    } cases[] = {
        {"new_project.nfa", "1 zones 1u1m"},
        {"two_zones.nfa", "2 zones 2u2m 0u0m"},
        {"truncated_variables.nfa", "1 zones 0u0m | '' is not a valid integer value"},
        {"truncated_unmetered.nfa", "1 zones 2u0m | '' is not a valid integer value"},
        // The entry whose Use line is missing is dropped.
        {"truncated_metered.nfa", "1 zones 2u1m"},
        // Not a header: it and the zone after it are read two lines to a metered entry.
        {"lowercase_header.nfa", "1 zones 2u7m"},
        // Without blanks a one-digit value is lost altogether.
        {"keys_without_blanks.nfa", "1 zones 1u0m | '' is not a valid integer value"},
        {"lone_cr.nfa", "2 zones 2u2m 0u0m"},
        {"ctrl_z.nfa", "1 zones 2u2m"},
        {"no_final_line_end.nfa", "2 zones 2u2m 0u0m"},
        {"bad_integer.nfa", "1 zones 0u0m | '12.5' is not a valid integer value"},
        {"windows1252.nfa", "1 zones 2u2m"},
        {"utf8.nfa", "1 zones 2u2m"},
    };
    for (const auto& c : cases) {
        Project project = emptied();
        const std::string error =
            errorOf([&] { readProjectFile(project, fs::path(NIVLARO_FIXTURES) / c.file); });
        EXPECT_EQ(Outcome(project, error), c.outcome) << c.file;
        // A failed read leaves dataSaved as it was; the zone read last stays current.
        EXPECT_EQ(project.dataSaved, error.empty()) << c.file;
        // After a success the first zone is current; after a failure it is the zone in which the
        // reading stopped.
        if (!error.empty()) {
            EXPECT_EQ(project.currentZone, project.zones.size() - 1) << c.file;
        }
    }
}

TEST(ProjectFileRead, ConversionErrorsCarryTheirLineAndValue) {
    const std::vector<std::string> two = splitCrLf(Fixture("two_zones.nfa"));
    std::vector<std::string> secondZone = two;
    secondZone[38] = "NumberOfProperties = 8\x01" + std::string(100, '5');
    // The added E9 byte makes the text invalid as UTF-8, so it is read as Windows-1252; the line
    // and the value must come out as they do for the plain fixture.
    const struct {
        const char* name;
        std::string bytes;
        int line;
        std::string value;
    } cases[] = {
        {"bad_integer.nfa", Fixture("bad_integer.nfa"), 17, "12.5"},
        // Past the end the lines count on as the empty lines that the reader takes.
        {"truncated_variables.nfa", Fixture("truncated_variables.nfa"), 17, ""},
        {"truncated_unmetered.nfa", Fixture("truncated_unmetered.nfa"), 25, ""},
        {"second zone", joinCrLf(secondZone), 39, secondZone[38].substr(21)},
        {"Windows-1252 bytes", Fixture("bad_integer.nfa").replace(0, 0, "\xE9"), 17, "12.5"},
    };
    for (const auto& c : cases) {
        Project project = emptied();
        try {
            readProjectBytes(project, c.bytes);
            ADD_FAILURE() << c.name << " read without error";
        } catch (const ConvertError& error) {
            EXPECT_EQ(error.line(), c.line) << c.name;
            EXPECT_EQ(error.value(), c.value) << c.name;
            // The message stays the program's own.
            EXPECT_EQ(std::string(error.what()), invalidInteger(c.value).what()) << c.name;
        }
    }
    // A conversion outside a file knows no line.
    EXPECT_EQ(invalidInteger("x").line(), 0);
    // Through a file the line number must be the same as from bytes.
    Project project = emptied();
    try {
        readProjectFile(project, fs::path(NIVLARO_FIXTURES) / "bad_integer.nfa");
        ADD_FAILURE() << "read without error";
    } catch (const ConvertError& error) {
        EXPECT_EQ(error.line(), 17);
    }
}

TEST(ProjectFileRead, DamagedFixtureValues) {
    // The error is dropped on purpose: the checks are about what the project holds after the read,
    // also when it stopped part-way.
    const auto read = [](const char* file) {
        Project project = emptied();
        errorOf([&] { readProjectFile(project, fs::path(NIVLARO_FIXTURES) / file); });
        return project;
    };
    // A key without blanks loses the first character of its value.
    Project p = read("keys_without_blanks.nfa");
    // A value starts two characters after the equals sign, where the blank is expected, so
    // "=North" gives "orth", and 12.500 becomes 2.5.
    EXPECT_EQ(p.constants.zoneName, "orth Hill DMA 12");
    EXPECT_EQ(p.zones[0].mainsLength, 2.5);
    EXPECT_EQ(p.zones[0].connections, 0); // "00"
    EXPECT_EQ(p.zones[0].properties, 50);
    EXPECT_EQ(p.zones[0].unmeteredUsers[0].description, "chools");

    EXPECT_EQ(read("lone_cr.nfa").zones[0].mainsLength, 12.5);

    // What was read before the failing line stays, the last zone partly filled.
    p = read("bad_integer.nfa");
    EXPECT_EQ(p.constants.zoneName, "North Hill DMA 12");
    EXPECT_EQ(p.zones[0].reference, "NH-2016-03");
    EXPECT_EQ(p.zones[0].mainsLength, 12.5);
    EXPECT_EQ(p.zones[0].connections, 0);

    p = read("lowercase_header.nfa");
    // From the third entry on, these are the lines of the second zone, taken in pairs by position
    // whatever their keys say: a description, then a use.
    const std::vector<MeteredUser>& m = p.zones[0].meteredUsers;
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[2].description, "zone variables]");
    EXPECT_EQ(m[2].use, 0.0); // "NH-2016-04" stops before its first digit
    EXPECT_EQ(m[3].description, "02/04/2016");
    EXPECT_EQ(m[3].use, 44.5);

    p = read("windows1252.nfa");
    EXPECT_EQ(p.constants.zoneName, "Z\u00FCrich S\u00FCd");
    // Byte 81 has no character in Windows-1252. It is kept as U+0081, so that writing can give the
    // same byte back.
    EXPECT_EQ(p.zones[0].unmeteredUsers[0].description, "Caf\u00E9 \u20AC24 \u0081");
    // Written back as it came: every character fits Windows-1252.
    EXPECT_EQ(projectFileBytes(p), Fixture("windows1252.nfa"));

    p = read("utf8.nfa");
    // These characters do not fit Windows-1252, so the file has to be written back as UTF-8.
    EXPECT_EQ(p.constants.zoneName, "\u0141\u00F3d\u017A \u6C34");
    EXPECT_EQ(p.zones[0].unmeteredUsers[0].description, "\u0160kola \u2013 \u00E9cole");
    EXPECT_EQ(projectFileBytes(p), Fixture("utf8.nfa"));
}

TEST(ProjectFileRead, LineEdgeCases) {
    const std::vector<std::string> two = splitCrLf(Fixture("two_zones.nfa"));
    // The first n lines: 10 are the constants, 11 add the zone header, 19 its fields, and 31 the
    // whole first zone.
    const auto first = [&](std::size_t n) {
        return std::vector<std::string>(two.begin(), two.begin() + static_cast<std::ptrdiff_t>(n));
    };
    const auto join = [&](const std::vector<std::string>& lines) { return joinCrLf(lines); };
    std::string lfOnly;
    for (const std::string& line : two)
        lfOnly += line + "\n";
    std::vector<std::string> plusOne = two, plusTwo = two, zeroZone = first(11);
    plusOne.push_back("");
    plusTwo.insert(plusTwo.end(), {"", ""});
    zeroZone.insert(zeroZone.end(), two.begin() + 19, two.begin() + 31);
    std::vector<std::string> headerTwice = first(31);
    headerTwice.insert(headerTwice.end(), {"[Zone Variables]", "[Zone Variables]"});
    // Header comparisons are exact: with anything after it a header is data.
    const auto changed = [&](std::size_t index, const std::string& line) {
        std::vector<std::string> lines = two;
        lines[index] = line;
        return join(lines);
    };
    // "Population = " has 13 characters, so the Ctrl-Z goes in after the 3 of 3000, and the file
    // ends there for the reader.
    std::string midCtrlZ = join(two);
    midCtrlZ.insert(midCtrlZ.find("Population = 3000") + 14, "\x1A");

    // A zone header starts a zone only when two more lines follow it: 12 lines give no zone, 13
    // give one that fails at its missing connections. A metered entry likewise needs two lines, so
    // one empty line at the end is ignored and two make a blank entry. The largest real is
    // accepted, as the error there comes from the next integer.
    const struct {
        const char* name;
        std::string bytes;
        const char* outcome;
    } cases[] = {
        {"empty file", "", "0 zones | Not a project file (.nfa)"},
        {"constants header alone", "[Zone Constants]", "0 zones"},
        {"no section header", "12\r\n[Zone Variable]\r\n[zone constants]\r\n",
         "0 zones | Not a project file (.nfa)"},
        {"twelve lines", join(first(12)), "0 zones"},
        {"thirteen lines", join(first(13)), "1 zones 0u0m | '' is not a valid integer value"},
        {"last block only its header", join(first(32)), "1 zones 2u2m"},
        {"last block its header and one line", join(first(33)), "1 zones 2u2m"},
        {"one empty line at the end", join(plusOne), "2 zones 2u2m 0u0m"},
        {"two empty lines at the end", join(plusTwo), "2 zones 2u2m 0u1m"},
        {"LF line ends", lfOnly, "2 zones 2u2m 0u0m"},
        {"CRs inside a header",
         join(first(26)) + "\r[Non-Domestic\r metered night use]\r\r\n" +
             join(std::vector<std::string>(two.begin() + 27, two.end())),
         "2 zones 2u2m 0u0m"},
        {"zone starting at its unmetered header", join(zeroZone), "1 zones 2u2m"},
        {"Ctrl-Z inside a line", midCtrlZ, "1 zones 1u0m | '' is not a valid integer value"},
        {"two headers at the end", join(headerTwice), "1 zones 2u2m"},
        {"zone header with a trailing blank", changed(31, "[Zone Variables] "), "1 zones 2u7m"},
        {"zone header with text after it", changed(31, "[Zone Variables]2"), "1 zones 2u7m"},
        {"metered header with a trailing blank", changed(26, "[Non-Domestic metered night use] "),
         "1 zones 3u0m | 'Hospital' is not a valid integer value"},
        {"value past the end of its line", join(first(16)) + "NumberOfConnections =7\r\n",
         "1 zones 0u0m | '' is not a valid integer value"},
        {"real too large", join(first(15)) + "MainsLength = 1e999\r\n",
         "1 zones 0u0m | Floating point overflow"},
        // 1.75e308 is a double, but it would be saved as 1.8E+0308, which is none.
        {"real the file cannot give back", join(first(15)) + "MainsLength = -1.75E+0308\r\n",
         "1 zones 0u0m | Floating point overflow"},
        {"largest real the file holds", join(first(15)) + "MainsLength = 1.7E+0308\r\n",
         "1 zones 0u0m | '' is not a valid integer value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readOutcome(c.bytes), c.outcome) << c.name;

    // The fields that the zone lacks stay at 0 or blank, and its lists are still read in place.
    Project zero = emptied();
    readProjectBytes(zero, join(zeroZone));
    EXPECT_EQ(zero.zones[0].reference, "");
    EXPECT_EQ(zero.zones[0].mainsLength, 0.0);
    EXPECT_EQ(zero.zones[0].unmeteredUsers[0].description, "Schools");

    Project twoEmpty = emptied();
    readProjectBytes(twoEmpty, join(plusTwo));
    EXPECT_EQ(twoEmpty.zones[1].meteredUsers[0].description, "");
    EXPECT_EQ(twoEmpty.zones[1].meteredUsers[0].use, 0.0);

    // A file with constants but no zone is a success: dataSaved is set, no zone is current, and
    // the missing constants read as 0.
    Project none = emptied();
    readProjectBytes(none, "[Zone Constants]\r\n");
    EXPECT_FALSE(none.currentZone.has_value());
    EXPECT_TRUE(none.dataSaved);
    EXPECT_EQ(none.constants.mainsLosses, 0.0);
}

TEST(ProjectFileRead, HugeLinesAndNoLineEnds) {
    // One line of 3 MB and no line end: the constants read as 0 and there is no zone; without
    // any section header that is no project file.
    EXPECT_EQ(readOutcome("[Zone Constants]\n" + std::string(3'000'000, 'x')), "0 zones");
    EXPECT_EQ(readOutcome(std::string(3'000'000, 'x')), "0 zones | Not a project file (.nfa)");
    std::string lines = Fixture("new_project.nfa");
    const std::string digits(1'000'000, '9');
    const std::size_t at = lines.find("NumberOfConnections = 0");
    // 23 is the length of the text replaced, key, equals sign and the single 0.
    lines.replace(at, 23, "NumberOfConnections = " + digits);
    // The message shows the first 80 digits; the error keeps them all.
    EXPECT_EQ(readOutcome(lines),
              "1 zones 0u0m | '" + std::string(80, '9') + "\u2026' is not a valid integer value");
}

TEST(ProjectFileRead, LargeFilesReadLikeTheirBytes) {
    // A file is read a megabyte at a time; wherever a piece ends (inside a character, between
    // CR and LF, after a lone CR, at an empty line) the file reads like its bytes in one.
    TempFolder folder;
    const fs::path file = folder.path() / "large.nfa";
    // The rest of the fixture from the end of the zone name on. Its leading CR LF is cut off
    // below, because each ending brings its own.
    const std::string rest =
        Fixture("two_zones.nfa").substr(Fixture("two_zones.nfa").find("\r\nMains"));
    // The same two characters in UTF-8 and in Windows-1252, with a lone CR between them and an
    // empty line after them.
    const std::string endings[] = {"\xC3\xA9\r\xE2\x82\xAC\r\n\r\n", "\xE9\r\x80\r\n\r\n"};
    for (const std::string& ending : endings) {
        // The ending starts 14 bytes before the first megabyte boundary and moves on by one byte
        // each round to 1 byte past it, so the boundary falls on each place within the ending.
        for (std::size_t k = 0; k < 16; ++k) {
            std::string bytes = "[Zone Constants]\r\nZone Name = ";
            bytes += std::string((1u << 20) - bytes.size() - 14 + k, 'n') + ending + rest.substr(2);
            std::ofstream(file, std::ios::binary) << bytes;
            Project fromFile = emptied();
            Project fromBytes = emptied();
            const std::string fileError = errorOf([&] { readProjectFile(fromFile, file); });
            const std::string fileOutcome = Outcome(fromFile, fileError);
            ASSERT_EQ(fileOutcome, readOutcome(bytes, fromBytes)) << k;
            // The outcome holds only counts and the error, so the full texts are compared as well.
            ASSERT_EQ(projectFileLines(fromFile), projectFileLines(fromBytes)) << k;
            // The last 7 bytes are two n, 2 bytes for the accented letter and 3 for the euro sign.
            // The lone CR between the two is gone.
            ASSERT_EQ(fromFile.constants.zoneName.substr(fromFile.constants.zoneName.size() - 7),
                      "nn\u00E9\u20AC")
                << k;
        }
    }
    // Ctrl-Z in a later piece.
    std::string bytes = Fixture("two_zones.nfa");
    bytes.insert(bytes.find("Zone Name = ") + 12, std::string(3u << 20, 'x'));
    // The mark stands right before the second zone, more than 3 MB into the file, so that zone
    // must not be read.
    bytes.insert(bytes.find("[Zone Variables]\r\nNightFlowReference = NH-2016-04"), "\x1A");
    std::ofstream(file, std::ios::binary) << bytes;
    Project project = emptied();
    readProjectFile(project, file);
    EXPECT_EQ(Outcome(project, {}), "1 zones 2u2m");
}

// ---- Files --------------------------------------------------------------------------------

TEST(ProjectFileErrors, OpeningFailsWithTheFileAndTheReason) {
    TempFolder folder;
    const fs::path missing = folder.path() / "missing.nfa";
    Project project = emptied();
    // A value that no read would leave in place, to show that a file that fails to open changes
    // nothing in the project.
    project.constants.mainsLosses = 99;
    EXPECT_EQ(fileErrorOf([&] { readProjectFile(project, missing); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
    EXPECT_EQ(fileErrorOf([&] { readProjectFile(project, folder.path()); }),
              "Cannot open file \"" + folder.path().string() + "\". Is a directory");
    // A pipe is refused at once rather than waited on.
    const fs::path pipe = folder.path() / "pipe.nfa";
    // Opening a pipe for reading normally waits for a writer. There is none here, so a reader that
    // simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(fileErrorOf([&] { readProjectFile(project, pipe); }),
              "Cannot open file \"" + pipe.string() + "\". Not a regular file");
    EXPECT_EQ(project.constants.mainsLosses, 99.0);
    EXPECT_FALSE(project.dataSaved);
}

TEST(ProjectFileErrors, FailedSaveLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const fs::path file = folder.path() / "zone.nfa";
    Project project = twoZones();
    writeProjectFile(project, file);
    const std::string before = readBytes(file);
    // The project now differs from the file on disk, so a save that touched the old file would
    // show in its bytes.
    project.constants.zoneName = "changed";
    project.dataSaved = false;

    // A write that fails part-way: the file size limit stops it after 100 bytes.
    for (int i = 0; i < 2000; ++i)
        project.addZone();
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the process can raise it again itself.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit applies to the whole process, so it is lifted right after the save, before a check
    // has anything to report.
    const std::string error = fileErrorOf([&] { writeProjectFile(project, file); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(error, "Cannot write file \"" + file.string() + "\". File too large");

    EXPECT_EQ(readBytes(file), before);
    // After a failed save the project must still count as unsaved, or the change could be lost
    // without a question.
    EXPECT_FALSE(project.dataSaved);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"zone.nfa"});
}

// What a folder holds: each name with its kind and, for a file, its bytes; links as links.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path relative = entry.path().lexically_relative(folder);
        // Looks at the entry itself, not at what a link points to. A dangling link can be listed
        // that way, and a pipe is recorded without being opened, which would block.
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string& what = entries[relative.string()];
        if (fs::is_symlink(status))
            what = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_regular_file(status))
            what = "file " + readBytes(entry.path());
        else if (fs::is_directory(status))
            what = "folder";
        else
            what = "other";
    }
    return entries;
}

TEST(ProjectFileErrors, SaveTargetsEachLeaveTheOldFilesAndNoTemporary) {
    const std::string name255(251, 'n'); // with ".nfa": 255 bytes, the longest ext4 takes
    // One way of saving each: what to put in the folder first, where to save, and either the file
    // that must then exist or the error. The 255-byte name leaves no room for a longer temporary
    // name made from it, and a dangling link must create the file it points to.
    const struct {
        const char* name;
        // Empty when the folder needs nothing more than the zone.nfa that is saved there in each
        // case.
        std::function<void(const fs::path& folder)> prepare;
        std::string target;  // inside the folder
        std::string written; // the file that a save that succeeds writes, else empty
        std::string message; // after "Cannot create file "TARGET". ", or the whole message
    } cases[] = {
        {"a real the file cannot hold", nullptr, "zone.nfa", "", "Floating point overflow"},
        {"255-byte name",
         [&](const fs::path& f) { std::ofstream(f / (name255 + ".nfa")) << "old"; },
         name255 + ".nfa", name255 + ".nfa", ""},
        {"256-byte name", nullptr, name255 + "x.nfa", "", "File name too long"},
        {"dangling link", [](const fs::path& f) { fs::create_symlink("new.nfa", f / "link.nfa"); },
         "link.nfa", "new.nfa", ""},
        {"dangling link into another folder",
         [](const fs::path& f) {
             fs::create_directory(f / "sub");
             fs::create_symlink("sub/new.nfa", f / "link.nfa");
         },
         "link.nfa", "sub/new.nfa", ""},
        {"dangling link into a missing folder",
         [](const fs::path& f) { fs::create_symlink("gone/new.nfa", f / "link.nfa"); }, "link.nfa",
         "", "No such file or directory"},
        {"missing folder", nullptr, "no such folder/zone.nfa", "", "No such file or directory"},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0); },
         "pipe", "", "Not a regular file"},
        {"link to a FIFO",
         [](const fs::path& f) {
             ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", f / "link.nfa");
         },
         "link.nfa", "", "Not a regular file"},
        {"folder",
         [](const fs::path& f) {
             fs::create_directory(f / "a folder");
             // The file inside appears in the snapshot, so a save that replaced or emptied the
             // folder would be noticed.
             std::ofstream(f / "a folder" / "kept.txt") << "kept";
         },
         "a folder", "", "Is a directory"},
        {"folder with a trailing slash", [](const fs::path& f) { fs::create_directory(f / "sub"); },
         "sub/", "", "Is a directory"},
        {"new name with a trailing slash", nullptr, "new/", "", "Is a directory"},
        {"the folder itself", nullptr, ".", "", "Is a directory"},
        {"link to a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "sub");
             fs::create_symlink("sub", f / "link.nfa");
         },
         "link.nfa", "", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Project project = twoZones();
        // Saved while the project is still good, so each folder has an old file that has to
        // survive.
        writeProjectFile(project, folder.path() / "zone.nfa");
        if (c.prepare)
            c.prepare(folder.path());
        // Taken after the preparation and before the save under test, so later differences come
        // from that save.
        const std::map<std::string, std::string> before = snapshot(folder.path());
        project.constants.zoneName = "changed";
        // StorableRealLimit itself is already refused; the largest real that can be saved is the
        // next double below it.
        if (c.message == "Floating point overflow")
            project.zones.back().meteredUsers.push_back({"huge", StorableRealLimit});
        project.dataSaved = false;

        const fs::path target = folder.path() / c.target;
        const std::string error = errorOf([&] { writeProjectFile(project, target); });
        // Nothing may change except the one file named as written, which for a link is its target
        // and not the link.
        std::map<std::string, std::string> expected = before;
        if (c.written.empty()) {
            const std::string message =
                c.message.starts_with("Floating")
                    ? c.message
                    : "Cannot create file \"" + target.string() + "\". " + c.message;
            EXPECT_EQ(error, message);
            EXPECT_FALSE(project.dataSaved);
        } else {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(project.dataSaved);
            expected[c.written] = "file " + projectFileBytes(project);
        }
        // Every file as it was (the one written aside), links still links, and no temporary.
        EXPECT_EQ(snapshot(folder.path()), expected);
    }
}

TEST(ProjectFileWrite, LargestStorableRealsSaveAndReopenToTheSameBytes) {
    // At three digits after rounding, the limit would be written as 1.8E+0308, above the largest
    // double of about 1.797E+308, and could not be read back. The double just below it gives
    // 1.7E+0308.
    const double largest = std::nextafter(StorableRealLimit, 0.0);
    EXPECT_EQ(realToText(3, largest), " 1.7E+0308");
    EXPECT_EQ(realToText(3, StorableRealLimit), " 1.8E+0308");
    Project project = twoZones();
    ZoneConstants& c = project.constants;
    c.mainsLosses = largest;
    c.burstsPerUnit = -largest;
    // The smallest positive double, at the other end of the range, is far below a thousandth and
    // is written as zero.
    c.activePopulation = std::numeric_limits<double>::denorm_min();
    ZoneRecord& zone = project.zones.front();
    zone.averageZoneNightPressure = largest;
    zone.measuredMinimumNightFlow = 6.64613997892457936e35; // the largest in fixed form
    // Just past the largest value in fixed form, so it takes the exponent form.
    zone.mainsLength = -6.7e35;
    zone.unmeteredUsers.front().use = largest;
    zone.meteredUsers.back().use = -largest;

    TempFolder folder;
    const fs::path file = folder.path() / "largest.nfa";
    writeProjectFile(project, file);
    const std::string first = readBytes(file);
    EXPECT_NE(first.find("MainsLosses =  1.7E+0308\r\n"), std::string::npos);
    // The first save rounds the values to the few digits of the exponent form. Reading those and
    // saving again must change nothing more.
    Project back = emptied();
    readProjectFile(back, file);
    writeProjectFile(back, file);
    EXPECT_EQ(readBytes(file), first);
    EXPECT_EQ(back.zones.front().averageZoneNightPressure, 1.7e308);
}

TEST(ProjectFileErrors, SaveKeepsPermissionsAndWritesThroughLinks) {
    TempFolder folder;
    const fs::path file = folder.path() / "zone.nfa";
    const fs::path link = folder.path() / "link.nfa";
    Project project = twoZones();
    writeProjectFile(project, file);
    // Owner may read and write, group may read: different enough from a private temporary file to
    // show whether the mode was carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(file, link);

    project.constants.zoneName = "through the link";
    writeProjectFile(project, link);
    // The link must still be a link: the new contents belong in the file it points to, not in its
    // place.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(file), projectFileBytes(project));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.nfa", "zone.nfa"}));
}

// ---- Damaged input at large -----------------------------------------------------------------

bool isReadMessage(const std::string& message, bool hasNul) {
    // Two messages stand alone; the other kind quotes the value that failed.
    if (message == "Floating point overflow" || message == NotAProjectFileText)
        return true;
    if (message.empty() || message.front() != '\'')
        return false;
    // what() ends at a NUL byte inside the quoted value.
    const std::string suffix = "' is not a valid integer value";
    // With a NUL in the input the end of the message may be cut off, so the opening quote has to
    // be enough. Otherwise the text must be longer than the ending, which also keeps the start
    // position from falling below zero.
    return hasNul || (message.size() > suffix.size() &&
                      message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0);
}

// Gives back a copy of the bytes with one to four random changes, aimed at the places the reader
// depends on: line ends, headers, digits and the end of the file.
std::string mutated(std::string bytes, std::mt19937& random) {
    // A number from 0 to n - 1, and 0 for n = 0, where the remainder would be undefined.
    const auto pick = [&](std::size_t n) { return n == 0 ? 0 : random() % n; };
    const char specials[] = {'\r', '\n', '\x1A', '=', ' ', '[', ']', '-', '.', 'e', '0', '9'};
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) {
        // May equal the size, which stands for the end of the text; insert, erase, substr and
        // resize all accept that position.
        const std::size_t at = pick(bytes.size() + 1);
        switch (random() % 9) {
        case 0: // a byte changed to anything
            if (!bytes.empty())
                bytes[pick(bytes.size())] = static_cast<char>(random());
            break;
        case 1: // a character that matters to the reader put in
            bytes.insert(at, 1, specials[pick(sizeof specials)]);
            break;
        case 2: // a run cut out
            bytes.erase(at, pick(60));
            break;
        case 3: // cut short
            bytes.resize(at);
            break;
        case 4: { // lines repeated
            const std::string run = bytes.substr(at, pick(120));
            bytes.insert(pick(bytes.size() + 1), run);
            break;
        }
        case 5: // random bytes
            for (std::size_t n = pick(40); n > 0; --n)
                bytes.insert(at, 1, static_cast<char>(random()));
            break;
        case 6: // a long line
            // Only one draw in eight puts the long line in, so most of these steps leave the bytes
            // as they are.
            if (random() % 8 == 0)
                bytes.insert(at, std::string(50'000 + pick(50'000), random() % 2 ? '7' : 'w'));
            break;
        case 7: // a header in another case or with a blank
            // Flipping bit 20 changes the case of the letter after the bracket, "[Zone" to
            // "[zone". If the bracket is the last byte, it is changed itself.
            if (const std::size_t h = bytes.find('[', at); h != std::string::npos)
                bytes[h + 1 < bytes.size() ? h + 1 : h] ^= 0x20;
            break;
        default: // a digit turned into something textToInt rejects
            if (const std::size_t d = bytes.find_first_of("0123456789", at); d != std::string::npos)
                bytes[d] = random() % 2 ? '.' : ',';
            break;
        }
    }
    return bytes;
}

TEST(ProjectFileRead, DamagedFilesLoadOrFailWithTheirMessage) {
    std::vector<std::string> seeds;
    for (const auto& entry : fs::directory_iterator(NIVLARO_FIXTURES))
        if (entry.path().extension() == ".nfa")
            seeds.push_back(readBytes(entry.path()));
    // The directory order is unspecified; sorted, the fixed random seed picks the same files in
    // each run.
    std::sort(seeds.begin(), seeds.end());
    // Guards against an empty or misplaced fixture folder, with which the rounds below would prove
    // nothing.
    ASSERT_GE(seeds.size(), 10u);

    std::mt19937 random(4012);
    int loaded = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes;
        // Every fiftieth round uses up to 2999 random bytes in place of a changed fixture.
        if (round % 50 == 0) {
            for (std::size_t n = random() % 3000; n > 0; --n)
                bytes += static_cast<char>(random());
        } else {
            bytes = mutated(seeds[random() % seeds.size()], random);
        }
        Project project = emptied();
        try {
            readProjectBytes(project, bytes);
        } catch (const Error& e) {
            // Only the program's own Error is caught, so another exception fails the test, and so
            // does an Error with an unexpected text.
            ASSERT_TRUE(isReadMessage(e.what(), bytes.find('\0') != std::string::npos)) << e.what();
            // No input may produce more zones than it has bytes, which would point to a reader
            // running on past the end.
            ASSERT_LE(project.zones.size(), bytes.size());
            continue;
        }
        ++loaded;
        // What loads is saved and read back unchanged.
        const std::vector<std::string> lines = projectFileLines(project);
        const std::string saved = projectFileBytes(project);
        // The bytes must equal the lines encoded as a whole, and reading them back must give the
        // same lines again.
        ASSERT_EQ(saved, encodeFileText(joinCrLf(lines))) << "round " << round;
        Project back = emptied();
        readProjectBytes(back, saved);
        ASSERT_EQ(projectFileLines(back), lines) << "round " << round;
    }
    // Enough of the 4000 rounds have to load, or the round trip above would hardly be tested.
    EXPECT_GT(loaded, 400);
}

} // namespace

// The file is read once, as UTF-8 until it proves not to be: a byte that is not UTF-8 megabytes
// after texts that are, or after a text that fails, still gives what the bytes read in one
// give (the texts as Windows-1252, the error of that reading or none).
TEST(ProjectFileRead, TextThatProvesNotUtf8LateReadsAsWindows1252) {
    TempFolder folder;
    const fs::path file = folder.path() / "late.nfa";
    const std::string two = Fixture("two_zones.nfa");
    // Marks where the late bytes go in: just before the second zone.
    const std::string secondZone = "[Zone Variables]\r\nNightFlowReference = NH-2016-04";
    const std::string padding(3u << 20, 'p');
    struct Case {
        const char* name;
        std::string early; // put into the zone name
        std::string late;  // put before the second zone, megabytes later
    };
    // E9 before a line end is not UTF-8, while the three bytes of the second case are. The third
    // case has its stray byte added at the end of the file further down.
    const std::vector<Case> cases = {
        {"UTF-8 then a stray byte", "\xC3\xA9", "\xE9"},
        {"all UTF-8", "\xC3\xA9", "\xE2\x82\xAC"},
        {"stray byte at the very end", "\xC3\xA9", ""},
    };
    for (const Case& c : cases) {
        for (bool failing : {false, true}) {
            std::string bytes = two;
            bytes.insert(bytes.find("Zone Name = ") + 12, c.early);
            // The first digit of the connections becomes x, so the reading fails in the first
            // zone, long before the late bytes are reached.
            if (failing) // a conversion error in the first zone, before the late bytes
                bytes.replace(bytes.find("NumberOfConnections = ") + 22, 1, "x");
            // Searched after the early bytes went in, since they move the second zone.
            const std::size_t second = bytes.find(secondZone);
            // Lines are taken by position, so these two make one more metered entry of the first
            // zone: 1.5 is its description, and the long line stands where its use belongs.
            bytes.insert(second, "Use = 1.5\r\nDescription = " + padding + c.late + "\r\n");
            // C3 starts a two-byte character that the end of the file leaves unfinished.
            if (c.late.empty())
                bytes += "\xC3";
            std::ofstream(file, std::ios::binary) << bytes;
            Project fromFile = emptied();
            Project fromBytes = emptied();
            const std::string fileError = errorOf([&] { readProjectFile(fromFile, file); });
            EXPECT_EQ(Outcome(fromFile, fileError), readOutcome(bytes, fromBytes))
                << c.name << failing;
            // Equal counts would not reveal a text decoded wrongly, so the name and then the full
            // lines are compared too.
            EXPECT_EQ(fromFile.constants.zoneName, fromBytes.constants.zoneName) << c.name;
            EXPECT_EQ(projectFileLines(fromFile), projectFileLines(fromBytes)) << c.name;
        }
    }
}

// A large file is read whole and its zones in pieces on several threads, each piece guessed
// to start at a zone header. Wherever a guess fails or an error stands, the file still reads
// as its bytes read in order: the zones, the constants, currentZone, the error and its line.
TEST(ProjectFileRead, LargeFilesReadInPiecesLikeTheirBytes) {
    TempFolder folder;
    const fs::path file = folder.path() / "many.nfa";
    // A full zone of 16 lines, with the number i in its reference, so that a zone that is lost,
    // doubled or out of order can be recognised.
    const auto zoneText = [](int i) {
        std::string z = "[Zone Variables]\r\nNightFlowReference = Z" + std::to_string(i) +
                        "\r\nMeasurementDate = 01/02/2003\r\nMeasuredAZNP = 45.000\r\n"
                        "MeasuredMinimumNightFlow = 12.500\r\nMainsLength = 3.250\r\n"
                        "NumberOfConnections = 12\r\nNumberOfProperties = 14\r\n"
                        "Population = 30\r\n[Non-Domestic unmetered night use]\r\n";
        z += "Description = School\r\nNumberOff = 2\r\nUse = 150.000\r\n"
             "[Non-Domestic metered night use]\r\nDescription = Bakery\r\nUse = 1.100\r\n";
        return z;
    };
    // Joins the ten lines of constants with 16,000 zones, each built by the function passed in, so
    // a case can spoil one zone and leave the rest plain.
    const auto fileText = [&](const std::function<std::string(int)>& zone) {
        std::string text = "[Zone Constants]\r\nZone Name = Many\r\nMainsLosses = 40.000\r\n"
                           "ConnectionLosses = 3.000\r\nPropertyLosses = 1.000\r\n"
                           "ActivePopulation = 6.000\r\nUnitNightUse = 10.000\r\n"
                           "BackgroundPCF = 1.500\r\nBurstPCF = 0.500\r\nUnitESPB = 1.600\r\n";
        for (int i = 0; i < 16000; ++i)
            text += zone(i);
        return text;
    };
    const std::string header = "[Zone Variables]\r\n";
    const std::vector<std::pair<const char*, std::function<std::string(int)>>> cases = {
        {"plain", zoneText},
        // Zone headers where the reading in order takes them for entries: every guess that
        // lands there fails.
        {"headers as entries",
         [&](int i) {
             // The header and two lines form a complete unmetered entry with the header as its
             // description. Only a reading in order knows that; a piece that starts there wrongly
             // takes it for a new zone.
             std::string z = zoneText(i);
             if (i % 2 == 0)
                 z.insert(z.find("Description = School"), header + "NumberOff = 1\r\nUse = 2\r\n");
             return z;
         }},
        {"bad integer late",
         [&](int i) {
             // Far into the file, so the zones before it must be kept and the line number must
             // count all the lines ahead of it.
             std::string z = zoneText(i);
             if (i == 12345)
                 z.replace(z.find("NumberOff = 2"), 13, "NumberOff = 2.5");
             return z;
         }},
        {"overflow early",
         [&](int i) {
             // An error near the start: zones that other pieces have already read from further on
             // must not remain.
             std::string z = zoneText(i);
             if (i == 3001)
                 z.replace(z.find("Use = 150.000"), 13, "Use = 1e400");
             return z;
         }},
        {"Ctrl-Z",
         [&](int i) { return i == 9000 ? std::string("\x1A") + zoneText(i) : zoneText(i); }},
        {"Windows-1252 late",
         [&](int i) {
             // The c is written as \x63, because a plain c after \xC9 would be taken as one more
             // hexadecimal digit. The accented byte followed by c is not UTF-8, so the texts read
             // earlier have to be read again as Windows-1252.
             std::string z = zoneText(i);
             if (i == 15000)
                 z.replace(z.find("School"), 6, "\xC9\x63ole");
             return z;
         }},
        {"zone without lines at the end", [&](int i) { return i == 15999 ? header : zoneText(i); }},
    };
    for (const auto& [name, zone] : cases) {
        const std::string bytes = fileText(zone);
        // Makes sure that the text is large enough for the reading in pieces; a smaller one would
        // pass without testing it.
        ASSERT_GT(bytes.size(), std::size_t{4} << 20) << name;
        std::ofstream(file, std::ios::binary) << bytes;
        Project fromFile = emptied();
        Project fromBytes = emptied();
        int fileLine = 0, bytesLine = 0;
        // Notes the line of a conversion error and throws it on, so that errorOf still gets the
        // message. Other errors, or none, leave the line at 0.
        const auto lineOf = [](const std::function<void()>& read, int& line) {
            return errorOf([&] {
                try {
                    read();
                } catch (const ConvertError& error) {
                    line = error.line();
                    throw;
                }
            });
        };
        const std::string fileError = lineOf([&] { readProjectFile(fromFile, file); }, fileLine);
        const std::string bytesError =
            lineOf([&] { readProjectBytes(fromBytes, bytes); }, bytesLine);
        // The reading in order is the standard here: whatever it gives for these bytes, right or
        // failed, the reading in pieces has to match.
        EXPECT_EQ(Outcome(fromFile, fileError), Outcome(fromBytes, bytesError)) << name;
        EXPECT_EQ(fileLine, bytesLine) << name;
        EXPECT_EQ(fromFile.currentZone, fromBytes.currentZone) << name;
        EXPECT_EQ(fromFile.dataSaved, fromBytes.dataSaved) << name;
        EXPECT_EQ(projectFileLines(fromFile), projectFileLines(fromBytes)) << name;
    }
}
