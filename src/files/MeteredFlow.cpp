/*
 * Joins the flow readings of several logger files into one net flow series on the coarsest
 * interval found among them. A text request is split into file, column and unit; each requested
 * file is then read with options derived from the shared ones, and its direction is set on the
 * result before joining. The join checks that the intervals divide one another, averages finer
 * readings over each coarse interval, adds inlets and subtracts the rest. The separate series are
 * kept beside the joined readings.
 */
#include "files/MeteredFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace nivlaro {

namespace {

// NaN carries through sums, so one missing value makes the whole net flow missing without a
// separate flag.
constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

std::string minutesText(int minutes) {
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// The mean of one value of the readings in [start, start + span), which must be exactly
// `count` readings each with the value; Missing otherwise. `from` moves on with the calls.
template <typename Value>
double meanOver(const std::vector<LoggerReading>& readings, std::size_t& from, std::int64_t start,
                std::int64_t span, std::size_t count, Value value) {
    // The cursor only moves forward, so the readings must be in time order and successive starts
    // must not go back.
    while (from < readings.size() && readings[from].realTime < start)
        ++from;
    double sum = 0.0;
    std::size_t found = 0;
    for (std::size_t i = from; i < readings.size() && readings[i].realTime < start + span; ++i) {
        const double v = value(readings[i]);
        if (std::isnan(v))
            return Missing;
        sum += v;
        ++found;
    }
    // With 5-minute readings on a 15-minute interval the count is 3: flows 2, 4 and 6 give 4,
    // while 2 and 4 alone give Missing rather than 3.
    return found == count ? sum / static_cast<double>(count) : Missing;
}

} // namespace

// Splits from the right, so "a.csv:Flow:l/s" gives all three parts and "a.csv:Flow" leaves the
// unit unset. A file name may hold a colon when both later colons are written: "a:b.csv:Flow:"
// names the file "a:b.csv". A colon at the very start does not split.
FlowSeriesRequest parseFlowSeries(std::string_view text, FlowDirection direction) {
    FlowSeriesRequest request;
    request.direction = direction;
    const std::size_t last = text.rfind(':');
    if (last == std::string_view::npos || last == 0) {
        request.file = std::string(text);
        return request;
    }
    const std::size_t before = text.rfind(':', last - 1);
    if (before == std::string_view::npos || before == 0) {
        request.file = std::string(text.substr(0, last));
        request.column = std::string(text.substr(last + 1));
        return request;
    }
    request.file = std::string(text.substr(0, before));
    request.column = std::string(text.substr(before + 1, last - before - 1));
    const std::string_view unit = text.substr(last + 1);
    if (!unit.empty()) {
        request.unit = flowUnitFromText(unit);
        if (!request.unit)
            throw Error("unknown flow unit '" + std::string(unit) +
                        "'; choose l/s, m3/h, Ml/d or m3 (a totaliser)");
    }
    return request;
}

// Needs at least one series, each with its readings in time order. A single series comes back as
// it is, without a joined copy.
LoggerData joinFlowSeries(std::vector<LoggerData> series) {
    if (series.size() == 1)
        return std::move(series.front());
    std::vector<const LoggerData*> all(series.size());
    for (std::size_t i = 0; i < series.size(); ++i)
        all[i] = &series[i];
    // Must come before the averaging, whose reading count per interval is an exact division only
    // when this holds.
    checkIntervalsDivide(all);
    int coarsest = 0;
    for (const LoggerData& one : series)
        coarsest = std::max(coarsest, one.intervalMinutes);
    const std::int64_t span = std::int64_t{coarsest} * 60;

    // Every stamp of a series on the coarsest interval, once.
    std::vector<std::int64_t> stamps;
    // Only the coarsest series set the output times; a finer reading outside their intervals
    // enters no joined reading. Sorting also gives the cursors below the ascending starts they
    // need.
    for (const LoggerData& one : series)
        if (one.intervalMinutes == coarsest)
            for (const LoggerReading& reading : one.readings)
                stamps.push_back(reading.realTime);
    std::sort(stamps.begin(), stamps.end());
    stamps.erase(std::unique(stamps.begin(), stamps.end()), stamps.end());

    LoggerData joined;
    LoggerData& first = series.front();
    joined.flowFile = first.flowFile;
    joined.pressureFile = first.pressureFile;
    joined.layout = first.layout;
    joined.flowColumn = first.flowColumn;
    joined.pressureColumn = first.pressureColumn;
    joined.flowUnit = first.flowUnit;
    joined.pressureUnit = first.pressureUnit;
    joined.timeZone = first.timeZone;
    joined.intervalMinutes = coarsest;
    joined.readings.resize(stamps.size());

    std::vector<std::size_t> from(series.size(), 0);
    std::size_t pressureFrom = 0;
    const auto flowOf = [](const LoggerReading& r) { return r.flow; };
    const auto pressureOf = [](const LoggerReading& r) { return r.pressure; };
    for (std::size_t t = 0; t < stamps.size(); ++t) {
        LoggerReading& out = joined.readings[t];
        out.realTime = stamps[t];
        out.pressure = Missing;
        double net = 0.0;
        bool located = false;
        for (std::size_t s = 0; s < series.size(); ++s) {
            const LoggerData& one = series[s];
            const auto count = static_cast<std::size_t>(coarsest / one.intervalMinutes);
            std::size_t& at = from[s];
            const double flow = meanOver(one.readings, at, stamps[t], span, count, flowOf);
            // The averaging has left the cursor at the first reading not before the stamp, so
            // clock shift and line come from the first series in order that has a reading exactly
            // there.
            if (!located && at < one.readings.size() && one.readings[at].realTime == stamps[t]) {
                out.clockShift = one.readings[at].clockShift;
                out.line = one.readings[at].line;
                located = true;
            }
            // Pressure is taken from the first series alone.
            if (s == 0 && one.hasPressure())
                out.pressure =
                    meanOver(one.readings, pressureFrom, stamps[t], span, count, pressureOf);
            net += one.series.front().source.direction == FlowDirection::Inlet ? flow : -flow;
        }
        out.flow = net; // NaN when any series is missing
    }

    // The readings can be moved out only now, since the loop above reads them for every stamp.
    for (LoggerData& one : series) {
        FlowSeriesReadings readings = std::move(one.series.front());
        readings.readings = std::move(one.readings);
        joined.series.push_back(std::move(readings));
    }
    return joined;
}

// Column choices in the given options are dropped so that the request's own column text and unit
// apply; the other settings carry over.
LoggerReadOptions seriesOptions(const LoggerReadOptions& options,
                                const FlowSeriesRequest& request) {
    LoggerReadOptions result = options;
    result.channels = LoggerChannels::FlowOnly;
    result.flowColumn.reset();
    result.pressureColumn.reset();
    result.flowColumnText = request.column;
    result.flowUnit = request.unit;
    return result;
}

// Compares every pair, not just each with the coarsest: 10 and 15 both divide 30, yet 15 % 10 is
// 5, so the three together raise. Intervals must not be zero.
void checkIntervalsDivide(const std::vector<const LoggerData*>& series) {
    for (std::size_t i = 0; i < series.size(); ++i)
        for (std::size_t j = i + 1; j < series.size(); ++j) {
            const auto [fine, coarse] =
                std::minmax(series[i]->intervalMinutes, series[j]->intervalMinutes);
            if (coarse % fine != 0)
                throw LoggerFileError(series[i]->flowFile + " and " + series[j]->flowFile +
                                      ": the readings are " +
                                      minutesText(series[i]->intervalMinutes) + " and " +
                                      minutesText(series[j]->intervalMinutes) +
                                      " apart; one interval must divide the other");
        }
}

LoggerData readMeteredZone(LoggerData first, const std::vector<FlowSeriesRequest>& more,
                           const LoggerReadOptions& options) {
    return readMeteredZone(std::move(first), more, options, readLoggerFile);
}

// Files are read in request order, so the first one that fails decides the error.
LoggerData readMeteredZone(LoggerData first, const std::vector<FlowSeriesRequest>& more,
                           const LoggerReadOptions& options, const LoggerReader& read) {
    if (more.empty())
        return first;
    std::vector<LoggerData> series;
    series.push_back(std::move(first));
    for (const FlowSeriesRequest& request : more) {
        LoggerData data = read(request.file, seriesOptions(options, request));
        // The reader is not given the direction, and the join takes the sign of the flow from this
        // field.
        data.series.front().source.direction = request.direction;
        series.push_back(std::move(data));
    }
    return joinFlowSeries(std::move(series));
}

} // namespace nivlaro
