#pragma once
// Logger files read a span of days at a time: each file mapped and checked in one pass on the
// pool's threads, with the place where each day's lines start, and then read again day by day,
// so that no reading of the whole file is ever held. A file out of time order is read whole.

#include "files/LoggerFile.h"
#include "files/LoggerParse.h"
#include "files/MappedFile.h"
#include "files/MeteredFlow.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nivlaro {

// The bytes of a file checked at once by one thread; small in tests, to cut lines anywhere.
inline constexpr std::size_t LoggerPieceBytes = std::size_t{1} << 20;

// The clock times of day whose readings are wanted, in seconds from midnight: from `from` up
// to `to`, which may pass midnight; every time when the band is a day or more.
struct ClockBand {
    std::int64_t from = 0;
    std::int64_t to = std::int64_t{2} * 86400;
    bool wholeDay() const { return to - from >= 86400; }
    bool holds(std::int64_t clockTime) const;
    // The band's first time after a clock time outside it.
    std::int64_t nextStart(std::int64_t clockTime) const;
};

// Work on a piece's readings done while the file is checked, on the guess that the file's
// interval and flow decimals are the piece's own, and that its clock shifts from real time
// where the piece's does (any reading's clockShift): the data with the readings of the days
// [fromDay, toDay), which the piece wholly holds. Called on the pool's threads; what it finds
// counts only where LoggerScan::guessHeld says the guess proved right.
using PieceFold = std::function<void(std::size_t piece, const LoggerData& data,
                                     std::int64_t fromDay, std::int64_t toDay)>;

// One logger file, checked. Raises every error of readLoggerFile but the totaliser's, which
// checkTotaliser raises, for a file in time order; for one out of order, none of the readings'.
class LoggerScan {
public:
    LoggerScan(const std::string& path, const LoggerReadOptions& options,
               std::size_t pieceBytes = LoggerPieceBytes, const PieceFold* fold = nullptr);
    // Whether the piece was folded with the interval and decimals the whole file has.
    bool guessHeld(std::size_t piece) const;

    // False: the readings are not in time order, and the file must be read whole.
    bool inTimeOrder() const { return inOrder_; }
    // The file as readLoggerFile reads it.
    LoggerData whole() const;
    // The data without readings, its interval and series set.
    const LoggerData& head() const { return setup_.head; }
    // Days from 1970 of the first and the last reading's real time as stamped.
    std::int64_t firstDay() const { return marks_.front().day; }
    std::int64_t lastDay() const { return marks_.back().day; }
    // Whether a clock time may differ from its real time: a named zone, or stamps with offsets.
    bool clockShifts() const { return clockShifts_; }
    // The most that two readings' clock minus real times differ by, s.
    std::int64_t shiftSpread() const { return shiftSpread_; }
    // The readings of the lines stamped on the days [fromDay, toDay) of real time, finished as
    // the whole file's are (a totaliser's flows, stamps at the end of their interval). With a
    // band, and where the stamps alone tell the clock time (no named zone, stamps first), the
    // lines stamped outside it are passed over unread.
    std::vector<LoggerReading> readDays(std::int64_t fromDay, std::int64_t toDay,
                                        const ClockBand* band = nullptr) const;
    // Raises the totaliser's errors of readLoggerFile (none for a rate).
    void checkTotaliser(std::size_t blockDays) const;
    // Gives back the memory of the file's pages of those days.
    void releaseDays(std::int64_t fromDay, std::int64_t toDay) const;
    // Raises FileError when the file became shorter while it was read.
    void checkUnchanged() const { file_->checkUnchanged(); }

private:
    struct DayMark {
        std::int64_t day = 0;
        std::size_t offset = 0;      // in the body, of the day's first line
        std::size_t linesBefore = 0; // of the file
    };
    std::size_t markAt(std::int64_t day) const; // the first mark on or after the day
    std::size_t markOffset(std::size_t mark) const;
    void readBand(loggerparse::Piece& piece, const ClockBand& band,
                  const std::function<void(const LoggerReading&)>& keep) const;

    void foldPiece(std::size_t index, const loggerparse::Piece& piece,
                   std::vector<LoggerReading>& readings, const PieceFold& fold);

    struct Guess {
        int intervalMinutes = 0; // 0: not folded
        int flowDecimals = 0;
        bool clockShifts = false;
    };
    std::vector<Guess> guesses_; // by piece
    std::unique_ptr<MappedFile> file_;
    loggerparse::LoggerSetup setup_;
    std::vector<DayMark> marks_;
    std::size_t volumeDecimals_ = 0;
    bool inOrder_ = true;
    bool clockShifts_ = false;
    std::int64_t shiftSpread_ = 0;
};

// A zone's logger files as the tool reads them: a flow file (and its pressures, or a separate
// pressure file) and further metered series, scanned in that order so that the first error is
// the one reading them whole would raise.
class LoggerZoneStream {
public:
    LoggerZoneStream(const std::string& flowFile, const std::string& pressureFile,
                     const LoggerReadOptions& options, const std::vector<FlowSeriesRequest>& more,
                     const LoggerReadOptions& moreOptions,
                     std::size_t pieceBytes = LoggerPieceBytes, const PieceFold* fold = nullptr);

    // Whether the fold's work on the piece stands: a zone of one file whose guess held.
    bool foldHeld(std::size_t piece) const;

    // False: a file is out of time order; whole() then reads the zone.
    bool streams() const { return streams_; }
    // Every file read whole and joined, as readLoggerFile, readLoggerFiles and readMeteredZone
    // give them.
    LoggerData whole() const;
    // The joined data without readings: its files, series and interval.
    const LoggerData& head() const { return head_; }
    std::int64_t firstDay() const { return firstDay_; }
    std::int64_t lastDay() const { return lastDay_; }
    bool clockShifts() const { return clockShifts_; }
    std::int64_t shiftSpread() const { return shiftSpread_; }
    // The zone's joined readings from the lines of the days [fromDay, toDay) of real time;
    // those near either end, or near the band's ends, may lack what lies beyond.
    LoggerData days(std::int64_t fromDay, std::int64_t toDay,
                    const ClockBand* band = nullptr) const;
    void releaseDays(std::int64_t fromDay, std::int64_t toDay) const;
    void checkUnchanged() const;

private:
    std::string flowFile_;
    std::string pressureFile_;
    LoggerReadOptions options_;
    std::vector<FlowSeriesRequest> more_;
    LoggerReadOptions moreOptions_;
    std::vector<std::unique_ptr<LoggerScan>> scans_; // flow, pressure (if any), further series
    LoggerData head_;
    std::int64_t firstDay_ = 0;
    std::int64_t lastDay_ = 0;
    bool clockShifts_ = false;
    std::int64_t shiftSpread_ = 0;
    bool streams_ = true;
};

} // namespace nivlaro
