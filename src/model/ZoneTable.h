#pragma once
// The zone table's texts: headings, column descriptions, row cells and the window caption.

#include "model/Project.h"

#include <array>
#include <string>

namespace nivlaro {

// The zone table's columns, in the order shown. Adding a column: its enumerator here and its
// entry in the column list of ZoneTable.cpp; every window and the tool follow.
enum ZoneColumn : int {
    ReferenceColumn,
    MeasureDateColumn,
    NightPressureColumn,
    MeasuredNightFlowColumn,
    BackgroundLossesColumn,
    NormalNightUseColumn,
    ExpectedNightFlowColumn,
    ExcessNightFlowColumn,
    EquivalentBurstsColumn,
    ZoneColumnCount
};

inline constexpr int ZoneTableColumns = ZoneColumnCount;
inline constexpr const char* ProgramVersionText = "Nivlaro, v4.6";

// Heading row 0 or 1 of a column; an empty text is a cell left empty.
const char* zoneHeading(int headingRow, int column);
// What the status bar shows while the mouse is over a column.
const char* zoneColumnDescription(int column);
// A column the user fills in (reference, date, AZNP, measured flow): it can be shown without a
// calculation, also for a row whose calculation failed.
bool isInputColumn(int column);

// One cell of a zone's row, as the table and the tool show it.
std::string zoneCell(const ZoneRecord& zone, int column);
std::array<std::string, ZoneTableColumns> zoneRowCells(const ZoneRecord& zone);
// The same cells, separated by tabs, appended to out.
void appendZoneRow(std::string& out, const ZoneRecord& zone);

// The text that marks a row whose calculation failed with that message.
std::string calculationFailedText(const std::string& message);
std::string mainCaption(const ZoneConstants& constants);

} // namespace nivlaro
