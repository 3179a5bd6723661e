#pragma once
// The one open project: constants, zones with their entry lists, the cursors and DataSaved.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

struct UnmeteredRec {
    std::string Description;
    std::int32_t NumOff = 0;
    double Use = 0.0; // litres/hr per user
};

struct MeteredRec {
    std::string Description;
    double Use = 0.0; // m3/hr
};

struct ZoneRec {
    double MainsLength = 0.0;
    std::int32_t NumConnections = 0;
    std::int32_t NumProperties = 0;
    std::int32_t Population = 0;
    std::string NightFlowReference;
    std::string MeasureDate;
    double AZNP = 0.0;
    double MeasuredMinNF = 0.0;
    // Results, recomputed by CalculateZone at every refresh; never read from a file.
    double CalcBackLoss = 0.0;
    double NormNightUse = 0.0;
    double ExpectNF = 0.0;
    double ExcessNF = 0.0;
    double ESPB = 0.0;
    std::vector<UnmeteredRec> UnMetered;
    std::vector<MeteredRec> Metered;
};

struct ZoneConstants {
    std::string ZoneName;
    double MainsLosses = 40.0;
    double ConnectionLosses = 3.0;
    double PropertyLosses = 1.0;
    double ActivePopulation = 6.0;
    double UnitNightUse = 10.0;
    double BackgroundPCF = 1.5;
    double BurstPCF = 0.5;
    double UnitESPB = 1.6;
};

// The zone table's heading rows; zone i is shown in row HeadingRows + i.
inline constexpr int HeadingRows = 2;

class Project {
public:
    Project(); // starts as NewProject leaves it

    ZoneConstants Constants;
    std::vector<ZoneRec> Zones; // table order
    // Cursors: indices into Zones and into the current zone's lists.
    std::optional<std::size_t> CurrentZone;
    std::optional<std::size_t> CurrentUnmetered;
    std::optional<std::size_t> CurrentMetered;
    bool DataSaved = true;

    void NewProject();
    // Appends a copy of the last zone (or a blank one when there is none); clears DataSaved.
    void AddZone();
    // Removes the zone of the selected table row unless it is the only one; clears DataSaved
    // when a zone was removed. Returns whether one was.
    bool DeleteZone(int selectedRow);
    void LocateCurrentZone(int selectedRow);

    ZoneRec* Current();
    const ZoneRec* Current() const;
    int RowCount() const { return HeadingRows + static_cast<int>(Zones.size()); }
};

// Computes the five results of one zone; raises MathError as the calculation fails.
void CalculateZone(ZoneRec& zone, const ZoneConstants& constants);

// Recalculates every zone in order. On a failure CurrentZone is left at the failing
// zone and the error propagates; the zones before it keep their new results.
// On success CurrentZone is none.
void CalculateAll(Project& project);

} // namespace nivlaro
