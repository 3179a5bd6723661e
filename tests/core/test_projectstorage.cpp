// Open and Save with the extension file beside the project.

#include "files/ProjectStorage.h"

#include "files/AtomicFile.h"
#include "files/ExtensionFile.h"
#include "files/ProjectDigest.h"
#include "files/ProjectFile.h"

#include "CoreTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

using namespace nivlaro;
namespace fs = std::filesystem;

using Folder = test::ScratchFolder;

// A file that can't be opened reads as an empty string, so comparing it with bytes that should be
// there fails the expectation instead of throwing.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and the next line can already read the bytes.
void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Two zones; with data, the second row carries a logger's provenance and a project-wide
// private pipe length is set.
Project twoZones(bool withData) {
    Project project = test::singleZoneProject(test::workedExampleZone());
    project.zones[0].reference = "Night 1";
    project.zones[0].measureDate = "09/01/2023";
    // push_back may be given the vector's own element, even when it reallocates. The copies then
    // differ in reference and date, the pair that identifies a row to the extension file.
    project.zones.push_back(project.zones[0]);
    project.zones[1].reference = "Night 2";
    project.zones[1].measureDate = "10/01/2023";
    if (withData) {
        // The sum is 0.30000000000000004 as a double, not 0.3. The exact comparisons after
        // reopening therefore fail if the number is written with too few digits.
        project.extension.privatePipeLength = 0.1 + 0.2;
        // Rows go by index with the zones. Row 0 stays empty, so the tests also cover a row
        // without data ahead of one that has some.
        project.extension.rows.resize(2);
        project.extension.rows[1].logger =
            LoggerProvenance{"flow.csv", "", "03:15", 24, {}, {}, {}, {}};
    }
    // Cleared so that a true value after saveProject can only have been set by the save.
    project.dataSaved = false;
    return project;
}

// Without a place for notes, opening must produce none, and the first one is shown if it does. The
// message is evaluated only on failure, so front() is never called on an empty list.
Project opened(const fs::path& file, std::vector<std::string>* notes = nullptr) {
    Project project;
    // A new Project already holds a zone. Clearing it means the zones counted later come from the
    // file.
    project.zones.clear();
    std::vector<std::string> told = openProject(project, file);
    if (notes)
        *notes = told;
    else
        EXPECT_TRUE(told.empty()) << told.front();
    return project;
}

TEST(ProjectStorage, WithoutExtensionDataSavesTheProjectFileAloneAndRemovesAStaleOne) {
    Folder folder;
    const fs::path file = folder.path() / "zone.nfa";
    // Written directly rather than through a save, with no row identities. It only has to be
    // there, since a save without extension data must remove it.
    put(file.string() + ".json", extensionFileBytes(twoZones(true).extension, {}));
    Project project = twoZones(false);
    saveProject(project, file);
    EXPECT_TRUE(project.dataSaved);
    EXPECT_EQ(bytesOf(file), projectFileBytes(project));
    // The whole listing is compared, so a leftover temporary would fail here as well as a
    // surviving extension file.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"zone.nfa"});
}

TEST(ProjectStorage, ExtensionDataIsWrittenBesideTheProjectAndReadBack) {
    Folder folder;
    const fs::path file = folder.path() / "zone.nfa";
    Project project = twoZones(true);
    saveProject(project, file);
    EXPECT_TRUE(project.dataSaved);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"zone.nfa", "zone.nfa.json"}));
    EXPECT_EQ(bytesOf(file), projectFileBytes(project)); // the project file is as ever

    const Project back = opened(file);
    EXPECT_EQ(back.zones.size(), 2u);
    EXPECT_EQ(back.extension.privatePipeLength, 0.1 + 0.2);
    ASSERT_EQ(back.extension.rows.size(), 2u);
    EXPECT_TRUE(back.extension.rows[0].empty());
    const auto& logger = back.extension.rows[1].logger;
    EXPECT_EQ(logger.has_value() ? logger->timeOfMinimum : "(none)", "03:15");
}

