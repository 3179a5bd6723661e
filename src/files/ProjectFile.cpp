#include "files/ProjectFile.h"

#include "files/MappedFile.h"

#include "files/AtomicFile.h"
#include "files/Encoding.h"
#include "files/ProjectLines.h"
#include "files/RegularFile.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/HugePages.h"
#include "model/NumberText.h"
#include "model/Workers.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <sys/mman.h>

namespace nivlaro {

namespace {

using namespace projectlines;

// ---- Writing ----------------------------------------------------------------------------

// realToText(3, value) without its general machinery for the values a project holds. Returns
// the length written to out, or 0 where realToText must decide: huge and tiny magnitudes,
// and values so near a half-thousandth that its 18-digit rounding could tip the result.
std::size_t fixedThreeDecimals(double value, char* out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e12) || (magnitude != 0.0 && magnitude < 1e-30))
        return 0;
    std::uint64_t rounded = 0; // thousandths
    if (magnitude != 0.0) {
        // magnitude = mantissa * 2^exponent exactly; mantissa * 1000 fits in 63 bits.
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        const std::uint64_t mantissa =
            (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int exponent = static_cast<int>(bits >> 52) - 1075;
        const std::uint64_t scaled = mantissa * 1000;
        // Below 1e12 the exponent is negative. From -64 down the value in thousandths stays
        // below 0.49 and the result is zero.
        if (exponent > -64) {
            const int shift = -exponent;
            const std::uint64_t one = std::uint64_t{1} << shift;
            const std::uint64_t twiceFraction = (scaled & (one - 1)) << 1;
            // |fraction - 1/2| against 1e-15 of the value, far above the 18-digit rounding.
            const std::uint64_t distance =
                twiceFraction > one ? twiceFraction - one : one - twiceFraction;
            if (static_cast<double>(distance) <= static_cast<double>(mantissa) * 2e-12)
                return 0;
            rounded = (scaled >> shift) + (twiceFraction > one ? 1 : 0);
        }
    }
    char* p = out;
    if (value < 0) // also when every digit shown is 0; negative zero is not below zero
        *p++ = '-';
    p = std::to_chars(p, p + 24, rounded / 1000).ptr;
    const auto decimals = static_cast<unsigned>(rounded % 1000);
    *p++ = '.';
    *p++ = static_cast<char>('0' + decimals / 100);
    *p++ = static_cast<char>('0' + decimals / 10 % 10);
    *p++ = static_cast<char>('0' + decimals % 10);
    return static_cast<std::size_t>(p - out);
}

bool breaksLine(char ch) {
    return ch == '\r' || ch == '\n' || ch == CtrlZ;
}

bool hasLineBreak(std::string_view text) {
    return std::any_of(text.begin(), text.end(), breaksLine); // texts are short: one look each
}

// Projects from this many zones on are looked over, and their text made, on several threads.
constexpr std::size_t SpreadWriteFrom = 8192;

// Runs look(first, last) over the zones in ranges, on several threads for a large project,
// and returns the ranges' results in zone order.
template <class Look> auto lookOverZones(const Project& project, Look&& look) {
    using Result = decltype(look(std::size_t{0}, std::size_t{0}));
    const std::size_t count = project.zones.size();
    const unsigned parts = count < SpreadWriteFrom ? 1u : std::min(availableProcessors(), 16u);
    std::vector<Result> results(parts);
    const auto range = [&](unsigned part) { return count / parts * part; };
    if (parts == 1)
        results[0] = look(0, count);
    else
        runParts(parts, [&](unsigned part) {
            results[part] = look(range(part), part + 1 == parts ? count : range(part + 1));
        });
    return results;
}

// Whether the file's texts go out as Windows-1252: the choice encodeFileText makes for the
// whole file, made from the texts alone. The rest of the file is ASCII, and no UTF-8
// sequence can reach across it, so the whole is valid UTF-8 exactly when every text is.
bool writesWindows1252(const Project& project) {
    SavedTextEncoding whole;
    whole.look(project.constants.zoneName);
    for (const SavedTextEncoding& part :
         lookOverZones(project, [&](std::size_t first, std::size_t last) {
             SavedTextEncoding texts;
             for (std::size_t i = first; i < last; ++i)
                 texts.look(project.zones[i]);
             return texts;
         }))
        whole.join(part);
    return whole.windows1252();
}

// Feeds lines of the file, as key and value, to out.Line; texts in Windows-1252 when narrow
// is set (writesWindows1252), else as they stand. constants() gives the constants' lines,
// zone(z) those of one zone.
template <class Out> class ProjectEmitter {
public:
    ProjectEmitter(Out& out, bool narrow) : out_(out), narrow_(narrow) {}

    void constants(const ZoneConstants& c) {
        out_.Line(ConstantsHeader, {});
        text("Zone Name = ", c.zoneName);
        for (const auto& line : ConstantReals)
            real(line.key, c.*(line.member));
    }

    void zone(const ZoneRecord& zone) {
        out_.Line(ZoneHeader, {});
        text("NightFlowReference = ", zone.reference);
        text("MeasurementDate = ", zone.measureDate);
        for (const auto& line : ZoneReals)
            real(line.key, zone.*(line.member));
        for (const auto& line : ZoneIntegers)
            integer(line.key, zone.*(line.member));
        out_.Line(UnmeteredHeader, {});
        for (const UnmeteredUser& entry : zone.unmeteredUsers) {
            text("Description = ", entry.description);
            integer("NumberOff = ", entry.count);
            real("Use = ", entry.use);
        }
        out_.Line(MeteredHeader, {});
        for (const MeteredUser& entry : zone.meteredUsers) {
            text("Description = ", entry.description);
            real("Use = ", entry.use);
        }
    }

private:
    void text(std::string_view key, std::string_view value) {
        const bool breaks = hasLineBreak(value);
        if (!breaks && (!narrow_ || isAscii(value))) {
            out_.Line(key, value);
            return;
        }
        scratch_.assign(value);
        std::replace_if(scratch_.begin(), scratch_.end(), breaksLine, ' ');
        if (narrow_) // every text fits Windows-1252 when narrow is set
            if (std::optional<std::string> narrowText = encodeWindows1252(scratch_))
                scratch_ = std::move(*narrowText);
        out_.Line(key, scratch_);
    }
    void real(std::string_view key, double value) {
        if (const std::size_t length = fixedThreeDecimals(value, number_)) {
            out_.Line(key, std::string_view(number_, length));
            return;
        }
        realText_ = realToText(3, value);
        out_.Line(key, realText_);
    }
    void integer(std::string_view key, std::int32_t value) {
        const char* end = std::to_chars(number_, number_ + sizeof number_, value).ptr;
        out_.Line(key, std::string_view(number_, static_cast<std::size_t>(end - number_)));
    }

    Out& out_;
    const bool narrow_;
    char number_[64];
    std::string scratch_;
    std::string realText_;
};

template <class Out> void emitProject(const Project& project, Out& out, bool narrow) {
    ProjectEmitter<Out> emit(out, narrow);
    emit.constants(project.constants);
    for (const ZoneRecord& zone : project.zones)
        emit.zone(zone);
}

struct LinesOut {
    std::vector<std::string> lines;
    void Line(std::string_view key, std::string_view value) {
        std::string& line = lines.emplace_back();
        line.reserve(key.size() + value.size());
        line.append(key).append(value);
    }
};

struct TextOut {
    std::string text;
    void Line(std::string_view key, std::string_view value) {
        text.append(key).append(value).append("\r\n");
    }
};

// The file's text of many zones at once, in batches whose parts are made on several threads
// and handed to write(bytes) in order, the calling thread writing one batch while the others
// make the next, so that no more than two batches' text is held.
constexpr std::size_t ZonesPerPart = 256;
void emitZonesSpread(const Project& project, bool narrow,
                     const std::function<void(std::string_view)>& write) {
    const unsigned workers = std::min(availableProcessors(), 16u);
    const std::size_t count = project.zones.size();
    const std::size_t partsPerBatch = std::size_t{workers} * 2;
    const std::size_t zonesPerBatch = partsPerBatch * ZonesPerPart;
    const std::size_t batches = (count + zonesPerBatch - 1) / zonesPerBatch;
    // Each part on cache lines of its own: threads filling neighbours must not share one.
    struct alignas(64) Part {
        TextOut out;
    };
    std::vector<Part> parts(partsPerBatch * 2); // the batch being written, the one being made
    for (std::size_t batch = 0; batch <= batches; ++batch) {
        Part* const making = &parts[batch % 2 * partsPerBatch];
        const Part* const made = &parts[(batch + 1) % 2 * partsPerBatch];
        std::atomic<std::size_t> next{0};
        std::vector<std::exception_ptr> errors(workers);
        runParts(workers, [&](unsigned worker) {
            try {
                if (worker == 0 && batch > 0)
                    for (std::size_t part = 0; part < partsPerBatch; ++part)
                        write(made[part].out.text);
                if (batch == batches)
                    return;
                for (std::size_t part = next++; part < partsPerBatch; part = next++) {
                    TextOut& out = making[part].out;
                    out.text.clear();
                    out.text.reserve(ZonesPerPart * 512); // a zone of two entries a list: 480
                    const std::size_t from =
                        std::min(count, batch * zonesPerBatch + part * ZonesPerPart);
                    const std::size_t to = std::min(count, from + ZonesPerPart);
                    ProjectEmitter<TextOut> emit(out, narrow);
                    for (std::size_t i = from; i < to; ++i)
                        emit.zone(project.zones[i]);
                }
            } catch (...) {
                errors[worker] = std::current_exception(); // no memory, say
            }
        });
        for (const std::exception_ptr& error : errors)
            if (error)
                std::rethrow_exception(error);
    }
}

// Raises the overflow of the first real that the file could not give back.
void requireStorable(const Project& project) {
    const ZoneConstants& c = project.constants;
    for (const auto& field : ConstantReals)
        checkStorableReal(c.*(field.member));
    const auto check = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const ZoneRecord& zone = project.zones[i];
            for (const auto& field : ZoneReals)
                checkStorableReal(zone.*(field.member));
            for (const UnmeteredUser& entry : zone.unmeteredUsers)
                checkStorableReal(entry.use);
            for (const MeteredUser& entry : zone.meteredUsers)
                checkStorableReal(entry.use);
        }
    };
    struct Range {
        std::size_t first = 0;
        std::size_t last = 0;
        bool fails = false;
    };
    // The first range that fails is looked over again, to raise its first error.
    for (const Range& range : lookOverZones(project, [&](std::size_t first, std::size_t last) {
             try {
                 check(first, last);
                 return Range{first, last, false};
             } catch (const MathError&) {
                 return Range{first, last, true};
             }
         }))
        if (range.fails)
            check(range.first, range.last);
}

