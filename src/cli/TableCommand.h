#pragma once
// The tool's "table FILE": one line per zone, the zone table's cells tab-separated, up to
// the first zone whose calculation or indicators fail; that error is raised after the rows.

#include "files/ProjectStream.h"
#include "model/Project.h"

#include <cstddef>
#include <iosfwd>
#include <string>

namespace nivlaro {

// The table of a project read whole, recalculated; its rows made on all processors.
void writeZoneTable(Project& project, std::ostream& out);

// The same of a file (or standard input, "-") read block by block on all processors, without
// holding the project: the whole file is read once to check it, so that a bad text after a
// failing zone still gives its error and no rows, as the file read whole does.
void writeStreamedZoneTable(const std::string& fileName, std::ostream& out,
                            std::size_t blockBytes = ProjectStream::DefaultBlockBytes);

} // namespace nivlaro
