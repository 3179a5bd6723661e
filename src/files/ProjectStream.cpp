#include "files/ProjectStream.h"

#include "files/Encoding.h"
#include "files/ProjectFile.h"
#include "files/ProjectLines.h"
#include "model/Error.h"
#include "model/Workers.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace nivlaro {

using namespace projectlines;

namespace {

// A block's zones read from its bytes. A block but the last ends with the next block's zone
// header, on the guess that the reading in order from the file's start ends a zone's metered
// entries there; `guessHeld` tells whether it did. An error raised while reading lines of
// the block's own (none past its end) is the reading in order's own error.
struct BlockRead {
    bool guessHeld = false;
    std::exception_ptr error;
    int errorLine = 0; // within the block, from 1
};

template <class Zones>
BlockRead readBlock(std::string_view text, std::size_t begin, std::size_t end, bool last,
                    bool windows1252, Zones& zones, ZoneConstants* constants) {
    std::string decoded;
    std::string_view bytes = text.substr(begin, end - begin);
    if (windows1252) {
        decoded = decodeWindows1252(bytes);
        bytes = decoded;
    }
    LineReader in(bytes);
    BlockRead result;
    try {
        Values values;
        std::string_view line;
        if (begin == 0) {
            line = readConstantLines(*constants, in, values);
        } else {
            in.next(); // its zone header
            line = in.next();
        }
        result.guessHeld = readZoneLines(zones, in, line, values, nullptr, !last) || last;
    } catch (...) {
        if (!last && in.pastEnd())
            return result; // the block was too short to tell
        result.guessHeld = true;
        result.error = std::current_exception();
        result.errorLine = in.lineNumber();
    }
    return result;
}

// The zone list of the checking read: one record, read into again and again (its texts' room
// kept), each zone's texts looked at for the save's encoding once the next begins.
class CheckedZones {
public:
    explicit CheckedZones(SavedTextEncoding& texts) : texts_(texts) {}
    ZoneRecord& emplace_back() {
        finish();
        zone_.reference.clear();
        zone_.measureDate.clear();
        zone_.unmeteredUsers.clear();
        zone_.meteredUsers.clear();
        held_ = true;
        ++count_;
        return zone_;
    }
    std::size_t size() const { return count_; }
    void finish() {
        if (held_)
            texts_.look(zone_);
        held_ = false;
    }

private:
    SavedTextEncoding& texts_;
    ZoneRecord zone_;
    bool held_ = false;
    std::size_t count_ = 0;
};

// How the check would read a block's bytes.
enum class BlockBytes { Ascii, Utf8, Other };
BlockBytes kindOfBytes(std::string_view bytes) {
    if (!bytes.empty() && std::memchr(bytes.data(), CtrlZ, bytes.size()) != nullptr)
        return BlockBytes::Other; // the text ends before it
    if (isAscii(bytes))
        return BlockBytes::Ascii;
    return isValidUtf8(bytes) ? BlockBytes::Utf8 : BlockBytes::Other;
}

// How many blocks may be in memory at once: two for each thread, so that none waits.
std::size_t blocksInFlight() {
    return std::clamp<std::size_t>(std::size_t{availableProcessors()} * 2, 2, 32);
}

} // namespace

ZoneRecord& ZoneList::emplace_back() {
    if (size_ == records_.size()) {
        ++size_;
        return records_.emplace_back();
    }
    ZoneRecord& zone = records_[size_++];
    zone.clear();
    return zone;
}

// What the checking read found in one block.
struct ProjectStream::BlockCheck {
    BlockRead read;
    std::size_t zones = 0;
    bool utf8 = true;
    bool ctrlZ = false;
    SavedTextEncoding texts;
};

ProjectStream::ProjectStream(const MappedFile& file, std::size_t blockBytes, Check check)
    : file_(file), text_(file.bytes()) {
    if (check == Check::First) {
        checkFirst(blockBytes);
        return;
    }
    cutBlocks(blockBytes);
    try {
        LineReader in(text_);
        Values values;
        readConstantLines(constants_, in, values);
    } catch (...) {
        checkFirst(blockBytes); // what it raises, or the constants read as the check reads them
    }
}

