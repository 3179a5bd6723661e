#include "cli/ResaveCommand.h"

#include "cli/ProjectInput.h"
#include "cli/ProvisionalOutput.h"
#include "files/AtomicFile.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <unistd.h>

namespace nivlaro {

namespace {

// Out of a save whose one read found that the file must be read again: its temporary goes.
struct ReadAgain {};

} // namespace

void resaveInBlocks(const std::string& in, const std::string& out, std::size_t blockBytes) {
    const std::unique_ptr<MappedFile> file = mapProjectInput(in);
    std::optional<ProjectStream> stream;
    readingFile(in, [&] { stream.emplace(*file, blockBytes, ProjectStream::Check::AsRead); });
    using Write = std::function<void(std::string_view)>;
    // Read once, on the guess that the texts save in UTF-8 (an ASCII file's always do); false
    // when the file did not read as the check would read it, or the guess was wrong.
    const auto produce = [&](const Write& write) {
        const bool windows1252 = stream->checked() && stream->savesWindows1252();
        std::string constants;
        appendConstantsFileText(constants, stream->constants(), windows1252);
        write(constants);
        return stream->run(
                   [&](ZoneBlock& block) {
                       appendZonesFileText(block.text, block.zones, windows1252);
                   },
                   [&](ZoneBlock& block) {
                       write(block.text);
                       return true;
                   }) &&
               stream->savesWindows1252() == windows1252;
    };
    // Then the file is read again, checked first unless that one read checked it.
    const auto readAgain = [&] {
        if (!stream->checked())
            readingFile(in, [&] { stream.emplace(*file, blockBytes); });
    };
    if (out == StandardStream) {
        ProvisionalOutput output(STDOUT_FILENO, StandardOutputName);
        const Write write = [&output](std::string_view bytes) { output.write(bytes); };
        if (!produce(write)) {
            output.takeBack();
            readAgain();
            produce(write);
        }
        output.keep();
        return;
    }
    const auto save = [&](bool last) {
        saveProjectFileAlone(out, [&](AtomicFile& saved) {
            if (!produce([&saved](std::string_view bytes) { saved.write(bytes); }) && !last)
                throw ReadAgain{};
        });
    };
    try {
        save(false);
    } catch (const ReadAgain&) {
        readAgain();
        save(true);
    }
}

} // namespace nivlaro
