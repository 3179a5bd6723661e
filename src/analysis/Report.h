#pragma once
// The zone report's lines with their character formats.

#include "analysis/LeakageIndicators.h"
#include "model/Project.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nivlaro {

struct CharFormat {
    int pointSize = 9;
    bool bold = false;
    std::uint8_t red = 0, green = 0, blue = 0;
};

struct ReportLine {
    std::string text; // the padded label, a tab and the value; empty for a blank line
    CharFormat format;
};

inline constexpr int ReportTabStopPoints = 250;
// The lines of one zone's block, the blank line after it included.
inline constexpr int ReportLinesPerZone = 29;

// The title line, then one block of lines per zone from Start to Finish (counted from 0): the
// night figures, then the daily leakage, its indicators and its 95 % ranges from the project's
// extension data.
std::vector<ReportLine> buildReport(const Project& project, int start, int finish);
std::string reportPlainText(const std::vector<ReportLine>& lines); // lines joined with '\n'
// The same lines handed one by one to line(text), without holding them all: the text of
// reportPlainText is each line's text with '\n' between them.
void streamReport(const Project& project, int start, int finish,
                  const std::function<void(const std::string&)>& line);

// The same text for a project without extension data, made zone by zone: the first line,
// then each calculated zone's lines, every line followed by '\n'.
std::string reportTitleText(const ZoneConstants& constants);
void appendZoneReportText(std::string& out, const ZoneRecord& zone, const ZoneConstants& constants,
                          const NightDayFactorModel& factorModel);
// The same of a zone of a project with extension data, the zone standing at zoneIndex; leakage
// is over the project's constants and that extension data.
void appendZoneReportText(std::string& out, const ZoneRecord& zone, std::size_t zoneIndex,
                          const ZoneConstants& constants, const ProjectExtension& extension,
                          const LeakageCalculator& leakage);

} // namespace nivlaro
