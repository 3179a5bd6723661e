/*
 * Turns a logger's text file into time-ordered flow and pressure readings, with the columns, units
 * and interval they were read by. A setup step settles the layout, columns, factors and zone once.
 * The text after the header is then cut into pieces at line ends, and each piece is parsed into
 * its own stretch of one shared vector, on several threads when it is large. The pieces are merged
 * in file order, sorted if times ran backwards, and only then is the interval settled, since
 * totaliser flows and end-of-interval stamps are worked out from it. A separate pressure file is
 * read the same way and joined to the flow readings by time.
 */
#include "files/LoggerFile.h"

#include "files/MappedFile.h"

#include "files/LoggerCells.h"
#include "files/LoggerParse.h"

#include <date/date.h>
#include <date/tz.h>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {

using namespace loggercells;

namespace {

// Flows with more decimals than this leave flowDecimals unset in settleInterval.
constexpr std::size_t MaxExactDecimals = 6;
// Bounds the size of a flow cell in either direction, and also the flow worked out from two
// totaliser readings.
constexpr double MaximumFlow = 1e6;     // m3/hr
constexpr double MinimumPressure = -10; // m
constexpr double MaximumPressure = 1e4; // m

[[noreturn]] void badCell(std::string_view fileName, std::size_t line, const LoggerLayout& layout,
                          std::size_t column, std::string_view text, std::string_view what) {
    throw LoggerFileError(inFile(fileName, line) + ": " + columnName(layout, column) + ": " +
                          quoted(text) + " is not " + std::string(what));
}

// A column named by its header text or by its number from 1 (all digits).
std::size_t columnNamed(const LoggerLayout& layout, std::string_view name,
                        std::string_view fileName) {
    // A name made of digits is taken as a column number and not compared with the headers, so a
    // column headed "2024" can't be chosen by that text. An empty name also passes this test, then
    // fails to parse and ends in the error below; setUpLogger calls this with non-empty text.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t number = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
        // The end check and the error code together turn away numbers too large for size_t, which
        // then get the same message as a number past the last column.
        if (ec == std::errc() && end == name.data() + name.size() && number >= 1 &&
            number <= layout.columns.size())
            return number - 1;
    } else {
        for (std::size_t i = 0; i < layout.columns.size(); ++i)
            if (layout.columns[i].header == name)
                return i;
    }
    throw LoggerFileError(inFile(fileName) + ": there is no column " + loggercells::quoted(name) +
                          "; columns found: " + columnList(layout.columns));
}

// The library's exception becomes a LoggerFileError that names no file, because clockToReal and
// zoneChangesClock have none at hand; setUpLogger adds the name itself.
const date::time_zone* findZone(const std::string& name) {
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        throw LoggerFileError("Unknown time zone " + loggercells::quoted(name));
    }
}

} // namespace

