// A project file read block by block against the same file read whole, on generated files
// whose block boundaries fall everywhere; and a mapped file shortened while it is read.

#include "ScratchFolder.h"
#include "files/MappedFile.h"
#include "files/ProjectFile.h"
#include "files/ProjectStream.h"
#include "model/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace nivlaro;
namespace fs = std::filesystem;

namespace {

// The constants and zones read, or the error with its line.
struct Read {
    std::string error;
    int line = 0;
    std::string text; // the read project as a save writes it
    std::string utf8; // and with its texts in UTF-8, as they were read

    bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Read& read) {
    return os << "error '" << read.error << "' line " << read.line << ", " << read.text.size()
              << " bytes";
}

template <class F> Read reading(F&& read) {
    Read result;
    try {
        std::tie(result.text, result.utf8) = read();
    } catch (const ConvertError& error) {
        result.error = error.what();
        result.line = error.line();
    } catch (const Error& error) {
        result.error = error.what();
    }
    return result;
}

Read readWhole(const fs::path& file) {
    return reading([&] {
        Project project;
        project.zones.clear();
        readProjectFile(project, file);
        std::string utf8;
        appendConstantsFileText(utf8, project.constants, false);
        appendZonesFileText(utf8, project.zones, false);
        return std::pair(projectFileBytes(project), utf8);
    });
}

// Checked first, or as read: then a run that finds the file not reading as the check would
// read it is taken back and the file read again checked, as the tool does.
Read readInBlocks(const fs::path& file, std::size_t blockBytes, ProjectStream::Check check) {
    return reading([&] {
        const MappedFile mapped(file);
        std::optional<ProjectStream> stream;
        stream.emplace(mapped, blockBytes, check);
        std::string zonesText, utf8;
        std::size_t zones = 0;
        const auto run = [&] {
            zonesText.clear();
            utf8.clear();
            zones = 0;
            return stream->run([](ZoneBlock&) {},
                               [&](ZoneBlock& block) {
                                   EXPECT_EQ(block.firstZone, zones);
                                   zones += block.zones.size();
                                   appendZonesFileText(utf8, block.zones, false);
                                   // The encoding is known once all is read: UTF-8 here.
                                   appendZonesFileText(zonesText, block.zones,
                                                       stream->checked() &&
                                                           stream->savesWindows1252());
                                   return true;
                               });
        };
        if (!run()) {
            stream.emplace(mapped, blockBytes);
            run();
        } else if (stream->savesWindows1252()) {
            run(); // the texts again, in the encoding found
        }
        EXPECT_TRUE(stream->checked());
        EXPECT_EQ(zones, stream->zoneCount());
        std::string text, utf8Constants;
        appendConstantsFileText(text, stream->constants(), stream->savesWindows1252());
        appendConstantsFileText(utf8Constants, stream->constants(), false);
        return std::pair(text + zonesText, utf8Constants + utf8);
    });
}

// A project file of a few zones, each line chosen by the generator: texts in UTF-8 or
// Windows-1252, LF or CR LF, a bad number, a zone header where none belongs, a Ctrl-Z, a
// missing final line end, the file cut anywhere.
std::string generatedFile(std::mt19937& random) {
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto number = [&](int most) {
        return std::uniform_int_distribution<int>(0, most)(random);
    };
    const bool lfOnly = chance(20);
    const bool narrow = chance(25);
    std::string text;
    const auto line = [&](const std::string& content) {
        text += content;
        text += lfOnly || chance(3) ? "\n" : "\r\n";
    };
    const auto words = [&] {
        static const char* const Words[] = {"Mill Lane", "Caf\xC3\xA9", "\xC3\x89tang", "North"};
        std::string word = Words[number(3)];
        if (narrow && word.find('\xC3') != std::string::npos)
            word = word == "Caf\xC3\xA9" ? "Caf\xE9" : "\xC9tang";
        return word;
    };
    const auto value = [&](const std::string& good) {
        return chance(2) ? std::string("12x") : good;
    };
    line("[Zone Constants]");
    line("Zone Name = " + words());
    for (const char* key : {"MainsLosses", "ConnectionLosses", "PropertyLosses", "ActivePopulation",
                            "UnitNightUse", "BackgroundPCF", "BurstPCF", "UnitESPB"})
        line(std::string(key) + " = " + std::to_string(number(50)) + ".5");
    const int zones = number(12);
    for (int zone = 0; zone < zones; ++zone) {
        line("[Zone Variables]");
        if (chance(4)) {
            line("[Non-Domestic unmetered night use]"); // a zone without its own lines
        } else {
            line("NightFlowReference = " + words() + " " + std::to_string(zone));
            line("MeasurementDate = " + std::to_string(1 + number(27)) + "/03/2024");
            line("MeasuredAZNP = " + value(std::to_string(20 + number(40)) + ".25"));
            line("MeasuredMinimumNightFlow = " + value(std::to_string(number(30)) + ".5"));
            line("MainsLength = " + std::to_string(1 + number(9)));
            line("NumberOfConnections = " + value(std::to_string(number(900))));
            line("NumberOfProperties = " + std::to_string(number(900)));
            line("Population = " + std::to_string(number(3000)));
            line("[Non-Domestic unmetered night use]");
        }
        for (int entry = number(2); entry > 0; --entry) {
            line("Description = " + words());
            line("NumberOff = " + value(std::to_string(number(5))));
            line("Use = " + std::to_string(number(400)));
        }
        line("[Non-Domestic metered night use]");
        for (int entry = number(2); entry > 0; --entry) {
            line("Description = " + words());
            if (chance(5))
                line("[Zone Variables]"); // read as an entry's use: a guess that fails
            line("Use = " + std::to_string(number(3)) + ".75");
        }
    }
    if (chance(5))
        text.insert(static_cast<std::size_t>(number(static_cast<int>(text.size()))), "\x1A");
    if (chance(20) && !text.empty())
        text.pop_back(); // no final line end, or half of a CR LF
    if (chance(5))
        text.resize(static_cast<std::size_t>(number(static_cast<int>(text.size()))));
    return text;
}

} // namespace

