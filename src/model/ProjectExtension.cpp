/*
 * Tells whether an extension holds any data and keeps its rows in step with the zones.
 */
#include "model/ProjectExtension.h"

#include <algorithm>

namespace nivlaro {

bool ProjectExtension::empty() const {
    // A list of only blank rows still counts as empty.
    return !privatePipeLength && !typicalProfile && !typedNightDayFactor && !uncertainties &&
           !alarmThresholdPercent && !alarmRule && !alarmSpreadMultiple && !alarmMinimumBursts &&
           !surveyCost && !waterCost && !currency && !lastSurvey && !dailyExponents &&
           unknownKeys.empty() &&
           std::all_of(rows.begin(), rows.end(),
                       [](const RowExtension& row) { return row.empty(); });
}

void ProjectExtension::removeRow(std::size_t index) {
    // With 2 rows, deleting zone 5 erases nothing; erase past the end would be undefined.
    if (index < rows.size())
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace nivlaro
