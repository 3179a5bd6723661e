#include "files/LoggerFile.h"

#include "files/LoggerCells.h"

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

constexpr std::size_t MaxExactDecimals = 6;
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
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t number = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (ec == std::errc() && end == name.data() + name.size() && number >= 1 &&
            number <= layout.columns.size())
            return number - 1;
    } else {
        for (std::size_t i = 0; i < layout.columns.size(); ++i)
            if (layout.columns[i].header == name)
                return i;
    }
    throw LoggerFileError(inFile(fileName) + ": there is no column " + quoted(name) +
                          "; columns found: " + columnList(layout.columns));
}

const date::time_zone* findZone(const std::string& name) {
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        throw LoggerFileError("Unknown time zone " + quoted(name));
    }
}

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

std::string stepText(std::int64_t seconds) {
    if (seconds % 60 == 0)
        return std::to_string(seconds / 60) + (seconds == 60 ? " minute" : " minutes");
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

} // namespace

LoggerData readLoggerText(std::string_view text, std::string_view fileName,
                          const LoggerReadOptions& options) {
    LoggerData data;
    data.flowFile = std::string(fileName);
    data.layout = detectLoggerLayout(text, fileName);
    data.timeZone = options.timeZone;
    const LoggerLayout& layout = data.layout;
    const std::size_t columnCount = layout.columns.size();

    const auto checkColumn = [&](std::optional<std::size_t> column) {
        if (column && (*column >= columnCount || *column == layout.timeColumn))
            throw LoggerFileError(inFile(fileName) + ": there is no data column " +
                                  std::to_string(*column + 1) +
                                  "; columns found: " + columnList(layout.columns));
    };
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
        data.flowUnit =
            options.flowUnit ? options.flowUnit : layout.columns[*data.flowColumn].flowUnit;
        if (!data.flowUnit)
            throw LoggerFileError(inFile(fileName) + ": the unit of " +
                                  columnName(layout, *data.flowColumn) +
                                  " is not known; choose l/s, m3/h, Ml/d or m3 (a totaliser)");
    }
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

    const bool decimalComma = layout.separator != ',';
    const bool totaliser = data.flowUnit == FlowUnit::CubicMetresTotal;
    const double toFlow = data.flowUnit ? flowFactor(*data.flowUnit) : 1.0;
    const double toPressure = data.pressureUnit ? pressureFactor(*data.pressureUnit) : 1.0;
    const date::time_zone* zone = nullptr;
    if (!options.timeZone.empty()) {
        try {
            zone = findZone(options.timeZone);
        } catch (const LoggerFileError& error) {
            throw LoggerFileError(inFile(fileName) + ": " + error.what());
        }
    }
    std::optional<ZoneClock> zoneClock;
    if (zone)
        zoneClock.emplace(zone);

    LineReader lines(text);
    std::string_view line;
    while (lines.number() < layout.headerLine && lines.next(line)) {
    }
    const std::string_view body = lines.rest();
    const char lineEnd = lines.lineEnd();

    // A flow reading's size beyond any zone's; negative ones pass, as an outlet's may be.
    const auto checkedFlow = [&](double flow, std::string_view text, std::size_t line) {
        if (std::fabs(flow) > MaximumFlow)
            throw LoggerFileError(inFile(fileName, line) + ": " +
                                  columnName(layout, *data.flowColumn) + ": " + quoted(text) +
                                  " is a flow beyond 1,000,000 m3/hr");
        return flow;
    };
    const auto checkDuplicate = [&](const LoggerReading& a, const LoggerReading& b) {
        if (a.realTime != b.realTime)
            return;
        const auto [first, second] = std::minmax(a.line, b.line);
        throw LoggerFileError(inFile(fileName) + ": lines " + std::to_string(first) + " and " +
                              std::to_string(second) + " have the same time " +
                              clockTimeText(b.clockTime()));
    };

    // A large file is read in pieces at once, each into its own part of the readings; in a
    // named zone one piece, as the order of the lines tells a repeated hour's passes apart.
    struct Chunk {
        std::string_view text;
        std::size_t linesBefore = 0; // of the file, before the piece
        std::size_t first = 0;       // index of its first reading
        std::size_t count = 0;
        bool inOrder = true;
        StepCounter steps;
        std::size_t flowDecimals = 0; // the most of the flow cells
        bool plainFlows = true;       // no cell in exponent form
        std::exception_ptr error;
    };
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::size_t pieces =
        zoneClock ? 1 : std::clamp<std::size_t>(body.size() >> 20, 1, threads);
    std::vector<Chunk> chunks;
    std::size_t start = 0;
    std::size_t linesBefore = layout.headerLine;
    std::size_t readingSpace = 0;
    for (std::size_t i = 0; i < pieces && start < body.size(); ++i) {
        std::size_t end = body.size();
        if (i + 1 < pieces) {
            const std::size_t target = std::max(start, body.size() / pieces * (i + 1));
            const void* found = std::memchr(body.data() + target, lineEnd, body.size() - target);
            if (found)
                end = static_cast<std::size_t>(static_cast<const char*>(found) - body.data()) + 1;
        }
        Chunk chunk;
        chunk.text = body.substr(start, end - start);
        chunk.linesBefore = linesBefore;
        chunk.first = readingSpace;
        const std::size_t chunkLines =
            countLines(chunk.text, lineEnd) - (chunk.text.back() == lineEnd ? 1 : 0);
        linesBefore += chunkLines;
        // Blank and short lines take no room.
        readingSpace += countReadingLines(chunk.text, lineEnd);
        chunks.push_back(std::move(chunk));
        start = end;
    }
    if (linesBefore > std::numeric_limits<std::uint32_t>::max())
        throw LoggerFileError(inFile(fileName) + ": too many lines");
    data.readings.resize(readingSpace);

    std::atomic<std::size_t> bytesDone{0};
    const auto readChunk = [&](Chunk& chunk) {
        const bool reportsProgress = options.progress && &chunk == &chunks.front();
        const char* reported = chunk.text.data();
        std::size_t linesSinceReport = 0;
        try {
            LineReader chunkLines(chunk.text, lineEnd, chunk.linesBefore);
            std::string_view line;
            std::vector<std::string_view> cells;
            std::optional<ZoneClock> clock = zoneClock;
            std::int64_t previousReal = std::numeric_limits<std::int64_t>::min();
            ParsedStamp stamp;
            DateCache dateCache;
            LoggerReading* out = data.readings.data() + chunk.first;
            while (chunkLines.next(line)) {
                if (++linesSinceReport == 16384) {
                    const char* now = line.data();
                    bytesDone += static_cast<std::size_t>(now - reported);
                    reported = now;
                    linesSinceReport = 0;
                    if (reportsProgress)
                        options.progress(bytesDone.load(), body.size());
                }
                if (line.size() > MaxLineBytes)
                    lineTooLong(fileName, chunkLines.number());
                splitCells(line, layout.separator, cells);
                if (allEmpty(cells))
                    continue;
                const std::size_t lineNumber = chunkLines.number();
                const auto cell = [&](std::size_t column) {
                    return column < cells.size() ? cells[column] : std::string_view();
                };
                const std::string_view timeText = cell(layout.timeColumn);
                if (!parseStamp(timeText, options.monthFirst, dateCache, stamp))
                    badCell(fileName, lineNumber, layout, layout.timeColumn, timeText,
                            "a date and time");

                LoggerReading reading;
                reading.line = static_cast<std::uint32_t>(lineNumber);
                if (stamp.offset) {
                    reading.realTime = stamp.clockTime - *stamp.offset;
                    reading.clockShift = clock ? clock->offsetAt(reading.realTime) : *stamp.offset;
                } else if (clock) {
                    // The repeated hour of an autumn night: the first pass through it comes first.
                    auto real = clock->toReal(stamp.clockTime, true);
                    if (real && *real <= previousReal) {
                        const auto later = clock->toReal(stamp.clockTime, false);
                        if (later && *later > previousReal)
                            real = later;
                    }
                    if (!real)
                        badCell(fileName, lineNumber, layout, layout.timeColumn, timeText,
                                "a time the clocks show in " + options.timeZone);
                    reading.realTime = *real;
                    reading.clockShift = static_cast<std::int32_t>(stamp.clockTime - *real);
                } else {
                    reading.realTime = stamp.clockTime;
                }
                previousReal = reading.realTime;

                reading.flow = Missing;
                reading.pressure = Missing;
                if (data.flowColumn) {
                    const std::string_view flowText = cell(*data.flowColumn);
                    if (!parseNumber(flowText, decimalComma, reading.flow))
                        badCell(fileName, lineNumber, layout, *data.flowColumn, flowText,
                                "a number");
                    if (!totaliser)
                        reading.flow = checkedFlow(reading.flow * toFlow, flowText, lineNumber);
                    // The cells' decimals, so that sums of them can be made exactly.
                    if (const std::size_t point = flowText.find_first_of(".,eE");
                        point != std::string_view::npos) {
                        if (flowText[point] == 'e' || flowText[point] == 'E' ||
                            flowText.find_first_of("eE", point) != std::string_view::npos)
                            chunk.plainFlows = false;
                        chunk.flowDecimals =
                            std::max(chunk.flowDecimals, flowText.size() - point - 1);
                    }
                }
                if (data.pressureColumn) {
                    const std::string_view pressureText = cell(*data.pressureColumn);
                    if (!parseNumber(pressureText, decimalComma, reading.pressure) ||
                        std::isinf(reading.pressure * toPressure + options.pressureOffset))
                        badCell(fileName, lineNumber, layout, *data.pressureColumn, pressureText,
                                "a number");
                    reading.pressure = reading.pressure * toPressure + options.pressureOffset;
                    if (reading.pressure < MinimumPressure || reading.pressure > MaximumPressure)
                        throw LoggerFileError(inFile(fileName, lineNumber) + ": " +
                                              columnName(layout, *data.pressureColumn) + ": " +
                                              quoted(pressureText) + " is a pressure of " +
                                              realToText(2, reading.pressure) +
                                              " m (with the offset), outside -10 to 10,000 m");
                }
                // Files in time order, as most are, are checked while they are read.
                if (chunk.inOrder && chunk.count > 0) {
                    const LoggerReading& previous = out[chunk.count - 1];
                    if (reading.realTime < previous.realTime) {
                        chunk.inOrder = false;
                    } else {
                        checkDuplicate(previous, reading);
                        chunk.steps.add(reading.realTime - previous.realTime);
                    }
                }
                out[chunk.count++] = reading;
            }
        } catch (...) {
            chunk.error = std::current_exception();
        }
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
    if (options.progress && std::none_of(chunks.begin(), chunks.end(),
                                         [](const Chunk& chunk) { return chunk.error != nullptr; }))
        options.progress(body.size(), body.size());

    // The pieces in file order: the first error as a reading in order would meet it, and the
    // readings moved together.
    bool inOrder = true;
    StepCounter steps;
    std::size_t volumeDecimals = 0;
    bool plainFlows = true;
    std::size_t written = 0;
    for (Chunk& chunk : chunks) {
        if (chunk.count > 0 && written > 0 && inOrder) {
            const LoggerReading& previous = data.readings[written - 1];
            const LoggerReading& next = data.readings[chunk.first];
            if (next.realTime < previous.realTime) {
                inOrder = false;
            } else {
                checkDuplicate(previous, next);
                steps.add(next.realTime - previous.realTime);
            }
        }
        if (chunk.error)
            std::rethrow_exception(chunk.error);
        inOrder = inOrder && chunk.inOrder;
        if (inOrder)
            steps.merge(chunk.steps);
        volumeDecimals = std::max(volumeDecimals, chunk.flowDecimals);
        plainFlows = plainFlows && chunk.plainFlows;
        if (chunk.first != written) // blank lines left a gap
            std::copy(data.readings.begin() + static_cast<std::ptrdiff_t>(chunk.first),
                      data.readings.begin() +
                          static_cast<std::ptrdiff_t>(chunk.first + chunk.count),
                      data.readings.begin() + static_cast<std::ptrdiff_t>(written));
        written += chunk.count;
    }
    data.readings.resize(written);

    std::vector<LoggerReading>& readings = data.readings;
    if (!inOrder) {
        std::stable_sort(
            readings.begin(), readings.end(),
            [](const LoggerReading& a, const LoggerReading& b) { return a.realTime < b.realTime; });
        steps = StepCounter();
        for (std::size_t i = 1; i < readings.size(); ++i) {
            checkDuplicate(readings[i - 1], readings[i]);
            steps.add(readings[i].realTime - readings[i - 1].realTime);
        }
    }
    if (readings.size() < 2)
        throw LoggerFileError(inFile(fileName) + ": fewer than two readings, so no interval");

    const std::int64_t step = steps.mostCommon();
    if (step % 60 != 0 ||
        std::find(ValidIntervals.begin(), ValidIntervals.end(), step / 60) == ValidIntervals.end())
        throw LoggerFileError(inFile(fileName) + ": the readings are mostly " + stepText(step) +
                              " apart; the interval must be 1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30 " +
                              "or 60 minutes");
    data.intervalMinutes = static_cast<int>(step / 60);
    if (!totaliser && plainFlows && volumeDecimals <= MaxExactDecimals)
        data.flowDecimals = static_cast<int>(volumeDecimals);

    if (totaliser) {
        // The volume passed from one stamp to the next, over the interval, is that interval's flow.
        // Rounded to the readings' decimals, so equal volumes passed give equal flows.
        const double perHour = 3600.0 / static_cast<double>(step);
        const double scale =
            std::pow(10.0, static_cast<double>(std::min<std::size_t>(volumeDecimals, 12)));
        for (std::size_t i = 0; i < readings.size(); ++i) {
            double flow = Missing;
            if (i + 1 < readings.size() &&
                readings[i + 1].realTime - readings[i].realTime == step) {
                const double passed = readings[i + 1].flow - readings[i].flow;
                if (passed < 0)
                    throw LoggerFileError(inFile(fileName) +
                                          ": the totaliser runs backwards at line " +
                                          std::to_string(readings[i + 1].line));
                if (passed >= 0) { // NaN gives no flow
                    flow = std::round(passed * scale) / scale * perHour;
                    if (flow > MaximumFlow)
                        throw LoggerFileError(inFile(fileName, readings[i + 1].line) +
                                              ": the volume passed since the reading before is a "
                                              "flow beyond 1,000,000 m3/hr");
                }
            }
            readings[i].flow = flow;
        }
    }
    if (options.stampAtEnd)
        for (LoggerReading& reading : readings) {
            reading.realTime -= step;
            if (zoneClock)
                reading.clockShift = zoneClock->offsetAt(reading.realTime);
        }
    if (data.flowColumn) {
        const std::string& header = layout.columns[*data.flowColumn].header;
        LoggerSeries source{data.flowFile,
                            header.empty() ? std::to_string(*data.flowColumn + 1) : header,
                            std::string(unitText(*data.flowUnit)), FlowDirection::Inlet};
        data.series.push_back({std::move(source), data.intervalMinutes, totaliser, {}});
    }
    return data;
}