TEST(ProjectStream, ReadsEveryGeneratedFileAsTheWholeRead) {
    test::ScratchFolder folder;
    const fs::path file = folder.path() / "generated.nfa";
    std::mt19937 random(20240317);
    int failing = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string bytes = generatedFile(random);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const Read expected = readWhole(file);
        failing += expected.error.empty() ? 0 : 1;
        for (const auto check : {ProjectStream::Check::First, ProjectStream::Check::AsRead})
            for (const std::size_t blockBytes :
                 {std::size_t{1}, std::size_t{1} + random() % 600, std::size_t{1} << 20})
                ASSERT_EQ(readInBlocks(file, blockBytes, check), expected)
                    << "round " << round << ", blocks of " << blockBytes << ", checked "
                    << (check == ProjectStream::Check::First ? "first" : "as read") << ":\n"
                    << bytes;
    }
    // Both kinds were made: files that read, and files that fail.
    EXPECT_GT(failing, 100);
    EXPECT_LT(failing, 1400);
}

TEST(ProjectStream, AFileShortenedWhileReadIsAnErrorNotACrash) {
    test::ScratchFolder folder;
    const fs::path file = folder.path() / "shrinking.nfa";
    Project project;
    project.zones.assign(3000, project.zones.front());
    writeProjectFile(project, file);
    const MappedFile mapped(file);
    ProjectStream stream(mapped, 4096);
    ASSERT_GT(stream.blockCount(), 100u);
    std::size_t delivered = 0;
    const std::string error = [&]() -> std::string {
        try {
            stream.run([](ZoneBlock&) {},
                       [&](ZoneBlock&) {
                           if (++delivered == 2)
                               fs::resize_file(file, 100); // its later pages are gone now
                           return true;
                       });
        } catch (const FileError& e) {
            return e.what();
        }
        return {};
    }();
    EXPECT_EQ(error, "Cannot read file \"" + file.string() +
                         "\". The file became shorter while it was being read");
    EXPECT_EQ(delivered, 2u);
    // A page beyond the file's new end reads as zeros rather than ending the process.
    EXPECT_EQ(mapped.bytes()[mapped.bytes().size() - 1], '\0');
}
