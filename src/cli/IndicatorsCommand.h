#pragma once
// nivlaro-cli indicators: the daily leakage and the standard leakage indicators of every zone.

#include "model/Project.h"

#include <ostream>

namespace nivlaro {

// Writes the header line, then one tab-separated line per zone, recalculating zone by zone
// with the project's extension data. A zone whose calculation fails raises its error after
// the lines of the zones before it have been written.
void printIndicators(Project& project, std::ostream& out);

} // namespace nivlaro
