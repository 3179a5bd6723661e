/*
 * Checks the JSON file beside a project that carries its extension data. extensionFileBytes writes
 * a ProjectExtension together with the identity of its rows, and parseExtensionFile reads it
 * against the rows the project has now, matching by reference and date and counting what finds no
 * row. Keys the reader does not know are kept as text and written back. Damaged content or a value
 * out of range refuses the whole file with a message that names the place or reason.
 * recordedProjectDigest takes just the project's digest from the same bytes.
 */
#include "files/ExtensionFile.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace nivlaro {
namespace {

// The tests hand the bytes over directly, so this path serves only for the error messages, which
// quote it and its .bak name.
const std::filesystem::path FileName = "/data/zone.nfa.json";

// The identities that go with everything(): its rows 0 and 2 carry data and row 1 none. The tests
// that drop, move or remove rows rely on this.
std::vector<RowIdentity> threeRows() {
    return {{"2023-01-09", "09/01/2023"}, {"2023-01-10", "10/01/2023"}, {"Night 3", "11/01/2023"}};
}

// One value for each hour of the day from 0 to 23. It serves as pressures, and divided by 40 as
// ratios.
HourlyValues profile() {
    return {44, 44.6, 45, 45, 45, 45,   41.5, 38,   36.5, 37.5, 39,   39.5,
            39, 39.5, 40, 40, 39, 37.5, 36,   36.5, 38.5, 40.5, 42.5, 43.5};
}

// Every field set, with values that only an exact round trip of doubles keeps.
ProjectExtension everything() {
    ProjectExtension extension;
    // The sum is 0.30000000000000004 and not 0.3, so a writer that cuts numbers to 15 or 16 digits
    // would fail the comparison.
    extension.privatePipeLength = 0.1 + 0.2;
    // Dividing by 40 gives ratios from 36 / 40 = 0.9 to 45 / 40 = 1.125, well inside the 0 to 10
    // that the reader accepts for this kind of profile.
    HourlyValues ratios = profile();
    for (double& ratio : ratios)
        ratio /= 40;
    extension.typicalProfile = PressureProfile{ProfileKind::RatiosToNightPressure, ratios};
    extension.typedNightDayFactor = 20.568123456789012;
    extension.uncertainties = StatedUncertainties{5.5, 1e-300, 30};
    extension.alarmThresholdPercent = 25;
    extension.dailyExponents = DailyExponents::StepTest;
    extension.alarmRule = AlarmRule::FixedPercentage;
    extension.alarmSpreadMultiple = 3.5;
    // Zero is the lowest value the reader accepts here. It must come back as a set value and not
    // be taken for a missing one.
    extension.alarmMinimumBursts = 0.0;
    extension.surveyCost = 12000.5;
    extension.waterCost = 0.1 + 0.2;
    extension.currency = "€";
    extension.lastSurvey = 45000; // 15/03/2023
    // Compact JSON text, the form in which the reader hands unknown keys back. "zeta" stands
    // before "alpha" so that a writer sorting the keys would be noticed.
    extension.unknownKeys = R"({"zeta":[1,2],"alpha":{"nested":"ü"}})";
    extension.rows.resize(3);
    HourlyValues hourly = profile();
    hourly[5] = 1.0 / 3.0;
    // With clockHours left empty the day has its usual 24 hours, so exactly 24 pressures are
    // needed; the reader refuses any other count.
    extension.rows[0].logger = LoggerProvenance{
        "flow ü.csv", "pressure.csv", "03:15", 24, {hourly.begin(), hourly.end()}, {}, {}, {}};
    extension.rows[0].logger->dataCheck = "stuck, spikes";
    extension.rows[0].logger->series = {{"flow ü.csv", "", "m3/hr", FlowDirection::Inlet},
                                        {"east.csv", "Flow:2", "l/s", FlowDirection::Outlet}};
    extension.rows[2].logger = LoggerProvenance{"weekly.csv", "", "", 7, {}, {}, {}, {}};
    extension.rows[2].stepTest = {{45, 25.0}, {35, 20.6}};
    // An autumn day: 01:00-02:00 twice.
    extension.rows[2].logger->clockHours = {0,  1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                            12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    // One pressure for each entry of clockHours, 25 here. The two lists must keep the same length,
    // or the file would be refused when it is read back.
    extension.rows[2].logger->hourlyPressures.assign(25, 40.5);
    extension.rows[2].unknownKeys = R"({"burstsFound":3})";
    return extension;
}

// Compares field by field, so that a failure names the field. A member added to ProjectExtension
// has to be added here and in everything(), or its loss in the round trip could go unnoticed. An
// ASSERT that fails leaves only this function; the calling test goes on.
void expectEqual(const ProjectExtension& a, const ProjectExtension& b) {
    EXPECT_EQ(a.privatePipeLength, b.privatePipeLength);
    // Presence is compared with ASSERT first, because the values are read below from both sides
    // while only a is tested.
    ASSERT_EQ(a.typicalProfile.has_value(), b.typicalProfile.has_value());
    if (a.typicalProfile) {
        EXPECT_EQ(a.typicalProfile->kind, b.typicalProfile->kind);
        EXPECT_EQ(a.typicalProfile->values, b.typicalProfile->values);
    }
    EXPECT_EQ(a.typedNightDayFactor, b.typedNightDayFactor);
    ASSERT_EQ(a.uncertainties.has_value(), b.uncertainties.has_value());
    if (a.uncertainties) {
        EXPECT_EQ(a.uncertainties->minimumNightFlowPercent,
                  b.uncertainties->minimumNightFlowPercent);
        EXPECT_EQ(a.uncertainties->backgroundLossesPercent,
                  b.uncertainties->backgroundLossesPercent);
        EXPECT_EQ(a.uncertainties->nightUsePercent, b.uncertainties->nightUsePercent);
    }
    EXPECT_EQ(a.alarmThresholdPercent, b.alarmThresholdPercent);
    EXPECT_EQ(a.dailyExponents, b.dailyExponents);
    EXPECT_EQ(a.alarmRule, b.alarmRule);
    EXPECT_EQ(a.alarmSpreadMultiple, b.alarmSpreadMultiple);
    EXPECT_EQ(a.alarmMinimumBursts, b.alarmMinimumBursts);
    EXPECT_EQ(a.surveyCost, b.surveyCost);
    EXPECT_EQ(a.waterCost, b.waterCost);
    EXPECT_EQ(a.currency, b.currency);
    EXPECT_EQ(a.lastSurvey, b.lastSurvey);
    EXPECT_EQ(a.unknownKeys, b.unknownKeys);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const RowExtension& x = a.rows[i];
        const RowExtension& y = b.rows[i];
        ASSERT_EQ(x.logger.has_value(), y.logger.has_value());
        if (x.logger) {
            EXPECT_EQ(x.logger->flowFile, y.logger->flowFile);
            EXPECT_EQ(x.logger->pressureFile, y.logger->pressureFile);
            EXPECT_EQ(x.logger->timeOfMinimum, y.logger->timeOfMinimum);
            EXPECT_EQ(x.logger->readingsCounted, y.logger->readingsCounted);
            EXPECT_EQ(x.logger->hourlyPressures, y.logger->hourlyPressures);
            EXPECT_EQ(x.logger->clockHours, y.logger->clockHours);
            EXPECT_EQ(x.logger->dataCheck, y.logger->dataCheck);
            // The loop indexes both lists by the size of x's, so a different length has to stop
            // the comparison before it.
            ASSERT_EQ(x.logger->series.size(), y.logger->series.size());
            for (std::size_t s = 0; s < x.logger->series.size(); ++s) {
                EXPECT_EQ(x.logger->series[s].file, y.logger->series[s].file);
                EXPECT_EQ(x.logger->series[s].column, y.logger->series[s].column);
                EXPECT_EQ(x.logger->series[s].unit, y.logger->series[s].unit);
                EXPECT_EQ(x.logger->series[s].direction, y.logger->series[s].direction);
            }
        }
        ASSERT_EQ(x.stepTest.size(), y.stepTest.size());
        for (std::size_t s = 0; s < x.stepTest.size(); ++s) {
            EXPECT_EQ(x.stepTest[s].nightPressure, y.stepTest[s].nightPressure);
            EXPECT_EQ(x.stepTest[s].minimumNightFlow, y.stepTest[s].minimumNightFlow);
        }
        EXPECT_EQ(x.unknownKeys, y.unknownKeys);
    }
}

// Reads against the three usual rows unless a test passes others. Exceptions pass through to the
// caller.
ExtensionFileContents parse(const std::string& bytes,
                            const std::vector<RowIdentity>& rows = threeRows()) {
    return parseExtensionFile(bytes, rows, FileName);
}

// Both names are made by adding to the whole name, so "zone.nfa" keeps its own extension and
// becomes "zone.nfa.json", then "zone.nfa.json.bak".
TEST(ExtensionFile, NamesBesideTheProject) {
    EXPECT_EQ(extensionFileName("/data/North zone.nfa"), "/data/North zone.nfa.json");
    EXPECT_EQ(damagedCopyName(extensionFileName("zone.nfa")), "zone.nfa.json.bak");
}

// Writes, reads, compares and writes again. The second writing catches what expectEqual cannot
// see, such as a changed order of keys, while the searches in the bytes fix the format itself,
// which a writer and a reader changed together would otherwise alter unseen.
TEST(ExtensionFile, RoundTripKeepsEveryFieldAndUnknownKeysAtBothLevels) {
    const ProjectExtension original = everything();
    const std::string bytes = extensionFileBytes(original, threeRows());
    const ExtensionFileContents read = parse(bytes);
    EXPECT_EQ(read.droppedRows, 0u);
    expectEqual(read.extension, original);
    // Written again, the file is the same bytes: the order of keys and numbers' forms are fixed.
    EXPECT_EQ(extensionFileBytes(read.extension, threeRows()), bytes);
    // The project file's digest, when given, is kept as written.
    const std::string paired = extensionFileBytes(original, threeRows(), "SHA-256:0a1b");
    EXPECT_EQ(parse(paired).projectDigest, "SHA-256:0a1b");
    EXPECT_EQ(recordedProjectDigest(paired), "SHA-256:0a1b");
    // A file written without a digest records none, and that reads as an empty text instead of an
    // error.
    EXPECT_EQ(recordedProjectDigest(bytes), "");
    // The digest is not part of ProjectExtension, so it has to be passed again to get the same
    // bytes.
    EXPECT_EQ(extensionFileBytes(parse(paired).extension, threeRows(), "SHA-256:0a1b"), paired);

    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    EXPECT_EQ(bytes.back(), '\n');
    // rfind with position 0 can match only at the start, so this requires the format and version
    // to be the first two keys.
    EXPECT_EQ(bytes.rfind("{\n  \"format\": \"nivlaro-extension\",\n  \"version\": 1,\n", 0), 0u);
    EXPECT_NE(bytes.find("\"flowFile\": \"flow ü.csv\""), std::string::npos); // UTF-8, unescaped
    EXPECT_NE(bytes.find("\"privatePipeLength\": 0.30000000000000004"), std::string::npos);
    EXPECT_NE(bytes.find("\"alarmRule\": \"fixed-percentage\""), std::string::npos);
    EXPECT_NE(bytes.find("\"lastSurvey\": \"2023-03-15\""), std::string::npos);
    EXPECT_NE(bytes.find("\"dataCheck\": \"stuck, spikes\""), std::string::npos);
    const std::string outlet = R"({"file":"east.csv","column":"Flow:2","unit":"l/s","sign":"-"})";
    // Parsing and dumping again removes the line breaks and indentation, so the search text can be
    // compact. ordered_json keeps the order of the keys, so the order of file, column, unit and
    // sign is checked too. The outlet direction is stored as the sign "-".
    EXPECT_NE(nlohmann::ordered_json::parse(bytes).dump().find(outlet), std::string::npos);
    // The row without data is not written; the others carry their position and identity.
    EXPECT_EQ(bytes.find("\"row\": 1"), std::string::npos);
    EXPECT_NE(bytes.find("\"row\": 2,\n      \"reference\": \"Night 3\",\n      \"date\": "
                         "\"11/01/2023\""),
              std::string::npos);
    // Unknown keys follow the known ones, in the order they were read.
    EXPECT_LT(bytes.find("\"rows\""), bytes.find("\"zeta\""));
    EXPECT_LT(bytes.find("\"zeta\""), bytes.find("\"alpha\""));
}

// Read without building the document: only the top level's key counts, the last of two as a
// parse keeps it, and nothing is recorded by a text that is not JSON anywhere.
// Brackets, commas and quotes inside texts do not cut the rows; nor does a nested "rows".
TEST(ExtensionFile, RowsWithBracketsInTheirTextsReadAsWritten) {
    // The reference holds a quote, both kinds of opening bracket and a final backslash. Once
    // escaped in the file, it still looks like the end of a row and the start of a new "rows" list
    // to code that does not track where texts begin and end.
    const std::string reference = R"(a"], {"rows": [\)";
    const std::vector<RowIdentity> rows = {{"x", "d"}, {reference, "d"}};
    ProjectExtension extension;
    extension.rows.resize(2);
    extension.rows[1].stepTest = {{45, 25}};
    // A nested "rows" list with a bracket as one of its texts. It belongs to the row's unknown
    // keys and must come back there unchanged.
    extension.rows[1].unknownKeys = R"({"note":{"rows":[1,"]"]}})";
    const std::string bytes = extensionFileBytes(extension, rows, "SHA-256:0a");
    const ExtensionFileContents back = parse(bytes, rows);
    ASSERT_EQ(back.extension.rows.size(), 2u);
    EXPECT_EQ(back.extension.rows[1].stepTest.size(), 1u);
    EXPECT_EQ(back.extension.rows[1].unknownKeys, extension.rows[1].unknownKeys);
    EXPECT_EQ(recordedProjectDigest(bytes), "SHA-256:0a");
    EXPECT_EQ(extensionFileBytes(back.extension, rows, "SHA-256:0a"), bytes);
}