void ProjectStream::checkFirst(std::size_t blockBytes) {
    try {
        cutBlocks(blockBytes);
        if (!checkBlocks()) { // a Ctrl-Z ends the text: cut again without what follows it
            text_ = text_.substr(0, text_.find(CtrlZ));
            cutBlocks(blockBytes);
            checkBlocks();
        }
    } catch (const FileError&) {
        throw;
    } catch (...) {
        file_.checkUnchanged(); // what was read of a shortened file is void
        if (!holdsSectionHeader(text_))
            throw NotAProjectFileError();
        throw;
    }
    file_.checkUnchanged();
    if (zoneCount_ == 0 && !holdsSectionHeader(text_))
        throw NotAProjectFileError();
    checked_ = true;
}

void ProjectStream::cutBlocks(std::size_t blockBytes) {
    blocks_.clear();
    std::size_t begin = 0;
    for (;;) {
        const std::size_t start = begin + std::max<std::size_t>(blockBytes, 1);
        const std::size_t next =
            start >= text_.size() ? std::string_view::npos : nextHeaderLine(text_, start);
        Cut& cut = blocks_.emplace_back();
        cut.begin = begin;
        if (next == std::string_view::npos) {
            cut.end = text_.size();
            cut.last = true;
            return;
        }
        const std::size_t lineEnd = text_.find('\n', next);
        cut.end = lineEnd + 1;         // a header line found ends in LF
        file_.release(start, cut.end); // the pages looked through, until the blocks are read
        begin = next;
    }
}

// Reads every block once; false when a Ctrl-Z turned up (the text then ends before it).
bool ProjectStream::checkBlocks() {
    std::vector<BlockCheck> checks(blocks_.size());
    const auto checkBlock = [&](std::size_t k) {
        const Cut& cut = blocks_[k];
        BlockCheck& check = checks[k];
        const std::string_view bytes = text_.substr(cut.begin, cut.end - cut.begin);
        check.ctrlZ = !bytes.empty() && std::memchr(bytes.data(), CtrlZ, bytes.size()) != nullptr;
        if (check.ctrlZ)
            return;
        check.utf8 = windows1252_ || isValidUtf8(bytes);
        if (!check.utf8)
            return;
        CheckedZones zones(check.texts);
        ZoneConstants constants;
        check.read = readBlock(text_, cut.begin, cut.end, cut.last, windows1252_, zones,
                               cut.begin == 0 ? &constants : nullptr);
        zones.finish();
        check.zones = zones.size();
        if (cut.begin == 0) {
            constants_ = constants;
            check.texts.look(constants.zoneName);
        }
        file_.release(cut.begin, cut.end);
    };
    runEach(blocks_.size(), availableProcessors(), checkBlock);
    if (std::any_of(checks.begin(), checks.end(), [](const BlockCheck& c) { return c.ctrlZ; }))
        return false;
    if (!windows1252_ &&
        !std::all_of(checks.begin(), checks.end(), [](const BlockCheck& c) { return c.utf8; })) {
        windows1252_ = true; // not UTF-8 as a whole: every block is read as Windows-1252
        runEach(blocks_.size(), availableProcessors(), checkBlock);
    }

    SavedTextEncoding texts;
    zoneCount_ = 0;
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
        // A guess that did not hold: the block takes in the ones after it (twice as many at
        // each try) until the reading in order ends where it ends.
        for (std::size_t joined = 1; !checks[k].read.guessHeld; joined *= 2) {
            const std::size_t through = std::min(blocks_.size() - 1, k + joined);
            blocks_[k].end = blocks_[through].end;
            blocks_[k].last = blocks_[through].last;
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                          blocks_.begin() + static_cast<std::ptrdiff_t>(through) + 1);
            checks.erase(checks.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                         checks.begin() + static_cast<std::ptrdiff_t>(through) + 1);
            checks[k] = BlockCheck{};
            checkBlock(k);
        }
        const BlockCheck& check = checks[k];
        if (check.read.error) {
            // The reading in order would stop here: with the line counted from the file's start.
            const auto linesBefore = static_cast<int>(
                std::count(text_.begin(),
                           text_.begin() + static_cast<std::ptrdiff_t>(blocks_[k].begin), '\n'));
            try {
                std::rethrow_exception(check.read.error);
            } catch (ConvertError& error) {
                error.setLine(linesBefore + check.read.errorLine);
                throw;
            }
        }
        blocks_[k].firstZone = zoneCount_;
        zoneCount_ += check.zones;
        texts.join(check.texts);
    }
    savesWindows1252_ = texts.windows1252();
    return true;
}

