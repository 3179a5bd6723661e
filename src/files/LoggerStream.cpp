#include "files/LoggerStream.h"

#include "model/Workers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

using namespace loggerparse;

namespace {

std::int64_t dayOf(std::int64_t realTime) {
    return realTime / SecondsPerDay - (realTime % SecondsPerDay < 0 ? 1 : 0);
}

void doNothing(const char*) {}

// A regular file mapped; a pipe or a terminal read to its end; anything else refused with the
// reader's messages.
std::unique_ptr<MappedFile> openMapped(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        throw LoggerFileError(inFile(path) + ": cannot open the logger file (" +
                              std::strerror(errno) + ")");
    struct stat status {};
    const bool known = ::fstat(file, &status) == 0;
    if (known && S_ISREG(status.st_mode)) {
        ::close(file);
        return std::make_unique<MappedFile>(path);
    }
    std::string bytes;
    bool read = known && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode));
    for (char buffer[1 << 16]; read;) {
        const ::ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            read = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file);
    if (!read)
        throw LoggerFileError(inFile(path) + ": cannot read the logger file");
    return std::make_unique<MappedFile>(path, std::move(bytes));
}

} // namespace

LoggerScan::LoggerScan(const std::string& path, const LoggerReadOptions& options,
                       std::size_t pieceBytes, const PieceFold* fold) {
    file_ = openMapped(path);
    const std::string_view bytes = file_->bytes();
    guardedRead(*file_, [&] { setup_ = setUpLogger(bytes, path, options); });
    const std::string_view body = setup_.body;
    const char lineEnd = setup_.lineEnd;
    const std::size_t headerLines = setup_.head.layout.headerLine;
    if (body.size() >= std::numeric_limits<std::uint32_t>::max() &&
        headerLines + countLines(body, lineEnd) - (body.back() == lineEnd ? 1 : 0) >
            std::numeric_limits<std::uint32_t>::max())
        throw LoggerFileError(inFile(path) + ": too many lines");

    // Pieces of whole lines, read at once with lines counted from each piece's start; in a
    // named zone one piece, as the order of the lines tells a repeated hour's passes apart.
    std::vector<Piece> pieces;
    for (std::size_t start = 0; start < body.size();) {
        std::size_t end = body.size();
        if (!setup_.zoneClock && body.size() - start > pieceBytes) {
            const std::size_t from = start + std::max<std::size_t>(pieceBytes, 1) - 1;
            if (const void* found = std::memchr(body.data() + from, lineEnd, body.size() - from))
                end = static_cast<std::size_t>(static_cast<const char*>(found) - body.data()) + 1;
        }
        Piece& piece = pieces.emplace_back();
        piece.text = body.substr(start, end - start);
        start = end;
    }
    std::vector<std::vector<DayMark>> pieceMarks(pieces.size());
    guesses_.assign(pieces.size(), Guess());
    // Only a rate's readings are final as read (a totaliser's flows and stamps marking an
    // interval's end need the file's interval).
    const bool folds = fold && *fold && !setup_.totaliser && !setup_.options.stampAtEnd;
    runEach(pieces.size(), availableProcessors(), [&](std::size_t i) {
        Piece& piece = pieces[i];
        std::vector<DayMark>& marks = pieceMarks[i];
        std::vector<LoggerReading> readings;
        // Room for every line that may hold a reading, made once: growing would hold the old
        // room and the new together, which on short lines outweighs the piece itself.
        if (folds)
            readings.reserve(countReadingLines(piece.text, lineEnd));
        readPiece(
            setup_, piece,
            [&](const LoggerReading& reading, const char* line) {
                const std::int64_t day = dayOf(reading.realTime);
                if (marks.empty() || marks.back().day != day)
                    marks.push_back({day, static_cast<std::size_t>(line - body.data()),
                                     reading.line - std::size_t{1}});
                // A piece out of time order is never folded: nothing of it is held.
                if (folds && piece.inOrder)
                    readings.push_back(reading);
            },
            doNothing);
        // Tiny pieces (in tests) would each give back the same pages.
        if (piece.text.size() >= pieceBytes && pieceBytes >= (std::size_t{64} << 10)) {
            const auto from = static_cast<std::size_t>(piece.text.data() - bytes.data());
            file_->release(from, from + piece.text.size());
        }
        if (folds)
            foldPiece(i, piece, readings, *fold);
    });

    // The pieces in file order, their lines numbered in the file: the first error as a
    // reading in order would meet it. Out of order before it, the whole read decides.
    PiecesRead read;
    std::size_t linesBefore = headerLines;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.error) {
            Piece again;
            again.text = piece.text;
            again.linesBefore = linesBefore;
            readPiece(
                setup_, again, [](const LoggerReading&, const char*) {}, doNothing);
            piece = again;
        } else {
            piece.firstReading.line += static_cast<std::uint32_t>(linesBefore);
            piece.lastReading.line += static_cast<std::uint32_t>(linesBefore);
        }
        try {
            addPiece(setup_, read, piece);
        } catch (...) {
            if (!read.inOrder || !piece.inOrder) {
                inOrder_ = false;
                return;
            }
            file_->checkUnchanged();
            throw;
        }
        if (!read.inOrder) {
            inOrder_ = false;
            return;
        }
        for (DayMark mark : pieceMarks[i])
            if (marks_.empty() || marks_.back().day != mark.day) {
                mark.linesBefore += linesBefore;
                marks_.push_back(mark);
            }
        linesBefore += piece.lines;
    }
    guardedRead(*file_, [&] { settleInterval(setup_, read, setup_.head); });
    volumeDecimals_ = read.volumeDecimals;
    clockShifts_ = read.leastShift != 0 || read.mostShift != 0 || setup_.zoneClock.has_value();
    shiftSpread_ = std::int64_t{read.mostShift} - read.leastShift;
    addFlowSeries(setup_.head);
}

