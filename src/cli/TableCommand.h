#pragma once
// The tool's "table FILE": one line per zone, the zone table's cells tab-separated, up to
// the first zone whose calculation or indicators fail; that error is raised after the rows.

#include "analysis/LeakageIndicators.h"
#include "cli/ProvisionalOutput.h"
#include "files/ProjectStream.h"
#include "model/Project.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace nivlaro {

// The table of a project read whole, recalculated; its rows made on all processors.
void writeZoneTable(Project& project, std::ostream& out);

// The same of a file (or standard input, "-") read block by block on all processors, without
// holding the project, each zone read once where the file reads. A bad text anywhere, after
// a failing zone too, gives its error and no rows, as the file read whole does: the rows
// written are taken back. A file with an extension file beside it is read once more first,
// for its rows' identities: what opening tells of the extension file goes to notes, and the
// rows' figures use its data, as the file opened whole.
void writeStreamedZoneTable(const std::string& fileName, ProvisionalOutput& out,
                            std::ostream& notes,
                            std::size_t blockBytes = ProjectStream::DefaultBlockBytes);
// One zone's line of a command that writes a line a zone, from the calculated zone and its
// indicators, appended to out without its line end.
using ZoneLine =
    std::function<void(std::string& out, const ZoneRecord& zone, const RowIndicators& row)>;
// The lines of such a command, after `head`, read and checked as the table is.
void writeStreamedZoneLines(const std::string& fileName, ProvisionalOutput& out,
                            std::ostream& notes, std::string_view head, const ZoneLine& line,
                            std::size_t blockBytes = ProjectStream::DefaultBlockBytes);
// To a stream: the rows held until the whole file has read.
void writeStreamedZoneTable(const std::string& fileName, std::ostream& out, std::ostream& notes,
                            std::size_t blockBytes = ProjectStream::DefaultBlockBytes);

} // namespace nivlaro
