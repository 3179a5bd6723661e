#include "files/ProjectFile.h"

#include "files/AtomicFile.h"
#include "files/Encoding.h"
#include "files/RegularFile.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nivlaro {

namespace {

constexpr std::string_view ConstantsHeader = "[Zone Constants]";
constexpr std::string_view ZoneHeader = "[Zone Variables]";
constexpr std::string_view UnmeteredHeader = "[Non-Domestic unmetered night use]";
constexpr std::string_view MeteredHeader = "[Non-Domestic metered night use]";
constexpr char CtrlZ = '\x1A';

// The numeric lines in the order the file holds them, with their keys; the reader takes the
// lines by position, so one list serves both ways.
template <typename Record, typename Field> struct KeyedField {
    std::string_view key;
    Field Record::*member;
};
constexpr KeyedField<ZoneConstants, double> ConstantReals[] = {
    {"MainsLosses = ", &ZoneConstants::mainsLosses},
    {"ConnectionLosses = ", &ZoneConstants::connectionLosses},
    {"PropertyLosses = ", &ZoneConstants::propertyLosses},
    {"ActivePopulation = ", &ZoneConstants::activePopulation},
    {"UnitNightUse = ", &ZoneConstants::unitNightUse},
    {"BackgroundPCF = ", &ZoneConstants::backgroundPressureFactor},
    {"BurstPCF = ", &ZoneConstants::burstPressureFactor},
    {"UnitESPB = ", &ZoneConstants::burstsPerUnit},
};
// After the reference and the date.
constexpr KeyedField<ZoneRecord, double> ZoneReals[] = {
    {"MeasuredAZNP = ", &ZoneRecord::averageZoneNightPressure},
    {"MeasuredMinimumNightFlow = ", &ZoneRecord::measuredMinimumNightFlow},
    {"MainsLength = ", &ZoneRecord::mainsLength},
};
constexpr KeyedField<ZoneRecord, std::int32_t> ZoneIntegers[] = {
    {"NumberOfConnections = ", &ZoneRecord::connections},
    {"NumberOfProperties = ", &ZoneRecord::properties},
    {"Population = ", &ZoneRecord::population},
};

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
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos ||
           text.find(CtrlZ) != std::string_view::npos;
}

// Every text of the project, in file order.
template <class Visit> void forEachText(const Project& project, Visit&& visit) {
    visit(project.constants.zoneName);
    for (const ZoneRecord& zone : project.zones) {
        visit(zone.reference);
        visit(zone.measureDate);
        for (const UnmeteredUser& entry : zone.unmeteredUsers)
            visit(entry.description);
        for (const MeteredUser& entry : zone.meteredUsers)
            visit(entry.description);
    }
}

// Whether the file's texts go out as Windows-1252: the choice encodeFileText makes for the
// whole file, made from the texts alone. The rest of the file is ASCII, and no UTF-8
// sequence can reach across it, so the whole is valid UTF-8 exactly when every text is.
bool writesWindows1252(const Project& project) {
    bool narrowReadsBack = false; // some text's bytes would not pass for UTF-8
    bool possible = true;
    forEachText(project, [&](const std::string& text) {
        if (!possible || isAscii(text))
            return;
        const std::optional<std::string> narrow =
            isValidUtf8(text) ? encodeWindows1252(text) : std::nullopt;
        if (!narrow) {
            possible = false;
            return;
        }
        if (!isValidUtf8(*narrow))
            narrowReadsBack = true;
    });
    return possible && narrowReadsBack;
}

