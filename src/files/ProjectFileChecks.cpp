// The project file's checks that need no reader: whether a text is a project file at all, and
// where a row's date stands in it (ProjectFile.h).

#include "files/ProjectFile.h"

#include "files/ProjectLines.h"
#include "model/DateText.h"
#include "model/Error.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

namespace nivlaro {

using namespace projectlines;

int measureDateLine(const Project& project, std::size_t zone) {
    // The header and the zone name, the constants, then per zone: its header, the reference,
    // the date, the numbers, and each night-use list under its header.
    constexpr std::size_t ZoneLines = 3 + std::size(ZoneReals) + std::size(ZoneIntegers) + 2;
    std::size_t line = 2 + std::size(ConstantReals);
    for (std::size_t k = 0; k < zone && k < project.zones.size(); ++k)
        line += ZoneLines + 3 * project.zones[k].unmeteredUsers.size() +
                2 * project.zones[k].meteredUsers.size();
    return static_cast<int>(std::min<std::size_t>(line + 3, INT_MAX));
}

void requireDates(const Project& project) {
    for (std::size_t zone = 0; zone < project.zones.size(); ++zone) {
        const std::string& date = project.zones[zone].measureDate;
        if (date.empty())
            continue;
        try {
            textToDate(date);
        } catch (ConvertError& error) {
            error.setLine(measureDateLine(project, zone));
            throw;
        }
    }
}

bool holdsSectionHeader(std::string_view text) {
    text = text.substr(0, text.find(CtrlZ));
    if (text.starts_with("\xEF\xBB\xBF")) // a byte-order mark before the first line
        text.remove_prefix(3);
    constexpr std::size_t LongestLine = 4096; // far beyond any header with CRs in it
    std::string stripped;
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t lf = text.find('\n', begin);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(begin, end - begin);
        if (line.size() <= LongestLine && line.size() >= ZoneHeader.size()) {
            if (line.find('\r') != std::string_view::npos) {
                stripped.assign(line);
                std::erase(stripped, '\r');
                line = stripped;
            }
            for (const std::string_view header :
                 {ConstantsHeader, ZoneHeader, UnmeteredHeader, MeteredHeader})
                if (line == header)
                    return true;
        }
        if (lf == std::string_view::npos)
            break;
        begin = lf + 1;
    }
    return false;
}

} // namespace nivlaro
