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
#include <span>
#include <string>
#include <vector>

namespace nivlaro {

// A block's zones, read into records kept from block to block: their texts' and lists' room
// is used again rather than given back and asked for zone by zone.
class ZoneList {
public:
    // The next record, emptied as a new one is.
    ZoneRecord& emplace_back();
    void clear() { size_ = 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ZoneRecord& operator[](std::size_t i) { return records_[i]; }
    ZoneRecord* begin() { return records_.data(); }
    ZoneRecord* end() { return records_.data() + size_; }
    const ZoneRecord* begin() const { return records_.data(); }
    const ZoneRecord* end() const { return records_.data() + size_; }
    operator std::span<const ZoneRecord>() const { return {records_.data(), size_}; }

private:
    std::vector<ZoneRecord> records_;
    std::size_t size_ = 0;
};

// A run of whole zones of the file, and what the caller makes of them.
struct ZoneBlock {
    std::size_t firstZone = 0; // the index of its first zone in the file
    ZoneList zones;
    std::string text;           // the caller's output for it, written in order
    std::exception_ptr failure; // the caller's: the blocks after it are not handed out
};

class ProjectStream {
public:
    static constexpr std::size_t DefaultBlockBytes = std::size_t{1} << 20;

    // When the text is checked: before anything is handed out, or as the blocks are read.
    enum class Check { First, AsRead };

    // Check::First reads the whole text once on the pool's threads to check it, so that a
    // file that does not read hands out nothing: raises what readProjectFile raises for the
    // same bytes (a ConvertError with its line), or the file's having become shorter
    // meanwhile. Check::AsRead only cuts the blocks and reads the constants, so that each
    // zone is read once: see run.
    explicit ProjectStream(const MappedFile& file, std::size_t blockBytes = DefaultBlockBytes,
                           Check check = Check::First);

    const ZoneConstants& constants() const { return constants_; }
    // Whether the text has been checked: from the start with Check::First, else once a run
    // has returned true. The zone count and the blocks' first zones are known from then on.
    bool checked() const { return checked_; }
    std::size_t zoneCount() const { return zoneCount_; }
    // Whether a save of the project read writes its texts in Windows-1252 (as
    // projectFileBytes would choose for it); known once checked.
    bool savesWindows1252() const { return savesWindows1252_; }
    std::size_t blockCount() const { return blocks_.size(); }

    // Reads the blocks: work(block) on the pool's threads, deliver(block) in file order on
    // one thread at a time. Stops after delivering a block with a failure, or once deliver
    // returns false. Before each delivery the file is checked not to have become shorter.
    // Unchecked, the blocks after such a stop are still read to check them, and the run
    // returns false, having stopped where it found it, should the text not read as a checked
    // stream would read it: a text it refuses, a Ctrl-Z, bytes that are not UTF-8, a block
    // that does not end where a zone ends. The caller then takes back what it was given and
    // reads the file with a checked stream. A checked stream's run returns true.
    bool run(const std::function<void(ZoneBlock&)>& work,
             const std::function<bool(ZoneBlock&)>& deliver);

private:
    struct Cut {
        std::size_t begin = 0;
        std::size_t end = 0; // through the next block's zone header line
        bool last = false;
        std::size_t firstZone = 0;
    };
    struct BlockCheck;
    void cutBlocks(std::size_t blockBytes);
    bool checkBlocks();
    void checkFirst(std::size_t blockBytes);

    const MappedFile& file_;
    std::string_view text_; // up to the first Ctrl-Z
    bool windows1252_ = false;
    std::vector<Cut> blocks_;
    ZoneConstants constants_;
    std::size_t zoneCount_ = 0;
    bool savesWindows1252_ = false;
    bool checked_ = false;
};

} // namespace nivlaro
