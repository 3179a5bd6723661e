#pragma once
// The normal night use dialog's texts and live figures, and the edits of a zone's two
// non-domestic entry lists. Every figure is built from the texts as they are displayed,
// so it may differ in the last decimal from calculateZone's unrounded result.

#include "model/Project.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivlaro {

inline constexpr const char* UnknownText = "Unknown";     // labels before the first fill
inline constexpr const char* UndefinedText = "Undefined"; // result texts before the first fill

extern const std::array<const char*, 4> UnmeteredGridHeadings;
extern const std::array<int, 4> UnmeteredGridWidths;
extern const std::array<const char*, 2> MeteredGridHeadings;
extern const std::array<int, 2> MeteredGridWidths;

// Description, NumOff, Use (l/hr, 3 decimals), total use (m3/hr, 3 decimals).
using UnmeteredRowTexts = std::array<std::string, 4>;
// Description, Use (m3/hr, 3 decimals).
using MeteredRowTexts = std::array<std::string, 2>;

// Number x unit use in l/hr / 1000, 3 decimals: the grid's row total and the editor's Total.
std::string unmeteredTotalText(std::string_view numberText, std::string_view useText);
UnmeteredRowTexts unmeteredRow(const UnmeteredUser& entry);
MeteredRowTexts meteredRow(const MeteredUser& entry);
// 2 decimals of the sum of the displayed row totals.
std::string unmeteredGroupTotal(const std::vector<UnmeteredRowTexts>& rows);
std::string meteredGroupTotal(const std::vector<MeteredRowTexts>& rows);
// Persons x % active / 100 x l/hr / 1000, 2 decimals; the population is read leniently.
std::string domesticUseText(std::string_view pop, std::string_view active,
                            std::string_view unitUse);
// 2 decimals of the sum of the three displayed figures.
std::string grandTotalText(std::string_view domestic, std::string_view metered,
                           std::string_view unmetered);

// Everything the dialog fills from a zone and the constants on activation.
struct NightUseTexts {
    std::string zoneName;
    std::string reference;
    std::string population;
    std::string activePopulation;
    std::string unitNightUse;
    std::vector<UnmeteredRowTexts> unmeteredUsers; // one row per entry, in list order
    std::string unmeteredNightUse;
    std::vector<MeteredRowTexts> meteredUsers;
    std::string meteredNightUse;
};
NightUseTexts fillNightUse(const ZoneConstants& constants, const ZoneRecord& zone);

// The dialog's OK: Population (strict, empty counts as 0), then ActivePopulation, then
// UnitNightUse, then dataSaved false. A rejected population writes nothing.
void saveNightUse(Project& project, std::string_view pop, std::string_view active,
                  std::string_view unitUse);

// Entry list edits on the current zone. Rows count from 1, as the grids show them.
// Each change to a list clears dataSaved, so the save prompts offer to keep it.

// Appends a blank entry (the list head when the list was empty) and makes it current.
// Returns its index, or none without a current zone.
std::optional<std::size_t> appendUnmetered(Project& project);
std::optional<std::size_t> appendMetered(Project& project);
// Makes the entry of the row current; false when the row stands for no entry.
bool pickUnmetered(Project& project, int row);
bool pickMetered(Project& project, int row);
// Removes the entry of the row unless it is the list's only one; no entry is current after
// a removal. Returns whether one was removed.
bool deleteUnmetered(Project& project, int row);
bool deleteMetered(Project& project, int row);

// The editors' OK, into the entry they were filled from: Description, then NumOff (strict,
// empty counts as 0), then Use. A rejected number leaves the new Description written.
// Returns false, writing nothing, when that entry no longer exists.
bool saveUnmetered(Project& project, std::size_t zone, std::size_t entry,
                   std::string_view description, std::string_view number, std::string_view use);
bool saveMetered(Project& project, std::size_t zone, std::size_t entry,
                 std::string_view description, std::string_view use);

} // namespace nivlaro
