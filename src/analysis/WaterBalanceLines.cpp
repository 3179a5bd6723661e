/*
 * Turns the computed balance figures into lines of label, value and range, then builds the
 * summary, the joined text and the export sheet from those finished lines, so all outputs carry
 * the same rounded texts. The range column has two uses: a figure's range where there is one,
 * otherwise the reason the figure gives. The order fixed in balanceLines is part of the contract,
 * because balanceSummary finds its figures by position. The small formatting functions decide
 * signs after rounding, so a figure that rounds to zero is shown without one.
 */
#include "analysis/WaterBalanceLines.h"

#include "model/NumberText.h"

#include <algorithm>

namespace nivlaro {

namespace {

constexpr int VolumeDecimals = 0;
constexpr int PercentDecimals = 1;
constexpr int PerConnectionDecimals = 0;
constexpr int PerKmDecimals = 2;
constexpr int IndexDecimals = 2;

// For figures shown without a range of their own. The reason goes into the range field at once, so
// a figure with no value still gives a line: label, empty value and the reason.
BalanceLine plainLine(std::string label, const BalanceFigure& figure, int decimals) {
    BalanceLine line{std::move(label), {}, figure.reason, decimals};
    if (figure.value)
        line.value = balanceNumberText(decimals, *figure.value);
    return line;
}

std::string costLabel(const std::string& currency) {
    std::string label = "Non-revenue water cost";
    if (!currency.empty())
        label += " (" + currency + ")";
    return label;
}

// The decimals of -1 mark the value as text, which makes balanceExport write a plain cell instead
// of a number. The band is a single character, widened here to a string, with the note in brackets
// only where there is one.
BalanceLine bandLine(const WaterBalanceFigures& figures) {
    BalanceLine line{"Performance band", {}, figures.bandReason, -1};
    if (figures.band) {
        line.value = std::string(1, *figures.band);
        if (!figures.indicativeNote.empty())
            line.value += " (" + figures.indicativeNote + ")";
    }
    return line;
}

// Only CSV needs its fields passed through csvField; the tab-separated form takes the text
// unchanged.
void appendField(std::string& out, const std::string& text, SummaryFormat format) {
    out += format == SummaryFormat::Csv ? csvField(text) : text;
}

} // namespace

// The test looks at the rounded text, not at the value: -0.3 with no decimals comes back as "0",
// while -0.04 with two decimals keeps its sign because of the 4.
std::string balanceNumberText(int decimals, double value) {
    std::string text = realToText(decimals, value);
    // A value that rounds to nothing is shown without the sign realToText keeps.
    if (text.starts_with('-') &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return c == '0' || c == '.'; }))
        return text.substr(1);
    return text;
}

std::string balanceRangeText(int decimals, double range) {
    return "\u00b1 " + balanceNumberText(decimals, range);
}

std::string signedText(int decimals, double value) {
    std::string text = balanceNumberText(decimals, value);
    // The plus depends on the rounded text as well: 12.5 with one decimal gives "+12.5", but 0.3
    // with no decimals gives "0", which holds no digit other than zero. A negative value already
    // has its minus from balanceNumberText.
    if (value > 0 && text.find_first_not_of("0.") != std::string::npos)
        return "+" + text;
    return text;
}

BalanceLine volumeLine(std::string label, const BalanceFigure& figure) {
    // The range field starts as the reason and is overwritten below once the figure has a range.
    BalanceLine line{std::move(label), {}, figure.reason, VolumeDecimals};
    if (figure.value)
        line.value = balanceNumberText(VolumeDecimals, *figure.value);
    if (figure.range)
        line.range = balanceRangeText(VolumeDecimals, *figure.range);
    return line;
}