void LoggerScan::foldPiece(std::size_t index, const Piece& piece,
                           std::vector<LoggerReading>& readings, const PieceFold& fold) {
    if (piece.error || !piece.inOrder || piece.count < 2)
        return;
    PiecesRead read;
    Piece alone = piece;
    LoggerData data = setup_.head;
    try {
        addPiece(setup_, read, alone);
        settleInterval(setup_, read, data);
    } catch (const LoggerFileError&) {
        return; // no interval the file could have: the file decides
    }
    addFlowSeries(data);
    // The days after the first reading's and before the last's are wholly in the piece.
    const std::int64_t fromDay = dayOf(piece.firstReading.realTime) + 1;
    const std::int64_t toDay = dayOf(piece.lastReading.realTime);
    if (fromDay >= toDay)
        return;
    data.readings = std::move(readings);
    const bool shifts = piece.leastShift != 0 || piece.mostShift != 0 || setup_.zoneClock;
    guesses_[index] = {data.intervalMinutes, data.flowDecimals, shifts};
    fold(index, data, fromDay, toDay);
}

bool LoggerScan::guessHeld(std::size_t piece) const {
    return piece < guesses_.size() && guesses_[piece].intervalMinutes != 0 &&
           guesses_[piece].intervalMinutes == setup_.head.intervalMinutes &&
           guesses_[piece].flowDecimals == setup_.head.flowDecimals &&
           guesses_[piece].clockShifts == clockShifts_;
}

LoggerData LoggerScan::whole() const {
    LoggerData data;
    LoggerReadOptions options = setup_.options;
    options.releaseText = [this](std::size_t from, std::size_t to) { file_->release(from, to); };
    guardedRead(*file_, [&] { data = readLoggerText(file_->bytes(), setup_.fileName, options); });
    return data;
}

std::size_t LoggerScan::markAt(std::int64_t day) const {
    const auto found =
        std::lower_bound(marks_.begin(), marks_.end(), day,
                         [](const DayMark& mark, std::int64_t d) { return mark.day < d; });
    return static_cast<std::size_t>(found - marks_.begin());
}

std::size_t LoggerScan::markOffset(std::size_t mark) const {
    return mark < marks_.size() ? marks_[mark].offset : setup_.body.size();
}

std::int64_t ClockBand::nextStart(std::int64_t clockTime) const {
    const std::int64_t since = clockTime - from;
    return (since / SecondsPerDay - (since % SecondsPerDay < 0 ? 1 : 0) + 1) * SecondsPerDay + from;
}

bool ClockBand::holds(std::int64_t clockTime) const {
    if (wholeDay())
        return true;
    const std::int64_t secondOfDay = clockTime - dayOf(clockTime) * SecondsPerDay;
    for (const std::int64_t time :
         {secondOfDay - SecondsPerDay, secondOfDay, secondOfDay + SecondsPerDay})
        if (time >= from && time <= to)
            return true;
    return false;
}