LoggerData readLoggerFile(const std::string& path, const LoggerReadOptions& options) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        throw LoggerFileError(inFile(path) + ": cannot open the logger file (" +
                              std::strerror(errno) + ")");
    struct Closer {
        int file;
        ~Closer() { ::close(file); }
    } closer{file};
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        throw LoggerFileError(inFile(path) + ": cannot read the logger file");
    const auto size = static_cast<std::size_t>(status.st_size);
    // An uninitialised buffer (a string would first clear it all), filled by several reads at
    // once on a large file.
    std::unique_ptr<char[]> buffer(new char[size == 0 ? 1 : size]);
    const std::size_t pieces = std::clamp<std::size_t>(size >> 22, 1, 8);
    std::vector<char> failed(pieces, 0);
    const auto readPiece = [&](std::size_t piece) {
        std::size_t from = size / pieces * piece;
        const std::size_t to = piece + 1 == pieces ? size : size / pieces * (piece + 1);
        while (from < to) {
            const ::ssize_t got =
                ::pread(file, buffer.get() + from, to - from, static_cast<off_t>(from));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) { // an error, or the file became shorter
                failed[piece] = 1;
                return;
            }
            from += static_cast<std::size_t>(got);
        }
    };
    std::vector<std::thread> readers;
    for (std::size_t piece = 1; piece < pieces; ++piece) {
        try {
            readers.emplace_back(readPiece, piece);
        } catch (const std::system_error&) {
            readPiece(piece);
        }
    }
    readPiece(0);
    for (std::thread& reader : readers)
        reader.join();
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        throw LoggerFileError(inFile(path) + ": cannot read the logger file");
    return readLoggerText(std::string_view(buffer.get(), size), path, options);
}

