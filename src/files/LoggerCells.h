#pragma once
// The cells, numbers and stamps of a logger file's lines: shared by the layout detection and the
// reader, and kept inline because the reader calls them for every cell.

#include "files/LoggerFile.h"
#include "model/ShownText.h"

#include <date/date.h>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace nivlaro::loggercells {

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t SecondsPerDay = 86400;

// A cell or header as a message echoes it: escaped and cut, so a hostile file can't end, split
// or flood the message.
inline std::string quoted(std::string_view text) {
    std::string result(1, '"');
    result.append(shownValue(text));
    result += '"';
    return result;
}

// The file's name as a message starts with it: "FILE" or "FILE:LINE".
inline std::string inFile(std::string_view fileName, std::size_t line = 0) {
    std::string result(fileName);
    if (line > 0)
        result.append(":").append(std::to_string(line));
    return result;
}

// The longest line a logger file may hold, and the most columns of its header: a file beyond
// them is no logger export, and refused before it costs time or memory.
constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;
constexpr std::size_t MaxColumns = 10000;

[[noreturn]] inline void lineTooLong(std::string_view fileName, std::size_t line) {
    throw LoggerFileError(inFile(fileName, line) + ": the line is longer than 1 MB");
}

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

inline std::string_view trimmed(std::string_view text) {
    if (!text.empty() && !isBlank(text.front()) && !isBlank(text.back()) && text.front() != '"')
        return text;
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

inline std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// Splits a line into cells (trimmed, quotes removed); reuses cells' storage.
inline void splitCells(std::string_view line, char separator,
                       std::vector<std::string_view>& cells) {
    cells.clear();
    // A tab separator must not be trimmed away as a blank before the split.
    while (!line.empty() && (line.back() == '\r' || (line.back() == ' ' && separator != ' ')))
        line.remove_suffix(1);
    // Cells are short: a plain scan beats a library search per cell. The scan has a loop of
    // its own, without the calls that growing the list may make, so it runs in registers.
    const char* cell = line.data();
    const char* end = cell + line.size();
    while (true) {
        const char* p = cell;
        while (p != end && *p != separator)
            ++p;
        cells.push_back(trimmed(std::string_view(cell, static_cast<std::size_t>(p - cell))));
        if (p == end)
            return;
        cell = p + 1;
    }
}

// Splits the line starting at `start` into cells as splitCells does, finding its end (the
// line end or `end`) in the same walk; a line longer than MaxLineBytes is refused.
inline const char* splitLineCells(const char* start, const char* end, char lineEnd, char separator,
                                  std::size_t lineNumber, std::string_view fileName,
                                  std::vector<std::string_view>& cells) {
    cells.clear();
    const char* cell = start;
    while (true) {
        const char* p = cell;
        while (p != end && *p != separator && *p != lineEnd)
            ++p;
        if (static_cast<std::size_t>(p - start) > MaxLineBytes)
            lineTooLong(fileName, lineNumber);
        if (p == end || *p == lineEnd) {
            // Blanks ending the line are trimmed from its last cell, a tab separator kept.
            std::string_view last(cell, static_cast<std::size_t>(p - cell));
            while (!last.empty() &&
                   (last.back() == '\r' || (last.back() == ' ' && separator != ' ')))
                last.remove_suffix(1);
            cells.push_back(trimmed(last));
            return p;
        }
        cells.push_back(trimmed(std::string_view(cell, static_cast<std::size_t>(p - cell))));
        cell = p + 1;
    }
}

inline std::string columnList(const std::vector<LoggerColumn>& columns) {
    std::string list;
    for (const LoggerColumn& column : columns) {
        if (!list.empty())
            list += ", ";
        list += loggercells::quoted(column.header);
    }
    return list;
}

inline std::string columnName(const LoggerLayout& layout, std::size_t column) {
    return "column " + std::to_string(column + 1) + " " +
           loggercells::quoted(layout.columns[column].header);
}

// A plain decimal of at most 15 digits, such as loggers write: the digits as a whole number
// and a power of ten are both exact, so their quotient is the correctly rounded value, the same
// the full parser gives. False for anything else.
inline bool parsePlainDecimal(std::string_view text, char decimalSign, double& value) {
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t pos = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++pos;
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (decimals >= 0)
                ++decimals;
        } else if ((c == '.' || c == decimalSign) && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0 || count > 15 || decimals == 0)
        return false;
    const double whole = static_cast<double>(digits);
    value = decimals > 0 ? whole / PowersOfTen[decimals] : whole;
    if (negative)
        value = -value;
    return true;
}