// ---- Reading ------------------------------------------------------------------------------

// Room to make for the zones of a text with this many zone headers. A file of headers alone
// must not claim more memory than a file of real zones, none shorter than about 200 bytes.
std::size_t roomForZones(std::size_t headers, std::size_t textSize) {
    return std::min(headers, textSize / 200) + 1;
}

std::size_t countOf(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// A project file read a piece at a time, once: its text ends at the file's end or its first
// Ctrl-Z. Read as UTF-8, the pieces are checked as they go, and NotUtf8 is raised as soon as
// the text proves not to be; read as Windows-1252, each piece is decoded. Line ends are
// ASCII and no character spans one, so a piece reads the same whether it stands alone or not.
class ProjectFileReader {
public:
    static constexpr std::size_t PieceSize = 1 << 20;
    struct NotUtf8 {};

    ProjectFileReader(RegularFile& file, bool narrow) : file_(file), narrow_(narrow) {
        buffer_ = std::make_unique_for_overwrite<char[]>(PieceSize);
    }

    // The text's pieces (UTF-8) up to its end.
    std::string_view nextPiece() {
        if (ended_)
            return {};
        std::string_view piece = file_.readAt(offset_, buffer_.get(), PieceSize);
        if (const std::size_t stop = piece.find(CtrlZ); stop != std::string_view::npos) {
            piece = piece.substr(0, stop);
            ended_ = true;
        }
        offset_ += piece.size();
        if (piece.empty())
            ended_ = true;
        if (narrow_) {
            decoded_ = decodeWindows1252(piece);
            return decoded_;
        }
        checker_.feed(piece);
        if (checker_.broken() || (ended_ && !checker_.valid()))
            throw NotUtf8{};
        return piece;
    }

    // Whether the whole text, the part not yet read included, is UTF-8.
    bool wholeIsUtf8() {
        try {
            while (!ended_)
                nextPiece();
        } catch (const NotUtf8&) {
            return false;
        }
        return true;
    }

private:
    RegularFile& file_;
    const bool narrow_;
    std::unique_ptr<char[]> buffer_;
    std::string decoded_;
    Utf8Checker checker_;
    std::size_t offset_ = 0;
    bool ended_ = false;
};

// What a read may change in the project, to be put back when the read must start again.
struct ReadStart {
    explicit ReadStart(const Project& project)
        : constants(project.constants), zoneCount(project.zones.size()),
          currentZone(project.currentZone), dataSaved(project.dataSaved) {}
    void restore(Project& project) const {
        project.constants = constants;
        project.zones.erase(project.zones.begin() + static_cast<std::ptrdiff_t>(zoneCount),
                            project.zones.end());
        project.currentZone = currentZone;
        project.dataSaved = dataSaved;
    }
    ZoneConstants constants;
    std::size_t zoneCount;
    std::optional<std::size_t> currentZone;
    bool dataSaved;
};

void finishRead(Project& project) {
    if (project.zones.empty())
        project.currentZone.reset();
    else
        project.currentZone = 0;
    project.dataSaved = true;
}

// zoneHint: about how many zones the text holds, to make room for them at once.
void readProjectLines(Project& project, LineReader& in, std::size_t zoneHint) {
    Values values;
    const std::string_view line = readConstantLines(project.constants, in, values);
    // Room for them all at once spares the copies of a growing list.
    project.zones.reserve(project.zones.size() + zoneHint);
    readZoneLines(project.zones, in, line, values, &project.currentZone, false);
    finishRead(project);
}

void readProjectText(Project& project, LineReader& in, std::size_t zoneHint) {
    try {
        readProjectLines(project, in, zoneHint);
    } catch (ConvertError& error) {
        error.setLine(in.lineNumber());
        throw;
    }
}

// ---- Reading a large file on several threads ---------------------------------------------

// Files from this size up are read whole and their zones read on several threads; up to the
// upper bound only, where holding the file's bytes beside its project would cost too much.
constexpr std::size_t SpreadReadFrom = std::size_t{4} << 20;
constexpr std::size_t SpreadReadUpTo = std::size_t{256} << 20;

// The bytes of a file read whole, in parts on several threads.
struct WholeFile {
    struct Unmap {
        std::size_t length;
        void operator()(char* bytes) const { ::munmap(bytes, length); }
    };
    std::unique_ptr<char[], Unmap> bytes{nullptr, Unmap{0}};
    std::size_t size = 0;
    std::string_view text() const { return {bytes.get(), size}; }
};

// Room for the file in huge pages where the system offers them.
std::unique_ptr<char[], WholeFile::Unmap> roomForFile(std::size_t size) {
    const std::size_t length = (size + HugePageSize) / HugePageSize * HugePageSize;
    void* room =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED)
        throw std::bad_alloc();
    preferHugePages(room, length);
    return {static_cast<char*>(room), WholeFile::Unmap{length}};
}