std::vector<BalanceLine> balanceLines(const WaterBalanceInputs& inputs,
                                      const WaterBalanceFigures& figures) {
    // Positions count here: the index must stay at 14 for the range set below, and balanceSummary
    // reads 8, 10, 14 and 15. Inserting or moving a line means changing those numbers too.
    std::vector<BalanceLine> lines = {
        volumeLine("System input volume (m\u00b3)", figures.systemInput),
        volumeLine("Authorized consumption (m\u00b3)", figures.authorized),
        volumeLine("Billed authorized consumption (m\u00b3)", figures.billedAuthorized),
        volumeLine("Unbilled authorized consumption (m\u00b3)", figures.unbilledAuthorized),
        volumeLine("Water losses (m\u00b3)", figures.waterLosses),
        volumeLine("Apparent losses (m\u00b3)", figures.apparentLosses),
        volumeLine("Real losses (m\u00b3)", figures.realLosses),
        volumeLine("Non-revenue water (m\u00b3)", figures.nonRevenueWater),
        plainLine("Non-revenue water (% of system input)", figures.nonRevenuePercent,
                  PercentDecimals),
        plainLine(costLabel(inputs.currency), figures.nonRevenueCost, VolumeDecimals),
        plainLine("Real losses (l/connection/day)", figures.realPerConnection,
                  PerConnectionDecimals),
        plainLine("Real losses (m\u00b3/km of mains/day)", figures.realPerKm, PerKmDecimals),
        plainLine("Apparent losses (l/connection/day)", figures.apparentPerConnection,
                  PerConnectionDecimals),
        plainLine("Unavoidable real losses, UARL (m\u00b3)", figures.unavoidableLosses,
                  VolumeDecimals),
        plainLine("Infrastructure Leakage Index, ILI", figures.infrastructureIndex, IndexDecimals),
        bandLine(figures),
    };
    // The index shows its range as low and high ends instead of a half-width. Both ends are
    // needed, and they replace any reason already in the field.
    if (figures.indexLow && figures.indexHigh)
        lines[14].range = balanceNumberText(IndexDecimals, *figures.indexLow) + "\u2013" +
                          balanceNumberText(IndexDecimals, *figures.indexHigh);
    return lines;
}

std::string balanceSummary(const std::vector<BalanceLine>& lines) {
    // Positions in the list that balanceLines builds, counted from 0.
    constexpr std::size_t Percent = 8, PerConnection = 10, Index = 14, Band = 15;
    std::vector<std::string> parts;
    // Band is the highest position read, so a list of fewer than sixteen lines gives an empty
    // summary instead of a read past its end.
    if (lines.size() <= Band)
        return {};
    // The band is written only as part of the index, so without an index value it is left out too.
    if (!lines[Index].value.empty()) {
        std::string part = "ILI " + lines[Index].value;
        if (!lines[Index].range.empty())
            part += " (" + lines[Index].range + ")";
        if (!lines[Band].value.empty())
            part += ", band " + lines[Band].value;
        parts.push_back(part);
    }
    if (!lines[Percent].value.empty())
        parts.push_back("non-revenue water " + lines[Percent].value + " % of the system input");
    if (!lines[PerConnection].value.empty())
        parts.push_back("real losses " + lines[PerConnection].value + " l/connection/day");
    std::string text;
    // The separator goes before each part except the first, so a left-out part leaves no stray ";
    // ".
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

std::string balanceText(const std::vector<BalanceLine>& lines, SummaryFormat format) {
    const char separator = format == SummaryFormat::Csv ? ',' : '\t';
    const char* lineEnd = format == SummaryFormat::Csv ? "\r\n" : "\n";
    std::string out;
    for (const BalanceLine& line : lines) {
        appendField(out, line.label, format);
        out += separator;
        appendField(out, line.value, format);
        // A line marked rangeless drops the separator along with its empty range and so has two
        // fields; any other line keeps three, even when the last is empty. A verdict from
        // reconciliationLines becomes "Reconciliation", a tab and "consistent".
        if (!line.rangeless || !line.range.empty()) {
            out += separator;
            appendField(out, line.range, format);
        }
        out += lineEnd;
    }
    return out;
}

ExportTable balanceExport(const std::vector<BalanceLine>& lines, const std::string& sheetName) {
    ExportTable table;
    table.sheetName = sheetName;
    table.header = {"Figure", "Value", "95 % range"};
    // A value becomes a number cell only if it has decimals and isn't empty; words such as the
    // band, and figures without a value, go in as plain text. The range is always plain, since it
    // may hold "± 23610" or a reason.
    for (const BalanceLine& line : lines)
        table.rows.push_back({ExportCell::plain(line.label),
                              line.decimals >= 0 && !line.value.empty()
                                  ? ExportCell::number(line.value, line.decimals)
                                  : ExportCell::plain(line.value),
                              ExportCell::plain(line.range)});
    return table;
}

} // namespace nivlaro
