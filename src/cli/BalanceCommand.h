#pragma once
// The tool's "balance FILE [--zones FILE...] [--csv]": the water balance's figures, and with
// --zones their check against the zones' projects.

#include <iosfwd>
#include <string>
#include <vector>

namespace nivlaro {

// args[0] is "balance". A project that cannot be read gets no line: its message goes to
// err and the status is 1 once all are done. A refused balance raises its Error.
int balanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   int currentYear);

} // namespace nivlaro