// Reads the file in `parts` parts at once; none when the file's size has changed since it was
// opened (then it is read a piece at a time). Raises the first read error.
std::optional<WholeFile> readWhole(RegularFile& file, unsigned parts) {
    WholeFile whole;
    whole.size = file.size();
    whole.bytes = roomForFile(whole.size + 1);
    std::vector<std::exception_ptr> errors(parts);
    std::atomic<bool> changed{false};
    runParts(parts, [&](unsigned part) {
        // The last part asks for one byte more, to see that the file ends where it did.
        const bool last = part + 1 == parts;
        const std::size_t from = whole.size / parts * part;
        const std::size_t to = last ? whole.size + 1 : whole.size / parts * (part + 1);
        try {
            std::size_t at = from;
            while (at < to) {
                const std::string_view got = file.readAt(at, whole.bytes.get() + at, to - at);
                if (got.empty())
                    break;
                at += got.size();
            }
            if (at != (last ? whole.size : to))
                changed = true;
        } catch (...) {
            errors[part] = std::current_exception();
        }
    });
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
    if (changed)
        return std::nullopt;
    return whole;
}

// One piece of the text: from a zone header (the text's start for the first) through the
// line that begins the next piece, a zone header too, read on its own on the guess that the
// reading in order would reach that next header as the end of a zone's metered entries.
struct TextPiece {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool last = false;
    ZoneConstants constants; // the first piece's
    std::vector<ZoneRecord> zones;
    bool read = false; // read to its end as the guess has it, without an error