void joinPressure(LoggerData& flow, const LoggerData& pressure) {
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

LoggerData readLoggerFiles(const std::string& flowPath, const std::string& pressurePath,
                           const LoggerReadOptions& options) {
    LoggerReadOptions flowOptions = options;
    flowOptions.channels = LoggerChannels::FlowOnly;
    flowOptions.pressureColumn.reset();
    LoggerReadOptions pressureOptions = options;
    pressureOptions.channels = LoggerChannels::PressureOnly;
    pressureOptions.flowColumn.reset();
    pressureOptions.stampAtEnd = options.stampAtEnd;
    LoggerData data = readLoggerFile(flowPath, flowOptions);
    const LoggerData pressure = readLoggerFile(pressurePath, pressureOptions);
    joinPressure(data, pressure);
    return data;
}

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
        return clockTime - (earliest ? info.first.offset : info.second.offset).count();
    default:
        return clockTime - info.first.offset.count(); // skipped: as if the clock had not moved
    }
}

bool zoneChangesClock(const LoggerData& data, std::int64_t dayStart) {
    if (data.timeZone.empty())
        return false;
    const date::time_zone* zone = findZone(data.timeZone);
    const std::int64_t start = clockToReal(data, dayStart, true, 0);
    const std::int64_t end = clockToReal(data, dayStart + SecondsPerDay, false, 0);
    const auto info = zone->get_info(date::sys_seconds(std::chrono::seconds(start)));
    return info.end.time_since_epoch().count() < end;
}

} // namespace nivlaro
