#include "cli/ProjectInput.h"

#include "cli/CliMessages.h"
#include "cli/ProvisionalOutput.h"
#include "files/ProjectDigest.h"
#include "files/ProjectFile.h"
#include "files/ProjectStorage.h"
#include "model/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <future>
#include <ostream>
#include <system_error>

#include <sys/stat.h>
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

bool readsInBlocks(const std::string& fileName, bool paired) {
    if (fileName == StandardStream)
        return true;
    try {
        return standsAlone(fileName) || paired;
    } catch (const FileError&) {
        return false; // the whole read reports it as opening does
    }
}

namespace {

// Standard input from a pipe, read a piece at a time into an unnamed temporary file and
// mapped from there: held by the system's file cache, not by the process. Where no such file
// can be made or written, the input is held in memory.
std::unique_ptr<MappedFile> spooledStandardInput() {
    std::error_code noFolder;
    const std::string folder = std::filesystem::temp_directory_path(noFolder).string();
    const int spool = noFolder ? -1 : openUnnamedTemporary(folder);
    if (spool < 0)
        return std::make_unique<MappedFile>(StandardInputName, readStandardInput());
    std::string piece(std::size_t{1} << 20, '\0');
    std::size_t spooled = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, piece.data(), piece.size());
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(spool);
            throw FileError(
                fileMessage(StandardInputName, 0, std::generic_category().message(error)));
        }
        const auto length = static_cast<std::size_t>(got);
        try {
            writeAll(spool, std::string_view(piece).substr(0, length), folder);
        } catch (const FileError&) { // a full disk, say: what came so far, and the rest
            std::string bytes(spooled, '\0');
            const bool back =
                ::pread(spool, bytes.data(), spooled, 0) == static_cast<ssize_t>(spooled);
            ::close(spool);
            if (!back)
                throw;
            bytes.append(piece, 0, length);
            return std::make_unique<MappedFile>(StandardInputName, bytes + readStandardInput());
        }
        spooled += length;
    }
    std::unique_ptr<MappedFile> mapped = std::make_unique<MappedFile>(StandardInputName, spool);
    ::close(spool);
    return mapped;
}

} // namespace

std::unique_ptr<MappedFile> mapProjectInput(const std::string& fileName) {
    if (fileName != StandardStream)
        return std::make_unique<MappedFile>(fileName);
    // A file given as standard input is mapped as any file is, when read from its start.
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) &&
        ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0)
        return std::make_unique<MappedFile>(StandardInputName, STDIN_FILENO);
    return spooledStandardInput();
}

bool pairInBlocks(std::optional<ProjectStream>& stream, const MappedFile& file,
                  const std::string& fileName, std::size_t blockBytes, ProjectExtension& extension,
                  std::ostream& notes) {
    if (fileName == StandardStream || standsAlone(fileName))
        return false;
    // The digest that pairs the two files, taken of the mapped bytes beside the rows' read.
    std::future<std::string> digest = std::async(std::launch::async, [&file] {
        std::string text = mappedDigest(file);
        file.checkUnchanged();
        return text;
    });
    ProjectRows rows;
    const auto collect = [&] {
        rows = ProjectRows{};
        return stream->run([](ZoneBlock&) {},
                           [&](ZoneBlock& block) {
                               for (const ZoneRecord& zone : block.zones) {
                                   rows.identities.push_back({zone.reference, zone.measureDate});
                                   rows.mostConnections = std::max<std::int64_t>(
                                       rows.mostConnections, zone.connections);
                               }
                               return true;
                           });
    };
    if (!collect()) {
        readingFile(fileName, [&] { stream.emplace(file, blockBytes); });
        collect();
    }
    std::vector<std::string> told;
    readingFile(fileName, [&] {
        told = openExtensionOf(
            extension, fileName, [&] { return std::move(rows); }, [&] { return digest.get(); });
    });
    for (const std::string& note : told)
        notes << fileMessage(fileName, 0, note) << '\n';
    return true;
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