// Each text is judged twice, by recordedProjectDigest and by a full parse, and both must give the
// expected digest. This keeps the quick reading from drifting away from what the library makes of
// the same bytes.
TEST(ExtensionFile, RecordedDigestIsTheTopLevelsAsAParseReadsIt) {
    // A later key of the same name wins even when its value is no text: "a" followed by 5 gives an
    // empty digest. A nested digest does not count, and broken JSON after the digest, or a number
    // too large for a double, voids it.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"projectDigest": "a", "rows": [{"projectDigest": "b"}]})", "a"},
        {R"({"rows": {"projectDigest": "b"}, "projectDigest": "a"})", "a"},
        {R"({"projectDigest": "a", "projectDigest": "c"})", "c"},
        {R"({"projectDigest": "a", "projectDigest": 5})", ""},
        {R"({"projectDigest": {"projectDigest": "a"}})", ""},
        {R"({"projectDigest": "a", "rows": [1,]})", ""},
        {R"({"projectDigest": "a"} x)", ""},
        {R"({"projectDigest": "a", "n": 1e999})", ""},
        {R"([{"projectDigest": "a"}])", ""},
        {R"("projectDigest")", ""},
    };
    for (const auto& [bytes, digest] : cases) {
        EXPECT_EQ(recordedProjectDigest(bytes), digest) << bytes;
        // With exceptions switched off, a text that is not JSON gives a discarded value. That is
        // no object, so the test below treats it as having no digest.
        const auto root = nlohmann::ordered_json::parse(bytes, nullptr, false);
        const bool parsed =
            root.is_object() && root.contains("projectDigest") && root["projectDigest"].is_string();
        EXPECT_EQ(parsed ? root["projectDigest"].get<std::string>() : "", digest) << bytes;
    }
}

