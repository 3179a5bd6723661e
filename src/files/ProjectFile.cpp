#include "files/ProjectFile.h"

#include "files/Encoding.h"
#include "model/uGlobals.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::string_view Key;
    Field Record::*Member;
};
constexpr KeyedField<ZoneConstants, double> ConstantReals[] = {
    {"MainsLosses = ", &ZoneConstants::MainsLosses},
    {"ConnectionLosses = ", &ZoneConstants::ConnectionLosses},
    {"PropertyLosses = ", &ZoneConstants::PropertyLosses},
    {"ActivePopulation = ", &ZoneConstants::ActivePopulation},
    {"UnitNightUse = ", &ZoneConstants::UnitNightUse},
    {"BackgroundPCF = ", &ZoneConstants::BackgroundPCF},
    {"BurstPCF = ", &ZoneConstants::BurstPCF},
    {"UnitESPB = ", &ZoneConstants::UnitESPB},
};
// After the reference and the date.
constexpr KeyedField<ZoneRec, double> ZoneReals[] = {
    {"MeasuredAZNP = ", &ZoneRec::AZNP},
    {"MeasuredMinimumNightFlow = ", &ZoneRec::MeasuredMinNF},
    {"MainsLength = ", &ZoneRec::MainsLength},
};
constexpr KeyedField<ZoneRec, std::int32_t> ZoneIntegers[] = {
    {"NumberOfConnections = ", &ZoneRec::NumConnections},
    {"NumberOfProperties = ", &ZoneRec::NumProperties},
    {"Population = ", &ZoneRec::Population},
};

// ---- Writing ----------------------------------------------------------------------------

// RealToText(3, value) without its general machinery for the values a project holds. Returns
// the length written to out, or 0 where RealToText must decide: huge and tiny magnitudes,
// and values so near a half-thousandth that its 18-digit rounding could tip the result.
std::size_t FixedThreeDecimals(double value, char* out) {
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

bool BreaksLine(char ch) {
    return ch == '\r' || ch == '\n' || ch == CtrlZ;
}

bool HasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos ||
           text.find(CtrlZ) != std::string_view::npos;
}

// Every text of the project, in file order.
template <class Visit> void ForEachText(const Project& project, Visit&& visit) {
    visit(project.Constants.ZoneName);
    for (const ZoneRec& zone : project.Zones) {
        visit(zone.NightFlowReference);
        visit(zone.MeasureDate);
        for (const UnmeteredRec& entry : zone.UnMetered)
            visit(entry.Description);
        for (const MeteredRec& entry : zone.Metered)
            visit(entry.Description);
    }
}

// Whether the file's texts go out as Windows-1252: the choice EncodeFileText makes for the
// whole file, made from the texts alone. The rest of the file is ASCII, and no UTF-8
// sequence can reach across it, so the whole is valid UTF-8 exactly when every text is.
bool WritesWindows1252(const Project& project) {
    bool narrowReadsBack = false; // some text's bytes would not pass for UTF-8
    bool possible = true;
    ForEachText(project, [&](const std::string& text) {
        if (!possible || IsAscii(text))
            return;
        const std::optional<std::string> narrow =
            IsValidUtf8(text) ? EncodeWindows1252(text) : std::nullopt;
        if (!narrow) {
            possible = false;
            return;
        }
        if (!IsValidUtf8(*narrow))
            narrowReadsBack = true;
    });
    return possible && narrowReadsBack;
}

