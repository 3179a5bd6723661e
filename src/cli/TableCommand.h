#pragma once
// The tool's "table FILE": one line per zone, the zone table's cells tab-separated, up to
// the first zone whose calculation or indicators fail; that error is raised after the rows.

#include "model/Project.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace nivlaro {

// Files from this size up are tabled zone by zone (writeStreamedZoneTable).
inline constexpr std::uintmax_t StreamedTableFrom = std::uintmax_t{256} << 20;

// Whether the file is tabled zone by zone: from streamFrom bytes up, and only without an
// extension file, whose rows' data is matched to the rows once all are read.
bool streamsZoneTable(const std::string& fileName, std::uintmax_t streamFrom = StreamedTableFrom);

// The table of a project read whole, recalculated; its rows made on all processors.
void writeZoneTable(Project& project, std::ostream& out);

// The same of a file read zone by zone, holding only the rows' text until the whole file has
// been read, so that a bad text after a failing zone still gives its error and no rows: the
// same output, and the same error, as the file read whole.
void writeStreamedZoneTable(const std::string& fileName, std::ostream& out);

} // namespace nivlaro
