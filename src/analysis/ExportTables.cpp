/*
 * Lays out four kinds of result as a sheet name, a header and rows of cells. Figures arrive as
 * texts already formatted for display, and shownCell decides from the text itself whether the cell
 * is a number or plain text, so a workbook shows the same decimals as the windows. Columns that
 * must not be read as numbers, such as references and names, bypass it and are made plain or date
 * cells directly. The zone table asks for indicators by row index, so its project must be
 * recalculated first.
 */
#include "analysis/ExportTables.h"

#include "analysis/LeakageIndicators.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ZoneTable.h"

#include <cctype>

namespace nivlaro {

namespace {

std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// The decimals of a number's text, or -1 where the text is no number.
int shownDecimals(std::string_view text) {
    // One index moves over sign, whole digits, fraction and exponent in turn. "-12.50" gives 2,
    // "7" gives 0 and "1.5E3" gives 1, as exponent digits are not decimals.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t whole = digits();
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        decimals = static_cast<int>(digits());
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, while "", "-" and "."
    // do not.
    if (whole == 0 && decimals == 0)
        return -1;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return -1;
    }
    // Leftover characters, such as the unit in "12 m", make the whole text no number.
    return i == text.size() ? decimals : -1;
}

} // namespace

ExportCell shownCell(std::string text) {
    // Counted first, because the text is moved into the cell below.
    const int decimals = shownDecimals(text);
    return decimals >= 0 ? ExportCell::number(std::move(text), decimals)
                         : ExportCell::plain(std::move(text));
}

ExportTable zoneTableExport(const Project& project) {
    ExportTable table;
    table.sheetName = "Zone table";
    // The header spans ZoneTableAllColumns, while a row is built from ZoneTableColumns zone cells
    // followed by the indicator cells. The two parts must add up to the same width, or figures
    // land under the wrong heading.
    for (int column = 0; column < ZoneTableAllColumns; ++column)
        table.header.push_back(joinedHeading(trimmed(zoneTableHeading(0, column)),
                                             trimmed(zoneTableHeading(1, column))));
    const LeakageCalculator leakage(project, &project.extension);
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        std::vector<ExportCell> row;
        row.reserve(ZoneTableAllColumns);
        const auto cells = zoneRowCells(project.zones[i]);
        // The reference is a text whatever it holds; the rest are the shown figures.
        for (int column = 0; column < ZoneTableColumns; ++column)
            row.push_back(column == ReferenceColumn     ? ExportCell::plain(cells[column])
                          : column == MeasureDateColumn ? ExportCell::date(cells[column])
                                                        : shownCell(cells[column]));
        // The indicators as the command-line table prints them: an indicative ILI unmarked,
        // so that it stays a number in a workbook.
        for (std::string& cell : indicatorCells(leakage.rowIndicators(i)))
            row.push_back(shownCell(std::move(cell)));
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Rebuilds a table from label-tab-value lines. The first line gives the zone name, and a
// "Reference Number:" line opens a new row, starting with that name; later values are appended to
// the newest row. Cells are placed by position, not by label, so every zone must list the same
// lines in the same order as the first.
ExportTable reportExport(const std::vector<ReportLine>& lines) {
    ExportTable table;
    table.sheetName = "Report";
    table.header.push_back("Zone");
    std::string zoneName;
    bool headed = false; // the first zone's labels make the header
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        const std::size_t tab = text.find('\t');
        if (tab == std::string::npos)
            continue; // a blank line between blocks
        std::string label = trimmed(std::string_view(text).substr(0, tab));
        std::string value = text.substr(tab + 1);
        if (i == 0) {
            zoneName = value; // the title line
            continue;
        }
        if (label == "Reference Number:") {
            // A second reference line means the first zone is complete, so its labels now stand as
            // the header and later ones are not added.
            if (!table.rows.empty())
                headed = true;
            table.rows.push_back({ExportCell::plain(zoneName)});
        }
        // Lines ahead of the first reference line have no row to go into.
        if (table.rows.empty())
            continue;
        if (!headed) {
            if (!label.empty() && label.back() == ':')
                label.pop_back();
            table.header.push_back(label);
        }
        // Compares the start of the label, because the colon has been cut off for the first zone
        // but is still there for later ones.
        const bool isText =
            label.rfind("Reference Number", 0) == 0 || label.rfind("Measurement Date", 0) == 0;
        table.rows.back().push_back(isText ? ExportCell::plain(value) : shownCell(value));
    }
    return table;
}

ExportTable leagueTableExport(const std::vector<LeagueEntry>& entries,
                              const std::vector<std::string>& shownNames) {
    ExportTable table;
    table.sheetName = "League table";
    const auto& headings = summaryHeadings();
    table.header.assign(headings.begin(), headings.end());
    table.header.emplace_back("Message");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LeagueEntry& entry = entries[i];
        std::vector<ExportCell> row;
        // SummaryColumns blanks plus the message give a failed file's row the width of the header.
        if (!entry.summary) {
            // A file that failed keeps its place: its name, and why.
            row.assign(SummaryColumns, ExportCell::plain(""));
            row[1] = ExportCell::plain(i < shownNames.size() ? shownNames[i]
                                                             : entry.path.filename().string());
            row.push_back(ExportCell::plain(entryMessage(entry)));
            table.rows.push_back(std::move(row));
            continue;
        }
        const auto fields = summaryFields(*entry.summary);
        for (std::size_t column = 0; column < SummaryColumns; ++column)
            // A sum with its currency, or a reason in place of a figure, stays text.
            row.push_back(column == LatestDateColumn     ? ExportCell::date(fields[column])
                          : SummaryDecimals[column] >= 0 ? shownCell(fields[column])
                                                         : ExportCell::plain(fields[column]));
        // An empty message keeps this row as wide as the header.
        row.push_back(ExportCell::plain(""));
        table.rows.push_back(std::move(row));
    }
    return table;
}

ExportTable sensitivityExport(const ParamTable& grid, const std::optional<std::string>& mean,
                              const std::optional<std::string>& stdDev,
                              const std::vector<CurvePoint>& curve) {
    ExportTable table;
    table.sheetName = "Sensitivity";
    table.header.assign(grid[0].begin(), grid[0].end());
    for (int row = 1; row < ParamRows; ++row) {
        std::vector<ExportCell> cells{ExportCell::plain(grid[row][0])};
        for (int column = 1; column < ParamColumns; ++column)
            cells.push_back(shownCell(grid[row][column]));
        table.rows.push_back(std::move(cells));
    }
    // Empty rows separate the grid, the two statistics and the curve, which share one sheet.
    table.rows.push_back({});
    // A missing mean becomes an empty text, which shownCell leaves as text instead of turning it
    // into a zero.
    table.rows.push_back({ExportCell::plain("Mean"), shownCell(mean.value_or(""))});
    table.rows.push_back({ExportCell::plain("Std Dev"), shownCell(stdDev.value_or(""))});
    table.rows.push_back({});
    table.rows.push_back({ExportCell::plain("Number of Bursts"),
                          ExportCell::plain("Probability of Exceedance (%)")});
    // The decimals passed to the cell repeat those used for its text: 2 for the bursts, 0 for the
    // probability.
    for (const CurvePoint& point : curve)
        table.rows.push_back({ExportCell::number(realToText(2, point.x), 2),
                              ExportCell::number(realToText(0, point.y), 0)});
    return table;
}

} // namespace nivlaro