    void readFrom(std::string_view text) {
        try {
            LineReader in(text.substr(begin, end - begin));
            zones.reserve(roomForZones(end - begin, end - begin)); // never grown and copied
            preferHugePages(zones);
            Values values;
            std::string_view line;
            if (begin == 0) {
                line = readConstantLines(constants, in, values);
            } else {
                in.next(); // its zone header
                line = in.next();
            }
            read = readZoneLines(zones, in, line, values, nullptr, !last) || last;
        } catch (...) {
            read = false; // read in order instead, where an error is raised in its turn
        }
    }
};

// Reads the text (UTF-8) as readProjectLines does, its pieces on `workers` threads. The
// pieces are joined in order; from the first piece whose guess did not hold (or that raised)
// the text is read in order from where the pieces before it left off, so the project, an
// error, its line and currentZone come out as the reading in order gives them.
void readSpread(Project& project, std::string_view text, unsigned workers) {
    std::vector<std::size_t> starts = {0};
    const std::size_t parts = std::size_t{workers} * 4;
    for (std::size_t part = 1; part < parts; ++part) {
        const std::size_t from = std::max(text.size() / parts * part, starts.back());
        const std::size_t start = nextHeaderLine(text, from);
        if (start == std::string_view::npos)
            break;
        if (start > starts.back())
            starts.push_back(start);
    }
    std::vector<TextPiece> pieces(starts.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k].begin = starts[k];
        pieces[k].last = k + 1 == pieces.size();
        if (pieces[k].last) {
            pieces[k].end = text.size();
        } else {
            const std::size_t lf = text.find('\n', starts[k + 1]);
            pieces[k].end = lf == std::string_view::npos ? text.size() : lf + 1;
        }
    }
    runEach(pieces.size(), workers, [&](std::size_t k) { pieces[k].readFrom(text); });

    if (!pieces[0].read) {
        LineReader in(text);
        readProjectText(project, in, roomForZones(text.size() / 200, text.size()));
        return;
    }
    project.constants = std::move(pieces[0].constants);
    // The pieces read as guessed, up to the first that did not, are moved into their slots on
    // the threads at once.
    std::size_t zoneCount = 0;
    std::vector<std::size_t> slots;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].read && slots.size() == k)
            slots.push_back(project.zones.size() + zoneCount);
        zoneCount += pieces[k].zones.size();
    }
    const std::size_t joined = slots.size();
    const std::size_t joinedEnd = joined == pieces.size()
                                      ? project.zones.size() + zoneCount
                                      : slots.back() + pieces[joined - 1].zones.size();
    project.zones.reserve(project.zones.size() + zoneCount);
    preferHugePages(project.zones);
    project.zones.resize(joinedEnd);
    runEach(joined, workers, [&](std::size_t k) {
        std::move(pieces[k].zones.begin(), pieces[k].zones.end(),
                  project.zones.begin() + static_cast<std::ptrdiff_t>(slots[k]));
        pieces[k].zones = {};
    });
    project.currentZone = project.zones.size() - 1;
    if (joined < pieces.size()) {
        const TextPiece& piece = pieces[joined];
        const auto linesBefore = static_cast<int>(std::count(
            text.begin(), text.begin() + static_cast<std::ptrdiff_t>(piece.begin), '\n'));
        LineReader in(text.substr(piece.begin), linesBefore);
        try {
            Values values;
            in.next(); // the zone header the pieces before ended on
            const std::string_view line = in.next();
            readZoneLines(project.zones, in, line, values, &project.currentZone, false);
        } catch (ConvertError& error) {
            error.setLine(in.lineNumber());
            throw;
        }
    }
    finishRead(project);
}

} // namespace

