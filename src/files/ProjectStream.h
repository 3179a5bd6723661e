#pragma once
// A project file read block by block without holding the project: the file is mapped, cut at
// zone headers into blocks of about a megabyte, and each block's zones read on the pool's
// threads and handed to the caller in file order, a few blocks in memory at once. The same
// bytes read whole (readProjectFile) give the same constants, zones and errors.

#include "files/MappedFile.h"
#include "model/Project.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace nivlaro {

// A run of whole zones of the file, and what the caller makes of them.
struct ZoneBlock {
    std::size_t firstZone = 0; // the index of its first zone in the file
    std::vector<ZoneRecord> zones;
    std::string text;           // the caller's output for it, written in order
    std::exception_ptr failure; // the caller's: the blocks after it are not handed out
};

class ProjectStream {
public:
    static constexpr std::size_t DefaultBlockBytes = std::size_t{1} << 20;

    // Reads the whole text once on the pool's threads to check it, so that a file that does
    // not read hands out nothing: raises what readProjectFile raises for the same bytes (a
    // ConvertError with its line), or the file's having become shorter meanwhile.
    explicit ProjectStream(const MappedFile& file, std::size_t blockBytes = DefaultBlockBytes);

    const ZoneConstants& constants() const { return constants_; }
    std::size_t zoneCount() const { return zoneCount_; }
    // Whether a save of the project read writes its texts in Windows-1252 (as
    // projectFileBytes would choose for it).
    bool savesWindows1252() const { return savesWindows1252_; }
    std::size_t blockCount() const { return blocks_.size(); }

    // Reads the blocks again: work(block) on the pool's threads, deliver(block) in file order
    // on one thread at a time. Stops after delivering a block with a failure, or once
    // deliver returns false. Before each delivery the file is checked not to have become
    // shorter.
    void run(const std::function<void(ZoneBlock&)>& work,
             const std::function<bool(ZoneBlock&)>& deliver) const;

private:
    struct Cut {
        std::size_t begin = 0;
        std::size_t end = 0; // through the next block's zone header line
        bool last = false;
        std::size_t firstZone = 0;
    };
    struct Check;
    void cutBlocks(std::size_t blockBytes);
    bool checkBlocks();

    const MappedFile& file_;
    std::string_view text_; // up to the first Ctrl-Z
    bool windows1252_ = false;
    std::vector<Cut> blocks_;
    ZoneConstants constants_;
    std::size_t zoneCount_ = 0;
    bool savesWindows1252_ = false;
};

} // namespace nivlaro
