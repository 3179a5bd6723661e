// The tool's zone table of a file read block by block against the same file read whole.

#include "CoreTestSupport.h"
#include "ScratchFolder.h"
#include "cli/ProjectInput.h"
#include "cli/ResaveCommand.h"
#include "cli/TableCommand.h"
#include "files/ProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

using namespace nivlaro;
namespace fs = std::filesystem;

namespace {

struct Table {
    std::string out;
    std::string error;
    bool operator==(const Table&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Table& table) {
    return os << table.out.size() << " bytes, error '" << table.error << "'";
}

Table whole(const std::string& file) {
    Table table;
    std::ostringstream out, notes;
    table.error = test::errorOf([&] {
        Project project = loadProject(file, notes);
        writeZoneTable(project, out);
    });
    table.out = out.str();
    return table;
}

Table streamed(const std::string& file, std::size_t blockBytes) {
    Table table;
    std::ostringstream out;
    table.error = test::errorOf([&] { writeStreamedZoneTable(file, out, blockBytes); });
    table.out = out.str();
    return table;
}

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(StreamedZoneTable, SameRowsAndErrorAsTheFileReadWhole) {
    test::ScratchFolder folder;
    const fs::path file = folder.path() / "zones.nfa";
    const auto zones = [](const std::function<void(Project&)>& change) {
        Project project;
        project.constants.mainsLosses = 0; // so that only the chosen zone's indicators overflow
        project.zones.assign(50, ZoneRecord{});
        for (std::size_t i = 0; i < project.zones.size(); ++i) {
            project.zones[i].reference = std::to_string(100 + i);
            project.zones[i].averageZoneNightPressure = 30 + static_cast<double>(i);
            project.zones[i].measuredMinimumNightFlow = 5 + static_cast<double>(i % 7);
            project.zones[i].connections = 200 + static_cast<int>(i);
            project.zones[i].mainsLength = 2 + static_cast<double>(i % 5);
        }
        change(project);
        return projectFileBytes(project);
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t rows;
        std::string error; // empty: none; else how it ends
    };
    std::string badTextLate = zones([](Project& p) { p.zones[10].averageZoneNightPressure = -5; });
    badTextLate.replace(badTextLate.rfind("NumberOfConnections = 249"), 25,
                        "NumberOfConnections = 2.5");
    const Case cases[] = {
        {"every zone", zones([](Project&) {}), 50, ""},
        {"a zone that fails", zones([](Project& p) { p.zones[20].averageZoneNightPressure = -5; }),
         20, "Invalid floating point operation"},
        {"indicators that fail", zones([](Project& p) {
             p.zones[30].mainsLength = 1.7e308;
             p.zones[30].averageZoneNightPressure = 100;
         }),
         30, "Floating point overflow"},
        {"a bad text after a failing zone", badTextLate, 0, "'2.5' is not a valid integer value"},
        {"Windows-1252 late", zones([](Project& p) { p.zones[45].reference = "\xC9tang"; }), 50,
         ""},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << c.bytes;
        const Table expected = whole(file.string());
        for (const std::size_t blockBytes :
             {std::size_t{1}, std::size_t{700}, std::size_t{1} << 20})
            EXPECT_EQ(streamed(file.string(), blockBytes), expected)
                << c.name << ", " << blockBytes;
        EXPECT_EQ(lines(expected.out), c.rows) << c.name;
        EXPECT_TRUE(expected.error.ends_with(c.error)) << c.name << ": " << expected.error;
    }
    // Files with an extension file are read whole, their rows' data matched once all are read.
    EXPECT_TRUE(readsInBlocks(file.string()));
    EXPECT_TRUE(readsInBlocks(StandardStream.data()));
    std::ofstream(fs::path(file) += ".json") << "{}";
    EXPECT_FALSE(readsInBlocks(file.string()));
}

TEST(ResaveInBlocks, WritesWhatASaveOfTheWholeReadWrites) {
    test::ScratchFolder folder;
    const fs::path in = folder.path() / "in.nfa";
    const fs::path out = folder.path() / "out.nfa";
    Project project;
    project.zones.assign(40, project.zones.front());
    for (std::size_t i = 0; i < project.zones.size(); ++i)
        project.zones[i].reference = std::to_string(i);
    for (const char* late : {"North", "\xC3\x89tang", "\xE2\x82\xAC and \xC4\x80"}) {
        project.zones[35].reference = late; // one text late in the file decides the encoding
        writeProjectFile(project, in);
        for (const std::size_t blockBytes : {std::size_t{1}, std::size_t{900}}) {
            resaveInBlocks(in.string(), out.string(), blockBytes);
            std::ifstream saved(out, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(saved), {}};
            EXPECT_EQ(bytes, projectFileBytes(project)) << late << ", " << blockBytes;
        }
    }
    // A file that does not read leaves the file at OUT as it was.
    std::string bad = projectFileBytes(project);
    bad.replace(bad.rfind("NumberOfConnections = ") + 22, 1, "2.5");
    std::ofstream(in, std::ios::binary) << bad;
    const std::string before = projectFileBytes(project);
    EXPECT_TRUE(test::errorOf([&] {
                    resaveInBlocks(in.string(), out.string(), 1);
                }).ends_with("'2.5' is not a valid integer value"));
    std::ifstream saved(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), before);
}