// Feeds every line of the file, as key and value, to out.Line; texts in Windows-1252 when
// narrow is set (writesWindows1252), else as they stand.
template <class Out> void emitProject(const Project& project, Out& out, bool narrow) {
    char number[64];
    std::string scratch;
    std::string realText;
    const auto text = [&](std::string_view key, std::string_view value) {
        const bool breaks = hasLineBreak(value);
        if (!breaks && (!narrow || isAscii(value))) {
            out.Line(key, value);
            return;
        }
        scratch.assign(value);
        std::replace_if(scratch.begin(), scratch.end(), breaksLine, ' ');
        if (narrow)
            scratch = *encodeWindows1252(scratch);
        out.Line(key, scratch);
    };
    const auto real = [&](std::string_view key, double value) {
        if (const std::size_t length = fixedThreeDecimals(value, number)) {
            out.Line(key, std::string_view(number, length));
            return;
        }
        realText = realToText(3, value);
        out.Line(key, realText);
    };
    const auto integer = [&](std::string_view key, std::int32_t value) {
        const char* end = std::to_chars(number, number + sizeof number, value).ptr;
        out.Line(key, std::string_view(number, static_cast<std::size_t>(end - number)));
    };
    const ZoneConstants& c = project.constants;
    out.Line(ConstantsHeader, {});
    text("Zone Name = ", c.zoneName);
    for (const auto& line : ConstantReals)
        real(line.key, c.*(line.member));
    for (const ZoneRecord& zone : project.zones) {
        out.Line(ZoneHeader, {});
        text("NightFlowReference = ", zone.reference);
        text("MeasurementDate = ", zone.measureDate);
        for (const auto& line : ZoneReals)
            real(line.key, zone.*(line.member));
        for (const auto& line : ZoneIntegers)
            integer(line.key, zone.*(line.member));
        out.Line(UnmeteredHeader, {});
        for (const UnmeteredUser& entry : zone.unmeteredUsers) {
            text("Description = ", entry.description);
            integer("NumberOff = ", entry.count);
            real("Use = ", entry.use);
        }
        out.Line(MeteredHeader, {});
        for (const MeteredUser& entry : zone.meteredUsers) {
            text("Description = ", entry.description);
            real("Use = ", entry.use);
        }
    }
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

// Raises the overflow of the first real that the file could not give back.
void requireStorable(const Project& project) {
    const ZoneConstants& c = project.constants;
    for (const auto& field : ConstantReals)
        checkStorableReal(c.*(field.member));
    for (const ZoneRecord& zone : project.zones) {
        for (const auto& field : ZoneReals)
            checkStorableReal(zone.*(field.member));
        for (const UnmeteredUser& entry : zone.unmeteredUsers)
            checkStorableReal(entry.use);
        for (const MeteredUser& entry : zone.meteredUsers)
            checkStorableReal(entry.use);
    }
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

// A project file read a piece at a time: once to find where its text ends and whether it is
// UTF-8, then again for its lines, so that even a large file needs no copy of itself.
class ProjectFileReader {
public:
    static constexpr std::size_t PieceSize = 1 << 20;

    explicit ProjectFileReader(const std::filesystem::path& fileName) : file_(fileName) {
        buffer_ = std::make_unique_for_overwrite<char[]>(PieceSize);
        survey();
    }

    std::size_t zoneHint() const { return zoneHint_; }

    // The text's pieces (UTF-8) up to its end.
    std::string_view nextPiece() {
        if (offset_ >= textEnd_)
            return {};
        std::string_view piece = readAt(offset_, std::min(PieceSize, textEnd_ - offset_));
        if (const std::size_t stop = piece.find(CtrlZ); stop != std::string_view::npos)
            piece = piece.substr(0, stop); // the file changed since the survey
        if (piece.empty()) {
            textEnd_ = offset_;
            return {};
        }
        offset_ += piece.size();
        if (utf8_)
            return piece;
        decoded_ = decodeWindows1252(piece);
        return decoded_;
    }

private:
    // Finds the end of the text (the file's end or its first Ctrl-Z), checks the text for
    // UTF-8 and counts the zone headers.
    void survey() {
        Utf8Checker checker;
        std::size_t offset = 0;
        for (;;) {
            std::string_view piece = readAt(offset, PieceSize);
            if (piece.empty())
                break;
            const std::size_t stop = piece.find(CtrlZ);
            if (stop != std::string_view::npos)
                piece = piece.substr(0, stop);
            checker.feed(piece);
            zoneHint_ += countOf(piece, ZoneHeader);
            offset += piece.size();
            if (stop != std::string_view::npos)
                break;
        }
        textEnd_ = offset;
        utf8_ = checker.valid();
        zoneHint_ = roomForZones(zoneHint_, textEnd_);
    }

    std::string_view readAt(std::size_t offset, std::size_t size) {
        return file_.readAt(offset, buffer_.get(), size);
    }

    RegularFile file_;
    std::unique_ptr<char[]> buffer_;
    std::string decoded_;
    std::size_t textEnd_ = 0;
    std::size_t offset_ = 0;
    std::size_t zoneHint_ = 0;
    bool utf8_ = true;
};

// The text's lines, from one piece in memory or from a file read a piece at a time.
class LineReader {
public:
    // The next piece of the text; empty at its end. A piece lasts until the next call.
    using Source = std::function<std::string_view()>;

    explicit LineReader(std::string_view text) : window_(text) {}
    explicit LineReader(Source source) : source_(std::move(source)) { refill(); }

    bool atEnd() const { return position_ >= window_.size(); }
    // The 1-based number of the line Next gave last; past the end the count goes on, as if
    // empty lines followed.
    int lineNumber() const { return lineNumber_; }

    // The next line without its end; a CR anywhere in it is dropped. Past the end of the text
    // an empty line. The view lasts until the next call.
    std::string_view next() {
        ++lineNumber_;
        if (atEnd())
            return {};
        std::size_t lf = window_.find('\n', position_);
        if (lf != std::string_view::npos && lf + 1 < window_.size()) {
            const std::string_view line = window_.substr(position_, lf - position_);
            position_ = lf + 1;
            return withoutCr(line);
        }
        // The line reaches the end of the piece: gather it, then fetch the next piece, so
        // that atEnd knows the truth without touching the line handed out.
        held_.clear();
        for (;;) {
            if (lf != std::string_view::npos) {
                held_.append(window_.substr(position_, lf - position_));
                position_ = lf + 1;
                break;
            }
            held_.append(window_.substr(position_));
            position_ = window_.size();
            if (!refill())
                break;
            lf = window_.find('\n');
        }
        if (atEnd())
            refill();
        return withoutCr(held_);
    }

private:
    bool refill() {
        if (!source_)
            return false;
        window_ = source_();
        position_ = 0;
        return !window_.empty();
    }

    std::string_view withoutCr(std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\r') == std::string_view::npos)
            return line;
        stripped_.assign(line);
        stripped_.erase(std::remove(stripped_.begin(), stripped_.end(), '\r'), stripped_.end());
        return stripped_;
    }

    Source source_;
    std::string_view window_;
    std::size_t position_ = 0;
    int lineNumber_ = 0;
    std::string held_;
    std::string stripped_;
};

// valueAfterEquals, without building a string for the usual " = " form.
class Values {
public:
    std::string_view of(std::string_view line) {
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals + 1 < line.size() &&
            static_cast<unsigned char>(line[equals + 1]) < 0x80)
            return line.substr(equals + 2);
        value_ = valueAfterEquals(line);
        return value_;
    }

private:
    std::string value_;
};

// zoneHint: about how many zones the text holds, to make room for them at once.
void readProjectLines(Project& project, LineReader& in, std::size_t zoneHint) {
    Values values;
    // A real the file could not give back again stops the read as a too large text does.
    const auto real = [&](std::string_view line) { return textToStorableReal(values.of(line)); };
    const auto integer = [&](std::string_view line) { return textToInt(values.of(line)); };

    ZoneConstants& c = project.constants;
    in.next();
    c.zoneName = values.of(in.next());
    for (const auto& field : ConstantReals)
        c.*(field.member) = real(in.next());
    in.next();

    // Room for them all at once spares the copies of a growing list.
    project.zones.reserve(project.zones.size() + zoneHint);

    std::string_view line = in.next();
    while (!in.atEnd()) {
        ZoneRecord& zone = project.zones.emplace_back();
        project.currentZone = project.zones.size() - 1;
        if (line != UnmeteredHeader) {
            zone.reference = values.of(line);
            zone.measureDate = values.of(in.next());
            for (const auto& field : ZoneReals)
                zone.*(field.member) = real(in.next());
            for (const auto& field : ZoneIntegers)
                zone.*(field.member) = integer(in.next());
            in.next();
        }
        line = in.next();
        // No end test: past the end the empty lines fail as whole numbers.
        while (line != MeteredHeader) {
            UnmeteredUser& entry = zone.unmeteredUsers.emplace_back();
            entry.description = values.of(line);
            entry.count = integer(in.next());
            entry.use = real(in.next());
            line = in.next();
        }
        line = in.next();
        while (line != ZoneHeader && !in.atEnd()) {
            MeteredUser& entry = zone.meteredUsers.emplace_back();
            entry.description = values.of(line);
            entry.use = real(in.next());
            line = in.next();
        }
        line = in.next();
    }
    if (project.zones.empty())
        project.currentZone.reset();
    else
        project.currentZone = 0;
    project.dataSaved = true;
}

void readProjectText(Project& project, LineReader& in, std::size_t zoneHint) {
    try {
        readProjectLines(project, in, zoneHint);
    } catch (ConvertError& error) {
        error.setLine(in.lineNumber());
        throw;
    }
}

} // namespace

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
    emitProject(project, out, writesWindows1252(project));
    return std::move(out.text);
}

void writeProjectFile(Project& project, const std::filesystem::path& fileName) {
    requireStorable(project);
    const bool narrow = writesWindows1252(project);
    AtomicFile file(fileName);
    struct {
        AtomicFile& file;
        void Line(std::string_view key, std::string_view value) {
            file.write(key);
            file.write(value);
            file.write("\r\n");
        }
    } out{file};
    emitProject(project, out, narrow);
    file.commit();
    project.dataSaved = true;
}

void readProjectFile(Project& project, const std::filesystem::path& fileName) {
    ProjectFileReader file(fileName);
    LineReader in([&file] { return file.nextPiece(); });
    readProjectText(project, in, file.zoneHint());
}

void readProjectBytes(Project& project, std::string_view bytes) {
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

} // namespace nivlaro
