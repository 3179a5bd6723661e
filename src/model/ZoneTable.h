#pragma once
// The zone table's texts: headings, column descriptions, row cells and the window caption.

#include "model/Project.h"

#include <array>
#include <string>

namespace nivlaro {

inline constexpr int ZoneTableColumns = 9;
inline constexpr const char* ProgramVersionText = "Nivlaro, v4.6";

// Heading rows 0 and 1; an empty text is a cell left empty.
extern const std::array<std::array<const char*, ZoneTableColumns>, 2> ZoneTableHeadings;
// What the status bar shows while the mouse is over a column.
extern const std::array<const char*, ZoneTableColumns> ZoneTableDescriptions;

std::array<std::string, ZoneTableColumns> zoneRowCells(const ZoneRecord& zone);
// The same cells, separated by tabs, appended to out.
void appendZoneRow(std::string& out, const ZoneRecord& zone);

// The first columns hold what the user entered (reference, date, AZNP, measured flow); they
// can be shown without a calculation, also for a row whose calculation failed.
inline constexpr int ZoneTableInputColumns = 4;
std::array<std::string, ZoneTableInputColumns> zoneInputCells(const ZoneRecord& zone);
// The text that marks a row whose calculation failed with that message.
std::string calculationFailedText(const std::string& message);
std::string mainCaption(const ZoneConstants& constants);

} // namespace nivlaro
