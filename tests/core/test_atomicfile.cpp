/*
 * Checks how files are named and replaced through a temporary beside the target, with a scratch
 * folder for each test. The first test looks at names alone. The second follows one target through
 * a commit, an abandoned save and another commit, and reads the bytes back after each step.
 */
#include "files/AtomicFile.h"

#include "CoreTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using namespace nivlaro;
namespace fs = std::filesystem;

using Folder = test::ScratchFolder;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtomicFile, NamesBesideTheTargetFitWheneverTheTargetFits) {
    Folder folder;
    const std::size_t longest = longestNameIn(folder.path());
    // A longest name of two-byte characters: the temporary's cut keeps whole characters.
    std::string name;
    // With longest = 255 the pairs stop at 254 bytes and resize adds one 'x'; an even length
    // leaves two bytes to fill.
    while (name.size() + 2 <= longest - 1)
        name += "\xC3\xA9";
    name.resize(longest, 'x');
    for (const std::string& target : {std::string("a.nfa"), name}) {
        const fs::path temporary = temporaryNameFor(folder.path() / target, longest);
        const std::string leaf = temporary.filename().string();
        EXPECT_LE(leaf.size(), longest) << target;
        EXPECT_EQ(leaf.front(), '.') << target;
        EXPECT_TRUE(leaf.ends_with(".tmp")) << target;
        EXPECT_EQ(temporary.parent_path(), folder.path());
        // Both top bits set mark a UTF-8 lead byte. Found just before the dot, it would have lost
        // its continuation byte to the cut.
        EXPECT_NE(static_cast<unsigned char>(leaf[leaf.find('.', 1) - 1]) & 0xC0, 0xC0u) << target;
        EXPECT_NE(temporaryNameFor(folder.path() / target, longest), temporary) << "unique";
    }
    // The extension file beside a project: NAME.nfa.json must fit as well.
    const std::size_t stem = longest - std::string(".nfa.json").size();
    // For 255 the stem is 246: 246 + 4 + 5 bytes just fit, and one more gives 256.
    EXPECT_TRUE(siblingNameFits(folder.path() / (std::string(stem, 'p') + ".nfa"), ".json"));
    EXPECT_FALSE(siblingNameFits(folder.path() / (std::string(stem + 1, 'p') + ".nfa"), ".json"));
}

TEST(AtomicFile, CommitReplacesAndAnAbandonedSaveLeavesNothing) {
    Folder folder;
    const fs::path file = folder.path() / "data.json";
    writeFileAtomically(file, "first");
    EXPECT_EQ(bytesOf(file), "first");
    {
        // Leaving the scope without a commit must drop the temporary and keep the old bytes.
        AtomicFile save(file);
        save.write("second, never committed");
    }
    EXPECT_EQ(bytesOf(file), "first");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"data.json"});
    writeFileAtomically(file, [](AtomicFile& save) {
        save.write("sec");
        save.write("ond");
    });
    EXPECT_EQ(bytesOf(file), "second");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"data.json"});
}

} // namespace
