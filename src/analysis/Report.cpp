/*
 * Writes the leakage report of one or more zones as padded label and value lines. One template,
 * produceZoneReport, fixes the lines and their order, and hands them to anything with a push_back:
 * a vector that keeps the formats, a sink that calls a function, or a sink that appends to a
 * string. buildReport and streamReport put the title first and walk a range of zones; the
 * appendZoneReportText functions write a single zone without a title, which reportTitleText
 * supplies. The indicators come from a callable, so each entry point decides how they are worked
 * out.
 */
#include "analysis/Report.h"

#include "analysis/LeakageIndicators.h"
#include "analysis/Uncertainty.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>

namespace nivlaro {

namespace {

constexpr std::size_t TitleWidth = 35;
// "Night-Day Factor, Background (h/day):" fills all 37 characters. A longer label would push its
// own tab and value out of line with the rest.
constexpr std::size_t LabelWidth = 37;

// Widths count characters: the labels hold "³", two bytes in UTF-8.
std::size_t characterCount(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so "m³" is three bytes
    // but counts as two characters.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string labelled(const std::string& label, std::size_t width, const std::string& value) {
    std::string line = label;
    const std::size_t length = characterCount(label);
    // The widths are unsigned, so without this test a label longer than the width would wrap the
    // subtraction to a huge count. Such a label gets no padding, only the tab.
    if (length < width)
        line.append(width - length, ' ');
    line += '\t';
    line += value;
    return line;
}

const CharFormat TitleFormat{10, false, 0, 0, 0};
const CharFormat ReferenceFormat{9, true, 0, 128, 0};
const CharFormat BodyFormat{9, false, 0, 0, 0};

std::string optionalText(int decimals, const std::optional<double>& value) {
    return value ? realToText(decimals, *value) : std::string();
}

std::string indexText(const RowIndicators& row) {
    std::string text = optionalText(1, row.infrastructureIndex);
    if (!row.indicativeNote.empty())
        text += " (indicative: " + row.indicativeNote + ")";
    return text;
}

std::string uncertaintiesText(const StatedUncertainties& stated) {
    return "minimum night flow \u00b1 " + realToText(1, stated.minimumNightFlowPercent) +
           " %, background losses \u00b1 " + realToText(1, stated.backgroundLossesPercent) +
           " %, night use \u00b1 " + realToText(1, stated.nightUsePercent) + " %";
}

} // namespace

namespace {

// Hands each line to the sink; a sink that keeps only texts need not keep the lines.
struct LineSink {
    // A reference, not a copy: the caller's function must outlive the sink, as it does in
    // streamReport, where the sink lasts only for the call.
    const std::function<void(const std::string&)>& line;
    void push_back(const ReportLine& reportLine) { line(reportLine.text); }
};

std::string titleLine(const ZoneConstants& constants) {
    return labelled("REPORT FOR ZONE:", TitleWidth, constants.zoneName);
}

// One zone's lines, into `lines`; rowIndicators() gives the zone's indicators.
template <class Lines, class RowIndicatorsOf>
void produceZoneReport(Lines& lines, const ZoneRecord& zone, const ZoneConstants& constants,
                       const ProjectExtension& extension, const StatedUncertainties& stated,
                       RowIndicatorsOf&& rowIndicators) {
    auto add = [&](const char* label, const std::string& value) {
        lines.push_back({labelled(label, LabelWidth, value), BodyFormat});
    };
    lines.push_back({labelled("Reference Number:", LabelWidth, zone.reference), ReferenceFormat});
    lines.push_back({std::string(), BodyFormat});
    add("Measurement Date:", zone.measureDate);
    add("Mains Length (km):", realToText(1, zone.mainsLength));
    add("Number of Connections:", intToText(zone.connections));
    add("Number of Properties:", intToText(zone.properties));
    add("Population:", intToText(zone.population));
    add("Average Night Zone Pressure (m):", realToText(1, zone.averageZoneNightPressure));
    add("Measured Minimum Night Flow (m\u00b3/hr):", realToText(1, zone.measuredMinimumNightFlow));
    add("Estimated Background Losses (m\u00b3/hr):", realToText(1, zone.backgroundLosses));
    add("Estimated Normal Night Use (m\u00b3/hr):", realToText(1, zone.normalNightUse));
    add("Expected Night Flow (m\u00b3/hr):", realToText(1, zone.expectedNightFlow));
    add("Excess Night Flow (m\u00b3/hr):", realToText(1, zone.excessNightFlow));
    add("Estimated Service Pipe Bursts:", realToText(1, zone.equivalentBursts));

    // Figures near the largest double have no daily leakage that fits one: those lines stay
    // empty rather than the whole report failing.
    RowIndicators row;
    // When the callable throws, the assignment is not reached and row keeps its default state,
    // from which the lines below are still written. Errors of other types go on to the caller.
    try {
        row = rowIndicators();
    } catch (const MathError&) {
    }
    const auto& factors = row.pressureDay.factors;
    // A length that was not entered is printed as 0, not left empty.
    add("Private Pipe Length (km):", realToText(1, extension.privatePipeLength.value_or(0)));
    add("Pressure Source:", pressureSourceWithExponents(row));
    add("Average Zone Pressure (m):", realToText(1, row.pressureDay.averagePressure));
    add("Night-Day Factor, Background (h/day):",
        factors ? realToText(3, factors->background) : std::string());
    add("Night-Day Factor, Bursts (h/day):",
        factors ? realToText(3, factors->bursts) : std::string());
    add("Daily Leakage (m\u00b3/day):", optionalText(1, row.dailyLeakage));
    add("Leakage per Connection (l/conn/day):", optionalText(0, row.perConnection));
    add("Leakage per km of Mains (m\u00b3/km/day):", optionalText(2, row.perKm));
    add("Unavoidable Losses, UARL (m\u00b3/day):", optionalText(2, row.unavoidableLosses));
    add("Infrastructure Leakage Index (ILI):", indexText(row));
    add("Stated Uncertainties (95 %):", uncertaintiesText(stated));
    // Figures near the largest double have no range that fits one: the lines stay empty
    // rather than the whole report failing.
    std::array<std::string, 3> ranges;
    // Tried apart from the indicators, so ranges can still appear when those failed; the daily
    // leakage then goes in as 0. If this fails too, the three texts stay empty but their lines are
    // written all the same, and each zone keeps its 29 lines.
    try {
        ranges = rowRangeTexts(zone, row.dailyLeakage.value_or(0),
                               rowRanges(zone, constants, factors, stated));
    } catch (const MathError&) {
    }
    add("95 % Ranges:", ranges[0]);
    // The empty label is padded to the full width, which puts the second and third ranges under
    // the first.
    add("", ranges[1]);
    add("", ranges[2]);
    lines.push_back({std::string(), BodyFormat});
}

// The report's lines in order, into `lines` (a vector, or a sink with push_back).
template <class Lines>
void produceReport(const Project& project, int start, int finish, Lines& lines) {
    lines.push_back({titleLine(project.constants), TitleFormat});

    const ProjectExtension& extension = project.extension;
    const LeakageCalculator leakage(project, &extension);
    // A project that states no uncertainties is reported with the default ones, not with empty
    // lines.
    const StatedUncertainties stated = extension.uncertainties.value_or(StatedUncertainties{});
    const std::size_t count = project.zones.size();
    // Start and finish are zero-based and both included: 1 to 3 gives the second, third and fourth
    // zones. A negative start counts as 0, and one past the last zone leaves the title alone.
    // Start 2 with finish 0 still reports the third zone, if there is one. The loop compares as
    // long long because a negative finish, converted to unsigned, would admit every zone.
    std::size_t i = start > 0 ? static_cast<std::size_t>(start) : 0;
    // The first zone is always reported; a Finish past the last zone ends at the last.
    for (bool first = true; i < count && (first || static_cast<long long>(i) <= finish);
         ++i, first = false)
        produceZoneReport(lines, project.zones[i], project.constants, extension, stated,
                          [&] { return leakage.rowIndicators(i); });
}

// Appends each line's text and a line end.
struct TextSink {
    std::string& text;
    // Ends each line, the last included, so zones appended one after another to the same string
    // need no separator between them.
    void push_back(const ReportLine& reportLine) { text.append(reportLine.text).append(1, '\n'); }
};

} // namespace

std::vector<ReportLine> buildReport(const Project& project, int start, int finish) {
    std::vector<ReportLine> lines;
    produceReport(project, start, finish, lines);
    return lines;
}

// Lines are passed on as they are made, without the whole report being held. Each text belongs to
// a line that is gone after the call, so the function must copy what it wants to keep.
void streamReport(const Project& project, int start, int finish,
                  const std::function<void(const std::string&)>& line) {
    LineSink sink{line};
    produceReport(project, start, finish, sink);
}

// Carries its own line end, so zone texts can be appended straight after it.
std::string reportTitleText(const ZoneConstants& constants) {
    return titleLine(constants) + '\n';
}

void appendZoneReportText(std::string& out, const ZoneRecord& zone, const ZoneConstants& constants,
                          const NightDayFactorModel& factorModel) {
    // With no project at hand, the zone is written with a default extension: private pipe length
    // 0, default uncertainties, and an empty logged day for the indicators.
    const ProjectExtension none;
    TextSink sink{out};
    produceZoneReport(sink, zone, constants, none, StatedUncertainties{},
                      [&] { return zoneIndicators(zone, factorModel, {}, 0.0); });
}

void appendZoneReportText(std::string& out, const ZoneRecord& zone, std::size_t zoneIndex,
                          const ZoneConstants& constants, const ProjectExtension& extension,
                          const LeakageCalculator& leakage) {
    TextSink sink{out};
    // The printed figures come from the zone passed in, while the index goes only to the
    // calculator, so the caller must keep the two in step.
    produceZoneReport(sink, zone, constants, extension,
                      extension.uncertainties.value_or(StatedUncertainties{}),
                      [&] { return leakage.rowIndicators(zone, zoneIndex); });
}

std::string reportPlainText(const std::vector<ReportLine>& lines) {
    // Starts at one character a line for the line ends, one more than is used: three lines of 10
    // reserve 33 and fill 32.
    std::size_t size = lines.size();
    for (const ReportLine& line : lines)
        size += line.text.size();
    std::string text;
    text.reserve(size); // the joined text at once, not in doublings
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line ends go between lines only, so unlike the appended zone texts the result gets none
        // after its last line, and no lines give an empty text.
        if (i > 0)
            text += '\n';
        text += lines[i].text;
    }
    return text;
}

} // namespace nivlaro