std::vector<LoggerReading> LoggerScan::readDays(std::int64_t fromDay, std::int64_t toDay,
                                                const ClockBand* band) const {
    std::vector<LoggerReading> readings;
    const std::size_t first = markAt(fromDay);
    const std::size_t end = markAt(toDay);
    if (first >= end)
        return readings;
    Piece piece;
    piece.text = setup_.body.substr(marks_[first].offset, markOffset(end) - marks_[first].offset);
    piece.linesBefore = marks_[first].linesBefore;
    const bool passesOver =
        band && !band->wholeDay() && !setup_.zoneClock && setup_.head.layout.timeColumn == 0;
    guardedRead(*file_, [&] {
        if (passesOver) {
            readBand(piece, *band,
                     [&](const LoggerReading& reading) { readings.push_back(reading); });
        } else {
            readPiece(
                setup_, piece,
                [&](const LoggerReading& reading, const char*) { readings.push_back(reading); },
                doNothing);
            if (piece.error)
                std::rethrow_exception(piece.error);
        }
        finishReadings(setup_, setup_.head, readings, volumeDecimals_);
    });
    return readings;
}

void LoggerScan::readBand(Piece& piece, const ClockBand& band,
                          const std::function<void(const LoggerReading&)>& keep) const {
    // The stamp of each line alone; the lines in the band read whole. Where the clock runs with
    // real time (one shift throughout), the stamps rise through the text, so the lines up to
    // the band's next start are passed over by halving the bytes between. The lines were all
    // read without error once: their numbers are left out, and a line that fails now is read
    // whole to say why.
    const std::string_view text = piece.text;
    const char lineEnd = setup_.lineEnd;
    const char separator = setup_.head.layout.separator;
    const bool rising = shiftSpread_ == 0;
    LineParser parser(setup_);
    DateCache dates;
    ParsedStamp stamp;
    const auto lineEndAfter = [&](std::size_t at) {
        const void* found = std::memchr(text.data() + at, lineEnd, text.size() - at);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                     : text.size();
    };
    const auto stampOf = [&](std::size_t at, std::size_t end) {
        const std::string_view line = text.substr(at, end - at);
        return parseStamp(trimmed(line.substr(0, line.find(separator))), setup_.options.monthFirst,
                          dates, stamp);
    };
    // The clock time of the first stamped line starting at or after `at`, and its start.
    const auto stampFrom = [&](std::size_t at, std::size_t& start) -> std::optional<std::int64_t> {
        if (at > 0 && text[at - 1] != lineEnd)
            at = lineEndAfter(at) + 1;
        for (; at < text.size(); at = lineEndAfter(at) + 1)
            if (stampOf(at, lineEndAfter(at))) {
                start = at;
                return stamp.clockTime;
            }
        return std::nullopt;
    };
    LoggerReading reading;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = lineEndAfter(at);
        const std::size_t next = end + 1;
        if (!stampOf(at, end) || band.holds(stamp.clockTime)) {
            if (parser.read(text.substr(at, end - at), 0, reading, piece))
                keep(reading);
            at = next;
            continue;
        }
        if (rising) {
            const std::int64_t target = band.nextStart(stamp.clockTime);
            std::size_t low = at; // a line stamped before the target
            std::size_t high = text.size();
            for (;;) {
                const std::size_t middle = low + (high - low) / 2;
                if (middle <= low)
                    break;
                std::size_t start = 0;
                const auto clock = stampFrom(middle, start);
                if (!clock || *clock >= target) {
                    high = middle;
                } else {
                    low = start;
                }
            }
            at = std::max(next, lineEndAfter(low) + 1);
            continue;
        }
        at = next;
    }
}

