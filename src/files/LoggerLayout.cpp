/*
 * Works out how a logger export is laid out by looking for its header line, and converts units and
 * clock times to and from text. The search takes lines in file order and tries the separators on
 * each, until a split gives at least two cells with one that names a time. Each header cell is
 * then cut into words, which are matched against the unit spellings to pick the default flow and
 * pressure columns. The factors scale readings to m3/hr and m.
 */
#include "files/LoggerCells.h"

#include <date/date.h>

#include <cstdio>

namespace nivlaro {

using namespace loggercells;

namespace {

// A match anywhere in the cell counts, whatever its case, so "Date/Time" and "Timestamp" both
// pass.
bool namesTime(std::string_view cell) {
    const std::string text = lowered(cell);
    return text.find("time") != std::string::npos || text.find("date") != std::string::npos;
}

// The unit words of a header: its parts between blanks, brackets and commas.
std::vector<std::string_view> unitWords(std::string_view header) {
    // The words are views into the header, so they last only as long as its text. A slash is no
    // break, which keeps a unit whole: "Flow (l/s)" gives "Flow" and "l/s".
    std::vector<std::string_view> words;
    std::size_t start = 0;
    const auto isBreak = [](char c) {
        return c == ' ' || c == '\t' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' ||
               c == '}' || c == ',' || c == ';' || c == '_' || c == '"';
    };
    // Runs one step past the end so that a word ending the header is stored too; the length test
    // drops the empty words between adjacent breaks.
    for (std::size_t i = 0; i <= header.size(); ++i) {
        if (i == header.size() || isBreak(header[i])) {
            if (i > start)
                words.push_back(header.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

// The first word that is a unit wins: "Flow m3 (l/s)" counts as a volume in m3, not as a rate.
template <typename Unit>
std::optional<Unit> unitInHeader(std::string_view header,
                                 std::optional<Unit> (*fromText)(std::string_view)) {
    for (std::string_view word : unitWords(header))
        if (const auto unit = fromText(word))
            return unit;
    return std::nullopt;
}

} // namespace

double flowFactor(FlowUnit unit) {
    switch (unit) {
    case FlowUnit::LitresPerSecond:
        // 3600 s in an hour over 1000 litres in a m3, so 10 l/s is 36 m3/hr.
        return 3.6;
    case FlowUnit::MegalitresPerDay:
        // A megalitre is 1000 m3, spread here over 24 hours: 1 Ml/d is about 41.67 m3/hr.
        return 1000.0 / 24.0;
    case FlowUnit::CubicMetresPerHour:
    case FlowUnit::CubicMetresTotal:
        break;
    }
    return 1.0;
}

double pressureFactor(PressureUnit unit) {
    // Metres of water head per bar: 2.5 bar is 25.493 m.
    return unit == PressureUnit::Bar ? 10.1972 : 1.0;
}

std::string_view unitText(FlowUnit unit) {
    switch (unit) {
    case FlowUnit::LitresPerSecond:
        return "l/s";
    case FlowUnit::CubicMetresPerHour:
        return "m3/h";
    case FlowUnit::MegalitresPerDay:
        return "Ml/d";
    case FlowUnit::CubicMetresTotal:
        break;
    }
    return "m3";
}

std::string_view unitText(PressureUnit unit) {
    return unit == PressureUnit::Bar ? "bar" : "m";
}

std::optional<FlowUnit> flowUnitFromText(std::string_view text) {
    const std::string word = lowered(trimmed(text));
    if (word == "l/s" || word == "lps")
        return FlowUnit::LitresPerSecond;
    // The superscript three is matched both as UTF-8 (two bytes) and as the single Latin-1 byte,
    // since exports come in either encoding.
    if (word == "m3/h" || word == "m3/hr" || word == "m\xC2\xB3/h" || word == "m\xC2\xB3/hr" ||
        word == "m\xB3/h" || word == "m\xB3/hr")
        return FlowUnit::CubicMetresPerHour;
    if (word == "ml/d")
        return FlowUnit::MegalitresPerDay;
    if (word == "m3" || word == "m\xC2\xB3" || word == "m\xB3")
        return FlowUnit::CubicMetresTotal;
    return std::nullopt;
}

std::optional<PressureUnit> pressureUnitFromText(std::string_view text) {
    const std::string word = lowered(trimmed(text));
    if (word == "m")
        return PressureUnit::Metres;
    if (word == "bar")
        return PressureUnit::Bar;
    return std::nullopt;
}

std::string clockTimeText(std::int64_t clockTime) {
    // Rounds down for times before 1970 too, where plain division would round towards zero. A
    // clock time of -1 gives day -1 and second 86399, so 31/12/1969 23:59:59.
    const std::int64_t days = clockTime >= 0 ? clockTime / SecondsPerDay
                                             : -((-clockTime + SecondsPerDay - 1) / SecondsPerDay);
    const std::int64_t secondOfDay = clockTime - days * SecondsPerDay;
    const date::year_month_day calendarDate{date::sys_days(date::days(days))};
    char buffer[48];
    const int hour = static_cast<int>(secondOfDay / 3600);
    const int minute = static_cast<int>(secondOfDay / 60 % 60);
    const int second = static_cast<int>(secondOfDay % 60);
    int length = std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d",
                               static_cast<unsigned>(calendarDate.day()),
                               static_cast<unsigned>(calendarDate.month()),
                               static_cast<int>(calendarDate.year()), hour, minute);
    // Written from the terminating zero of the first part, so the seconds extend the same text.
    if (second != 0)
        std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), ":%02d",
                      second);
    return buffer;
}

LoggerLayout detectLoggerLayout(std::string_view text, std::string_view fileName) {
    LineReader lines(text);
    std::string_view line;
    std::vector<std::string_view> cells;
    while (lines.next(line)) {
        if (line.size() > MaxLineBytes)
            lineTooLong(fileName, lines.number());
        // The comma comes last because tab or semicolon files may hold commas inside their cells.
        for (const char separator : {'\t', ';', ','}) {
            splitCells(line, separator, cells);
            if (cells.size() < 2)
                continue;
            const auto time = std::find_if(cells.begin(), cells.end(), namesTime);
            if (time == cells.end())
                continue;
            // Tested only once the line has proved to be the header; a wide line without a time
            // cell is passed over.
            if (cells.size() > MaxColumns)
                throw LoggerFileError(inFile(fileName, lines.number()) +
                                      ": the header has more than 10,000 columns");
            LoggerLayout layout;
            layout.separator = separator;
            layout.headerLine = lines.number();
            layout.timeColumn = static_cast<std::size_t>(time - cells.begin());
            std::optional<std::size_t> firstVolume;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                LoggerColumn column;
                // Copied, as the cells are views into the text and the layout may outlive it.
                column.header = std::string(cells[i]);
                column.namesTime = namesTime(cells[i]);
                if (i != layout.timeColumn) {
                    column.flowUnit = unitInHeader<FlowUnit>(cells[i], flowUnitFromText);
                    // Pressure is tried only when no flow unit was found, so a column never has
                    // both.
                    if (!column.flowUnit)
                        column.pressureUnit =
                            unitInHeader<PressureUnit>(cells[i], pressureUnitFromText);
                }
                // A volume column is only remembered here, so a rate further right still becomes
                // the default: with "Time, Volume (m3), Flow (l/s)" the default flow is column 2,
                // counted from 0.
                if (column.flowUnit == FlowUnit::CubicMetresTotal) {
                    if (!firstVolume)
                        firstVolume = i;
                } else if (column.flowUnit && !layout.defaultFlow) {
                    layout.defaultFlow = i;
                }
                if (column.pressureUnit && !layout.defaultPressure)
                    layout.defaultPressure = i;
                layout.columns.push_back(std::move(column));
            }
            if (!layout.defaultFlow)
                layout.defaultFlow = firstVolume;
            return layout;
        }
    }
    throw LoggerFileError(inFile(fileName) + ": no line names a time column (a header such as " +
                          "\"Time\" or \"Date/Time\")");
}

} // namespace nivlaro