namespace loggerparse {

// Settles what is the same for each line, so the parsers can share the result read-only across
// threads. The body it returns points into the given text, which must outlive the setup.
LoggerSetup setUpLogger(std::string_view text, std::string_view fileName,
                        const LoggerReadOptions& options) {
    LoggerSetup setup;
    setup.fileName = std::string(fileName);
    setup.options = options;
    setup.options.progress = nullptr;
    LoggerData& data = setup.head;
    data.flowFile = std::string(fileName);
    data.layout = detectLoggerLayout(text, fileName);
    data.timeZone = options.timeZone;
    const LoggerLayout& layout = data.layout;
    const std::size_t columnCount = layout.columns.size();

    // Columns are counted from 0 here but from 1 in messages, so index 4 is reported as column 5.
    // The time column is refused because it can't hold data. An unset column passes and is left to
    // the defaults below.
    const auto checkColumn = [&](std::optional<std::size_t> column) {
        if (column && (*column >= columnCount || *column == layout.timeColumn))
            throw LoggerFileError(inFile(fileName) + ": there is no data column " +
                                  std::to_string(*column + 1) +
                                  "; columns found: " + columnList(layout.columns));
    };
    // A column chosen by text takes the place of one chosen by index. The checks run whatever
    // channels are asked for, so an index meant for another file can fail here even if its channel
    // isn't read.
    std::optional<std::size_t> flowColumn = options.flowColumn;
    if (!options.flowColumnText.empty())
        flowColumn = columnNamed(layout, options.flowColumnText, fileName);
    checkColumn(flowColumn);
    checkColumn(options.pressureColumn);

    if (options.channels != LoggerChannels::PressureOnly) {
        data.flowColumn = flowColumn ? flowColumn : layout.defaultFlow;
        if (!data.flowColumn)
            throw LoggerFileError(
                inFile(fileName) + ": no column names a flow unit (l/s, m3/h, " +
                "Ml/d, or m3 for a totaliser); columns found: " + columnList(layout.columns));
        // A unit chosen by the caller wins over the one found in the header. Once past this block
        // a flow column has a unit, which addFlowSeries relies on when it dereferences flowUnit.
        data.flowUnit =
            options.flowUnit ? options.flowUnit : layout.columns[*data.flowColumn].flowUnit;
        if (!data.flowUnit)
            throw LoggerFileError(inFile(fileName) + ": the unit of " +
                                  columnName(layout, *data.flowColumn) +
                                  " is not known; choose l/s, m3/h, Ml/d or m3 (a totaliser)");
    }
    // Pressure is optional when both channels are wanted: with no pressure column found, the flows
    // are read alone. It is an error only when pressure is all that was asked for.
    if (options.channels != LoggerChannels::FlowOnly && !options.withoutPressure) {
        data.pressureColumn =
            options.pressureColumn ? options.pressureColumn : layout.defaultPressure;
        if (!data.pressureColumn && options.channels == LoggerChannels::PressureOnly)
            throw LoggerFileError(inFile(fileName) + ": no column names a pressure unit (m or " +
                                  "bar); columns found: " + columnList(layout.columns));
        if (data.pressureColumn && data.pressureColumn == data.flowColumn)
            throw LoggerFileError(inFile(fileName) + ": flow and pressure can't both come from " +
                                  columnName(layout, *data.pressureColumn));
        if (data.pressureColumn) {
            data.pressureUnit = options.pressureUnit
                                    ? options.pressureUnit
                                    : layout.columns[*data.pressureColumn].pressureUnit;
            if (!data.pressureUnit)
                throw LoggerFileError(inFile(fileName) + ": the unit of " +
                                      columnName(layout, *data.pressureColumn) +
                                      " is not known; choose m or bar");
        }
    }

    // A comma can be a decimal mark only where it doesn't separate the cells: with semicolons
    // between them, "3,5" may be a single number.
    setup.decimalComma = layout.separator != ',';
    setup.totaliser = data.flowUnit == FlowUnit::CubicMetresTotal;
    // Without a flow column there is no unit, and the factor of 1.0 is just a neutral filler.
    setup.toFlow = data.flowUnit ? flowFactor(*data.flowUnit) : 1.0;
    setup.toPressure = data.pressureUnit ? pressureFactor(*data.pressureUnit) : 1.0;
    if (!options.timeZone.empty()) {
        try {
            setup.zoneClock.emplace(findZone(options.timeZone));
        } catch (const LoggerFileError& error) {
            throw LoggerFileError(inFile(fileName) + ": " + error.what());
        }
    }

    // Steps over the header and whatever lines precede it, so the body starts at the first line
    // after headerLine. readLoggerText starts its line count from the same headerLine, which keeps
    // line numbers in errors true to the file.
    LineReader lines(text);
    std::string_view line;
    while (lines.number() < layout.headerLine && lines.next(line)) {
    }
    setup.body = lines.rest();
    setup.lineEnd = lines.lineEnd();
    return setup;
}

// After a sort the two readings may come from distant lines, so the smaller line number is put
// first whichever way they are passed.
void duplicateTime(const LoggerSetup& setup, const LoggerReading& a, const LoggerReading& b) {
    const auto [first, second] = std::minmax(a.line, b.line);
    throw LoggerFileError(inFile(setup.fileName) + ": lines " + std::to_string(first) + " and " +
                          std::to_string(second) + " have the same time " +
                          clockTimeText(b.clockTime()));
}

namespace {
// The exponent letters count as marks too, so that a number such as "1e3", with no point, is still
// noticed as not plain.
bool isDecimalMark(char c) {
    return c == '.' || c == ',' || c == 'e' || c == 'E';
}
} // namespace

// Takes a line already cut from the text, so its length is checked here before splitting. The
// cells go into a member that is reused from line to line, and readCells does the rest.
bool LineParser::read(std::string_view line, std::size_t lineNumber, LoggerReading& reading,
                      Piece& piece) {
    const LoggerSetup& setup = setup_;
    const LoggerData& data = setup.head;
    const LoggerLayout& layout = data.layout;
    const std::string_view fileName = setup.fileName;
    if (line.size() > MaxLineBytes)
        lineTooLong(fileName, lineNumber);
    splitCells(line, layout.separator, cells_);
    return readCells(lineNumber, reading, piece);
}

// Finds the line's end and its cells in one pass over the text, then hands over to readCells. The
// next line starts one past the line end; a last line without one leaves next at end, so the
// pointer doesn't run beyond the text.
bool LineParser::readNext(const char* start, const char* end, std::size_t lineNumber,
                          LoggerReading& reading, Piece& piece, const char*& next) {
    const char* const lineEnd =
        splitLineCells(start, end, setup_.lineEnd, setup_.head.layout.separator, lineNumber,
                       setup_.fileName, cells_);
    next = lineEnd == end ? end : lineEnd + 1;
    return readCells(lineNumber, reading, piece);
}

// Works on the cells the caller has just put in cells_. Returns false for a line whose cells are
// all empty, true once the reading is filled, and throws on a cell it can't accept. It keeps the
// previous reading's time, so in a named zone lines must be passed in file order.
bool LineParser::readCells(std::size_t lineNumber, LoggerReading& reading, Piece& piece) {
    const LoggerSetup& setup = setup_;
    const LoggerData& data = setup.head;
    const LoggerLayout& layout = data.layout;
    const std::string_view fileName = setup.fileName;
    const std::vector<std::string_view>& cells = cells_;
    if (allEmpty(cells))
        return false;
    // A row shorter than the header reads as if its absent cells were empty, instead of indexing
    // past the end.
    const auto cell = [&](std::size_t column) {
        return column < cells.size() ? cells[column] : std::string_view();
    };
    const std::string_view timeText = cell(layout.timeColumn);
    ParsedStamp& stamp = stamp_;
    if (!parseStamp(timeText, setup.options.monthFirst, dateCache_, stamp))
        badCell(fileName, lineNumber, layout, layout.timeColumn, timeText, "a date and time");

    reading = LoggerReading();
    reading.line = static_cast<std::uint32_t>(lineNumber);
    // A stamp with its own offset is unambiguous: 12:00 at +3600 s is 11:00 real time. With a zone
    // set, the shift kept for display is the zone's at that moment and not the stamp's.
    if (stamp.offset) {
        reading.realTime = stamp.clockTime - *stamp.offset;
        reading.clockShift = clock_ ? clock_->offsetAt(reading.realTime) : *stamp.offset;
    } else if (clock_) {
        // The repeated hour of an autumn night: the first pass through it comes first.
        auto real = clock_->toReal(stamp.clockTime, true);
        // Say the clocks go back from 02:00 to 01:00, an offset of +1 h becoming 0. After 01:45,
        // real 00:45, a stamp of 01:00 first gives real 00:00, which isn't later than 00:45, so
        // the second pass, real 01:00, is taken. If that isn't later either, the first answer
        // stays and the reading counts as out of order or duplicate.
        if (real && *real <= previousReal_) {
            const auto later = clock_->toReal(stamp.clockTime, false);
            if (later && *later > previousReal_)
                real = later;
        }
        if (!real)
            badCell(fileName, lineNumber, layout, layout.timeColumn, timeText,
                    "a time the clocks show in " + setup.options.timeZone);
        reading.realTime = *real;
        reading.clockShift = static_cast<std::int32_t>(stamp.clockTime - *real);
    } else {
        // With neither an offset nor a zone, the clock time itself serves as real time, so
        // readings are still ordered and spaced by it.
        reading.realTime = stamp.clockTime;
    }
    // Kept for stamps with an offset too, so a following stamp without one is still placed after
    // it.
    previousReal_ = reading.realTime;

    reading.flow = Missing;
    reading.pressure = Missing;
    if (data.flowColumn) {
        const std::string_view flowText = cell(*data.flowColumn);
        if (!parseNumber(flowText, setup.decimalComma, reading.flow))
            badCell(fileName, lineNumber, layout, *data.flowColumn, flowText, "a number");
        // A flow reading's size beyond any zone's; negative ones pass, as an outlet's may be.
        if (!setup.totaliser) {
            // Totaliser cells skip this block: they hold a running volume, which may rightly
            // exceed any flow limit. finishReadings checks the flow derived from them instead.
            reading.flow *= setup.toFlow;
            if (std::fabs(reading.flow) > MaximumFlow)
                throw LoggerFileError(inFile(fileName, lineNumber) + ": " +
                                      columnName(layout, *data.flowColumn) + ": " +
                                      quoted(flowText) + " is a flow beyond 1,000,000 m3/hr");
        }
        // The cells' decimals, so that sums of them can be made exactly.
        // A plain loop: the library's search of a set of characters searches the set per
        // character.
        std::size_t point = 0;
        while (point < flowText.size() && !isDecimalMark(flowText[point]))
            ++point;
        // In "12.345" the mark is at index 2 of 6 characters, giving 6 - 2 - 1 = 3 decimals. The
        // piece keeps the largest count seen. An exponent makes that count meaningless as
        // decimals, hence the plainFlows flag that stops settleInterval from using it for
        // flowDecimals.
        if (point < flowText.size()) {
            bool exponent = false;
            for (std::size_t i = point; i < flowText.size(); ++i)
                exponent = exponent || flowText[i] == 'e' || flowText[i] == 'E';
            if (exponent)
                piece.plainFlows = false;
            piece.flowDecimals = std::max(piece.flowDecimals, flowText.size() - point - 1);
        }
    }
    if (data.pressureColumn) {
        const std::string_view pressureText = cell(*data.pressureColumn);
        const double offset = setup.options.pressureOffset;
        // A number so large that it becomes infinite when converted is refused here as not a
        // number, before the range check could print it.
        if (!parseNumber(pressureText, setup.decimalComma, reading.pressure) ||
            std::isinf(reading.pressure * setup.toPressure + offset))
            badCell(fileName, lineNumber, layout, *data.pressureColumn, pressureText, "a number");
        reading.pressure = reading.pressure * setup.toPressure + offset;
        // The limits apply to metres after conversion and offset, so a cell in range by itself can
        // still fail. A NaN compares false both ways and passes.
        if (reading.pressure < MinimumPressure || reading.pressure > MaximumPressure)
            throw LoggerFileError(
                inFile(fileName, lineNumber) + ": " + columnName(layout, *data.pressureColumn) +
                ": " + quoted(pressureText) + " is a pressure of " +
                realToText(2, reading.pressure) + " m (with the offset), outside -10 to 10,000 m");
    }
    return true;
}

// Folds one piece's results into the running totals. Pieces must come in file order, because the
// step across each boundary is taken between the last reading so far and this piece's first, which
// neither piece could see alone.
void addPiece(const LoggerSetup& setup, PiecesRead& read, Piece& piece) {
    if (piece.count > 0 && read.count > 0 && read.inOrder) {
        // A piece that starts earlier than the last one ended means the whole set must be sorted.
        // Steps counted so far no longer matter then, as they are counted again after the sort.
        if (piece.firstReading.realTime < read.lastReading.realTime) {
            read.inOrder = false;
        } else {
            checkDuplicate(setup, read.lastReading, piece.firstReading);
            read.steps.add(piece.firstReading.realTime - read.lastReading.realTime);
        }
    }
    // Rethrown only after the boundary check: the piece's first reading comes before the line that
    // failed, so a duplicate there is the earlier error in the file.
    if (piece.error)
        std::rethrow_exception(piece.error);
    read.inOrder = read.inOrder && piece.inOrder;
    if (read.inOrder)
        read.steps.merge(piece.steps);
    read.volumeDecimals = std::max(read.volumeDecimals, piece.flowDecimals);
    read.plainFlows = read.plainFlows && piece.plainFlows;
    read.leastShift = std::min(read.leastShift, piece.leastShift);
    read.mostShift = std::max(read.mostShift, piece.mostShift);
    // A piece with no readings leaves the last reading alone, so the next step spans the blank
    // stretch.
    if (piece.count > 0)
        read.lastReading = piece.lastReading;
    read.count += piece.count;
}

// Takes the most common step as the interval, so a few gaps don't matter. A step of 900 s gives 15
// minutes; 90 s fails as not whole minutes, and 420 s because 7 minutes isn't an accepted
// interval. The steps must already be those of the time-ordered readings.
std::int64_t settleInterval(const LoggerSetup& setup, PiecesRead& read, LoggerData& data) {
    if (read.count < 2)
        throw LoggerFileError(inFile(setup.fileName) + ": fewer than two readings, so no interval");
    const std::int64_t step = read.steps.mostCommon();
    if (step % 60 != 0 ||
        std::find(ValidIntervals.begin(), ValidIntervals.end(), step / 60) == ValidIntervals.end())
        throw LoggerFileError(
            inFile(setup.fileName) + ": the readings are mostly " + stepText(step) +
            " apart; the interval must be 1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30 " + "or 60 minutes");
    data.intervalMinutes = static_cast<int>(step / 60);
    // Totaliser flows are calculated rather than copied from cells, so the cells' decimals say
    // nothing about them and flowDecimals stays unset.
    if (!setup.totaliser && read.plainFlows && read.volumeDecimals <= MaxExactDecimals)
        data.flowDecimals = static_cast<int>(read.volumeDecimals);
    return step;
}

// Needs the interval from settleInterval and readings in time order, as it compares neighbours. It
// replaces totaliser counts with flows, then moves end stamps to the start of their interval.
void finishReadings(const LoggerSetup& setup, const LoggerData& data,
                    std::vector<LoggerReading>& readings, std::size_t volumeDecimals) {
    const std::int64_t step = std::int64_t{data.intervalMinutes} * 60;
    if (setup.totaliser) {
        // The volume passed from one stamp to the next, over the interval, is that interval's flow.
        // Rounded to the readings' decimals, so equal volumes passed give equal flows.
        const double perHour = 3600.0 / static_cast<double>(step);
        // With counts of 10.1 and 10.3 the subtraction is slightly off 0.2; at one decimal it is
        // rounded back to 0.2, and at 15 minutes multiplied by 4 to give 0.8 m3/hr. The cap of 12
        // keeps the scale from growing with very long cells.
        const double scale =
            std::pow(10.0, static_cast<double>(std::min<std::size_t>(volumeDecimals, 12)));
        // Flows overwrite the counts in place, so the loop must run forwards: reading i + 1 has to
        // hold its count still when reading i is worked out.
        for (std::size_t i = 0; i < readings.size(); ++i) {
            double flow = Missing;
            // The last reading has no successor, and a step other than the interval is a gap, so
            // both get no flow rather than a volume spread over an unknown time.
            if (i + 1 < readings.size() &&
                readings[i + 1].realTime - readings[i].realTime == step) {
                const double passed = readings[i + 1].flow - readings[i].flow;
                if (passed < 0)
                    throw LoggerFileError(inFile(setup.fileName) +
                                          ": the totaliser runs backwards at line " +
                                          std::to_string(readings[i + 1].line));
                if (passed >= 0) { // NaN gives no flow
                    flow = std::round(passed * scale) / scale * perHour;
                    if (flow > MaximumFlow)
                        throw LoggerFileError(inFile(setup.fileName, readings[i + 1].line) +
                                              ": the volume passed since the reading before is a "
                                              "flow beyond 1,000,000 m3/hr");
                }
            }
            readings[i].flow = flow;
        }
    }
    if (setup.options.stampAtEnd) {
        std::optional<ZoneClock> clock = setup.zoneClock;
        for (LoggerReading& reading : readings) {
            // The shift is looked up again because moving a stamp back by one interval can carry
            // it across a clock change. Without a zone the reading keeps the shift it had.
            reading.realTime -= step;
            if (clock)
                reading.clockShift = clock->offsetAt(reading.realTime);
        }
    }
}

// Call after settleInterval, as the interval is copied into the series. A column without header
// text is named by its number from 1, so index 2 becomes "3".
void addFlowSeries(LoggerData& data) {
    if (!data.flowColumn)
        return;
    const std::string& header = data.layout.columns[*data.flowColumn].header;
    LoggerSeries source{data.flowFile,
                        header.empty() ? std::to_string(*data.flowColumn + 1) : header,
                        std::string(unitText(*data.flowUnit)), FlowDirection::Inlet};
    data.series.push_back(
        {std::move(source), data.intervalMinutes, data.flowUnit == FlowUnit::CubicMetresTotal, {}});
}

} // namespace loggerparse

