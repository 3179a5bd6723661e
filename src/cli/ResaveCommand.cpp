#include "cli/ResaveCommand.h"

#include "cli/ProjectInput.h"
#include "files/AtomicFile.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace nivlaro {

void resaveInBlocks(const std::string& in, const std::string& out, std::size_t blockBytes) {
    const std::unique_ptr<MappedFile> file = mapProjectInput(in);
    std::optional<ProjectStream> stream;
    readingFile(in, [&] { stream.emplace(*file, blockBytes); });
    const bool windows1252 = stream->savesWindows1252();
    const auto produce = [&](const std::function<void(std::string_view)>& write) {
        std::string constants;
        appendConstantsFileText(constants, stream->constants(), windows1252);
        write(constants);
        stream->run(
            [&](ZoneBlock& block) { appendZonesFileText(block.text, block.zones, windows1252); },
            [&](ZoneBlock& block) {
                write(block.text);
                return true;
            });
    };
    if (out == StandardStream)
        produce(writeStandardOutput);
    else
        saveProjectFileAlone(out, [&](AtomicFile& file) {
            produce([&file](std::string_view bytes) { file.write(bytes); });
        });
}

} // namespace nivlaro
