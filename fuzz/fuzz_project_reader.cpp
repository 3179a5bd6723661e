// Feeds any bytes to the project reader. A project that loads must go through everything the
// program does with one (calculation, report, graph, a short sensitivity run) and must save
// to bytes that read back and save again to the very same bytes.

#include "analysis/GraphData.h"
#include "analysis/Report.h"
#include "analysis/Sensitivity.h"
#include "files/ProjectFile.h"
#include "model/Error.h"
#include "model/Project.h"
#include "model/ZoneTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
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
