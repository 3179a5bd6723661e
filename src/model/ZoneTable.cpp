/*
 * Turns a zone record into the texts the table shows, from one constant list that pairs each
 * column with its headings, description, input flag and a function that formats its cell. Lookups
 * by column number share one range check, and a number outside the table gives an empty text or
 * false instead of an error. The list's order is checked at compile time, so a column number
 * serves directly as its index. appendZoneRow writes a whole row by hand, without going through
 * the list, and must keep the same order and decimals.
 */
#include "model/ZoneTable.h"

#include "model/ShownText.h"

#include "model/NumberText.h"

#include <cstddef>

namespace nivlaro {

namespace {
// Holds only plain pointers and a flag, so the whole list can be a compile-time constant.
struct ColumnText {
    ZoneColumn column;
    const char* headingTop;
    const char* headingBottom;
    const char* description;
    bool input;
    // A plain function pointer: the lambdas in the list fit it only while they capture nothing.
    std::string (*cell)(const ZoneRecord& zone);
};

// The one list of the table's columns, in the order of ZoneColumn.
constexpr std::array<ColumnText, ZoneColumnCount> Columns = {{
    {ReferenceColumn, " Reference", "", "Measurement reference number", true,
     [](const ZoneRecord& zone) -> std::string { return zone.reference; }},
    {MeasureDateColumn, " Date", "", "Measurement date", true,
     [](const ZoneRecord& zone) -> std::string { return zone.measureDate; }},
    {NightPressureColumn, " AZNP (m)", "", "Average night zone pressure", true,
     [](const ZoneRecord& zone) { return realToText(2, zone.averageZoneNightPressure); }},
    {MeasuredNightFlowColumn, " Measured Min.", " Night Flow (m\u00b3/hr)",
     "Measured minimum night flow", true,
     [](const ZoneRecord& zone) { return realToText(2, zone.measuredMinimumNightFlow); }},
    {BackgroundLossesColumn, " Background", " Losses (m\u00b3/hr)", "Background losses", false,
     [](const ZoneRecord& zone) { return realToText(2, zone.backgroundLosses); }},
    {NormalNightUseColumn, " Normal Night", " Use (m\u00b3/hr)", "Normal night use", false,
     [](const ZoneRecord& zone) { return realToText(2, zone.normalNightUse); }},
    {ExpectedNightFlowColumn, " Expected Min.", " Night Flow (m\u00b3/hr)",
     "Expected minimum night flow", false,
     [](const ZoneRecord& zone) { return realToText(2, zone.expectedNightFlow); }},
    {ExcessNightFlowColumn, " Excess Night", " Flow (m\u00b3/hr)", "Excess night flow", false,
     [](const ZoneRecord& zone) { return realToText(2, zone.excessNightFlow); }},
    {EquivalentBurstsColumn, " Equivalent Service", " Pipe Bursts",
     "Equivalent service pipe bursts", false,
     [](const ZoneRecord& zone) { return realToText(1, zone.equivalentBursts); }},
}};

// Entries left out at the end would be zero-filled, with column 0 and a null cell, so a forgotten
// column fails here as surely as a swapped one.
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].column != static_cast<int>(i) || Columns[i].cell == nullptr)
            return false;
    return true;
}
static_assert(inEnumOrder(), "one entry per ZoneColumn, in its order");

// Valid numbers are 0 to 8; -1 or 9 gives null, which each caller must test before use.
const ColumnText* columnAt(int column) {
    if (column < 0 || column >= ZoneColumnCount)
        return nullptr;
    return &Columns[static_cast<std::size_t>(column)];
}
} // namespace

// Row 0 is the upper line and row 1 the lower: column 3 gives " Measured Min." and then " Night
// Flow (m³/hr)". The texts are literals, so the pointer stays valid and is not to be freed.
const char* zoneHeading(int headingRow, int column) {
    const ColumnText* text = columnAt(column);
    if (!text || headingRow < 0 || headingRow > 1)
        return "";
    return headingRow == 0 ? text->headingTop : text->headingBottom;
}

const char* zoneColumnDescription(int column) {
    const ColumnText* text = columnAt(column);
    return text ? text->description : "";
}

bool isInputColumn(int column) {
    const ColumnText* text = columnAt(column);
    return text && text->input;
}

std::string zoneCell(const ZoneRecord& zone, int column) {
    const ColumnText* text = columnAt(column);
    return text ? text->cell(zone) : std::string();
}

std::array<std::string, ZoneTableColumns> zoneRowCells(const ZoneRecord& zone) {
    std::array<std::string, ZoneTableColumns> cells;
    // Each cell is placed by its column number, so the result can be indexed with a ZoneColumn.
    for (const ColumnText& text : Columns)
        cells[static_cast<std::size_t>(text.column)] = text.cell(zone);
    return cells;
}

// The column list's cells without a string each, for the tool's large tables: a column added
// to the list must be added here too.
void appendZoneRow(std::string& out, const ZoneRecord& zone) {
    static_assert(ZoneColumnCount == 9, "appendZoneRow writes every column");
    // The figures' cells are gathered first and appended at once, which a table of a
    // million rows feels.
    constexpr std::size_t Figures = 7;
    // Seven figures are the nine columns less the two texts, each given a tab and RealTextCapacity
    // characters. Another figure needs a larger Figures, or the writes would run past the array.
    char cells[Figures * (RealTextCapacity + 1)];
    char* end = cells;
    const auto real = [&](int decimals, double value) {
        *end++ = '\t';
        // This form of realToText writes at end and returns the length written, so end stays just
        // past the last character; no closing NUL is needed.
        end += realToText(decimals, value, end);
    };
    // The two texts are escaped, unlike in zoneCell: a tab inside a reference would otherwise look
    // like the start of the next cell.
    appendPrintableName(out, zone.reference);
    out += '\t';
    appendPrintableName(out, zone.measureDate);
    // The calls follow the order of ZoneColumn; the assertion above checks only the number of
    // columns, not this order.
    real(2, zone.averageZoneNightPressure);
    real(2, zone.measuredMinimumNightFlow);
    real(2, zone.backgroundLosses);
    real(2, zone.normalNightUse);
    real(2, zone.expectedNightFlow);
    real(2, zone.excessNightFlow);
    real(1, zone.equivalentBursts);
    out.append(cells, end);
}

std::string calculationFailedText(const std::string& message) {
    return "Calculation failed: " + message;
}

std::string mainCaption(const ZoneConstants& constants) {
    if (constants.zoneName.empty())
        return ProgramVersionText;
    // Zone "North" gives "Nivlaro, v4.6:   North". The first part is made a string because two
    // character pointers can't be added.
    return std::string(ProgramVersionText) + ":   " + constants.zoneName;
}

} // namespace nivlaro
