#include "cli/TableCommand.h"

#include "analysis/LeakageIndicators.h"
#include "cli/ProjectInput.h"
#include "files/AtomicFile.h"
#include "files/ExtensionFile.h"
#include "files/ProjectFile.h"
#include "model/Error.h"
#include "model/Workers.h"
#include "model/ZoneTable.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>
#include <vector>

namespace nivlaro {

namespace {

// The rows are formatted in blocks on all processors and written in order, a round of blocks
// at a time so that only a round's text is held. A block ends before its first row whose
// indicators raise; the table ends there, with that row's error.
void writeTableRows(const Project& project, const LeakageCalculator& leakage, std::size_t rows,
                    std::exception_ptr& failure, std::ostream& out) {
    constexpr std::size_t RowsPerBlock = 2048;
    constexpr std::size_t BlocksPerRound = 32;
    struct Block {
        std::string text;
        std::exception_ptr failure;
    };
    std::vector<Block> blocks(BlocksPerRound);
    for (std::size_t roundStart = 0; roundStart < rows;
         roundStart += RowsPerBlock * BlocksPerRound) {
        const std::size_t count =
            std::min(BlocksPerRound, (rows - roundStart + RowsPerBlock - 1) / RowsPerBlock);
        runEach(count, availableProcessors(), [&](std::size_t k) {
            Block& block = blocks[k];
            block.text.clear();
            const std::size_t first = roundStart + k * RowsPerBlock;
            const std::size_t last = std::min(rows, first + RowsPerBlock);
            for (std::size_t i = first; i < last; ++i) {
                const std::size_t rowStart = block.text.size();
                try {
                    appendZoneRow(block.text, project.zones[i]);
                    appendIndicatorCells(block.text, leakage.rowIndicators(i));
                } catch (...) {
                    block.text.resize(rowStart);
                    block.failure = std::current_exception();
                    return;
                }
                block.text += '\n';
            }
        });
        for (std::size_t k = 0; k < count; ++k) {
            out.write(blocks[k].text.data(), static_cast<std::streamsize>(blocks[k].text.size()));
            if (blocks[k].failure) {
                failure = blocks[k].failure;
                return;
            }
        }
    }
}

} // namespace

void writeStreamedZoneLines(const std::string& fileName, ProvisionalOutput& out,
                            std::ostream& notes, std::string_view head, const ZoneLine& line,
                            std::size_t blockBytes) {
    const std::unique_ptr<MappedFile> file = mapProjectInput(fileName);
    std::optional<ProjectStream> stream;
    readingFile(fileName, [&] { stream.emplace(*file, blockBytes, ProjectStream::Check::AsRead); });
    ProjectExtension extension;
    const bool paired = pairInBlocks(stream, *file, fileName, blockBytes, extension, notes);
    std::exception_ptr failure; // the first failing zone's; the lines stop before it
    const auto lines = [&] {
        Project constantsOnly;
        constantsOnly.zones.clear();
        constantsOnly.constants = stream->constants();
        const ZoneConstants& constants = constantsOnly.constants;
        // As the file read whole: the model is made before any zone is calculated.
        const LeakageCalculator leakage(constantsOnly, paired ? &extension : nullptr);
        failure = nullptr;
        out.write(head);
        return stream->run(
            [&](ZoneBlock& block) {
                for (std::size_t i = 0; i < block.zones.size(); ++i) {
                    ZoneRecord& zone = block.zones[i];
                    const std::size_t lineStart = block.text.size();
                    try {
                        calculateZone(zone, constants);
                        // Unpaired, no figure depends on the row's place, which a stream
                        // not yet checked does not know.
                        line(block.text, zone, leakage.rowIndicators(zone, block.firstZone + i));
                    } catch (...) {
                        block.text.resize(lineStart);
                        block.failure = std::current_exception();
                        return;
                    }
                    block.text += '\n';
                }
            },
            [&](ZoneBlock& block) {
                out.write(block.text);
                failure = block.failure;
                return true;
            });
    };
    // Read once, the lines written as they come; a file that does not read as the check
    // would read it (a bad text anywhere gives its message and no lines) is read again
    // checked.
    if (!lines()) {
        out.takeBack();
        readingFile(fileName, [&] { stream.emplace(*file, blockBytes); });
        lines();
    }
    out.keep();
    if (failure)
        std::rethrow_exception(failure);
}

void writeStreamedZoneTable(const std::string& fileName, ProvisionalOutput& out,
                            std::ostream& notes, std::size_t blockBytes) {
    writeStreamedZoneLines(
        fileName, out, notes, {},
        [](std::string& text, const ZoneRecord& zone, const RowIndicators& row) {
            appendZoneRow(text, zone);
            appendIndicatorCells(text, row);
        },
        blockBytes);
}

void writeStreamedZoneTable(const std::string& fileName, std::ostream& out, std::ostream& notes,
                            std::size_t blockBytes) {
    ProvisionalOutput held(out);
    writeStreamedZoneTable(fileName, held, notes, blockBytes);
}

void writeZoneTable(Project& project, std::ostream& out) {
    const LeakageCalculator leakage(project, &project.extension);
    // The calculation stops at the first failing zone; the rows before it are printed
    // before its message, or before that of an earlier row's indicators.
    std::exception_ptr failure;
    std::size_t rows = project.zones.size();
    try {
        calculateAll(project);
    } catch (...) {
        failure = std::current_exception();
        rows = project.currentZone.value_or(0);
    }
    writeTableRows(project, leakage, rows, failure, out);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace nivlaro
