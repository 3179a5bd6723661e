#pragma once
// A zone metered by several flow series: its inlets less its outlets, each series a column of
// a logger file with its own unit and interval, joined on their stamps.

#include "files/LoggerFile.h"
#include "model/ProjectExtension.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

// One more flow series to read.
struct FlowSeriesRequest {
    std::string file;
    std::string column;           // header text or number from 1; empty: the first flow column
    std::optional<FlowUnit> unit; // none: the header's
    FlowDirection direction = FlowDirection::Inlet;
};

// "FILE[:COLUMN[:UNIT]]", split at the last colons; raises Error for a unit it doesn't know.
FlowSeriesRequest parseFlowSeries(std::string_view text, FlowDirection direction);

// The zone's net flow: the series averaged to the coarsest interval (a coarse reading is the
// mean of the finer ones inside it, missing if any is), joined on their stamps (missing where
// any series is) and summed with their signs. The first series keeps its pressures; each keeps
// its own readings in the result's series. Raises LoggerFileError, naming both, for two series
// whose intervals don't divide one another.
LoggerData joinFlowSeries(std::vector<LoggerData> series);

// The options a further series is read with: the first's, with its own column and unit and
// no pressure.
LoggerReadOptions seriesOptions(const LoggerReadOptions& options, const FlowSeriesRequest& request);

// Raises the join's error, naming both, for two series whose intervals don't divide one
// another.
void checkIntervalsDivide(const std::vector<const LoggerData*>& series);

// Reads the further series with the first's options (their own column and unit, no pressure)
// and joins them to the first.
LoggerData readMeteredZone(LoggerData first, const std::vector<FlowSeriesRequest>& more,
                           const LoggerReadOptions& options);
// The same with each series read by `read` in place of readLoggerFile.
using LoggerReader = std::function<LoggerData(const std::string&, const LoggerReadOptions&)>;
LoggerData readMeteredZone(LoggerData first, const std::vector<FlowSeriesRequest>& more,
                           const LoggerReadOptions& options, const LoggerReader& read);

} // namespace nivlaro