LoggerData readLoggerText(std::string_view text, std::string_view fileName,
                          const LoggerReadOptions& options) {
    using namespace loggerparse;
    const LoggerSetup setup = setUpLogger(text, fileName, options);
    LoggerData data = setup.head;
    const std::string_view body = setup.body;
    const char lineEnd = setup.lineEnd;
    // The text's pages go back as soon as they are read, so a file read whole holds little
    // more than its readings.
    const auto releaseText = [&](std::string_view part) {
        // Offsets are counted from the start of the whole text, header included, and not from the
        // body.
        if (options.releaseText && !part.empty()) {
            const auto from = static_cast<std::size_t>(part.data() - text.data());
            options.releaseText(from, from + part.size());
        }
    };

    // A large file is read in pieces at once, each into its own part of the readings; in a
    // named zone one piece, as the order of the lines tells a repeated hour's passes apart.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    // One piece per full MiB, up to the thread count: with 8 threads, 5.5 MiB gives 5 pieces, and
    // anything under 2 MiB is read in one.
    const std::size_t pieces =
        setup.zoneClock ? 1 : std::clamp<std::size_t>(body.size() >> 20, 1, threads);
    std::vector<Piece> chunks;
    std::size_t start = 0;
    std::size_t linesBefore = data.layout.headerLine;
    std::size_t readingSpace = 0;
    for (std::size_t i = 0; i < pieces && start < body.size(); ++i) {
        std::size_t end = body.size();
        if (i + 1 < pieces) {
            // The cut falls just after the first line end at or beyond the even share, so no line
            // is split. A very long line can push start past the next share, and max keeps the
            // target from falling behind it. With no line end left, the piece takes the rest.
            const std::size_t target = std::max(start, body.size() / pieces * (i + 1));
            const void* found = std::memchr(body.data() + target, lineEnd, body.size() - target);
            if (found)
                end = static_cast<std::size_t>(static_cast<const char*>(found) - body.data()) + 1;
        }
        Piece chunk;
        chunk.text = body.substr(start, end - start);
        chunk.linesBefore = linesBefore;
        // Each piece's room starts where the one before ends, so threads write to separate
        // elements without a lock.
        chunk.first = readingSpace;
        // The empty stretch after a closing line end isn't a line of this piece; counting it would
        // push the line numbers of later pieces one too high. The text has at least one character
        // here, so back() is valid.
        const std::size_t chunkLines =
            countLines(chunk.text, lineEnd) - (chunk.text.back() == lineEnd ? 1 : 0);
        linesBefore += chunkLines;
        // Blank and short lines take no room.
        readingSpace += countReadingLines(chunk.text, lineEnd);
        releaseText(chunk.text);
        chunks.push_back(std::move(chunk));
        start = end;
    }
    // A reading keeps its line number in 32 bits, which would wrap beyond this.
    if (linesBefore > std::numeric_limits<std::uint32_t>::max())
        throw LoggerFileError(inFile(fileName) + ": too many lines");
    // Sized before any thread starts, because the threads hold pointers into the vector and it
    // must not move under them.
    data.readings.resize(readingSpace);

    std::atomic<std::size_t> bytesDone{0};
    const auto readChunk = [&](Piece& chunk) {
        // The front piece is read on the calling thread, so the progress callback runs there too,
        // though the bytes it reports are summed over all the pieces.
        const bool reportsProgress = options.progress && &chunk == &chunks.front();
        const char* reported = chunk.text.data();
        LoggerReading* out = data.readings.data() + chunk.first;
        readPiece(
            setup, chunk,
            [&](const LoggerReading& reading, const char*) { out[chunk.count] = reading; },
            [&](const char* now) {
                bytesDone += static_cast<std::size_t>(now - reported);
                releaseText({reported, static_cast<std::size_t>(now - reported)});
                reported = now;
                if (reportsProgress)
                    options.progress(bytesDone.load(), body.size());
            });
        releaseText(
            {reported, static_cast<std::size_t>(chunk.text.data() + chunk.text.size() - reported)});
    };
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        try {
            workers.emplace_back(readChunk, std::ref(chunks[i]));
        } catch (const std::system_error&) {
            readChunk(chunks[i]); // no thread to be had: read it here
        }
    }
    if (!chunks.empty())
        readChunk(chunks.front());
    for (std::thread& worker : workers)
        worker.join();
    // Completion is reported only if no piece failed; a failed one throws from addPiece below.
    if (options.progress && std::none_of(chunks.begin(), chunks.end(),
                                         [](const Piece& chunk) { return chunk.error != nullptr; }))
        options.progress(body.size(), body.size());

    // The pieces in file order: the first error as a reading in order would meet it, and the
    // readings moved together.
    PiecesRead read;
    std::size_t written = 0;
    for (Piece& chunk : chunks) {
        addPiece(setup, read, chunk);
        // If the first piece had room for 100 readings but gave 98, the second moves from index
        // 100 to 98. The target lies before the source, so a forward copy is right even where they
        // overlap.
        if (chunk.first != written) // blank lines left a gap
            std::copy(data.readings.begin() + static_cast<std::ptrdiff_t>(chunk.first),
                      data.readings.begin() +
                          static_cast<std::ptrdiff_t>(chunk.first + chunk.count),
                      data.readings.begin() + static_cast<std::ptrdiff_t>(written));
        written += chunk.count;
    }
    data.readings.resize(written);

    std::vector<LoggerReading>& readings = data.readings;
    if (!read.inOrder) {
        // By time, and by line within a time: the file's order where times are equal, in place.
        std::sort(
            readings.begin(), readings.end(), [](const LoggerReading& a, const LoggerReading& b) {
                return a.realTime < b.realTime || (a.realTime == b.realTime && a.line < b.line);
            });
        // The earlier counts followed file order and are dropped. Sorting has put equal times side
        // by side, so checking neighbours is enough to find duplicates.
        read.steps = StepCounter();
        for (std::size_t i = 1; i < readings.size(); ++i) {
            checkDuplicate(setup, readings[i - 1], readings[i]);
            read.steps.add(readings[i].realTime - readings[i - 1].realTime);
        }
    }
    // The order matters: the interval is needed by both calls after it, and the readings must be
    // sorted before any of them.
    settleInterval(setup, read, data);
    finishReadings(setup, data, readings, read.volumeDecimals);
    addFlowSeries(data);
    return data;
}