TEST(ProjectStorage, ANameWhoseExtensionFileCannotFitIsRefusedBeforeAnythingIsWritten) {
    Folder folder;
    const std::size_t longest = longestNameIn(folder.path());
    // The longest name whose ".json.new" fits is saved; one byte more is refused.
    for (const std::size_t length : {longest - 9, longest - 8}) {
        const fs::path file = folder.path() / (std::string(length - 4, 'x') + ".nfa");
        Project project = twoZones(true);
        const std::string message = test::errorOf([&] { saveProject(project, file); });
        if (length + 9 <= longest) {
            EXPECT_EQ(message, "") << length;
            EXPECT_TRUE(fs::exists(file.string() + ".json")) << length;
            // Both passes share the folder. Removing the saved pair lets the check below ask for
            // an empty folder either way, which in the refused case proves that nothing was
            // written.
            fs::remove(file);
            fs::remove(file.string() + ".json");
        } else {
            EXPECT_EQ(message,
                      "Cannot create file \"" + file.string() + ".json.new\". File name too long");
            EXPECT_FALSE(project.dataSaved);
        }
        EXPECT_TRUE(folder.names().empty()) << length;
    }
}

TEST(ProjectStorage, ALinkIsSavedThroughWithTheExtensionFileBesideItsTarget) {
    Folder folder;
    fs::create_directory(folder.path() / "real");
    const fs::path link = folder.path() / "link.nfa";
    // The target is relative to the link's own folder and does not exist yet, so the first save
    // has to create the file the link points to rather than replace the link.
    fs::create_symlink("real/zone.nfa", link);
    Project project = twoZones(true);
    saveProject(project, link);
    EXPECT_TRUE(fs::is_symlink(link));
    // No "link.nfa.json" may appear here: the extension file's name comes from the resolved
    // target, not from the name the project was saved under.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.nfa", "real"}));
    EXPECT_EQ(bytesOf(folder.path() / "real/zone.nfa"), projectFileBytes(project));
    EXPECT_TRUE(fs::exists(folder.path() / "real/zone.nfa.json"));
    // Opening through the link finds it there.
    EXPECT_EQ(opened(link).extension.privatePipeLength, 0.1 + 0.2);
}

TEST(ProjectStorage, ADamagedExtensionFileOpensWithoutItAndTheNextSaveKeepsACopy) {
    // The copy must be kept whether or not the next save has extension data of its own. With data
    // a new extension file takes the name, without data the name is left free.
    for (const bool withData : {false, true}) {
        Folder folder;
        const fs::path file = folder.path() / "zone.nfa";
        const fs::path extension = file.string() + ".json";
        Project first = twoZones(true);
        saveProject(first, file);
        // The JSON object is cut off after a comma, so parsing fails although the format and
        // version can be read.
        const std::string damaged = "{\"format\": \"nivlaro-extension\", \"version\": 1,";
        put(extension, damaged);

        std::vector<std::string> notes;
        Project project = opened(file, &notes);
        EXPECT_EQ(project.zones.size(), 2u);
        EXPECT_TRUE(project.extension.empty());
        ASSERT_EQ(notes.size(), 1u);
        // The expected note is taken from the parser itself, so this checks that opening passes
        // the parser's message on unchanged, whatever its wording.
        EXPECT_EQ(notes[0], test::errorOf([&] { parseExtensionFile(damaged, {}, extension); }));

        if (withData)
            project.extension.alarmThresholdPercent = 25;
        saveProject(project, file);
        EXPECT_EQ(bytesOf(damagedCopyName(extension)), damaged) << withData;
        EXPECT_EQ(fs::exists(extension), withData);
        if (withData) {
            EXPECT_EQ(opened(file).extension.alarmThresholdPercent, 25);
        }
    }
}

