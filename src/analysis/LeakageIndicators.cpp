/*
 * Works out a zone's daily leakage, its rates per connection and per km, the unavoidable losses
 * and the infrastructure index, and formats them for the zone table, its tooltips and
 * tab-separated lines. LeakageCalculator picks a row's logged pressures and exponents,
 * zoneIndicators gets the pressure day with its Night-Day Factors from the model, and
 * leakageIndicators does the arithmetic. A figure that can't be worked out stays an empty
 * optional, which the text functions turn into an empty cell. zoneTableIndicatorTexts runs this
 * chain over many rows in blocks.
 */
#include "analysis/LeakageIndicators.h"

#include "analysis/PressureManagement.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Workers.h"

#include <algorithm>

namespace nivlaro {

namespace {

// A zone without connections or mains has no rate, so a zero divisor gives none. The division is
// done in Extended and narrowed once, at the end.
std::optional<double> quotient(Extended numerator, double divisor) {
    if (divisor == 0)
        return std::nullopt;
    return toDouble(numerator / divisor);
}

void addNote(std::string& note, const std::string& text) {
    if (!note.empty())
        note += ", ";
    note += text;
}

std::string optionalText(int decimals, const std::optional<double>& value) {
    return value ? realToText(decimals, *value) : std::string();
}

} // namespace

// Each bit set in the result goes with one phrase added to note, so the two agree if note comes in
// empty. The comparisons are strict: a figure exactly on a limit is not marked.
unsigned indicativeLimits(double connections, double mainsLength, double averagePressure,
                          std::string& note) {
    unsigned limits = 0;
    if (connections < MinimumConnections) {
        limits |= FewConnections;
        addNote(note, realToText(0, connections) + " connections");
    }
    // The zero length is tested first because the density divides by it: 500 connections on 20 km
    // give "25.0 connections/km".
    if (mainsLength == 0) {
        limits |= NoMainsLength;
        addNote(note, "no mains length");
    } else if (const double density = connections / mainsLength;
               density < MinimumConnectionDensity) {
        limits |= LowConnectionDensity;
        addNote(note, realToText(1, density) + " connections/km");
    }
    if (averagePressure < MinimumAveragePressure || averagePressure > MaximumAveragePressure) {
        limits |= averagePressure < MinimumAveragePressure ? LowPressure : HighPressure;
        addNote(note, "average pressure " + realToText(1, averagePressure) + " m");
    }
    return limits;
}

// Example: 10 km of mains, 500 connections, no private pipe and 40 m average pressure. A daily
// leakage of 116 m3 gives 232 l per connection and 11.6 m3 per km; the unavoidable losses are (180
// + 400) * 40 = 23200 l or 23.2 m3 a day, so the index is 5.0.
RowIndicators leakageIndicators(const RowLeakageInputs& inputs, const RowPressureDay& day) {
    RowIndicators row;
    row.pressureDay = day;
    // Without factors the leakage and both rates stay empty, but the unavoidable losses below can
    // still be found, as they need only the average pressure.
    if (day.factors) {
        const double daily =
            dailyLeakage(inputs.backgroundLosses, inputs.excessNightFlow, *day.factors);
        row.dailyLeakage = daily;
        row.perConnection = quotient(static_cast<Extended>(daily) * 1000, inputs.connections);
        row.perKm = quotient(daily, inputs.mainsLength);
    }
    const Extended litresPerDay = (18 * static_cast<Extended>(inputs.mainsLength) +
                                   0.8L * inputs.connections + 25 * inputs.privatePipeLength) *
                                  day.averagePressure;
    // Written as a negation so that NaN leaves here as well as zero and negative values; the index
    // below divides by this figure.
    if (!(litresPerDay > 0))
        return row;
    row.unavoidableLosses = toDouble(checked(litresPerDay / 1000));
    if (!row.dailyLeakage)
        return row;
    row.infrastructureIndex = toDouble(checked(*row.dailyLeakage * 1000 / litresPerDay));

    // Reached only once the index is set, so a row without an index carries neither limits nor a
    // note.
    row.indicativeLimits = indicativeLimits(inputs.connections, inputs.mainsLength,
                                            day.averagePressure, row.indicativeNote);
    return row;
}

// Gives an empty day for a missing extension, for a row beyond the extension's rows and for a row
// without a logger, so callers need not test for these.
LoggedDay loggedDay(const ProjectExtension* extension, std::size_t zoneIndex) {
    if (!extension || zoneIndex >= extension->rows.size())
        return {};
    const auto& logger = extension->rows[zoneIndex].logger;
    if (!logger)
        return {};
    return {logger->hourlyPressures, logger->clockHours};
}

// The extension is kept as a pointer and must outlive the calculator. The private pipe length is
// taken once, here, so a later change to it needs a new calculator.
LeakageCalculator::LeakageCalculator(const Project& project, const ProjectExtension* extension)
    : project_(project), extension_(extension),
      factorModel_(project.constants.backgroundPressureFactor,
                   project.constants.burstPressureFactor, extension),
      privatePipeLength_(extension ? extension->privatePipeLength.value_or(0.0) : 0.0) {}

bool LeakageCalculator::stepTestChosen() const {
    // An unset choice compares unequal to StepTest, so it counts as the components.
    return extension_ && extension_->dailyExponents == DailyExponents::StepTest;
}

RowIndicators LeakageCalculator::rowIndicators(std::size_t zoneIndex) const {
    // at() throws std::out_of_range for an index beyond the project's zones.
    return rowIndicators(project_.zones.at(zoneIndex), zoneIndex);
}

// The zone's figures come from the caller, while the logged pressures and the step test are looked
// up under zoneIndex, so the index must be that of the row the zone stands for.
RowIndicators LeakageCalculator::rowIndicators(const ZoneRecord& zone,
                                               std::size_t zoneIndex) const {
    const LoggedDay pressures = loggedDay(extension_, zoneIndex);
    // Null stands for both no extension row and an empty step test, so one test covers the two
    // below.
    const std::vector<StepTestPoint>* steps = extension_ && zoneIndex < extension_->rows.size() &&
                                                      !extension_->rows[zoneIndex].stepTest.empty()
                                                  ? &extension_->rows[zoneIndex].stepTest
                                                  : nullptr;
    const bool chosen = stepTestChosen();
    // With no step test in the row and none chosen there is nothing to explain, and the note stays
    // empty.
    if (!steps && !chosen)
        return zoneIndicators(zone, factorModel_, pressures, privatePipeLength_);

    const std::string components = "components " +
                                   realToText(2, project_.constants.backgroundPressureFactor) +
                                   " / " + realToText(2, project_.constants.burstPressureFactor);
    std::string note;
    std::optional<double> exponent;
    if (!chosen) {
        note = components + ", as the project chooses over the step test";
    } else if (!steps) {
        note = components + "; this row has no step test";
    } else {
        // A step test that yields no N1 doesn't fail the row: exponent stays empty, the components
        // are used, and the note carries the reason.
        try {
            exponent = leakageExponent(*steps, zone.normalNightUse);
            note = "step test N1 = " + realToText(3, *exponent) + ", both parts";
        } catch (const PressureManagementError& e) {
            note = components + "; the step test gives no N1: " + e.what();
        }
    }
    RowIndicators row = zoneIndicators(zone, factorModel_, pressures, privatePipeLength_, exponent);
    row.dailyExponentsNote = std::move(note);
    return row;
}

RowIndicators zoneIndicators(const ZoneRecord& zone, const NightDayFactorModel& factorModel,
                             const LoggedDay& logged, double privatePipeLength,
                             std::optional<double> stepTestExponent) {
    const RowLeakageInputs inputs{zone.backgroundLosses, zone.excessNightFlow, zone.mainsLength,
                                  static_cast<double>(zone.connections), privatePipeLength};
    // Found with the components' factors first; its source and average pressure are kept even when
    // the step test replaces the factors.
    RowPressureDay day = factorModel.pressureDay(zone.averageZoneNightPressure, logged);
    if (stepTestExponent) {
        // One factor at N1 for both parts, from the same pressure day.
        const std::optional<double> factor =
            factorModel.factorFor(*stepTestExponent, zone.averageZoneNightPressure, logged);
        // If N1 gives no factor, the components' factors are cleared too, so the row doesn't show
        // figures at exponents its note doesn't name.
        day.factors = factor ? std::optional<NightDayFactors>({*factor, *factor}) : std::nullopt;
    }
    return leakageIndicators(inputs, day);
}

const std::array<const char*, IndicatorColumns> IndicatorColumnHeadings = {
    "Daily Leakage (m\u00b3/day)", "Leakage (l/conn/day)", "ILI"};
const std::array<const char*, IndicatorColumns> IndicatorColumnDescriptions = {
    "Daily leakage", "Leakage per connection per day", "Infrastructure leakage index"};

namespace {

// The indicator columns' figures with their decimals, in column order.
struct IndicatorCell {
    std::optional<double> RowIndicators::*figure;
    int decimals;
};
// The order must match the heading arrays, and zoneTableIndicatorCells relies on the index being
// the third entry.
constexpr std::array<IndicatorCell, IndicatorColumns> IndicatorCells = {{
    {&RowIndicators::dailyLeakage, 1},
    {&RowIndicators::perConnection, 0},
    {&RowIndicators::infrastructureIndex, 1},
}};

} // namespace

std::array<std::string, IndicatorColumns> indicatorCells(const RowIndicators& row) {
    std::array<std::string, IndicatorColumns> cells;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = optionalText(IndicatorCells[i].decimals, row.*IndicatorCells[i].figure);
    return cells;
}

// The buffer allows each cell one tab and the longest number text. A new figure in IndicatorCells
// enlarges it by itself.
void appendIndicatorCells(std::string& out, const RowIndicators& row) {
    // Gathered first and appended at once, as the zone's own cells are.
    char cells[std::size(IndicatorCells) * (RealTextCapacity + 1)];
    char* end = cells;
    // The tab is written even for an empty figure, which keeps the columns in place: 116.0, none
    // and 5.0 give "\t116.0\t\t5.0".
    for (const IndicatorCell& cell : IndicatorCells) {
        *end++ = '\t';
        if (const std::optional<double>& value = row.*cell.figure)
            end += realToText(cell.decimals, *value, end);
    }
    out.append(cells, end);
}

const std::array<std::array<const char*, IndicatorColumns>, 2> IndicatorColumnHeadingRows = {{
    {" Daily Leakage", " Leakage", " ILI"},
    {" (m\u00b3/day)", " (l/conn/day)", ""},
}};

// Columns below ZoneColumnCount go to the zone's own headings unchecked; the heading row is
// checked only for the indicator columns, where anything out of range gives an empty text.
const char* zoneTableHeading(int headingRow, int column) {
    if (column < ZoneColumnCount)
        return zoneHeading(headingRow, column);
    if (column >= ZoneTableAllColumns || headingRow < 0 || headingRow > 1)
        return "";
    return IndicatorColumnHeadingRows[static_cast<std::size_t>(headingRow)]
                                     [static_cast<std::size_t>(column - ZoneColumnCount)];
}

const char* zoneTableColumnDescription(int column) {
    if (column < ZoneColumnCount)
        return zoneColumnDescription(column);
    if (column >= ZoneTableAllColumns)
        return "";
    return IndicatorColumnDescriptions[static_cast<std::size_t>(column - ZoneColumnCount)];
}

// The mark is added to the text only, so the figure in row stays a plain number and indicatorCells
// still gives it unmarked.
std::array<std::string, IndicatorColumns> zoneTableIndicatorCells(const RowIndicators& row) {
    auto cells = indicatorCells(row);
    if (row.infrastructureIndex && row.indicativeLimits != 0)
        cells[2] += IndicativeMark;
    return cells;
}

std::string pressureSourceWithExponents(const RowIndicators& row) {
    std::string text(pressureSourceText(row.pressureDay.source));
    if (!row.dailyExponentsNote.empty())
        text += "; daily exponents: " + row.dailyExponentsNote;
    return text;
}

std::string indicatorsTooltip(const RowIndicators& row) {
    std::string text = "Pressures: ";
    text += pressureSourceText(row.pressureDay.source);
    if (!row.dailyExponentsNote.empty())
        text += "\nDaily exponents: " + row.dailyExponentsNote;
    if (!row.indicativeNote.empty())
        text += "\nILI indicative: " + row.indicativeNote;
    return text;
}

// The columns must stay in the order in which indicatorsLine lists its cells.
std::string indicatorsHeader() {
    return "Reference\tDate\tNDF background (h/day)\tNDF bursts (h/day)\tDaily leakage "
           "(m\u00b3/day)\tLeakage (l/conn/day)\tLeakage (m\u00b3/km/day)\tUARL (m\u00b3/day)\t"
           "ILI\tILI note\tPressure source";
}

// Empty figures still take their place between the tabs, so a line has as many fields as the
// header. There is no line end.
std::string indicatorsLine(std::string_view reference, std::string_view date,
                           const RowIndicators& row) {
    const auto& factors = row.pressureDay.factors;
    std::string line;
    bool first = true;
    for (const std::string& cell :
         {std::string(reference), std::string(date),
          factors ? realToText(3, factors->background) : std::string(),
          factors ? realToText(3, factors->bursts) : std::string(),
          optionalText(1, row.dailyLeakage), optionalText(0, row.perConnection),
          optionalText(2, row.perKm), optionalText(2, row.unavoidableLosses),
          optionalText(1, row.infrastructureIndex), row.indicativeNote,
          pressureSourceWithExponents(row)}) {
        if (!first)
            line += '\t';
        first = false;
        line += cell;
    }
    return line;
}

// Returns the texts of the rows before the first failing one and puts its exception in failure;
// without a failure that argument is left untouched.
std::vector<RowIndicatorTexts> zoneTableIndicatorTexts(const LeakageCalculator& leakage,
                                                       std::size_t rows,
                                                       std::exception_ptr& failure) {
    constexpr std::size_t RowsPerBlock = 2048;
    std::vector<RowIndicatorTexts> texts(rows);
    // Rounded up, so a last, partly filled block counts: 5000 rows make 3 blocks, and no rows make
    // none.
    const std::size_t blocks = (rows + RowsPerBlock - 1) / RowsPerBlock;
    struct Stop {
        std::size_t row;
        std::exception_ptr error;
    };
    std::vector<Stop> stops(blocks, Stop{rows, nullptr}); // each block's first failing row
    // Up to 3 blocks, that is 6144 rows, run on a single worker.
    const unsigned workers = blocks < 4 ? 1u : availableProcessors();
    // A block writes only its own rows of texts and its own entry of stops. Both vectors have
    // their full size beforehand, so no lock is needed for them.
    runEach(blocks, workers, [&](std::size_t block) {
        const std::size_t last = std::min(rows, (block + 1) * RowsPerBlock);
        for (std::size_t i = block * RowsPerBlock; i < last; ++i) {
            try {
                const RowIndicators figures = leakage.rowIndicators(i);
                texts[i].cells = zoneTableIndicatorCells(figures);
                texts[i].tooltip = indicatorsTooltip(figures);
            } catch (...) {
                // The exception is held here instead of leaving the worker, and the block ends, so
                // the entry names the block's first failing row.
                stops[block] = Stop{i, std::current_exception()};
                return;
            }
        }
    });
    // Blocks are in row order, so the first one with an error holds the earliest failing row,
    // whichever worker finished first.
    for (const Stop& stop : stops)
        if (stop.error) {
            // The rows before this one are complete: the earlier blocks had no error, and this
            // block filled its rows in order up to the failure.
            texts.resize(stop.row);
            failure = stop.error;
            break;
        }
    return texts;
}

} // namespace nivlaro
