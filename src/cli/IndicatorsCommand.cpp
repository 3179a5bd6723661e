/*
 * Recalculates the zones in order and prints each one's indicators as soon as it is done.
 */
#include "cli/IndicatorsCommand.h"

#include "analysis/LeakageIndicators.h"

namespace nivlaro {

void printIndicators(Project& project, std::ostream& out) {
    const LeakageCalculator leakage(project, &project.extension);
    out << indicatorsHeader() << '\n';
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        // Set before the zone is calculated, and cleared once all zones have succeeded.
        project.currentZone = i;
        ZoneRecord& zone = project.zones[i];
        calculateZone(zone, project.constants);
        out << indicatorsLine(zone.reference, zone.measureDate, leakage.rowIndicators(i)) << '\n';
    }
    project.currentZone.reset();
}

} // namespace nivlaro