bool ProjectStream::run(const std::function<void(ZoneBlock&)>& work,
                        const std::function<bool(ZoneBlock&)>& deliver) {
    struct Slot {
        ZoneBlock block;
        bool readsAsChecked = true;
        SavedTextEncoding texts;
    };
    const std::size_t inFlight = blocksInFlight();
    std::vector<Slot> slots(inFlight);
    const bool checking = !checked_;
    std::atomic<bool> ended{false}; // by the caller; later blocks are then only checked
    bool readsAsChecked = true;
    std::vector<std::size_t> firstZones(checking ? blocks_.size() : 0);
    std::size_t zones = 0;
    SavedTextEncoding texts;
    runInOrder(
        blocks_.size(), inFlight,
        [&](std::size_t k) {
            const Cut& cut = blocks_[k];
            Slot& slot = slots[k % inFlight];
            ZoneBlock& block = slot.block;
            block.firstZone = cut.firstZone;
            block.zones.clear();
            block.text.clear();
            block.failure = nullptr;
            slot.texts = {};
            const BlockBytes bytes = checking
                                         ? kindOfBytes(text_.substr(cut.begin, cut.end - cut.begin))
                                         : BlockBytes::Other;
            slot.readsAsChecked = !checking || bytes != BlockBytes::Other;
            if (!slot.readsAsChecked) {
                file_.release(cut.begin, cut.end);
                return;
            }
            ZoneConstants constants;
            const BlockRead read = readBlock(text_, cut.begin, cut.end, cut.last, windows1252_,
                                             block.zones, cut.begin == 0 ? &constants : nullptr);
            file_.release(cut.begin, cut.end);
            if (checking) {
                slot.readsAsChecked = !read.error && read.guessHeld;
                if (!slot.readsAsChecked)
                    return;
                if (bytes != BlockBytes::Ascii) // ASCII texts save alike either way
                    for (const ZoneRecord& zone : block.zones)
                        slot.texts.look(zone);
                if (cut.begin == 0)
                    slot.texts.look(constants.zoneName);
            } else if (read.error) {
                file_.checkUnchanged(); // it read when checked: only a shortened file fails now
                std::rethrow_exception(read.error);
            }
            if (!ended)
                work(block);
        },
        [&](std::size_t k) {
            file_.checkUnchanged();
            Slot& slot = slots[k % inFlight];
            if (!slot.readsAsChecked) {
                readsAsChecked = false;
                return false;
            }
            if (checking) {
                firstZones[k] = zones;
                slot.block.firstZone = zones;
                zones += slot.block.zones.size();
                texts.join(slot.texts);
            }
            if (ended)
                return true;
            if (deliver(slot.block) && !slot.block.failure)
                return true;
            ended = true;
            return checking;
        });
    if (!checking)
        return true;
    // A file without zones is left to the check, which tells whether it is a project at all.
    if (!readsAsChecked || zones == 0)
        return false;
    for (std::size_t k = 0; k < blocks_.size(); ++k)
        blocks_[k].firstZone = firstZones[k];
    zoneCount_ = zones;
    savesWindows1252_ = texts.windows1252();
    checked_ = true;
    return true;
}

} // namespace nivlaro
