#pragma once
// The standard leakage indicators of one row: leakage per connection and per km, the
// unavoidable losses (UARL) and the Infrastructure Leakage Index, with their texts.

#include "analysis/DailyLeakage.h"
#include "model/Project.h"
#include "model/ProjectExtension.h"
#include "model/ZoneTable.h"

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

// The figures of one row the indicators are worked out from.
struct RowLeakageInputs {
    double backgroundLosses = 0.0; // m3/hr at the night pressure
    double excessNightFlow = 0.0;  // m3/hr at the night pressure
    double mainsLength = 0.0;      // km
    double connections = 0.0;
    double privatePipeLength = 0.0; // km
};

// Why an ILI is only indicative: the limits of the UARL formula it lies outside (bits).
enum IndicativeLimit : unsigned {
    FewConnections = 1,       // fewer than 3,000 connections
    LowConnectionDensity = 2, // fewer than 20 connections per km
    NoMainsLength = 4,
    LowPressure = 8,   // average pressure below 25 m
    HighPressure = 16, // above 100 m
};

inline constexpr double MinimumConnections = 3000;
inline constexpr double MinimumConnectionDensity = 20; // per km
inline constexpr double MinimumAveragePressure = 25;   // m
inline constexpr double MaximumAveragePressure = 100;  // m

// The limits that a system's connections, mains length (km) and average pressure (m) lie
// outside (IndicativeLimit bits), each added to note ("800 connections, ...").
unsigned indicativeLimits(double connections, double mainsLength, double averagePressure,
                          std::string& note);

struct RowIndicators {
    RowPressureDay pressureDay;
    std::optional<double> dailyLeakage;      // m3/day
    std::optional<double> perConnection;     // l/connection/day
    std::optional<double> perKm;             // m3/km/day
    std::optional<double> unavoidableLosses; // UARL, m3/day; none unless positive
    std::optional<double> infrastructureIndex;
    unsigned indicativeLimits = 0; // IndicativeLimit bits; 0 where there is no ILI
    std::string indicativeNote;    // e.g. "800 connections"; empty unless indicative
    // Which exponents made the daily figures, where a step test could have served: e.g.
    // "step test N1 = 1.234, both parts". Empty where neither the project nor the row has one.
    std::string dailyExponentsNote;
};

RowIndicators leakageIndicators(const RowLeakageInputs& inputs, const RowPressureDay& day);

// What the extension holds of a zone's logged day (pressures and clock hours; empty for none).
LoggedDay loggedDay(const ProjectExtension* extension, std::size_t zoneIndex);

// The indicators of one calculated zone, outside a project (the tool's table of a large file).
// With stepTestExponent, that N1 serves both parts of the daily figures.
RowIndicators zoneIndicators(const ZoneRecord& zone, const NightDayFactorModel& factorModel,
                             const LoggedDay& logged, double privatePipeLength,
                             std::optional<double> stepTestExponent = std::nullopt);

// The indicators of every row of one (recalculated) project.
class LeakageCalculator {
public:
    LeakageCalculator(const Project& project, const ProjectExtension* extension);
    RowIndicators rowIndicators(std::size_t zoneIndex) const;
    // The same of a zone held outside the project (a block of a file read block by block)
    // that stands at zoneIndex; the project gives only its constants.
    RowIndicators rowIndicators(const ZoneRecord& zone, std::size_t zoneIndex) const;
    const NightDayFactorModel& factorModel() const { return factorModel_; }
    // The project chose the rows' step tests (N1 on both parts) for the daily figures.
    bool stepTestChosen() const;

private:
    const Project& project_;
    const ProjectExtension* extension_;
    NightDayFactorModel factorModel_;
    double privatePipeLength_;
};

// The zone table's three new columns.
inline constexpr int IndicatorColumns = 3;
// They follow the night figures of ZoneColumn; being worked out from the extension data, they
// are listed here rather than in the model.
enum IndicatorColumn : int {
    DailyLeakageColumn = ZoneColumnCount,
    LeakagePerConnectionColumn,
    InfrastructureIndexColumn,
    ZoneTableAllColumns // every column the zone table shows
};
static_assert(ZoneTableAllColumns == ZoneColumnCount + IndicatorColumns);
// Heading row 0 or 1 and the status bar description of any of those columns.
const char* zoneTableHeading(int headingRow, int column);
const char* zoneTableColumnDescription(int column);
extern const std::array<const char*, IndicatorColumns> IndicatorColumnHeadings;
extern const std::array<const char*, IndicatorColumns> IndicatorColumnDescriptions;
// The same headings as the zone table's two heading rows hold them.
extern const std::array<std::array<const char*, IndicatorColumns>, 2> IndicatorColumnHeadingRows;
// Daily leakage (1 decimal), l/connection/day (0), ILI (1); empty where there is none.
std::array<std::string, IndicatorColumns> indicatorCells(const RowIndicators& row);
// The same cells, each after a tab, without a string each (the tool's large tables).
void appendIndicatorCells(std::string& out, const RowIndicators& row);
// What follows an indicative ILI in the zone table.
inline constexpr const char* IndicativeMark = "*";
// The cells as the zone table shows them: an indicative ILI is marked.
std::array<std::string, IndicatorColumns> zoneTableIndicatorCells(const RowIndicators& row);
// The pressure source, with the daily exponents where a step test could have served.
std::string pressureSourceWithExponents(const RowIndicators& row);
// The tooltip of those cells: the pressure source, the daily exponents where a step test could
// have served, and why an ILI is indicative.
std::string indicatorsTooltip(const RowIndicators& row);

// One row's indicator texts in the zone table: its cells and their tooltip.
struct RowIndicatorTexts {
    std::array<std::string, IndicatorColumns> cells;
    std::string tooltip;
};
// The indicator texts of the first `rows` zones in order, made on all processors for many
// rows. They end before the first row whose indicators raise; failure then holds its error.
std::vector<RowIndicatorTexts> zoneTableIndicatorTexts(const LeakageCalculator& leakage,
                                                       std::size_t rows,
                                                       std::exception_ptr& failure);

// The lines of the command-line `indicators` command, tab-separated.
std::string indicatorsHeader();
std::string indicatorsLine(std::string_view reference, std::string_view date,
                           const RowIndicators& row);

} // namespace nivlaro