// Feeds every line of the file, as key and value, to out.Line; texts in Windows-1252 when
// narrow is set (WritesWindows1252), else as they stand.
template <class Out> void EmitProject(const Project& project, Out& out, bool narrow) {
    char number[64];
    std::string scratch;
    std::string realText;
    const auto text = [&](std::string_view key, std::string_view value) {
        const bool breaks = HasLineBreak(value);
        if (!breaks && (!narrow || IsAscii(value))) {
            out.Line(key, value);
            return;
        }
        scratch.assign(value);
        std::replace_if(scratch.begin(), scratch.end(), BreaksLine, ' ');
        if (narrow)
            scratch = *EncodeWindows1252(scratch);
        out.Line(key, scratch);
    };
    const auto real = [&](std::string_view key, double value) {
        if (const std::size_t length = FixedThreeDecimals(value, number)) {
            out.Line(key, std::string_view(number, length));
            return;
        }
        realText = RealToText(3, value);
        out.Line(key, realText);
    };
    const auto integer = [&](std::string_view key, std::int32_t value) {
        const char* end = std::to_chars(number, number + sizeof number, value).ptr;
        out.Line(key, std::string_view(number, static_cast<std::size_t>(end - number)));
    };
    const ZoneConstants& c = project.Constants;
    out.Line(ConstantsHeader, {});
    text("Zone Name = ", c.ZoneName);
    for (const auto& line : ConstantReals)
        real(line.Key, c.*(line.Member));
    for (const ZoneRec& zone : project.Zones) {
        out.Line(ZoneHeader, {});
        text("NightFlowReference = ", zone.NightFlowReference);
        text("MeasurementDate = ", zone.MeasureDate);
        for (const auto& line : ZoneReals)
            real(line.Key, zone.*(line.Member));
        for (const auto& line : ZoneIntegers)
            integer(line.Key, zone.*(line.Member));
        out.Line(UnmeteredHeader, {});
        for (const UnmeteredRec& entry : zone.UnMetered) {
            text("Description = ", entry.Description);
            integer("NumberOff = ", entry.NumOff);
            real("Use = ", entry.Use);
        }
        out.Line(MeteredHeader, {});
        for (const MeteredRec& entry : zone.Metered) {
            text("Description = ", entry.Description);
            real("Use = ", entry.Use);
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

int WriteAll(int fd, std::string_view bytes);

// Writes the file a piece at a time, so that a save needs no second copy of a large project.
struct FileOut {
    static constexpr std::size_t PieceSize = 1 << 20;
    explicit FileOut(int fd) : fd_(fd) { text_.reserve(PieceSize + 4096); }
    void Line(std::string_view key, std::string_view value) {
        text_.append(key).append(value).append("\r\n");
        if (text_.size() >= PieceSize)
            Flush();
    }
    // Returns 0 or the system's error of the first write that failed.
    int Flush() {
        if (error_ == 0)
            error_ = WriteAll(fd_, text_);
        text_.clear();
        return error_;
    }

private:
    int fd_;
    int error_ = 0;
    std::string text_;
};

// ---- Files --------------------------------------------------------------------------------

[[noreturn]] void Fail(std::string_view action, const std::filesystem::path& file,
                       std::string_view reason) {
    std::string message = "Cannot ";
    message.append(action).append(" file \"").append(file.string()).append("\". ");
    message.append(reason);
    throw FileError(message);
}

[[noreturn]] void Fail(std::string_view action, const std::filesystem::path& file, int error) {
    Fail(action, file, std::generic_category().message(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Reset(); }
    int Get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes and reports the close's own failure (a network file may report a lost write).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

// Room to make for the zones of a text with this many zone headers. A file of headers alone
// must not claim more memory than a file of real zones, none shorter than about 200 bytes.
std::size_t RoomForZones(std::size_t headers, std::size_t textSize) {
    return std::min(headers, textSize / 200) + 1;
}

std::size_t CountOf(std::string_view text, std::string_view needle) {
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

    explicit ProjectFileReader(const std::filesystem::path& fileName) : fileName_(fileName) {
        // Non-blocking, so that opening a pipe by mistake cannot hang; files ignore it.
        file_.Reset(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (file_.Get() < 0)
            Fail("open", fileName, errno);
        struct stat info {};
        if (::fstat(file_.Get(), &info) != 0)
            Fail("open", fileName, errno);
        if (S_ISDIR(info.st_mode))
            Fail("open", fileName, EISDIR);
        if (!S_ISREG(info.st_mode))
            Fail("open", fileName, "Not a regular file");
        buffer_ = std::make_unique_for_overwrite<char[]>(PieceSize);
        Survey();
    }

    std::size_t ZoneHint() const { return zoneHint_; }

    // The text's pieces (UTF-8) up to its end.
    std::string_view NextPiece() {
        if (offset_ >= textEnd_)
            return {};
        std::string_view piece = ReadAt(offset_, std::min(PieceSize, textEnd_ - offset_));
        if (const std::size_t stop = piece.find(CtrlZ); stop != std::string_view::npos)
            piece = piece.substr(0, stop); // the file changed since the survey
        if (piece.empty()) {
            textEnd_ = offset_;
            return {};
        }
        offset_ += piece.size();
        if (utf8_)
            return piece;
        decoded_ = DecodeWindows1252(piece);
        return decoded_;
    }

private:
    // Finds the end of the text (the file's end or its first Ctrl-Z), checks the text for
    // UTF-8 and counts the zone headers.
    void Survey() {
        Utf8Checker checker;
        std::size_t offset = 0;
        for (;;) {
            std::string_view piece = ReadAt(offset, PieceSize);
            if (piece.empty())
                break;
            const std::size_t stop = piece.find(CtrlZ);
            if (stop != std::string_view::npos)
                piece = piece.substr(0, stop);
            checker.Feed(piece);
            zoneHint_ += CountOf(piece, ZoneHeader);
            offset += piece.size();
            if (stop != std::string_view::npos)
                break;
        }
        textEnd_ = offset;
        utf8_ = checker.Valid();
        zoneHint_ = RoomForZones(zoneHint_, textEnd_);
    }

    std::string_view ReadAt(std::size_t offset, std::size_t size) {
        for (;;) {
            const ssize_t got =
                ::pread(file_.Get(), buffer_.get(), size, static_cast<off_t>(offset));
            if (got >= 0)
                return {buffer_.get(), static_cast<std::size_t>(got)};
            if (errno != EINTR)
                Fail("read", fileName_, errno);
        }
    }

    std::filesystem::path fileName_;
    FileDescriptor file_;
    std::unique_ptr<char[]> buffer_;
    std::string decoded_;
    std::size_t textEnd_ = 0;
    std::size_t offset_ = 0;
    std::size_t zoneHint_ = 0;
    bool utf8_ = true;
};

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

std::string TemporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned long long tag = static_cast<unsigned long long>(ticks) * 31u +
                                   static_cast<unsigned long long>(::getpid()) * 7919u +
                                   counter.fetch_add(1);
    char suffix[32];
    const char* end = std::to_chars(suffix, suffix + sizeof suffix, tag % 0xFFFFFFFFu, 36).ptr;
    std::string name = ".";
    name.append(target.filename().string()).append(".");
    name.append(suffix, static_cast<std::size_t>(end - suffix)).append(".tmp");
    return (target.parent_path() / name).string();
}

// A named temporary file beside the target, removed again unless Keep() is called.
class TemporaryFile {
public:
    ~TemporaryFile() {
        if (!name_.empty())
            ::unlink(name_.c_str());
    }
    // Creates the file; returns 0 or the system's error.
    int Create(const std::filesystem::path& target, FileDescriptor& fd, mode_t mode) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = TemporaryName(target);
            const int created = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (created >= 0) {
                fd.Reset(created);
                name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }
    // Gives a name to an unnamed file (O_TMPFILE); returns 0 or the system's error.
    int Link(const std::filesystem::path& target, int fd) {
        const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = TemporaryName(target);
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }
    const std::string& Name() const { return name_; }
    void Keep() { name_.clear(); }

private:
    std::string name_;
};

void SyncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable; the new file is complete either way.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

// Has write fill a new file beside target (returning 0 or the system's error), flushes it to
// the disk and renames it over target, so that the target holds its old contents or all of
// the new.
template <class Write> void ReplaceFile(const std::filesystem::path& fileName, Write&& write) {
    std::filesystem::path target = fileName;
    std::error_code ignored;
    // Saving through a link replaces the file it points to, not the link.
    if (std::filesystem::is_symlink(fileName, ignored)) {
        std::filesystem::path resolved = std::filesystem::canonical(fileName, ignored);
        if (!ignored)
            target = resolved;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    TemporaryFile temporary;
    FileDescriptor file;
    // An unnamed file leaves nothing behind if the program is killed while it writes.
    bool unnamed = true;
    file.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            Fail("create", fileName, errno);
        unnamed = false;
        if (const int error = temporary.Create(target, file, 0666))
            Fail("create", fileName, error);
    }
    if (replacing)
        ::fchmod(file.Get(), old.st_mode & 07777);
    if (const int error = write(file.Get()))
        Fail("write", fileName, error);
    if (::fsync(file.Get()) != 0)
        Fail("write", fileName, errno);
    if (unnamed) {
        if (temporary.Link(target, file.Get()) != 0) {
            // No /proc to name the file by: write a named one instead.
            file.Reset();
            if (const int again = temporary.Create(target, file, 0666))
                Fail("create", fileName, again);
            if (replacing)
                ::fchmod(file.Get(), old.st_mode & 07777);
            if (const int failed = write(file.Get()))
                Fail("write", fileName, failed);
            if (::fsync(file.Get()) != 0)
                Fail("write", fileName, errno);
        }
    }
    if (const int error = file.Close())
        Fail("write", fileName, error);
    if (::rename(temporary.Name().c_str(), target.c_str()) != 0)
        Fail("replace", fileName, errno);
    temporary.Keep();
    SyncFolder(folder);
}

// ---- Reading ------------------------------------------------------------------------------

// The text's lines, from one piece in memory or from a file read a piece at a time.
class LineReader {
public:
    // The next piece of the text; empty at its end. A piece lasts until the next call.
    using Source = std::function<std::string_view()>;

    explicit LineReader(std::string_view text) : window_(text) {}
    explicit LineReader(Source source) : source_(std::move(source)) { Refill(); }

    bool AtEnd() const { return position_ >= window_.size(); }

    // The next line without its end; a CR anywhere in it is dropped. Past the end of the text
    // an empty line. The view lasts until the next call.
    std::string_view Next() {
        if (AtEnd())
            return {};
        std::size_t lf = window_.find('\n', position_);
        if (lf != std::string_view::npos && lf + 1 < window_.size()) {
            const std::string_view line = window_.substr(position_, lf - position_);
            position_ = lf + 1;
            return WithoutCr(line);
        }
        // The line reaches the end of the piece: gather it, then fetch the next piece, so
        // that AtEnd knows the truth without touching the line handed out.
        held_.clear();
        for (;;) {
            if (lf != std::string_view::npos) {
                held_.append(window_.substr(position_, lf - position_));
                position_ = lf + 1;
                break;
            }
            held_.append(window_.substr(position_));
            position_ = window_.size();
            if (!Refill())
                break;
            lf = window_.find('\n');
        }
        if (AtEnd())
            Refill();
        return WithoutCr(held_);
    }

private:
    bool Refill() {
        if (!source_)
            return false;
        window_ = source_();
        position_ = 0;
        return !window_.empty();
    }

    std::string_view WithoutCr(std::string_view line) {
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
    std::string held_;
    std::string stripped_;
};

// ValueAfterEquals, without building a string for the usual " = " form.
class Values {
public:
    std::string_view Of(std::string_view line) {
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals + 1 < line.size() &&
            static_cast<unsigned char>(line[equals + 1]) < 0x80)
            return line.substr(equals + 2);
        value_ = ValueAfterEquals(line);
        return value_;
    }

private:
    std::string value_;
};

// zoneHint: about how many zones the text holds, to make room for them at once.
void ReadProjectText(Project& project, LineReader& in, std::size_t zoneHint) {
    Values values;
    const auto real = [&](std::string_view line) { return TextToReal(values.Of(line)); };
    const auto integer = [&](std::string_view line) { return StrToInt(values.Of(line)); };

    ZoneConstants& c = project.Constants;
    in.Next();
    c.ZoneName = values.Of(in.Next());
    for (const auto& field : ConstantReals)
        c.*(field.Member) = real(in.Next());
    in.Next();

    // Room for them all at once spares the copies of a growing list.
    project.Zones.reserve(project.Zones.size() + zoneHint);

    std::string_view line = in.Next();
    while (!in.AtEnd()) {
        ZoneRec& zone = project.Zones.emplace_back();
        project.CurrentZone = project.Zones.size() - 1;
        if (line != UnmeteredHeader) {
            zone.NightFlowReference = values.Of(line);
            zone.MeasureDate = values.Of(in.Next());
            for (const auto& field : ZoneReals)
                zone.*(field.Member) = real(in.Next());
            for (const auto& field : ZoneIntegers)
                zone.*(field.Member) = integer(in.Next());
            in.Next();
        }
        line = in.Next();
        // No end test: past the end the empty lines fail as whole numbers.
        while (line != MeteredHeader) {
            UnmeteredRec& entry = zone.UnMetered.emplace_back();
            entry.Description = values.Of(line);
            entry.NumOff = integer(in.Next());
            entry.Use = real(in.Next());
            line = in.Next();
        }
        line = in.Next();
        while (line != ZoneHeader && !in.AtEnd()) {
            MeteredRec& entry = zone.Metered.emplace_back();
            entry.Description = values.Of(line);
            entry.Use = real(in.Next());
            line = in.Next();
        }
        line = in.Next();
    }
    if (project.Zones.empty())
        project.CurrentZone.reset();
    else
        project.CurrentZone = 0;
    project.DataSaved = true;
}

} // namespace

std::vector<std::string> ProjectFileLines(const Project& project) {
    LinesOut out;
    out.lines.reserve(10 + project.Zones.size() * 21);
    EmitProject(project, out, false);
    return std::move(out.lines);
}

std::string ProjectFileBytes(const Project& project) {
    TextOut out;
    std::size_t entries = 0;
    for (const ZoneRec& zone : project.Zones)
        entries += zone.UnMetered.size() + zone.Metered.size();
    out.text.reserve(256 + project.Zones.size() * 320 + entries * 40);
    EmitProject(project, out, WritesWindows1252(project));
    return std::move(out.text);
}

void WriteProjectFile(Project& project, const std::filesystem::path& fileName) {
    const bool narrow = WritesWindows1252(project);
    ReplaceFile(fileName, [&](int fd) {
        FileOut out(fd);
        EmitProject(project, out, narrow);
        return out.Flush();
    });
    project.DataSaved = true;
}

void ReadProjectFile(Project& project, const std::filesystem::path& fileName) {
    ProjectFileReader file(fileName);
    LineReader in([&file] { return file.NextPiece(); });
    ReadProjectText(project, in, file.ZoneHint());
}

void ReadProjectBytes(Project& project, std::string_view bytes) {
    // Ctrl-Z ends the text, whatever follows it.
    if (const std::size_t end = bytes.find(CtrlZ); end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    const std::size_t zoneHint = RoomForZones(CountOf(bytes, ZoneHeader), bytes.size());
    if (IsValidUtf8(bytes)) {
        LineReader in(bytes);
        ReadProjectText(project, in, zoneHint);
        return;
    }
    const std::string text = DecodeWindows1252(bytes);
    LineReader in{std::string_view(text)};
    ReadProjectText(project, in, zoneHint);
}

} // namespace nivlaro