void SavedTextEncoding::look(std::string_view text) {
    if (!possible_ || isAscii(text))
        return;
    const std::optional<std::string> narrow =
        isValidUtf8(text) ? encodeWindows1252(text) : std::nullopt;
    if (!narrow)
        possible_ = false;
    else if (!isValidUtf8(*narrow))
        narrowReadsBack_ = true;
}

void SavedTextEncoding::look(const ZoneRecord& zone) {
    look(zone.reference);
    look(zone.measureDate);
    for (const UnmeteredUser& entry : zone.unmeteredUsers)
        look(entry.description);
    for (const MeteredUser& entry : zone.meteredUsers)
        look(entry.description);
}

void SavedTextEncoding::join(const SavedTextEncoding& other) {
    possible_ = possible_ && other.possible_;
    narrowReadsBack_ = narrowReadsBack_ || other.narrowReadsBack_;
}

void appendConstantsFileText(std::string& out, const ZoneConstants& constants, bool windows1252) {
    TextOut text{std::move(out)};
    ProjectEmitter<TextOut>(text, windows1252).constants(constants);
    out = std::move(text.text);
}

void appendZonesFileText(std::string& out, std::span<const ZoneRecord> zones, bool windows1252) {
    TextOut text{std::move(out)};
    ProjectEmitter<TextOut> emit(text, windows1252);
    for (const ZoneRecord& zone : zones)
        emit.zone(zone);
    out = std::move(text.text);
}

