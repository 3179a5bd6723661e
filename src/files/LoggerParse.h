#pragma once
// The reading of a logger file's lines, shared by the reader that keeps every reading and the
// one that reads a file day by day: what the header and options decide, one piece of lines read
// with all its checks, and the readings finished once the interval is known.

#include "files/LoggerCells.h"
#include "files/LoggerFile.h"

#include <date/tz.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nivlaro::loggerparse {

using namespace loggercells;

// Offsets of a time zone, with the span around the last instant asked for in which the offset
// surely stays (a day inside the span the zone reports), so most stamps skip the zone's search.
class ZoneClock {
public:
    explicit ZoneClock(const date::time_zone* zone) : zone_(zone) {}

    std::int32_t offsetAt(std::int64_t realTime) {
        if (realTime < safeBegin_ || realTime >= safeEnd_) {
            const auto info = zone_->get_info(date::sys_seconds(std::chrono::seconds(realTime)));
            offset_ = static_cast<std::int32_t>(info.offset.count());
            safeBegin_ = spanEdge(info.begin.time_since_epoch().count(), SecondsPerDay);
            safeEnd_ = spanEdge(info.end.time_since_epoch().count(), -SecondsPerDay);
            if (realTime < safeBegin_ || realTime >= safeEnd_)
                return offset_; // a short span: ask again next time
        }
        return offset_;
    }

    // Real time of a local clock time: unique, or one of two (earliest or not), or none when
    // the clock skipped it.
    std::optional<std::int64_t> toReal(std::int64_t clockTime, bool earliest) {
        if (safeEnd_ > safeBegin_) {
            const std::int64_t candidate = clockTime - offset_;
            if (candidate >= safeBegin_ + SecondsPerDay && candidate < safeEnd_ - SecondsPerDay)
                return candidate;
        }
        const auto info = zone_->get_info(date::local_seconds(std::chrono::seconds(clockTime)));
        switch (info.result) {
        case date::local_info::unique: {
            const std::int64_t real = clockTime - info.first.offset.count();
            offsetAt(real);
            return real;
        }
        case date::local_info::ambiguous:
            return clockTime - (earliest ? info.first.offset : info.second.offset).count();
        default:
            return std::nullopt;
        }
    }

private:
    static std::int64_t spanEdge(std::int64_t edge, std::int64_t margin) {
        // The zone's far edges are the limits of its table; keep clear of overflow.
        constexpr std::int64_t Far = std::int64_t{1} << 50;
        return std::clamp(edge, -Far, Far) + margin;
    }
    const date::time_zone* zone_;
    std::int32_t offset_ = 0;
    std::int64_t safeBegin_ = 0;
    std::int64_t safeEnd_ = 0;
};

constexpr std::array<int, 12> ValidIntervals{1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};

// The most common difference between consecutive real times (the shorter on a tie). Steps
// mostly repeat the last one, so the table is asked only when the step changes.
class StepCounter {
public:
    void add(std::int64_t step) {
        if (run_ > 0 && step != current_) {
            counts_[current_] += run_;
            run_ = 0;
        }
        current_ = step;
        ++run_;
    }
    void merge(StepCounter& other) {
        if (other.run_ > 0)
            other.counts_[other.current_] += other.run_;
        other.run_ = 0;
        for (const auto& [step, count] : other.counts_)
            counts_[step] += count;
    }
    std::int64_t mostCommon() {
        if (run_ > 0)
            counts_[current_] += run_;
        run_ = 0;
        std::int64_t best = 0;
        std::size_t bestCount = 0;
        for (const auto& [step, count] : counts_)
            if (count > bestCount || (count == bestCount && step < best)) {
                best = step;
                bestCount = count;
            }
        return best;
    }

private:
    std::unordered_map<std::int64_t, std::size_t> counts_;
    std::int64_t current_ = 0;
    std::size_t run_ = 0;
};

