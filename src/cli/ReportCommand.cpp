/*
 * Writes a project's zone report in two runs over one mapped file, with zones handled a block at a
 * time. The first run calculates the zones without writing; the second calculates those of the
 * asked range again and formats their lines. In both, the first callback works on a block and the
 * second takes it over, so text and errors travel inside the block. The range is asked for between
 * the runs, once the zone count is known.
 */
#include "cli/ReportCommand.h"

#include "analysis/LeakageIndicators.h"
#include "analysis/Report.h"
#include "cli/ProjectInput.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>

namespace nivlaro {

void writeReportInBlocks(const std::string& fileName, const ReportRange& range, std::ostream& out,
                         std::ostream& notes, std::size_t blockBytes) {
    const std::unique_ptr<MappedFile> file = mapProjectInput(fileName);
    std::optional<ProjectStream> stream;
    readingFile(fileName, [&] { stream.emplace(*file, blockBytes, ProjectStream::Check::AsRead); });
    ProjectExtension extension;
    const bool paired = pairInBlocks(stream, *file, fileName, blockBytes, extension, notes);

    // The whole read calculates every zone before the report begins. That read checks the
    // file too; one that does not read as the check would read it is read again checked.
    std::exception_ptr failure;
    const auto calculateAll = [&] {
        const ZoneConstants& constants = stream->constants();
        // Cleared at each start, so that an error met by a first run does not outlive the checked
        // run that replaces it.
        failure = nullptr;
        return stream->run(
            [&](ZoneBlock& block) {
                try {
                    for (ZoneRecord& zone : block.zones)
                        calculateZone(zone, constants);
                } catch (...) {
                    block.failure = std::current_exception();
                }
            },
            [&](ZoneBlock& block) {
                failure = block.failure;
                return true;
            });
    };
    if (!calculateAll()) {
        readingFile(fileName, [&] { stream.emplace(*file, blockBytes); });
        calculateAll();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Bound only now, because emplace above may have replaced the stream and what it held.
    const ZoneConstants& constants = stream->constants();

    const auto [first, last] = range(stream->zoneCount());
    const std::string title = reportTitleText(constants);
    out.write(title.data(), static_cast<std::streamsize>(title.size()));
    Project constantsOnly;
    constantsOnly.zones.clear();
    constantsOnly.constants = constants;
    const LeakageCalculator leakage(constantsOnly, paired ? &extension : nullptr);
    stream->run(
        [&](ZoneBlock& block) {
            // Cuts the block to the asked range. For zones 5 to 12 and a block of 8 starting at
            // zone 8, begin is 8 and end 13, so places 0 to 4 are formatted; a block before the
            // range leaves begin above end and no text.
            const std::size_t begin = std::max(first, block.firstZone);
            const std::size_t end = std::min(last + 1, block.firstZone + block.zones.size());
            for (std::size_t i = begin; i < end; ++i) {
                ZoneRecord& zone = block.zones[i - block.firstZone];
                calculateZone(zone, constants);
                appendZoneReportText(block.text, zone, i, constants, extension, leakage);
            }
        },
        [&](ZoneBlock& block) {
            out.write(block.text.data(), static_cast<std::streamsize>(block.text.size()));
            // Asks for more only while zone last lies beyond this block.
            return block.firstZone + block.zones.size() <= last;
        });
}

} // namespace nivlaro
