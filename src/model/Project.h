#pragma once
// The one open project: constants, zones with their entry lists, the cursors and dataSaved.

#include "model/ProjectExtension.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

struct UnmeteredUser {
    std::string description;
    std::int32_t count = 0;
    double use = 0.0; // litres/hr per user
};

struct MeteredUser {
    std::string description;
    double use = 0.0; // m3/hr
};

struct ZoneRecord {
    double mainsLength = 0.0;
    std::int32_t connections = 0;
    std::int32_t properties = 0;
    std::int32_t population = 0;
    std::string reference;
    std::string measureDate;
    double averageZoneNightPressure = 0.0;
    double measuredMinimumNightFlow = 0.0;
    // Results, recomputed by calculateZone at every refresh; never read from a file.
    double backgroundLosses = 0.0;
    double normalNightUse = 0.0;
    double expectedNightFlow = 0.0;
    double excessNightFlow = 0.0;
    double equivalentBursts = 0.0;
    std::vector<UnmeteredUser> unmeteredUsers;
    std::vector<MeteredUser> meteredUsers;

    // Back to a new record's values, keeping the room its texts and lists have: a record reused
    // zone after zone costs less than a fresh one moved over it.
    void clear();
};

struct ZoneConstants {
    std::string zoneName;
    double mainsLosses = 40.0;
    double connectionLosses = 3.0;
    double propertyLosses = 1.0;
    double activePopulation = 6.0;
    double unitNightUse = 10.0;
    double backgroundPressureFactor = 1.5;
    double burstPressureFactor = 0.5;
    double burstsPerUnit = 1.6;
};

// The zone table's heading rows; zone i is shown in row HeadingRows + i.
inline constexpr int HeadingRows = 2;

class Project {
public:
    Project(); // starts as reset leaves it

    ZoneConstants constants;
    std::vector<ZoneRecord> zones; // table order
    // Cursors: indices into zones and into the current zone's lists.
    std::optional<std::size_t> currentZone;
    std::optional<std::size_t> currentUnmetered;
    std::optional<std::size_t> currentMetered;
    bool dataSaved = true;
    // What the project holds beyond the ".nfa" fields; extension.rows follows zones by index.
    ProjectExtension extension;

    void reset();
    // Appends a copy of the last zone (or a blank one when there is none); clears dataSaved.
    void addZone();
    // Removes the zone of the selected table row unless it is the only one; clears dataSaved
    // when a zone was removed. Returns whether one was.
    bool deleteZone(int selectedRow);
    void locateCurrentZone(int selectedRow);

    ZoneRecord* current();
    const ZoneRecord* current() const;
    int rowCount() const { return HeadingRows + static_cast<int>(zones.size()); }
};

// Computes the five results of one zone; raises MathError as the calculation fails.
void calculateZone(ZoneRecord& zone, const ZoneConstants& constants);

// Recalculates every zone in order. On a failure currentZone is left at the failing
// zone and the error propagates; the zones before it keep their new results.
// On success currentZone is none.
void calculateAll(Project& project);

// The largest number of connections of the project's rows, at least 1: the private pipe
// length is bounded by 10 km for each.
std::int64_t mostConnections(const Project& project);

} // namespace nivlaro