inline std::string stepText(std::int64_t seconds) {
    if (seconds % 60 == 0)
        return std::to_string(seconds / 60) + (seconds == 60 ? " minute" : " minutes");
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// What the header and the options decide before any reading is read.
struct LoggerSetup {
    LoggerData head; // the data without readings, interval or series
    std::string fileName;
    LoggerReadOptions options;
    std::string_view body; // the lines after the header
    char lineEnd = '\n';
    bool decimalComma = false;
    bool totaliser = false;
    double toFlow = 1.0;
    double toPressure = 1.0;
    std::optional<ZoneClock> zoneClock;
};

// Raises the errors of the header, the columns, the units and the time zone as the reader does.
LoggerSetup setUpLogger(std::string_view text, std::string_view fileName,
                        const LoggerReadOptions& options);

[[noreturn]] void duplicateTime(const LoggerSetup& setup, const LoggerReading& a,
                                const LoggerReading& b);
inline void checkDuplicate(const LoggerSetup& setup, const LoggerReading& a,
                           const LoggerReading& b) {
    if (a.realTime == b.realTime)
        duplicateTime(setup, a, b);
}

// A run of whole lines of the body and what reading them found.
struct Piece {
    std::string_view text;
    std::size_t linesBefore = 0; // of the file, before the piece
    std::size_t first = 0;       // index of its first reading, where all are kept
    std::size_t count = 0;
    std::size_t lines = 0; // read, once the piece has been read without error
    bool inOrder = true;
    StepCounter steps;
    std::size_t flowDecimals = 0; // the most of the flow cells
    bool plainFlows = true;       // no cell in exponent form
    std::int32_t leastShift = 0;  // of the readings' clock minus real times, s
    std::int32_t mostShift = 0;
    LoggerReading firstReading; // when count > 0
    LoggerReading lastReading;
    std::exception_ptr error;
};

// One line's reading; false for a blank line. Raises LoggerFileError for a bad cell.
class LineParser {
public:
    explicit LineParser(const LoggerSetup& setup) : setup_(setup), clock_(setup.zoneClock) {}
    bool read(std::string_view line, std::size_t lineNumber, LoggerReading& reading, Piece& piece);
    // The same for the line starting at `start`, its line end found in the one walk that
    // finds its cells; `next` is set to the start of the line after it (or `end`).
    bool readNext(const char* start, const char* end, std::size_t lineNumber,
                  LoggerReading& reading, Piece& piece, const char*& next);

private:
    bool readCells(std::size_t lineNumber, LoggerReading& reading, Piece& piece);

    const LoggerSetup& setup_;
    std::optional<ZoneClock> clock_;
    std::int64_t previousReal_ = std::numeric_limits<std::int64_t>::min();
    ParsedStamp stamp_;
    DateCache dateCache_;
    std::vector<std::string_view> cells_;
};

// Reads the piece's lines in order, checking each reading against the one before while they
// are in time order, and hands each to keep(reading, line start); every 16,384 lines tick(line
// start). An error is kept in the piece and ends its reading.
template <typename Keep, typename Tick>
void readPiece(const LoggerSetup& setup, Piece& piece, Keep&& keep, Tick&& tick) {
    std::size_t linesSinceTick = 0;
    try {
        LineParser parser(setup);
        LoggerReading reading;
        const char* next = piece.text.data();
        const char* const end = next + piece.text.size();
        std::size_t number = piece.linesBefore;
        while (next != end) {
            const char* const line = next;
            if (++linesSinceTick == 16384) {
                tick(line);
                linesSinceTick = 0;
            }
            if (!parser.readNext(line, end, ++number, reading, piece, next))
                continue;
            // Files in time order, as most are, are checked while they are read.
            if (piece.count == 0) {
                piece.firstReading = reading;
            } else if (piece.inOrder) {
                if (reading.realTime < piece.lastReading.realTime) {
                    piece.inOrder = false;
                } else {
                    checkDuplicate(setup, piece.lastReading, reading);
                    piece.steps.add(reading.realTime - piece.lastReading.realTime);
                }
            }
            piece.leastShift = std::min(piece.leastShift, reading.clockShift);
            piece.mostShift = std::max(piece.mostShift, reading.clockShift);
            keep(reading, line);
            piece.lastReading = reading;
            ++piece.count;
        }
        piece.lines = number - piece.linesBefore;
    } catch (...) {
        piece.error = std::current_exception();
    }
}

// What the pieces found together, met in file order.
struct PiecesRead {
    bool inOrder = true;
    StepCounter steps;
    std::size_t volumeDecimals = 0;
    bool plainFlows = true;
    std::int32_t leastShift = 0;
    std::int32_t mostShift = 0;
    std::size_t count = 0;
    LoggerReading lastReading;
};

// Adds the next piece: the check across the seam while in order, then the piece's error as a
// reading in order would meet it.
void addPiece(const LoggerSetup& setup, PiecesRead& read, Piece& piece);

// The interval of the readings (their most common step), set in data with the flows'
// decimals; raises the reader's errors for too few readings or an interval not allowed.
std::int64_t settleInterval(const LoggerSetup& setup, PiecesRead& read, LoggerData& data);

// Turns a totaliser's volumes into flows and moves stamps marking an interval's end to its
// start, as for the whole file; readings in real time order, consecutive in the file.
void finishReadings(const LoggerSetup& setup, const LoggerData& data,
                    std::vector<LoggerReading>& readings, std::size_t volumeDecimals);

// Opens a logger file for reading with the reader's messages: one that can't be opened, or
// is not a regular file. The caller closes the descriptor.
int openLoggerFile(const std::string& path, std::size_t& size);

// The data's one flow series, from its column.
void addFlowSeries(LoggerData& data);

} // namespace nivlaro::loggerparse
