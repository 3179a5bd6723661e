#include "model/NightUseFigures.h"

#include "model/uGlobals.h"

namespace nivlaro {

const std::array<const char*, 4> UnmeteredGridHeadings = {
    "Description", "Num Off", "Unit Use (l/hr)", "Total Use (m\u00b3/hr)"};
const std::array<int, 4> UnmeteredGridWidths = {105, 69, 105, 99};
const std::array<const char*, 2> MeteredGridHeadings = {"Description", "Metered Use (m\u00b3/hr)"};
const std::array<int, 2> MeteredGridWidths = {102, 140};

namespace {

// The sum of one column's displayed figures, accumulated as a real, 2 decimals.
template <std::size_t N>
std::string ColumnTotal(const std::vector<std::array<std::string, N>>& rows, std::size_t column) {
    double sum = 0.0;
    for (const auto& row : rows)
        sum = ToDouble(static_cast<Extended>(sum) + TextToReal(row[column]));
    return RealToText(2, sum);
}

template <class Rec>
std::optional<std::size_t> Append(Project& project, std::vector<Rec> ZoneRec::*list,
                                  std::optional<std::size_t> Project::*cursor) {
    ZoneRec* zone = project.Current();
    if (!zone)
        return std::nullopt;
    std::vector<Rec>& entries = zone->*list;
    entries.emplace_back();
    project.*cursor = entries.size() - 1;
    project.DataSaved = false;
    return entries.size() - 1;
}

template <class Rec>
bool Pick(Project& project, int row, std::vector<Rec> ZoneRec::*list,
          std::optional<std::size_t> Project::*cursor) {
    ZoneRec* zone = project.Current();
    if (!zone || row < 1 || static_cast<std::size_t>(row) > (zone->*list).size())
        return false;
    project.*cursor = static_cast<std::size_t>(row - 1);
    return true;
}

template <class Rec>
bool Delete(Project& project, int row, std::vector<Rec> ZoneRec::*list,
            std::optional<std::size_t> Project::*cursor) {
    ZoneRec* zone = project.Current();
    if (!zone)
        return false;
    std::vector<Rec>& entries = zone->*list;
    // The last entry of a list is never deleted.
    if (entries.size() < 2 || row < 1 || static_cast<std::size_t>(row) > entries.size())
        return false;
    entries.erase(entries.begin() + (row - 1));
    (project.*cursor).reset();
    project.DataSaved = false;
    return true;
}

template <class Rec>
Rec* EntryAt(Project& project, std::size_t zone, std::size_t entry,
             std::vector<Rec> ZoneRec::*list) {
    if (zone >= project.Zones.size())
        return nullptr;
    std::vector<Rec>& entries = project.Zones[zone].*list;
    return entry < entries.size() ? &entries[entry] : nullptr;
}

} // namespace

std::string UnmeteredTotalText(std::string_view numberText, std::string_view useText) {
    const Extended total =
        static_cast<Extended>(TextToReal(numberText)) * TextToReal(useText) / 1000;
    return RealToText(3, ToDouble(total));
}

UnmeteredRowTexts UnmeteredRow(const UnmeteredRec& entry) {
    UnmeteredRowTexts row{entry.Description, IntToStr(entry.NumOff), RealToText(3, entry.Use), {}};
    row[3] = UnmeteredTotalText(row[1], row[2]);
    return row;
}

MeteredRowTexts MeteredRow(const MeteredRec& entry) {
    return {entry.Description, RealToText(3, entry.Use)};
}

std::string UnmeteredGroupTotal(const std::vector<UnmeteredRowTexts>& rows) {
    return ColumnTotal(rows, 3);
}

std::string MeteredGroupTotal(const std::vector<MeteredRowTexts>& rows) {
    return ColumnTotal(rows, 1);
}

std::string DomesticUseText(std::string_view pop, std::string_view active,
                            std::string_view unitUse) {
    const Extended use = static_cast<Extended>(TextToReal(pop)) * TextToReal(active) / 100 *
                         TextToReal(unitUse) / 1000;
    return RealToText(2, ToDouble(use));
}

std::string GrandTotalText(std::string_view domestic, std::string_view metered,
                           std::string_view unmetered) {
    const Extended total =
        static_cast<Extended>(TextToReal(domestic)) + TextToReal(metered) + TextToReal(unmetered);
    return RealToText(2, ToDouble(total));
}

NightUseTexts FillNightUse(const ZoneConstants& constants, const ZoneRec& zone) {
    NightUseTexts texts;
    texts.ZoneLabel = constants.ZoneName;
    texts.RefLabel = zone.NightFlowReference;
    texts.Pop = IntToStr(zone.Population);
    texts.Active = RealToText(2, constants.ActivePopulation);
    texts.UnitUse = RealToText(2, constants.UnitNightUse);
    for (const UnmeteredRec& entry : zone.UnMetered)
        texts.Unmetered.push_back(UnmeteredRow(entry));
    texts.NonDomNUUnMet = UnmeteredGroupTotal(texts.Unmetered);
    for (const MeteredRec& entry : zone.Metered)
        texts.Metered.push_back(MeteredRow(entry));
    texts.NonDomNUMet = MeteredGroupTotal(texts.Metered);
    return texts;
}

void SaveNightUse(Project& project, std::string_view pop, std::string_view active,
                  std::string_view unitUse) {
    const std::int32_t population = StrToInt(EmptyToZero(pop));
    if (ZoneRec* zone = project.Current())
        zone->Population = population;
    project.Constants.ActivePopulation = textToStorableReal(active);
    project.Constants.UnitNightUse = textToStorableReal(unitUse);
    project.DataSaved = false;
}

std::optional<std::size_t> AppendUnmetered(Project& project) {
    return Append(project, &ZoneRec::UnMetered, &Project::CurrentUnmetered);
}

std::optional<std::size_t> AppendMetered(Project& project) {
    return Append(project, &ZoneRec::Metered, &Project::CurrentMetered);
}

bool PickUnmetered(Project& project, int row) {
    return Pick(project, row, &ZoneRec::UnMetered, &Project::CurrentUnmetered);
}

bool PickMetered(Project& project, int row) {
    return Pick(project, row, &ZoneRec::Metered, &Project::CurrentMetered);
}

bool DeleteUnmetered(Project& project, int row) {
    return Delete(project, row, &ZoneRec::UnMetered, &Project::CurrentUnmetered);
}

bool DeleteMetered(Project& project, int row) {
    return Delete(project, row, &ZoneRec::Metered, &Project::CurrentMetered);
}

bool SaveUnmetered(Project& project, std::size_t zone, std::size_t entry,
                   std::string_view description, std::string_view number, std::string_view use) {
    UnmeteredRec* rec = EntryAt(project, zone, entry, &ZoneRec::UnMetered);
    if (!rec)
        return false;
    rec->Description = description;
    project.DataSaved = false;
    rec->NumOff = StrToInt(EmptyToZero(number));
    rec->Use = textToStorableReal(use);
    return true;
}

bool SaveMetered(Project& project, std::size_t zone, std::size_t entry,
                 std::string_view description, std::string_view use) {
    MeteredRec* rec = EntryAt(project, zone, entry, &ZoneRec::Metered);
    if (!rec)
        return false;
    rec->Description = description;
    project.DataSaved = false;
    rec->Use = textToStorableReal(use);
    return true;
}

} // namespace nivlaro