// The keys stand in another order than the writer's, and there are unknown ones at the top level
// and in a row. Neither may refuse the file, and the unknown ones must survive the next writing.
TEST(ExtensionFile, ReadsWhatAnotherVersionWroteAndKeepsItsNewKeys) {
    const std::string bytes = R"({
  "rows": [{"date": "11/01/2023", "row": 2, "reference": "Night 3", "note": "checked",
            "stepTest": [{"minimumNightFlow": 20.6, "nightPressure": 35}]}],
  "version": 1, "futureTopKey": {"a": [true, null]}, "format": "nivlaro-extension",
  "uncertainties": {"nightUsePercent": 10}
})";
    const ExtensionFileContents read = parse(bytes);
    // The list reaches up to the last row with data, here position 2, so rows 0 and 1 exist but
    // are empty.
    ASSERT_EQ(read.extension.rows.size(), 3u);
    EXPECT_TRUE(read.extension.rows[0].empty());
    ASSERT_EQ(read.extension.rows[2].stepTest.size(), 1u);
    EXPECT_EQ(read.extension.rows[2].stepTest[0].nightPressure, 35);
    EXPECT_EQ(read.extension.rows[2].unknownKeys, R"({"note":"checked"})");
    EXPECT_EQ(read.extension.unknownKeys, R"({"futureTopKey":{"a":[true,null]}})");
    // Missing members of an object take their defaults.
    ASSERT_TRUE(read.extension.uncertainties);
    EXPECT_EQ(read.extension.uncertainties->minimumNightFlowPercent, 5.0);
    EXPECT_EQ(read.extension.uncertainties->nightUsePercent, 10.0);

    const std::string written = extensionFileBytes(read.extension, threeRows());
    EXPECT_NE(written.find("\"note\": \"checked\""), std::string::npos);
    EXPECT_NE(written.find("\"futureTopKey\": {\n    \"a\": [\n      true,\n      null"),
              std::string::npos);
}

