#pragma once
// Reading the text exports of flow and pressure loggers: the layout (separator, header line,
// columns and their units), the timestamps in clock and real time, and the readings in m3/hr
// and m.

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ProjectExtension.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

// A logger file that can't be read; the message names the file and, for a bad cell, the line,
// the column and the text found.
class LoggerFileError : public Error {
public:
    using Error::Error;
};

enum class FlowUnit { LitresPerSecond, CubicMetresPerHour, MegalitresPerDay, CubicMetresTotal };
enum class PressureUnit { Metres, Bar };

// m3/hr per unit of flow (a totaliser's m3 are turned into flow by differences instead).
double flowFactor(FlowUnit unit);
// m per unit of pressure.
double pressureFactor(PressureUnit unit);
// "l/s", "m3/h", "Ml/d", "m3"; "m", "bar". The parsers accept the spellings a header may use
// and return none for anything else.
std::string_view unitText(FlowUnit unit);
std::string_view unitText(PressureUnit unit);
std::optional<FlowUnit> flowUnitFromText(std::string_view text);
std::optional<PressureUnit> pressureUnitFromText(std::string_view text);

struct LoggerColumn {
    std::string header;
    bool namesTime = false;
    std::optional<FlowUnit> flowUnit;         // from the header
    std::optional<PressureUnit> pressureUnit; // from the header
};

// What the file's first lines show, before any reading is read.
struct LoggerLayout {
    char separator = ',';
    std::size_t headerLine = 0; // 1-based
    std::vector<LoggerColumn> columns;
    std::size_t timeColumn = 0;                 // 0-based
    std::optional<std::size_t> defaultFlow;     // first column naming a flow (else a volume) unit
    std::optional<std::size_t> defaultPressure; // first column naming a pressure unit
};

enum class LoggerChannels { FlowAndPressure, FlowOnly, PressureOnly };

struct LoggerReadOptions {
    std::optional<std::size_t> flowColumn; // 0-based; none: the layout's default
    std::string flowColumnText; // a header text or a column number from 1; replaces flowColumn
    std::optional<std::size_t> pressureColumn; // 0-based; none: the default, if any
    bool withoutPressure = false;              // ignore any pressure column
    std::optional<FlowUnit> flowUnit;          // none: from the header
    std::optional<PressureUnit> pressureUnit;  // none: from the header
    double pressureOffset = 0.0;               // m, added to every pressure
    bool monthFirst = false;                   // slashed and dashed dates as mm/dd
    bool stampAtEnd = false;                   // stamps mark the end of their interval
    std::string timeZone; // e.g. "Europe/London"; empty: clock times as written
    LoggerChannels channels = LoggerChannels::FlowAndPressure;
    // Called now and then on the calling thread with the bytes read of the data so far; it may
    // throw to stop the reading.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Called on any thread with a range [from, to) of the text that has been read and whose
    // memory may be given back (a mapped file's pages, read again should they be needed).
    std::function<void(std::size_t from, std::size_t to)> releaseText;
};

// One reading; times are seconds from 1 January 1970 as a calendar without time zones.
struct LoggerReading {
    std::int64_t realTime = 0;   // the instant (UTC when the time zone is known)
    std::int32_t clockShift = 0; // clock time minus real time, s
    std::uint32_t line = 0;      // 1-based line in the flow file
    double flow = 0.0;           // m3/hr; NaN when missing
    double pressure = 0.0;       // m; NaN when missing or not read
    std::int64_t clockTime() const { return realTime + clockShift; }
    bool hasFlow() const { return !std::isnan(flow); }
    bool hasPressure() const { return !std::isnan(pressure); }
};

// One metered flow series as read, on its own interval.
struct FlowSeriesReadings {
    LoggerSeries source; // file, the column's header, the unit's text, inlet or outlet
    int intervalMinutes = 0;
    bool totaliser = false;
    // Its flows, m3/hr; empty when it is the data's only series, whose readings are its own.
    std::vector<LoggerReading> readings;
};

struct LoggerData {
    std::string flowFile;
    std::string pressureFile; // empty when both came from one file
    LoggerLayout layout;      // of the flow file
    std::optional<std::size_t> flowColumn;
    std::optional<std::size_t> pressureColumn;
    std::optional<FlowUnit> flowUnit;
    std::optional<PressureUnit> pressureUnit;
    std::string timeZone;
    int intervalMinutes = 0;
    // The most decimals of a flow cell of a single series of rates, all plain decimals; -1
    // otherwise. The readings are then whole numbers of that scale in the file's unit.
    int flowDecimals = -1;
    std::vector<LoggerReading> readings;    // in real time order; the zone's net flow
    std::vector<FlowSeriesReadings> series; // the flow series summed into the readings
    bool hasPressure() const { return pressureColumn.has_value(); }
    // The readings of series i: its own, or the data's when it is the only one.
    const std::vector<LoggerReading>& seriesReadings(std::size_t i) const {
        return series[i].readings.empty() && series.size() == 1 ? readings : series[i].readings;
    }
};

// The layout of a file's text; raises LoggerFileError when no line names a time column.
LoggerLayout detectLoggerLayout(std::string_view text, std::string_view fileName);

// Reads a logger export held in memory; fileName is used in messages only.
LoggerData readLoggerText(std::string_view text, std::string_view fileName,
                          const LoggerReadOptions& options);
// Reads a logger file from disk.
LoggerData readLoggerFile(const std::string& path, const LoggerReadOptions& options);

// Gives the flow readings the pressures of the readings with the same real time in pressure
// (a separately read file); readings without one have none.
void joinPressure(LoggerData& flow, const LoggerData& pressure);
// The options of the flow file and of the pressure file when the two are separate: each read
// for its own channel.
LoggerReadOptions flowFileOptions(const LoggerReadOptions& options);
LoggerReadOptions pressureFileOptions(const LoggerReadOptions& options);
// Reads a flow file and a separate pressure file and joins them. The options' pressure
// column and unit are those of the pressure file.
LoggerData readLoggerFiles(const std::string& flowPath, const std::string& pressurePath,
                           const LoggerReadOptions& options);

// Clock time to real time: in the data's time zone when it names one (the earliest or the
// latest of a repeated time; a time the clock skipped as if it had not moved), otherwise
// with the given shift (clock minus real, s).
std::int64_t clockToReal(const LoggerData& data, std::int64_t clockTime, bool earliest,
                         std::int32_t shiftWithoutZone);
// Whether the data's time zone changes its clock during the day starting at dayStart (clock
// time); false without a zone.
bool zoneChangesClock(const LoggerData& data, std::int64_t dayStart);

// "dd/mm/yyyy hh:mm" (with ":ss" when the seconds are not 0) of a clock time.
std::string clockTimeText(std::int64_t clockTime);

} // namespace nivlaro