TEST(ProjectStorage, RowsEditedByAnotherProgramLoseTheirDataAndTheUserIsTold) {
    Folder folder;
    const fs::path file = folder.path() / "zone.nfa";
    Project project = twoZones(true);
    // Gives the first row data too, so that the test can tell dropping the one changed row from
    // dropping them all.
    project.extension.rows[0].stepTest = {{45, 25}};
    saveProject(project, file);
    // Another program renames the second row and writes the project file alone.
    project.zones[1].reference = "Night 2 (checked)";
    // The extension file still lists the second row as "Night 2" of 10/01/2023. No zone has that
    // pair any more, so its logger data is dropped, while "Night 1" still matches and keeps its
    // step test.
    writeProjectFile(project, file);

    std::vector<std::string> notes;
    const Project back = opened(file, &notes);
    EXPECT_EQ(notes, std::vector<std::string>{droppedRowsMessage(1)});
    EXPECT_EQ(droppedRowsMessage(1),
              "1 row lost its extension data: the project file was changed without its extension "
              "file, and that row no longer has the reference and date its data was saved with.");
    ASSERT_GE(back.extension.rows.size(), 1u);
    EXPECT_EQ(back.extension.rows[0].stepTest.size(), 1u);
    // Either form will do: the row list may end before the dropped row or hold an empty entry for
    // it.
    EXPECT_TRUE(back.extension.rows.size() < 2 || back.extension.rows[1].empty());
    EXPECT_EQ(back.extension.privatePipeLength, 0.1 + 0.2);
}

TEST(ProjectStorage, AFailingSaveLeavesBothOldFilesAsTheyWere) {
    // Each case spoils a project that has already been saved once, either in memory or on disk,
    // and names the error the second save must give.
    const struct {
        const char* what;
        std::function<void(Project&, const fs::path& extension)> spoil;
        std::string message; // after the folder's path
    } cases[] = {
        {"a real the project file can't hold",
         [](Project& p, const fs::path&) {
             p.zones[0].measuredMinimumNightFlow = std::numeric_limits<double>::max();
         },
         "Floating point overflow"},
        {"extension data that is not a number",
         [](Project& p, const fs::path&) {
             p.extension.typedNightDayFactor = std::numeric_limits<double>::quiet_NaN();
         },
         "The extension data cannot be saved: \"typedNightDayFactor\" is not a finite number."},
        {"a folder where the extension file goes",
         [](Project&, const fs::path& extension) {
             // The directory takes the same name as the file it replaces, so the folder's listing
             // stays equal to the one taken before. The byte comparison of the extension file is
             // skipped for this case, as there is no regular file to read.
             fs::remove(extension);
             fs::create_directory(extension);
         },
         "Cannot create file \"/zone.nfa.json\". Is a directory"},
    };
    for (const auto& c : cases) {
        Folder folder;
        const fs::path file = folder.path() / "zone.nfa";
        const fs::path extension = file.string() + ".json";
        Project project = twoZones(true);
        saveProject(project, file);
        const std::string oldProject = bytesOf(file), oldExtension = bytesOf(extension);
        const std::vector<std::string> oldNames = folder.names();

        project.zones[1].reference = "changed";
        project.dataSaved = false;
        c.spoil(project, extension);
        std::string message = test::errorOf([&] { saveProject(project, file); });
        // The scratch folder's path differs between runs, so it is cut out:
        // "<folder>/zone.nfa.json" becomes "/zone.nfa.json". Messages without a path pass through
        // as they are.
        if (const auto at = message.find(folder.path().string()); at != std::string::npos)
            message.erase(at, folder.path().string().size());
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_FALSE(project.dataSaved) << c.what;
        EXPECT_EQ(bytesOf(file), oldProject) << c.what;
        if (fs::is_regular_file(extension)) {
            EXPECT_EQ(bytesOf(extension), oldExtension) << c.what;
        }
        EXPECT_EQ(folder.names(), oldNames) << c.what; // no temporary left behind
    }
}

// What a reopened project is: its project file's bytes and its extension data.
std::string stateOf(const Project& project) {
    // Row identities are rebuilt from the zones as they stand, so two projects compare equal only
    // if their zones and their extension data both agree.
    std::vector<RowIdentity> rows;
    rows.reserve(project.zones.size());
    for (const ZoneRecord& zone : project.zones)
        rows.push_back({zone.reference, zone.measureDate});
    return projectFileBytes(project) + extensionFileBytes(project.extension, rows);
}

