#pragma once
// The tool's "report FILE [FIRST [LAST]]", block by block.

#include "files/ProjectStream.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

namespace nivlaro {

// The zones a report covers, first and last (counted from 0), given how many the project
// has; may raise the tool's usage errors.
using ReportRange = std::function<std::pair<std::size_t, std::size_t>(std::size_t zones)>;

// The report of a file (or standard input, "-") read block by block, as the whole read
// recalculated gives it (a file with an extension file is paired with it as in the table,
// ProjectInput.h, what opening tells going to notes): every zone is calculated first, so a failing
// zone anywhere stops the report before its first line, as does a bad text; then range() is asked
// for the zones, and their lines are made on all processors and written in order.
void writeReportInBlocks(const std::string& fileName, const ReportRange& range, std::ostream& out,
                         std::ostream& notes,
                         std::size_t blockBytes = ProjectStream::DefaultBlockBytes);

} // namespace nivlaro
