#include "analysis/Report.h"

#include "model/uGlobals.h"

#include <algorithm>

namespace nivlaro {

namespace {

constexpr std::size_t TitleWidth = 35;
constexpr std::size_t LabelWidth = 37;

// Widths count characters: the labels hold "³", two bytes in UTF-8.
std::size_t CharacterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Labelled(const std::string& label, std::size_t width, const std::string& value) {
    std::string line = label;
    const std::size_t length = CharacterCount(label);
    if (length < width)
        line.append(width - length, ' ');
    line += '\t';
    line += value;
    return line;
}

const CharFormat TitleFormat{10, false, 0, 0, 0};
const CharFormat ReferenceFormat{9, true, 0, 128, 0};
const CharFormat BodyFormat{9, false, 0, 0, 0};

} // namespace

std::vector<ReportLine> BuildReport(const Project& project, int start, int finish) {
    std::vector<ReportLine> lines;
    lines.push_back(
        {Labelled("REPORT FOR ZONE:", TitleWidth, project.Constants.ZoneName), TitleFormat});

    const std::size_t count = project.Zones.size();
    std::size_t i = start > 0 ? static_cast<std::size_t>(start) : 0;
    // The first zone is always reported; a Finish past the last zone ends at the last.
    for (bool first = true; i < count && (first || static_cast<long long>(i) <= finish);
         ++i, first = false) {
        const ZoneRec& zone = project.Zones[i];
        auto add = [&](const char* label, const std::string& value) {
            lines.push_back({Labelled(label, LabelWidth, value), BodyFormat});
        };
        lines.push_back(
            {Labelled("Reference Number:", LabelWidth, zone.NightFlowReference), ReferenceFormat});
        lines.push_back({std::string(), BodyFormat});
        add("Measurement Date:", zone.MeasureDate);
        add("Mains Length (km):", RealToText(1, zone.MainsLength));
        add("Number of Connections:", IntToStr(zone.NumConnections));
        add("Number of Properties:", IntToStr(zone.NumProperties));
        add("Population:", IntToStr(zone.Population));
        add("Average Night Zone Pressure (m):", RealToText(1, zone.AZNP));
        add("Measured Minimum Night Flow (m\u00b3/hr):", RealToText(1, zone.MeasuredMinNF));
        add("Estimated Background Losses (m\u00b3/hr):", RealToText(1, zone.CalcBackLoss));
        add("Estimated Normal Night Use (m\u00b3/hr):", RealToText(1, zone.NormNightUse));
        add("Expected Night Flow (m\u00b3/hr):", RealToText(1, zone.ExpectNF));
        add("Excess Night Flow (m\u00b3/hr):", RealToText(1, zone.ExcessNF));
        add("Estimated Service Pipe Bursts:", RealToText(1, zone.ESPB));
        lines.push_back({std::string(), BodyFormat});
    }
    return lines;
}

std::string ReportPlainText(const std::vector<ReportLine>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i].Text;
    }
    return text;
}

} // namespace nivlaro