// A row's data follows its reference and date, not its position. If either was edited the data
// finds no row: it is dropped and counted, while the other rows keep theirs. The file holds data
// for two rows, so two is the most that can be dropped.
TEST(ExtensionFile, DataOfRowsThatNoLongerMatchIsDroppedAndCounted) {
    const std::string bytes = extensionFileBytes(everything(), threeRows());
    struct Case {
        const char* what;
        std::vector<RowIdentity> rows;
        std::size_t dropped;
        std::vector<bool> kept; // which rows have data afterwards
    };
    // The kept lists are compared with their length, and empty rows at the end do not appear. With
    // the third date edited, three rows are passed in but the result is just {true}, because row 0
    // is the last with data.
    const Case cases[] = {
        {"same rows", threeRows(), 0, {true, false, true}},
        {"first reference edited",
         {{"changed", "09/01/2023"}, threeRows()[1], threeRows()[2]},
         1,
         {false, false, true}},
        {"third date edited",
         {threeRows()[0], threeRows()[1], {"Night 3", "12/01/2023"}},
         1,
         {true}},
        // Rows deleted or added elsewhere keep every other row's data with its row.
        {"first row deleted", {threeRows()[1], threeRows()[2]}, 1, {false, true}},
        {"a row added in front",
         {{"new", "01/01/2023"}, threeRows()[0], threeRows()[1], threeRows()[2]},
         0,
         {false, true, false, true}},
        {"rows gone", {threeRows()[0]}, 1, {true}},
        {"no rows", {}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExtensionFileContents read = parse(bytes, c.rows);
        EXPECT_EQ(read.droppedRows, c.dropped);
        std::vector<bool> kept;
        kept.reserve(read.extension.rows.size());
        for (const RowExtension& row : read.extension.rows)
            kept.push_back(!row.empty());
        EXPECT_EQ(kept, c.kept);
        // Project-wide data stays whatever the rows.
        EXPECT_EQ(read.extension.alarmThresholdPercent, 25.0);
    }
}

TEST(ExtensionFile, RowsWithTheSameReferenceAndDateAreToldApartByPosition) {
    // "A" stands at positions 0, 2 and 3 with the same date, and only the first and last of them
    // carry data. Reference and date cannot tell them apart, so the flow file's name shows which
    // data went where.
    const std::vector<RowIdentity> saved = {
        {"A", "01/01/2023"}, {"B", "01/01/2023"}, {"A", "01/01/2023"}, {"A", "01/01/2023"}};
    ProjectExtension extension;
    extension.rows.resize(4);
    extension.rows[0].logger = LoggerProvenance{"first.csv", "", "", 1, {}, {}, {}, {}};
    extension.rows[3].logger = LoggerProvenance{"last.csv", "", "", 1, {}, {}, {}, {}};
    const std::string bytes = extensionFileBytes(extension, saved);
    // Gives one text for each row read back: its flow file, or an empty text where the row has no
    // logger data.
    const auto flowFiles = [&](const std::vector<RowIdentity>& rows) {
        const ExtensionFileContents read = parse(bytes, rows);
        std::vector<std::string> files;
        files.reserve(read.extension.rows.size());
        for (const RowExtension& row : read.extension.rows)
            files.push_back(row.logger ? row.logger->flowFile : "");
        return files;
    };
    // As many such rows as were saved: in order, wherever they moved.
    EXPECT_EQ(flowFiles({saved[1], saved[0], saved[2], saved[3]}),
              (std::vector<std::string>{"", "first.csv", "", "last.csv"}));
    // One of the three gone: each goes to the nearest row left.
    EXPECT_EQ(flowFiles({saved[0], saved[1], saved[3]}),
              (std::vector<std::string>{"first.csv", "", "last.csv"}));
    // One "A" is left for two sets of data. The one saved at position 0 takes it, and last.csv
    // finds no row.
    EXPECT_EQ(flowFiles({saved[0]}), (std::vector<std::string>{"first.csv"}));
}

// count rows: count - 1 rows without data, then `last`.
std::string manyRows(int count, const std::string& last) {
    // The result has no brackets around it and no comma at its end, so callers can join two such
    // lists with a comma. Two joined lists of 1500 put damage in the 1500th and the 3000th row,
    // and the error must be about the earlier one.
    std::string rows;
    for (int k = 0; k + 1 < count; ++k)
        rows += R"({"row": )" + std::to_string(k) + R"(, "reference": "", "date": ""},)";
    return rows + last;
}

// Each text must raise an ExtensionFileError whose message wraps the case's reason in the same
// opening and closing sentences. Any other type of exception is not caught here and fails the
// test.
TEST(ExtensionFile, DamagedFilesRaiseWithTheFileAndTheReason) {
    // Ends after a comma, so each case adds its keys and the closing brackets. It is 46 characters
    // long and the expected columns count on that: in the case of [7, {"row": 0,}] the brace after
    // the comma is the 23rd character added, so the error is at column 69. Changing this text
    // shifts those columns.
    const std::string head = R"({"format": "nivlaro-extension", "version": 1, )";
    // The cases also fix which fault is reported first. The format is checked before the version,
    // so a file with only a version is not an extension file. A bad currency comes before a bad
    // row, even when the row stands first. Clock hours are accepted only as 23 or 25 entries, and
    // the pressures must then match their number.
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"", "it is not valid JSON (line 1, column 1)"},
        {"{\n  \"format\": \"nivlaro-extension\",\n  \"version\": 1,,\n}",
         "it is not valid JSON (line 3, column 16)"},
        {"\xFF\xFE{}", "it is not valid JSON (line 1, column 1)"},
        {"[1, 2]", "it is not an extension file of this program"},
        {R"({"format": "something else", "version": 1})",
         "it is not an extension file of this program"},
        {R"({"version": 1})", "it is not an extension file of this program"},
        {R"({"format": "nivlaro-extension"})", "\"version\" is not a whole number from 1"},
        {R"({"format": "nivlaro-extension", "version": "1"})",
         "\"version\" is not a whole number from 1"},
        {R"({"format": "nivlaro-extension", "version": 2})",
         "it was written by a newer version of the program (format version 2)"},
        {head + R"("privatePipeLength": "2"})", "\"privatePipeLength\" is not a number"},
        {head + R"("alarmThresholdPercent": 1e999})", "it holds a number too large to read"},
        {head + R"("dailyExponents": "N1"})",
         "\"dailyExponents\" is neither \"components\" nor \"stepTest\""},
        {head + R"("alarmThresholdPercent": -1})",
         "\"alarmThresholdPercent\" is not a number of 0 or more"},
        {head + R"("alarmRule": "loud"})", "the alarm rule \"loud\" is not known"},
        {head + R"("alarmRule": "lo\u001b[2Jud\r"})",
         "the alarm rule \"lo\\x1B[2Jud\\x0D\" is not known"},
        {head + R"("alarmSpreadMultiple": 0})",
         "\"alarmSpreadMultiple\" is not a number greater than 0"},
        {head + R"("alarmMinimumBursts": -0.5})",
         "\"alarmMinimumBursts\" is not a number of 0 or more"},
        {head + R"("surveyCost": -1})", "\"surveyCost\" is not a number of 0 or more"},
        {head + R"("waterCost": -2})", "\"waterCost\" is not a number of 0 or more"},
        {head + R"("currency": 5})", "\"currency\" is not a text"},
        {head + R"("lastSurvey": "15/03/2023"})", "\"lastSurvey\" is not a date (YYYY-MM-DD)"},
        {head + R"("lastSurvey": "2023-02-29"})", "\"lastSurvey\" is not a date (YYYY-MM-DD)"},
        {head + R"("typicalProfile": {"kind": "pressures", "values": [1, 2]}})",
         "\"values\" does not hold 24 numbers"},
        {head + R"("typicalProfile": {"kind": "flows", "values": []}})",
         "the profile's kind \"flows\" is not known"},
        {head + R"("uncertainties": [5, 50, 30]})", "\"uncertainties\" is not an object"},
        {head + R"("rows": {"0": {}}})", "\"rows\" is not a list"},
        {head + R"("rows": [7]})", "a row is not an object"},
        {head + R"("rows": [{"row": 0, "date": "09/01/2023"}]})", "a row has no \"reference\""},
        {head + R"("rows": [{"row": -1, "reference": "", "date": ""}]})",
         "\"row\" is not a whole number from 0 to 2147483647"},
        {head + R"("rows": [{"row": 0, "reference": 5, "date": ""}]})",
         "\"reference\" is not a text"},
        {head + R"("rows": [{"row": 1, "reference": "", "date": ""},
                            {"row": 1, "reference": "", "date": ""}]})",
         "row 1 appears twice"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "",
                             "logger": {"readingsCounted": 2.5}}]})",
         "\"readingsCounted\" is not a whole number from 0 to 2147483647"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "",
                             "stepTest": [{"nightPressure": 45}]}]})",
         "a step of \"stepTest\" lacks its pressure or flow"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "",
                             "logger": {"series": [{"file": "a.csv", "sign": "out"}]}}]})",
         "a series' sign \"out\" is neither \"+\" nor \"-\""},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "",
                             "logger": {"series": {"file": "a.csv"}}}]})",
         "\"series\" is not a list"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "",
                             "logger": {"hourlyPressures": [40, 41]}}]})",
         "\"hourlyPressures\" does not hold 24 numbers, one a clock hour of the day"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "",
                             "logger": {"clockHours": [0, 1, 2]}}]})",
         "\"clockHours\" does not hold 23 or 25 hours"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "", "logger": {"clockHours":
            [0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24]}}]})",
         "\"clockHours\" is not a whole number from 0 to 23"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": "", "logger": {"clockHours":
            [0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23],
            "hourlyPressures": [40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40,
                                40, 40, 40, 40, 40, 40, 40, 40]}}]})",
         "\"hourlyPressures\" does not hold 23 numbers, one a clock hour of the day"},
        // The rows are read apart from the rest, yet a text that is not JSON anywhere is
        // that first, then the top level, then the first damaged row.
        {head + R"("rows": [7, {"row": 0,}]})", "it is not valid JSON (line 1, column 69)"},
        {head + R"("rows": [{"row": 0, "reference": "", "date": ""},]})",
         "it is not valid JSON (line 1, column 96)"},
        {head + R"("rows": [7], "currency": 5})", "\"currency\" is not a text"},
        {head + R"("rows": [{"row": 1e999}]})", "it holds a number too large to read"},
        {head + R"("rows": [7], "rows": [8]})", "a row is not an object"},
        {head + R"("\u0072ows": [7]})", "a row is not an object"},
        {head + R"("rows": [)" + manyRows(1500, "7") + "," + manyRows(1500, R"({"row": 0})") + "]}",
         "a row is not an object"},
        {head + R"("rows": [)" + manyRows(1500, R"({"row": 0})") + "," + manyRows(1500, "7") + "]}",
         "a row has no \"reference\""},
    };
    for (const auto& c : cases) {
        // The cases with thousands of rows would flood the output, so the trace shows only the
        // start of the text.
        SCOPED_TRACE(c.bytes.substr(0, 200));
        // Stays as it is when the file is read without an error, so a damaged file that is
        // accepted shows up as a plain difference in the message.
        std::string message = "(no error)";
        try {
            parse(c.bytes);
        } catch (const ExtensionFileError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "Cannot read the extension file \"/data/zone.nfa.json\": " + c.reason +
                               ". The project opens without its extension data; the next save "
                               "keeps the file as \"/data/zone.nfa.json.bak\".");
    }
}

