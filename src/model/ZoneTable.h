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

std::array<std::string, ZoneTableColumns> ZoneRowCells(const ZoneRec& zone);
std::string MainCaption(const ZoneConstants& constants);

} // namespace nivlaro