std::vector<std::string> projectFileLines(const Project& project) {
    LinesOut out;
    out.lines.reserve(10 + project.zones.size() * 21);
    emitProject(project, out, false);
    return std::move(out.lines);
}

std::string projectFileBytes(const Project& project) {
    requireStorable(project);
    TextOut out;
    std::size_t entries = 0;
    for (const ZoneRecord& zone : project.zones)
        entries += zone.unmeteredUsers.size() + zone.meteredUsers.size();
    out.text.reserve(256 + project.zones.size() * 320 + entries * 40);
    const bool narrow = writesWindows1252(project);
    if (project.zones.size() < SpreadWriteFrom) {
        emitProject(project, out, narrow);
        return std::move(out.text);
    }
    ProjectEmitter<TextOut>(out, narrow).constants(project.constants);
    emitZonesSpread(project, narrow, [&out](std::string_view bytes) { out.text += bytes; });
    return std::move(out.text);
}

void writeProjectFile(Project& project, const std::filesystem::path& fileName) {
    AtomicFile file(fileName);
    writeProjectTo(project, file);
    file.commit();
    project.dataSaved = true;
}

void writeProjectTo(const Project& project, AtomicFile& file) {
    requireStorable(project);
    const bool narrow = writesWindows1252(project);
    struct {
        AtomicFile& file;
        void Line(std::string_view key, std::string_view value) {
            file.write(key);
            file.write(value);
            file.write("\r\n");
        }
    } out{file};
    if (project.zones.size() < SpreadWriteFrom) {
        emitProject(project, out, narrow);
    } else {
        ProjectEmitter<decltype(out)>(out, narrow).constants(project.constants);
        emitZonesSpread(project, narrow, [&file](std::string_view bytes) { file.write(bytes); });
    }
}

namespace {

// A read that failed or found no zone in a text without any section header was not of a
// project file: the project is left as it was.
template <typename Read>
void refuseWithoutHeaders(Project& project, Read&& read, const std::function<bool()>& holdsHeader) {
    const ReadStart start(project);
    try {
        read();
    } catch (const FileError&) {
        throw;
    } catch (...) {
        if (!holdsHeader()) {
            start.restore(project);
            throw NotAProjectFileError();
        }
        throw;
    }
    if (project.zones.size() == start.zoneCount && !holdsHeader()) {
        start.restore(project);
        throw NotAProjectFileError();
    }
}

void readProjectFileAsItIs(Project& project, const std::filesystem::path& fileName);
void readProjectBytesAsTheyAre(Project& project, std::string_view bytes);

} // namespace