// These files are sound JSON with the right types, but a value may lie outside its range. The
// message then begins with a line giving the path of the value, the value itself and the limits,
// followed by the general sentence about the file.
TEST(ExtensionFile, ValuesOutOfTheirRangeRefuseTheFileSayingWhere) {
    const std::string head = R"({"format": "nivlaro-extension", "version": 1, )";
    // Lists the 24 hours with 40 everywhere except at hour 5, which takes the text given. The path
    // in the message must therefore end in [5] when that value is the bad one.
    const auto hours = [](const std::string& hour5) {
        std::string list = "[";
        for (int hour = 0; hour < HoursPerDay; ++hour)
            list += (hour ? ", " : "") + (hour == 5 ? hour5 : std::string("40"));
        return list + "]";
    };
    // Puts the pressures in the second row, so that the path has to say rows[1] and a reader that
    // always names the first row would fail.
    const auto row = [&](const std::string& pressures) {
        return R"("rows": [{"row": 0, "reference": "a", "date": "d"}, {"row": 1, "reference": )"
               R"("b", "date": "d", "logger": {"hourlyPressures": )" +
               pressures + "}}]";
    };
    // The cases lie on and just beyond the limits: pressures of 0 and 10000 m are read and 10000.5
    // m is not; 25 h/day is read and 0 is not. In the ratio case hour 5 holds a valid 1, but the
    // other hours hold 40, above the limit of 10, so the first of them, values[0], is reported.
    const struct {
        std::string keys;
        std::string firstLine; // empty: the file reads
    } cases[] = {
        {row(hours("-1")), "rows[1].logger.hourlyPressures[5]: -1 m is not from 0 to 10000 m"},
        {row(hours("10000.5")),
         "rows[1].logger.hourlyPressures[5]: 10000.5 m is not from 0 to 10000 m"},
        {row(hours("0")), ""},
        {R"("typicalProfile": {"kind": "pressures", "values": )" + hours("1e4") + "}", ""},
        {R"("typicalProfile": {"kind": "ratiosToNightPressure", "values": )" + hours("1") + "}",
         "typicalProfile.values[0]: 40 is not from 0 to 10"},
        {R"("privatePipeLength": 30)", ""}, // 10 km for each of 3 connections
        {R"("privatePipeLength": 30.5)", "privatePipeLength: 30.5 km is not from 0 to 30 km"},
        {R"("privatePipeLength": -0.1)", "privatePipeLength: -0.1 km is not from 0 to 30 km"},
        {R"("typedNightDayFactor": 1e308)",
         "typedNightDayFactor: 1e+308 h/day is not above 0 h/day and at most 25 h/day"},
        {R"("typedNightDayFactor": 0)",
         "typedNightDayFactor: 0 h/day is not above 0 h/day and at most 25 h/day"},
        {R"("typedNightDayFactor": 25)", ""},
        {R"("uncertainties": {"nightUsePercent": 1000.1})",
         "uncertainties.nightUsePercent: 1000.1 % is not from 0 to 1000 %"},
    };
    for (const auto& c : cases) {
        const std::string bytes = head + c.keys + "}";
        const std::string message = test::errorOf([&] {
            // The 3 is the number of connections, from which the limit for the private pipes
            // follows: 3 x 10 km = 30 km. The two rows match those written by the row helper.
            parseExtensionFile(bytes, {{"a", "d"}, {"b", "d"}}, FileName, 3);
        });
        // errorOf gives an empty text when nothing was raised, which is what the values inside
        // their range must do.
        if (c.firstLine.empty()) {
            EXPECT_EQ(message, "") << c.keys;
            continue;
        }
        EXPECT_EQ(message, FileName.string() + ": " + c.firstLine +
                               "\nCannot read the extension file \"/data/zone.nfa.json\": a "
                               "value is out of range. The project opens without its extension "
                               "data; the next save keeps the file as "
                               "\"/data/zone.nfa.json.bak\".")
            << c.keys;
    }
}