// A number cell: empty is a missing reading (NaN); false when the text is no number.
inline bool parseNumber(std::string_view text, bool decimalComma, double& value) {
    if (text.empty()) {
        value = Missing;
        return true;
    }
    if (parsePlainDecimal(text, decimalComma ? ',' : '.', value))
        return true;
    if (text.size() > 64)
        return false;
    char buffer[64];
    std::size_t length = 0;
    std::size_t start = text.front() == '+' ? 1 : 0;
    if (start == text.size())
        return false;
    for (std::size_t i = start; i < text.size(); ++i)
        buffer[length++] = decimalComma && text[i] == ',' ? '.' : text[i];
    const auto result = fast_float::from_chars(buffer, buffer + length, value);
    return result.ec == std::errc() && result.ptr == buffer + length && std::isfinite(value);
}

struct ParsedStamp {
    std::int64_t clockTime = 0;         // as written
    std::optional<std::int32_t> offset; // s east of UTC, when the stamp carries one
};

// Reads up to maxDigits digits (at least one); false when there is none.
inline bool readDigits(std::string_view text, std::size_t& pos, int maxDigits, int& value,
                       int& count) {
    value = 0;
    count = 0;
    while (pos < text.size() && count < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count > 0;
}

// The date part of the last stamp read: consecutive stamps mostly share it.
struct DateCache {
    std::string_view text;
    std::int64_t days = 0;
};

// The date part (up to the blank or T before the time): its day from 1970 and its length.
inline bool parseDate(std::string_view text, bool monthFirst, std::int64_t& days,
                      std::size_t& length) {
    std::size_t pos = 0;
    int first = 0, second = 0, third = 0, count1 = 0, count2 = 0, count3 = 0;
    if (!readDigits(text, pos, 4, first, count1) || pos >= text.size())
        return false;
    const char dateSeparator = text[pos];
    if (dateSeparator != '/' && dateSeparator != '-' && dateSeparator != '.')
        return false;
    ++pos;
    if (!readDigits(text, pos, 2, second, count2) || pos >= text.size() ||
        text[pos] != dateSeparator)
        return false;
    ++pos;
    if (!readDigits(text, pos, 4, third, count3))
        return false;
    int year, month, day;
    if (count1 == 4) {
        if (dateSeparator == '.' || count3 > 2)
            return false;
        year = first;
        month = second;
        day = third;
    } else {
        if (count1 > 2 || (count3 != 2 && count3 != 4))
            return false;
        year = count3 == 2 ? 2000 + third : third;
        day = first;
        month = second;
        if (monthFirst && dateSeparator != '.')
            std::swap(day, month);
    }
    const date::year_month_day calendarDate{date::year(year),
                                            date::month(static_cast<unsigned>(month)),
                                            date::day(static_cast<unsigned>(day))};
    if (!calendarDate.ok())
        return false;
    days = date::sys_days(calendarDate).time_since_epoch().count();
    length = pos;
    return true;
}

// Whether text starts with the (short) prefix; a plain loop, cheaper than a library call.
inline bool sameStart(std::string_view text, std::string_view prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

inline bool parseStamp(std::string_view text, bool monthFirst, DateCache& cache,
                       ParsedStamp& stamp) {
    std::size_t pos = 0;
    std::int64_t days = 0;
    if (!cache.text.empty() && text.size() > cache.text.size() && sameStart(text, cache.text)) {
        pos = cache.text.size();
        days = cache.days;
    } else {
        if (!parseDate(text, monthFirst, days, pos))
            return false;
        cache = {text.substr(0, pos), days};
    }
    int hour = 0, minute = 0, secondOfMinute = 0, digits = 0;
    if (pos >= text.size() || (text[pos] != ' ' && text[pos] != 'T'))
        return false;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T'))
        ++pos;
    if (!readDigits(text, pos, 2, hour, digits) || pos >= text.size() || text[pos] != ':')
        return false;
    ++pos;
    if (!readDigits(text, pos, 2, minute, digits) || digits != 2)
        return false;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!readDigits(text, pos, 2, secondOfMinute, digits) || digits != 2)
            return false;
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos; // a fraction of a second is dropped
            int ignored = 0;
            if (!readDigits(text, pos, 9, ignored, digits))
                return false;
        }
    }
    if (hour > 23 || minute > 59 || secondOfMinute > 59)
        return false;

    stamp.offset.reset();
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size()) {
        if (text[pos] == 'Z') {
            stamp.offset = 0;
            ++pos;
        } else if (text[pos] == '+' || text[pos] == '-') {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int offsetHours = 0, offsetMinutes = 0;
            if (!readDigits(text, pos, 2, offsetHours, digits) || digits != 2)
                return false;
            if (pos < text.size() && text[pos] == ':')
                ++pos;
            if (pos < text.size() &&
                (!readDigits(text, pos, 2, offsetMinutes, digits) || digits != 2))
                return false;
            if (offsetHours > 18 || offsetMinutes > 59)
                return false;
            stamp.offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
        if (pos != text.size())
            return false;
    }
    stamp.clockTime = days * SecondsPerDay + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 +
                      secondOfMinute;
    return true;
}