namespace loggerparse {

// On success the caller owns the descriptor and must close it. Directories, pipes and other things
// that aren't regular files are refused, and the descriptor is closed before that throw.
int openLoggerFile(const std::string& path, std::size_t& size) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        throw LoggerFileError(inFile(path) + ": cannot open the logger file (" +
                              std::strerror(errno) + ")");
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        throw LoggerFileError(inFile(path) + ": cannot read the logger file");
    }
    size = static_cast<std::size_t>(status.st_size);
    return file;
}

} // namespace loggerparse

LoggerData readLoggerFile(const std::string& path, const LoggerReadOptions& options) {
    std::size_t size = 0;
    const int file = loggerparse::openLoggerFile(path, size);
    // Declared before the mapping, so it is destroyed after it: the descriptor stays open for as
    // long as the mapping object lives, and is closed on a throw as well.
    struct Closer {
        int file;
        ~Closer() { ::close(file); }
    } closer{file};
    // Mapped, its pages given back as they are read: a large file costs little more than its
    // readings. A file shortened meanwhile reads as zeros, which the check turns into its error.
    const MappedFile mapped(path, file);
    LoggerReadOptions mappedOptions = options;
    // Takes the place of any releaseText the caller set. It holds a reference to the mapping, so
    // these options must not outlive this function.
    mappedOptions.releaseText = [&mapped](std::size_t from, std::size_t to) {
        mapped.release(from, to);
    };
    LoggerData data;
    guardedRead(mapped, [&] { data = readLoggerText(mapped.bytes(), path, mappedOptions); });
    mapped.checkUnchanged();
    return data;
}