TEST(ExtensionFile, EmptyOnlyWhenNothingIsSet) {
    ProjectExtension extension;
    EXPECT_TRUE(extension.empty());
    extension.rows.resize(4); // rows without data are nothing to write
    EXPECT_TRUE(extension.empty());
    EXPECT_TRUE(parse(R"({"format": "nivlaro-extension", "version": 1})").extension.empty());

    // Each entry sets one thing only. Being set is what counts, not the value: a length of 0, an
    // empty currency or a default-made profile already makes the extension worth writing. A new
    // field needs an entry here, or an empty() that forgets it would pass.
    const std::vector<void (*)(ProjectExtension&)> setters = {
        [](ProjectExtension& e) { e.privatePipeLength = 0; },
        [](ProjectExtension& e) { e.typicalProfile = PressureProfile{}; },
        [](ProjectExtension& e) { e.typedNightDayFactor = 24; },
        [](ProjectExtension& e) { e.uncertainties = StatedUncertainties{}; },
        [](ProjectExtension& e) { e.alarmThresholdPercent = 20; },
        [](ProjectExtension& e) { e.dailyExponents = DailyExponents::Components; },
        [](ProjectExtension& e) { e.alarmRule = AlarmRule::NoiseAware; },
        [](ProjectExtension& e) { e.alarmSpreadMultiple = 4; },
        [](ProjectExtension& e) { e.alarmMinimumBursts = 0.5; },
        [](ProjectExtension& e) { e.surveyCost = 1; },
        [](ProjectExtension& e) { e.waterCost = 1; },
        [](ProjectExtension& e) { e.currency = ""; },
        [](ProjectExtension& e) { e.lastSurvey = 0; },
        [](ProjectExtension& e) { e.unknownKeys = R"({"x":1})"; },
        [](ProjectExtension& e) { e.rows.resize(2), e.rows[1].logger = LoggerProvenance{}; },
        [](ProjectExtension& e) { e.rows.resize(1), e.rows[0].stepTest.push_back({}); },
        [](ProjectExtension& e) { e.rows.resize(1), e.rows[0].unknownKeys = R"({"x":1})"; },
    };
    for (std::size_t i = 0; i < setters.size(); ++i) {
        // A fresh extension each time, so that what an earlier setter left cannot hide a field
        // that empty() overlooks.
        ProjectExtension set;
        setters[i](set);
        EXPECT_FALSE(set.empty()) << "setter " << i;
    }
}

