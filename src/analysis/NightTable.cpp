#include "analysis/NightTable.h"

#include <cstddef>

namespace nivlaro {

const NightCells& nightTableHeadings() {
    static const NightCells headings = {
        "Date", "Min night flow (m3/hr)", "Time", "AZNP (m)", "Readings", "Status"};
    return headings;
}

NightCells nightTableCells(const NightResult& night) {
    const std::string line = nightLineText(night);
    NightCells cells;
    std::size_t from = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t tab = i + 1 < cells.size() ? line.find('\t', from) : std::string::npos;
        cells[i] = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
        from = tab == std::string::npos ? line.size() : tab + 1;
    }
    return cells;
}

std::string nightTableText(const std::vector<NightResult>& nights) {
    const auto join = [](const NightCells& cells) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i)
            line += (i > 0 ? "\t" : "") + cells[i];
        return line + "\n";
    };
    std::string text = join(nightTableHeadings());
    for (const NightResult& night : nights)
        text += join(nightTableCells(night));
    return text;
}

std::string nightTableTitle(const LoggerData& data) {
    std::string title = "Nights of " + data.flowFile;
    if (!data.pressureFile.empty())
        title += " and " + data.pressureFile;
    return title;
}

void recordLoggerRows(Project& project, const LoggerImportResult& result) {
    for (const auto& [row, provenance] : result.addedRows) {
        if (project.extension.rows.size() <= row)
            project.extension.rows.resize(row + 1);
        project.extension.rows[row].logger = provenance;
    }
}

std::string importSummaryText(const LoggerImportResult& result) {
    const auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text = count(result.addedRows.size(), "night added", "nights added");
    if (result.skippedExisting > 0)
        text += "; " + count(static_cast<std::size_t>(result.skippedExisting),
                             "already in the project", "already in the project");
    if (result.skippedWithoutFlow > 0)
        text += "; " + count(static_cast<std::size_t>(result.skippedWithoutFlow),
                             "without a minimum night flow", "without a minimum night flow");
    return text;
}

} // namespace nivlaro