// Walks both lists once, side by side, so both must be in time order. Times must match to the
// second: with flows at 00:00, 00:15 and 00:30 and pressures at 00:00 and 00:30, the 00:15 reading
// gets Missing. Pressures at times without a flow are dropped.
void joinPressure(LoggerData& flow, const LoggerData& pressure) {
    // setUpLogger puts the name of whatever file it reads in flowFile, so for pressure data that
    // field holds the pressure file.
    flow.pressureFile = pressure.flowFile;
    flow.pressureColumn = pressure.pressureColumn;
    flow.pressureUnit = pressure.pressureUnit;
    auto source = pressure.readings.begin();
    for (LoggerReading& reading : flow.readings) {
        while (source != pressure.readings.end() && source->realTime < reading.realTime)
            ++source;
        reading.pressure = source != pressure.readings.end() && source->realTime == reading.realTime
                               ? source->pressure
                               : Missing;
    }
}

LoggerReadOptions flowFileOptions(const LoggerReadOptions& options) {
    LoggerReadOptions flowOptions = options;
    flowOptions.channels = LoggerChannels::FlowOnly;
    // An index chosen for the pressure file might not exist in this one, and setUpLogger would
    // refuse it even though pressure isn't read.
    flowOptions.pressureColumn.reset();
    return flowOptions;
}