// Makes every file of the folder look a few minutes old, as a killed save's would be by the
// time the program runs again.
void ageFiles(const fs::path& folder) {
    // The two entries are the access and modification times, both set 300 seconds back.
    // AT_SYMLINK_NOFOLLOW stamps a link itself rather than its target.
    const struct timespec past[2] = {{::time(nullptr) - 300, 0}, {::time(nullptr) - 300, 0}};
    for (const auto& entry : fs::directory_iterator(folder))
        ::utimensat(AT_FDCWD, entry.path().c_str(), past, AT_SYMLINK_NOFOLLOW);
}

TEST(ProjectStorage, ASaveStoppedAfterAnyStepReopensAsTheOldOrTheNewProject) {
    const struct {
        const char* what;
        bool oldData, newData;
    } pairs[] = {{"data before and after", true, true},
                 {"data removed", true, false},
                 {"data added", false, true}};
    // Replacing the project file is what decides. Stopped at any step before it, the save reopens
    // as the old project; from that step on, as the new one, even if the extension file has not
    // reached its final name.
    const struct {
        SaveStep stop;
        bool reopensNew;
    } steps[] = {{SaveStep::TemporariesWritten, false},
                 {SaveStep::BackupKept, false},
                 {SaveStep::ExtensionStaged, false},
                 {SaveStep::ProjectReplaced, true},
                 {SaveStep::ExtensionPlaced, true}};
    for (const auto& pair : pairs) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(pair.what) + ", stopped after step " +
                         std::to_string(static_cast<int>(step.stop)));
            Folder folder;
            const fs::path file = folder.path() / "zone.nfa";
            Project before = twoZones(pair.oldData);
            saveProject(before, file);
            Project after = twoZones(pair.newData);
            // twoZones gives the same zones with and without data. This change makes the project
            // files differ, so the old and new states can't be confused.
            after.zones[1].measuredMinimumNightFlow += 1;
            if (pair.newData)
                after.extension.rows[0].stepTest = {{45, 25}};

            const auto stopAt = [&](SaveStep done) {
                if (done == step.stop)
                    throw SaveStopped{};
            };
            // The callback runs after each step, and throwing from it abandons the save there with
            // the files as they are. Expecting the throw also proves that the step was reached for
            // this pair.
            EXPECT_THROW(saveProject(after, file, stopAt), SaveStopped);
            // No notes are asked for, so recovering from a stopped save must also be silent.
            Project reopened = opened(file);
            EXPECT_EQ(stateOf(reopened), stateOf(step.reopensNew ? after : before));

            // A save leaves young temporaries alone, as they may belong to one still running.
            // Without the ageing, the stopped save's leftovers could survive the next save and
            // fail the listing below.
            ageFiles(folder.path());
            saveProject(reopened, file);
            std::vector<std::string> left = {"zone.nfa"};
            // Decided by what was reopened, not by the new project: with "data removed" stopped
            // early, the old data is back and its file must be there.
            if (!reopened.extension.empty())
                left.push_back("zone.nfa.json");
            EXPECT_EQ(folder.names(), left);
            EXPECT_EQ(stateOf(opened(file)), stateOf(reopened));
        }
    }
}