// Removing row 0 deletes its logger data. The old row 1, without data, becomes row 0, and the old
// row 2 with its two step test entries becomes row 1.
TEST(ExtensionFile, RemovingARowDeletesItsDataAndMovesTheLaterRowsUp) {
    ProjectExtension extension = everything();
    extension.removeRow(0);
    ASSERT_EQ(extension.rows.size(), 2u);
    EXPECT_TRUE(extension.rows[0].empty());
    EXPECT_EQ(extension.rows[1].stepTest.size(), 2u);
    extension.removeRow(5); // a row without data past the end: nothing to move
    EXPECT_EQ(extension.rows.size(), 2u);

    // Saved against the rows left, the data stays with its zone.
    const std::vector<RowIdentity> left = {threeRows()[1], threeRows()[2]};
    // The project's own rows must be removed in step with the extension's. Written with the two
    // identities left, "Night 3" now stands at position 1 and still finds weekly.csv, with nothing
    // dropped.
    const ExtensionFileContents read = parse(extensionFileBytes(extension, left), left);
    EXPECT_EQ(read.droppedRows, 0u);
    ASSERT_EQ(read.extension.rows.size(), 2u);
    EXPECT_EQ(read.extension.rows[1].logger->flowFile, "weekly.csv");
}

// JSON has no form for NaN or infinity, so the writer must raise and name the key. Writing some
// substitute would produce a file whose value is lost or that cannot be read back.
TEST(ExtensionFile, NumbersThatCannotBeStoredAreRefused) {
    ProjectExtension extension;
    extension.typedNightDayFactor = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(test::messageOf([&] { extensionFileBytes(extension, {}); }),
              "The extension data cannot be saved: \"typedNightDayFactor\" is not a finite "
              "number.");
}

} // namespace
} // namespace nivlaro