LoggerReadOptions pressureFileOptions(const LoggerReadOptions& options) {
    LoggerReadOptions pressureOptions = options;
    pressureOptions.channels = LoggerChannels::PressureOnly;
    pressureOptions.flowColumn.reset();
    return pressureOptions;
}

LoggerData readLoggerFiles(const std::string& flowPath, const std::string& pressurePath,
                           const LoggerReadOptions& options) {
    LoggerData data = readLoggerFile(flowPath, flowFileOptions(options));
    const LoggerData pressure = readLoggerFile(pressurePath, pressureFileOptions(options));
    joinPressure(data, pressure);
    return data;
}

// Turns a clock time into real time, with earliest choosing between the two passes of a repeated
// hour. Without a zone the given shift is simply taken off: 12:00 with 3600 s is 11:00.
std::int64_t clockToReal(const LoggerData& data, std::int64_t clockTime, bool earliest,
                         std::int32_t shiftWithoutZone) {
    if (data.timeZone.empty())
        return clockTime - shiftWithoutZone;
    const auto info =
        findZone(data.timeZone)->get_info(date::local_seconds(std::chrono::seconds(clockTime)));
    switch (info.result) {
    case date::local_info::unique:
        return clockTime - info.first.offset.count();
    case date::local_info::ambiguous:
        // The first offset is the one in force before the change, so it gives the earlier of the
        // two moments.
        return clockTime - (earliest ? info.first.offset : info.second.offset).count();
    default:
        // With clocks jumping from 01:00 to 02:00 as the offset goes from 0 to +1 h, a skipped
        // 01:30 uses the old offset 0 and becomes real 01:30, which the clocks show as 02:30.
        return clockTime - info.first.offset.count(); // skipped: as if the clock had not moved
    }
}

// Takes the day's start as clock time in seconds and asks whether the zone period in force then
// ends before the day does. A change at the very moment the day ends belongs to the next day,
// hence the strict comparison.
bool zoneChangesClock(const LoggerData& data, std::int64_t dayStart) {
    if (data.timeZone.empty())
        return false;
    const date::time_zone* zone = findZone(data.timeZone);
    // The earliest start and the latest end are taken, so a repeated hour touching midnight is
    // wholly inside the day.
    const std::int64_t start = clockToReal(data, dayStart, true, 0);
    const std::int64_t end = clockToReal(data, dayStart + SecondsPerDay, false, 0);
    const auto info = zone->get_info(date::sys_seconds(std::chrono::seconds(start)));
    return info.end.time_since_epoch().count() < end;
}

} // namespace nivlaro
