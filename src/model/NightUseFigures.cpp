/*
 * Turns a zone's night use entries into displayed texts, adds those texts up into totals, and
 * writes edits back to the project. Figures flow one way: entry to row text, row texts to group
 * total, group totals to grand total, each step reading the rounded text of the one before. List
 * edits go through shared templates that take the list and its cursor as member pointers, so the
 * metered and unmetered lists follow the same rules. Appending, picking and deleting work on the
 * current zone, while saving an entry addresses it by zone and entry index.
 */
#include "model/NightUseFigures.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

namespace nivlaro {

// Headings and widths share the column order of the row texts, so a change of column order must be
// made in all of them.
const std::array<const char*, 4> UnmeteredGridHeadings = {
    "Description", "Num Off", "Unit Use (l/hr)", "Total Use (m\u00b3/hr)"};
const std::array<int, 4> UnmeteredGridWidths = {105, 69, 105, 99};
const std::array<const char*, 2> MeteredGridHeadings = {"Description", "Metered Use (m\u00b3/hr)"};
const std::array<int, 2> MeteredGridWidths = {102, 140};

namespace {

// The sum of one column's displayed figures, accumulated as a real, 2 decimals.
template <std::size_t N>
std::string columnTotal(const std::vector<std::array<std::string, N>>& rows, std::size_t column) {
    // The running sum is brought back to a double after each row, and an overflow raises there. No
    // rows give "0.00"; rows of "0.030" and "0.012" give "0.04".
    double sum = 0.0;
    for (const auto& row : rows)
        sum = toDouble(static_cast<Extended>(sum) + textToReal(row[column]));
    return realToText(2, sum);
}

// The cursor is an index, not a pointer, because emplace_back may move the entries to new storage.
// In an empty list the new entry gets index 0.
template <class Rec>
std::optional<std::size_t> append(Project& project, std::vector<Rec> ZoneRecord::*list,
                                  std::optional<std::size_t> Project::*cursor) {
    ZoneRecord* zone = project.current();
    if (!zone)
        return std::nullopt;
    std::vector<Rec>& entries = zone->*list;
    entries.emplace_back();
    project.*cursor = entries.size() - 1;
    project.dataSaved = false;
    return entries.size() - 1;
}

// A failed pick leaves the cursor where it was, and a successful one leaves dataSaved alone, since
// choosing an entry changes no data.
template <class Rec>
bool pick(Project& project, int row, std::vector<Rec> ZoneRecord::*list,
          std::optional<std::size_t> Project::*cursor) {
    ZoneRecord* zone = project.current();
    // Row 0 would pass the size test, and row - 1 would then wrap to a huge index, so the lower
    // bound needs its own test.
    if (!zone || row < 1 || static_cast<std::size_t>(row) > (zone->*list).size())
        return false;
    project.*cursor = static_cast<std::size_t>(row - 1);
    return true;
}

template <class Rec>
bool deleteEntry(Project& project, int row, std::vector<Rec> ZoneRecord::*list,
                 std::optional<std::size_t> Project::*cursor) {
    ZoneRecord* zone = project.current();
    if (!zone)
        return false;
    std::vector<Rec>& entries = zone->*list;
    // The last entry of a list is never deleted.
    if (entries.size() < 2 || row < 1 || static_cast<std::size_t>(row) > entries.size())
        return false;
    // Erasing moves the later entries down by one, so an index kept from before could name a
    // different entry; the cursor is therefore cleared. Row 2 of three removes index 1, and the
    // old third entry becomes row 2.
    entries.erase(entries.begin() + (row - 1));
    (project.*cursor).reset();
    project.dataSaved = false;
    return true;
}

// Looks the entry up by position whatever zone is current, giving null when either index is past
// its end. The pointer holds only until the list next grows or shrinks.
template <class Rec>
Rec* entryAt(Project& project, std::size_t zone, std::size_t entry,
             std::vector<Rec> ZoneRecord::*list) {
    if (zone >= project.zones.size())
        return nullptr;
    std::vector<Rec>& entries = project.zones[zone].*list;
    return entry < entries.size() ? &entries[entry] : nullptr;
}

} // namespace

std::string unmeteredTotalText(std::string_view numberText, std::string_view useText) {
    // The product is carried in extended precision and rounded once, at the end: 12 items at 2.5
    // l/hr give 30 / 1000, shown as "0.030".
    const Extended total =
        static_cast<Extended>(textToReal(numberText)) * textToReal(useText) / 1000;
    return realToText(3, toDouble(total));
}

UnmeteredRowTexts unmeteredRow(const UnmeteredUser& entry) {
    UnmeteredRowTexts row{entry.description, intToText(entry.count), realToText(3, entry.use), {}};
    // The total comes from the texts just made, not from entry.use, so it agrees with the columns
    // beside it. A use of 0.0004 shows as "0.000", and 5000 of them total "0.000", not "0.002".
    row[3] = unmeteredTotalText(row[1], row[2]);
    return row;
}

MeteredRowTexts meteredRow(const MeteredUser& entry) {
    return {entry.description, realToText(3, entry.use)};
}

std::string unmeteredGroupTotal(const std::vector<UnmeteredRowTexts>& rows) {
    return columnTotal(rows, 3);
}

std::string meteredGroupTotal(const std::vector<MeteredRowTexts>& rows) {
    return columnTotal(rows, 1);
}

std::string domesticUseText(std::string_view pop, std::string_view active,
                            std::string_view unitUse) {
    // For 2000 persons, 6 % active and 10 l/hr each: 120 active persons use 1200 l/hr, shown as
    // "1.20".
    const Extended use = static_cast<Extended>(textToReal(pop)) * textToReal(active) / 100 *
                         textToReal(unitUse) / 1000;
    return realToText(2, toDouble(use));
}

std::string grandTotalText(std::string_view domestic, std::string_view metered,
                           std::string_view unmetered) {
    const Extended total =
        static_cast<Extended>(textToReal(domestic)) + textToReal(metered) + textToReal(unmetered);
    return realToText(2, toDouble(total));
}

NightUseTexts fillNightUse(const ZoneConstants& constants, const ZoneRecord& zone) {
    NightUseTexts texts;
    texts.zoneName = constants.zoneName;
    texts.reference = zone.reference;
    texts.population = intToText(zone.population);
    texts.activePopulation = realToText(2, constants.activePopulation);
    texts.unitNightUse = realToText(2, constants.unitNightUse);
    for (const UnmeteredUser& entry : zone.unmeteredUsers)
        texts.unmeteredUsers.push_back(unmeteredRow(entry));
    // The rows must be complete before this, as the total is read back from their last column.
    // Domestic use and the grand total have no field here; domesticUseText and grandTotalText
    // supply them.
    texts.unmeteredNightUse = unmeteredGroupTotal(texts.unmeteredUsers);
    for (const MeteredUser& entry : zone.meteredUsers)
        texts.meteredUsers.push_back(meteredRow(entry));
    texts.meteredNightUse = meteredGroupTotal(texts.meteredUsers);
    return texts;
}

void saveNightUse(Project& project, std::string_view pop, std::string_view active,
                  std::string_view unitUse) {
    // Converted before anything is assigned, so a rejected text leaves the project as it was.
    const std::int32_t population = textToInt(emptyToZero(pop));
    if (ZoneRecord* zone = project.current())
        zone->population = population;
    // The two coefficients belong to the whole project and are written even without a current
    // zone. If one of them raises, the fields before it stay written and dataSaved keeps its
    // value.
    project.constants.activePopulation = textToStorableReal(active);
    project.constants.unitNightUse = textToStorableReal(unitUse);
    project.dataSaved = false;
}

std::optional<std::size_t> appendUnmetered(Project& project) {
    return append(project, &ZoneRecord::unmeteredUsers, &Project::currentUnmetered);
}

std::optional<std::size_t> appendMetered(Project& project) {
    return append(project, &ZoneRecord::meteredUsers, &Project::currentMetered);
}

bool pickUnmetered(Project& project, int row) {
    return pick(project, row, &ZoneRecord::unmeteredUsers, &Project::currentUnmetered);
}

bool pickMetered(Project& project, int row) {
    return pick(project, row, &ZoneRecord::meteredUsers, &Project::currentMetered);
}

bool deleteUnmetered(Project& project, int row) {
    return deleteEntry(project, row, &ZoneRecord::unmeteredUsers, &Project::currentUnmetered);
}

bool deleteMetered(Project& project, int row) {
    return deleteEntry(project, row, &ZoneRecord::meteredUsers, &Project::currentMetered);
}

bool saveUnmetered(Project& project, std::size_t zone, std::size_t entry,
                   std::string_view description, std::string_view number, std::string_view use) {
    UnmeteredUser* rec = entryAt(project, zone, entry, &ZoneRecord::unmeteredUsers);
    if (!rec)
        return false;
    rec->description = description;
    // Cleared before the conversions below, which may raise: the description has already changed
    // by then, and the project must count as unsaved even if the numbers are rejected.
    project.dataSaved = false;
    rec->count = textToInt(emptyToZero(number));
    rec->use = textToStorableReal(use);
    return true;
}

bool saveMetered(Project& project, std::size_t zone, std::size_t entry,
                 std::string_view description, std::string_view use) {
    MeteredUser* rec = entryAt(project, zone, entry, &ZoneRecord::meteredUsers);
    if (!rec)
        return false;
    rec->description = description;
    // Comes before the conversion for the same reason as in saveUnmetered.
    project.dataSaved = false;
    rec->use = textToStorableReal(use);
    return true;
}

} // namespace nivlaro
