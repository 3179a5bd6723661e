#include "cli/ProjectInput.h"

#include "cli/CliMessages.h"
#include "cli/ProvisionalOutput.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "model/Error.h"

#include <cerrno>
#include <ostream>
#include <system_error>

#include <unistd.h>

namespace nivlaro {

std::string shownFileName(const std::string& fileName) {
    return fileName == StandardStream ? StandardInputName : fileName;
}

std::string readStandardInput() {
    std::string bytes;
    char piece[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, piece, sizeof piece);
        if (got == 0)
            return bytes;
        if (got > 0)
            bytes.append(piece, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            throw FileError(
                fileMessage(StandardInputName, 0, std::generic_category().message(errno)));
    }
}

void writeStandardOutput(std::string_view bytes) {
    writeAll(STDOUT_FILENO, bytes, StandardOutputName);
}

void readingFile(const std::string& fileName, const std::function<void()>& read) {
    try {
        read();
    } catch (const FileError&) {
        throw;
    } catch (const ConvertError& error) {
        std::string message = error.what();
        // what() ends at a NUL inside the text; the reader's strict conversions are all of
        // whole numbers, so the message is rebuilt in that form.
        if (error.value().find('\0') != std::string::npos)
            message = "'" + error.value() + std::string(invalidInteger("").what()).substr(1);
        throw Error(fileMessage(shownFileName(fileName), error.line(),
                                conversionMessage(message, error.value())));
    } catch (const Error& error) {
        throw Error(fileMessage(shownFileName(fileName), 0, error.what()));
    }
}

bool readsInBlocks(const std::string& fileName) {
    if (fileName == StandardStream)
        return true;
    try {
        return standsAlone(fileName);
    } catch (const FileError&) {
        return false; // the whole read reports it as opening does
    }
}

std::unique_ptr<MappedFile> mapProjectInput(const std::string& fileName) {
    if (fileName == StandardStream)
        return std::make_unique<MappedFile>(StandardInputName, readStandardInput());
    return std::make_unique<MappedFile>(fileName);
}

Project loadProject(const std::string& fileName, std::ostream& notes) {
    Project project;
    project.zones.clear();
    readingFile(fileName, [&] {
        if (fileName == StandardStream) {
            readProjectBytes(project, readStandardInput());
        } else {
            for (const std::string& note : openProject(project, fileName))
                notes << fileMessage(fileName, 0, note) << '\n';
        }
    });
    return project;
}

} // namespace nivlaro