inline std::size_t countLines(std::string_view text, char lineEnd) {
    std::size_t lines = 1;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((
        p = static_cast<const char*>(std::memchr(p, lineEnd, static_cast<std::size_t>(end - p))))) {
        ++lines;
        ++p;
    }
    return lines;
}

// The lines of the text that could hold a reading: at least a stamp ("1/1/23 0:00", 11
// characters) before their line end.
inline std::size_t countReadingLines(std::string_view text, char lineEnd) {
    constexpr std::size_t ShortestStamp = 11;
    std::size_t lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* next =
            static_cast<const char*>(std::memchr(p, lineEnd, static_cast<std::size_t>(end - p)));
        const char* lineEnd_ = next ? next : end;
        lines += static_cast<std::size_t>(lineEnd_ - p) >= ShortestStamp ? 1 : 0;
        p = lineEnd_ + 1;
    }
    return lines;
}

// Calls visit(lineNumber, line) for every line from the given one; lines end at LF, CR LF or
// a lone CR.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            text_.remove_prefix(3);
        // Old exports end lines with a lone CR; CR LF is trimmed by the cell split.
        const std::size_t end = text_.find_first_of("\r\n");
        if (end != std::string_view::npos && text_[end] == '\r' &&
            (end + 1 == text_.size() || text_[end + 1] != '\n'))
            lineEnd_ = '\r';
    }
    // A piece of a file whose lines end with lineEnd, after numberBefore lines.
    LineReader(std::string_view text, char lineEnd, std::size_t numberBefore)
        : text_(text), lineEnd_(lineEnd), number_(numberBefore) {}
    // The text after the lines read.
    std::string_view rest() const { return text_.substr(std::min(pos_, text_.size())); }
    char lineEnd() const { return lineEnd_; }
    bool next(std::string_view& line) {
        if (pos_ >= text_.size())
            return false;
        const char* start = text_.data() + pos_;
        const std::size_t left = text_.size() - pos_;
        const void* end = std::memchr(start, lineEnd_, left);
        const std::size_t length =
            end ? static_cast<std::size_t>(static_cast<const char*>(end) - start) : left;
        line = std::string_view(start, length);
        pos_ += length + 1;
        ++number_;
        return true;
    }
    std::size_t number() const { return number_; }

private:
    std::string_view text_;
    char lineEnd_ = '\n';
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

inline bool allEmpty(const std::vector<std::string_view>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); });
}

} // namespace nivlaro::loggercells