TEST(ProjectStorage, TemporariesOfKilledSavesGoOnlyWhenTheyAreOfThisTargetAndOld) {
    Folder folder;
    const fs::path file = folder.path() / "zone.nfa";
    const std::size_t longest = longestNameIn(folder.path());
    // This name already has the greatest length, so there is no room for an extension file beside
    // it. That is why it is saved below from a project without extension data.
    const fs::path longFile = folder.path() / (std::string(longest - 4, 'z') + ".nfa");
    const std::vector<std::string> stale = {
        fs::path(temporaryNameFor(file, longest)).filename(),
        fs::path(temporaryNameFor(file.string() + ".json", longest)).filename(),
        fs::path(temporaryNameFor(longFile, longest)).filename()};
    // Near misses of a temporary's name: a further suffix, an upper-case tag, an empty tag,
    // another target, no leading dot and a longer tag. They are aged like the stale ones, so their
    // names alone must protect them.
    const std::vector<std::string> others = {".zone.nfa.1234.tmp.keep", ".zone.nfa.UPPER.tmp",
                                             ".zone.nfa..tmp",          ".other.nfa.abc.tmp",
                                             "zone.nfa.abc.tmp",        ".zone.nfa.toolongtag.tmp"};
    for (const std::string& name : stale)
        put(folder.path() / name, "old save");
    for (const std::string& name : others)
        put(folder.path() / name, "not ours");
    fs::create_directory(folder.path() / ".zone.nfa.dir1.tmp"); // not a regular file
    const std::string young = fs::path(temporaryNameFor(file, longest)).filename();
    ageFiles(folder.path());
    // Written after the ageing, so it keeps a current time. Its name fits the target, and its age
    // is the one thing that keeps it from being removed.
    put(folder.path() / young, "a save running now");

    Project project = twoZones(true);
    saveProject(project, file);
    Project other = twoZones(false);
    saveProject(other, longFile);
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".zone.nfa.dir1.tmp", young, "zone.nfa", "zone.nfa.json",
                                     longFile.filename().string()});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
}

TEST(ProjectStorage, TheDigestIsTheProjectFilesSha256) {
    // "abc" is a standard SHA-256 test message, so the hash is checked against a known value and
    // not just against itself.
    EXPECT_EQ(projectDigest("abc"),
              "SHA-256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Folder folder;
    const fs::path file = folder.path() / "zone.nfa";
    Project project = twoZones(true);
    saveProject(project, file);
    EXPECT_EQ(fileDigest(file), projectDigest(bytesOf(file)));
    // The extension file records the digest of the project file it was saved with, which ties the
    // two files together.
    EXPECT_EQ(recordedProjectDigest(bytesOf(file.string() + ".json")), fileDigest(file));
}

TEST(ProjectStorage, AnotherProjectsExtensionFileIsNotAppliedAndTheNextSaveKeepsIt) {
    Folder folder;
    const fs::path file = folder.path() / "zone.nfa";
    const fs::path extension = file.string() + ".json";
    Project other = twoZones(true);
    // With both references changed, neither row of this project's extension file matches a zone of
    // the project it is copied beside, and the project files' digests differ as well.
    other.zones[0].reference = "Elsewhere 1";
    other.zones[1].reference = "Elsewhere 2";
    other.extension.rows[0].stepTest = {{45, 25}};
    saveProject(other, folder.path() / "other.nfa");
    Project project = twoZones(false);
    saveProject(project, file);
    // copy_file throws if the destination exists, so this relies on the save just before, without
    // extension data, having left no file under that name.
    fs::copy_file(folder.path() / "other.nfa.json", extension);

    std::vector<std::string> notes;
    Project back = opened(file, &notes);
    EXPECT_TRUE(back.extension.empty()); // project-wide keys neither
    EXPECT_EQ(notes, std::vector<std::string>{
                         "The extension file belongs to another project: \"" + extension.string() +
                         "\". The project opens without it; the next save keeps it as \"" +
                         extension.string() + ".bak\"."});
    saveProject(back, file);
    EXPECT_EQ(bytesOf(extension.string() + ".bak"), bytesOf(folder.path() / "other.nfa.json"));
    EXPECT_FALSE(fs::exists(extension));
}

TEST(ProjectStorage, ADanglingLinkForTheExtensionFileIsNamedAsSuch) {
    Folder folder;
    const fs::path file = folder.path() / "zone.nfa";
    Project project = twoZones(false);
    saveProject(project, file);
    // The link is made after the save and its target is never created. A plainly absent extension
    // file opens without a note, so the note here shows that the link itself was noticed.
    fs::create_symlink("gone.json", file.string() + ".json");
    std::vector<std::string> notes;
    opened(file, &notes);
    EXPECT_EQ(notes, std::vector<std::string>{"The extension file \"" + file.string() +
                                              ".json\" is a link to \"gone.json\", which does "
                                              "not exist. The project opens without its extension "
                                              "data."});
}

} // namespace