void readProjectFile(Project& project, const std::filesystem::path& fileName) {
    refuseWithoutHeaders(
        project, [&] { readProjectFileAsItIs(project, fileName); },
        [&] { return holdsSectionHeader(MappedFile(fileName).bytes()); });
}

void readProjectBytes(Project& project, std::string_view bytes) {
    refuseWithoutHeaders(
        project, [&] { readProjectBytesAsTheyAre(project, bytes); },
        [&] { return holdsSectionHeader(bytes); });
}

namespace {

void readProjectFileAsItIs(Project& project, const std::filesystem::path& fileName) {
    RegularFile file(fileName);
    const unsigned workers = std::min(availableProcessors(), 16u);
    if (file.size() >= SpreadReadFrom && file.size() <= SpreadReadUpTo && workers > 1) {
        if (std::optional<WholeFile> whole = readWhole(file, workers)) { // raises first
            std::string_view text = whole->text();
            // Ctrl-Z and UTF-8 checked in parts, split after line ends, where no character
            // is split.
            const auto lineStart = [&](std::size_t at) {
                if (at == 0)
                    return std::size_t{0};
                const std::size_t lf = text.find('\n', at);
                return lf == std::string_view::npos ? text.size() : lf + 1;
            };
            std::vector<char> utf8(workers), ctrlZ(workers);
            runParts(workers, [&](unsigned part) {
                const std::size_t from = lineStart(text.size() / workers * part);
                const std::size_t to = part + 1 == workers
                                           ? text.size()
                                           : lineStart(text.size() / workers * (part + 1));
                const std::string_view span = text.substr(from, to - from);
                ctrlZ[part] = span.find(CtrlZ) != std::string_view::npos ? 1 : 0;
                utf8[part] = isValidUtf8(span) ? 1 : 0;
            });
            bool valid = std::all_of(utf8.begin(), utf8.end(), [](char v) { return v != 0; });
            if (std::any_of(ctrlZ.begin(), ctrlZ.end(), [](char z) { return z != 0; })) {
                text = text.substr(0, text.find(CtrlZ));
                valid = isValidUtf8(text);
            }
            if (valid) {
                readSpread(project, text, workers);
            } else {
                const std::string decoded = decodeWindows1252(text);
                whole.reset();
                readSpread(project, decoded, workers);
            }
            return;
        }
    }
    // Room for as many zones as the file could hold; only the part used is ever touched.
    const std::size_t zoneHint = roomForZones(file.size() / 200, file.size());
    const ReadStart start(project);
    try {
        // Read as UTF-8 first; should the text prove not to be, or should the read fail
        // before the end is seen, the text is read again as Windows-1252 when it is not.
        try {
            ProjectFileReader reader(file, false);
            LineReader in([&reader] { return reader.nextPiece(); });
            try {
                readProjectText(project, in, zoneHint);
            } catch (const ProjectFileReader::NotUtf8&) {
                throw;
            } catch (...) {
                if (reader.wholeIsUtf8())
                    throw;
                throw ProjectFileReader::NotUtf8{};
            }
            if (reader.wholeIsUtf8())
                return;
        } catch (const ProjectFileReader::NotUtf8&) {
        }
        start.restore(project);
        ProjectFileReader reader(file, true);
        LineReader in([&reader] { return reader.nextPiece(); });
        readProjectText(project, in, zoneHint);
    } catch (const FileError&) {
        start.restore(project); // a file that cannot be read changes nothing
        throw;
    }
}

void readProjectBytesAsTheyAre(Project& project, std::string_view bytes) {
    // Ctrl-Z ends the text, whatever follows it.
    if (const std::size_t end = bytes.find(CtrlZ); end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    const std::size_t zoneHint = roomForZones(countOf(bytes, ZoneHeader), bytes.size());
    if (isValidUtf8(bytes)) {
        LineReader in(bytes);
        readProjectText(project, in, zoneHint);
        return;
    }
    const std::string text = decodeWindows1252(bytes);
    LineReader in{std::string_view(text)};
    readProjectText(project, in, zoneHint);
}

} // namespace

} // namespace nivlaro