void LoggerScan::checkTotaliser(std::size_t blockDays) const {
    if (!setup_.totaliser)
        return;
    // Each block with the day after it, so that a pair of readings across two blocks is seen:
    // the first block's error is the first in the file.
    const auto days = static_cast<std::int64_t>(std::max<std::size_t>(blockDays, 1));
    const auto blocks = static_cast<std::size_t>((lastDay() - firstDay()) / days + 1);
    std::vector<std::exception_ptr> errors(blocks);
    runEach(blocks, availableProcessors(), [&](std::size_t block) {
        const std::int64_t from = firstDay() + static_cast<std::int64_t>(block) * days;
        try {
            readDays(from, from + days + 1);
        } catch (...) {
            errors[block] = std::current_exception();
        }
        releaseDays(from, from + days + 1);
    });
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

void LoggerScan::releaseDays(std::int64_t fromDay, std::int64_t toDay) const {
    const std::size_t first = markAt(fromDay);
    const std::size_t end = markAt(toDay);
    if (first >= end)
        return;
    const auto bodyOffset = static_cast<std::size_t>(setup_.body.data() - file_->bytes().data());
    file_->release(bodyOffset + marks_[first].offset, bodyOffset + markOffset(end));
}

LoggerZoneStream::LoggerZoneStream(const std::string& flowFile, const std::string& pressureFile,
                                   const LoggerReadOptions& options,
                                   const std::vector<FlowSeriesRequest>& more,
                                   const LoggerReadOptions& moreOptions, std::size_t pieceBytes,
                                   const PieceFold* fold)
    : flowFile_(flowFile), pressureFile_(pressureFile), options_(options), more_(more),
      moreOptions_(moreOptions) {
    constexpr std::size_t TotaliserBlockDays = 16;
    // Each file as reading it whole would meet its errors, its totaliser's included, before
    // the next is opened.
    const auto scan = [&](const std::string& path, const LoggerReadOptions& fileOptions) {
        // A fold's data are one file's: only a zone of one file is folded.
        const bool alone = scans_.empty() && pressureFile.empty() && more.empty();
        scans_.push_back(
            std::make_unique<LoggerScan>(path, fileOptions, pieceBytes, alone ? fold : nullptr));
        if (!scans_.back()->inTimeOrder())
            return false;
        scans_.back()->checkTotaliser(TotaliserBlockDays);
        return true;
    };
    streams_ = scan(flowFile, pressureFile.empty() ? options : flowFileOptions(options)) &&
               (pressureFile.empty() || scan(pressureFile, pressureFileOptions(options)));
    for (std::size_t i = 0; streams_ && i < more.size(); ++i)
        streams_ = scan(more[i].file, seriesOptions(moreOptions, more[i]));
    if (!streams_)
        return;
    if (!more.empty()) {
        std::vector<const LoggerData*> series{&scans_.front()->head()};
        for (std::size_t i = scans_.size() - more.size(); i < scans_.size(); ++i)
            series.push_back(&scans_[i]->head());
        checkIntervalsDivide(series);
    }
    head_ = days(0, 0);
    firstDay_ = scans_.front()->firstDay();
    lastDay_ = scans_.front()->lastDay();
    for (const auto& one : scans_) {
        firstDay_ = std::min(firstDay_, one->firstDay());
        lastDay_ = std::max(lastDay_, one->lastDay());
        clockShifts_ = clockShifts_ || one->clockShifts();
        shiftSpread_ = std::max(shiftSpread_, one->shiftSpread());
    }
}

bool LoggerZoneStream::foldHeld(std::size_t piece) const {
    return streams_ && scans_.size() == 1 && scans_.front()->guessHeld(piece);
}

LoggerData LoggerZoneStream::whole() const {
    // Each file from its scan, which holds a pipe's bytes, as far as the scans went; the rest
    // read as readMeteredZone reads them.
    std::size_t next = 0;
    const auto read = [&](const std::string& path, const LoggerReadOptions& options) {
        return next < scans_.size() ? scans_[next++]->whole() : readLoggerFile(path, options);
    };
    LoggerData first =
        read(flowFile_, pressureFile_.empty() ? options_ : flowFileOptions(options_));
    if (!pressureFile_.empty())
        joinPressure(first, read(pressureFile_, pressureFileOptions(options_)));
    return readMeteredZone(std::move(first), more_, moreOptions_, read);
}

LoggerData LoggerZoneStream::days(std::int64_t fromDay, std::int64_t toDay,
                                  const ClockBand* band) const {
    const auto of = [&](std::size_t scan) {
        LoggerData data = scans_[scan]->head();
        data.readings = scans_[scan]->readDays(fromDay, toDay, band);
        return data;
    };
    LoggerData first = of(0);
    if (!pressureFile_.empty())
        joinPressure(first, of(1));
    if (more_.empty())
        return first;
    std::vector<LoggerData> series;
    series.push_back(std::move(first));
    for (std::size_t i = 0; i < more_.size(); ++i) {
        LoggerData data = of(scans_.size() - more_.size() + i);
        data.series.front().source.direction = more_[i].direction;
        series.push_back(std::move(data));
    }
    return joinFlowSeries(std::move(series));
}

void LoggerZoneStream::releaseDays(std::int64_t fromDay, std::int64_t toDay) const {
    for (const auto& scan : scans_)
        scan->releaseDays(fromDay, toDay);
}

void LoggerZoneStream::checkUnchanged() const {
    for (const auto& scan : scans_)
        scan->checkUnchanged();
}

} // namespace nivlaro
