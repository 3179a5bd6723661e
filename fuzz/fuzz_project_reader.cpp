// Feeds any bytes to the project reader. A project that loads must go through everything the
// program does with one (calculation, report, graph, a short sensitivity run) and must save
// to bytes that read back and save again to the very same bytes.
//
// Bytes after a record separator (0x1E) are the project's extension file: the pair, written
// beside each other, is opened, saved, opened and saved again, and both saves must be the very
// same files, the second open without a note.

#include "analysis/GraphData.h"
#include "analysis/Report.h"
#include "analysis/Sensitivity.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "files/RegularFile.h"
#include "model/Error.h"
#include "model/Project.h"
#include "model/ZoneTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace nivlaro;

// Ends the sensitivity run at its first progress step: 5,000 trials are plenty here.
struct EnoughTrials {};

[[noreturn]] void failWith(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

Project emptied() {
    Project project;
    project.zones.clear();
    project.currentZone.reset();
    project.dataSaved = false;
    return project;
}

void exercise(Project& project) {
    try {
        calculateAll(project);
    } catch (const Error&) {
        // A failing zone stops the refresh; the rest still must not crash.
    }
    for (const ZoneRecord& zone : project.zones)
        zoneRowCells(zone);
    if (!project.zones.empty()) {
        const int last = static_cast<int>(project.zones.size()) - 1;
        reportPlainText(buildReport(project, 0, last < 50 ? last : 50));
    }
    GraphData graph;
    try {
        buildGraph(project, graph);
    } catch (const Error&) {
    }
    if (project.zones.empty())
        return;
    project.currentZone = 0;
    ParamTable table;
    labelParamTable(table);
    try {
        fillParamTable(table, project);
        RandomGenerator random(20160305);
        SensitivityEngine engine(table, random);
        // In order on one thread, so the run stops at its first progress step; the threaded
        // path gives the same figures (its own tests).
        engine.setWorkers(1);
        engine.runTrials(project.zones.front().equivalentBursts, [](int) { throw EnoughTrials{}; });
    } catch (const Error&) {
    } catch (const EnoughTrials&) {
    }
}

namespace fs = std::filesystem;

// A folder of this run's own for the pair's files, removed when the run ends.
struct ScratchFolder {
    fs::path path;
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& scratchFolder() {
    static const ScratchFolder folder{[] {
        // In memory where the system offers it: the saves' flushes to the disk cost nothing.
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "nivlaro-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            failWith("no scratch folder", pattern);
        return fs::path(pattern);
    }()};
    return folder.path;
}

void emptyFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

std::string pairBytes(const fs::path& project) {
    std::string bytes = readWholeFile(project);
    std::error_code missing;
    if (fs::exists(project.string() + ".json", missing))
        bytes += "\n----\n" + readWholeFile(project.string() + ".json");
    return bytes;
}

void pairRoundTrip(std::string_view projectBytes, std::string_view extensionBytes) {
    const fs::path& folder = scratchFolder();
    emptyFolder(folder);
    const fs::path in = folder / "in.nfa", out = folder / "out.nfa", again = folder / "again.nfa";
    std::ofstream(in, std::ios::binary) << projectBytes;
    std::ofstream(in.string() + ".json", std::ios::binary) << extensionBytes;
    Project first = emptied();
    try {
        openProject(first, in);
    } catch (const Error&) {
        return;
    }
    try {
        saveProject(first, out);
    } catch (const Error& error) {
        failWith("a project that opens does not save", error.what());
    }
    const std::string saved = pairBytes(out);
    Project second = emptied();
    try {
        const std::vector<std::string> notes = openProject(second, out);
        if (!notes.empty())
            failWith("the saved pair opens with a note", notes.front() + "\n" + saved);
        saveProject(second, again);
    } catch (const Error& error) {
        failWith(error.what(), saved);
    }
    const std::string savedAgain = pairBytes(again);
    if (savedAgain != saved)
        failWith("the pair saved again differs", saved + "\n====\n" + savedAgain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::size_t separator = bytes.find('\x1E'); separator != std::string_view::npos) {
        pairRoundTrip(bytes.substr(0, separator), bytes.substr(separator + 1));
        return 0;
    }
    Project project = emptied();
    try {
        readProjectBytes(project, bytes);
    } catch (const Error&) {
        return 0; // refused with the program's message
    }
    const std::string saved = projectFileBytes(project);
    exercise(project);
    if (projectFileBytes(project) != saved)
        failWith("the calculation changed what is saved", saved);

    Project back = emptied();
    try {
        readProjectBytes(back, saved);
    } catch (const Error& error) {
        failWith(error.what(), saved);
    }
    const std::string again = projectFileBytes(back);
    if (again != saved)
        failWith("the second save differs from the first", saved + "\n----\n" + again);
    return 0;
}
