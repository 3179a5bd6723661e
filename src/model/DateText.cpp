/*
 * Converts dates between day numbers, calendar parts and DD/MM/YYYY text. encodeDate and
 * decodeDate undo each other for whole days in the years 1 to 9999, but differ outside them:
 * encoding throws invalidDate, while decoding moves the number to the nearer end of the range.
 * textToDate scans the text, completes a short or missing year and leaves the day count to
 * encodeDate; dateToText goes through decodeDate.
 */
#include "model/DateText.h"

#include "model/Error.h"
#include <chrono>
#include <cmath>
#include <ctime>

namespace nivlaro {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

namespace {

using namespace std::chrono;

constexpr sys_days DayZero = sys_days{year{1899} / December / 30};
// Both ends match the years 1 to 9999 that isValidDate accepts and have to change together with
// it.
constexpr double FirstDay = -693593.0; // 01/01/0001
constexpr double LastDay = 2958465.0;  // 31/12/9999

bool isValidDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)},
                             day{static_cast<unsigned>(d)}};
    // ok() knows month lengths and leap years: 29/02/2024 passes, 29/02/2023 does not.
    return ymd.ok();
}

void twoDigits(std::string& text, int n) {
    text += static_cast<char>('0' + n / 10 % 10);
    text += static_cast<char>('0' + n % 10);
}

std::string dateText(int y, int m, int d) {
    std::string text;
    text.reserve(10);
    twoDigits(text, d);
    text += '/';
    twoDigits(text, m);
    text += '/';
    // Two pairs pad the year to four digits: 987 becomes 09 and 87. textToDate reads that back
    // literally, since it adds a century only to years of one or two digits.
    twoDigits(text, y / 100);
    twoDigits(text, y % 100);
    return text;
}

} // namespace

double encodeDate(int year, int month, int day) {
    if (!isValidDate(year, month, day))
        throw invalidDate(std::to_string(day) + '/' + std::to_string(month) + '/' +
                          std::to_string(year));
    const year_month_day ymd{std::chrono::year{year},
                             std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    // 01/01/1900 gives 2; dates before DayZero give negative numbers.
    return static_cast<double>((sys_days{ymd} - DayZero).count());
}

CalendarDate decodeDate(double date) {
    // The fraction is a time of day; values outside the calendar's years are held at its ends.
    double whole = std::isnan(date) ? 0.0 : std::trunc(date);
    // The limits come before the cast to int, because converting a double that int cannot hold is
    // undefined. Infinities end at the limits too.
    if (whole < FirstDay)
        whole = FirstDay;
    if (whole > LastDay)
        whole = LastDay;
    const year_month_day ymd{DayZero + days{static_cast<int>(whole)}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string dateToText(double date) {
    const CalendarDate d = decodeDate(date);
    return dateText(d.year, d.month, d.day);
}

double textToDate(std::string_view text, int currentYear) {
    const std::size_t end = text.size();
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < end && text[pos] == ' ')
            ++pos;
    };
    auto scanChar = [&](char c) {
        skipBlanks();
        if (pos < end && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    // At most four significant digits: reading stops once the value reaches 1000.
    auto scanNumber = [&](int& number, int& count) {
        skipBlanks();
        const std::size_t start = pos;
        number = 0;
        while (pos < end && isDigit(text[pos]) && number < 1000)
            number = number * 10 + (text[pos++] - '0');
        // Leading zeros count, so 0024 has a count of 4 and stays the year 24, whereas 24 has a
        // count of 2 and gets a century.
        count = static_cast<int>(pos - start);
        return count > 0;
    };

    int dayNumber = 0, dayCount = 0, monthNumber = 0, monthCount = 0;
    if (!scanNumber(dayNumber, dayCount) || !scanChar('/') || !scanNumber(monthNumber, monthCount))
        throw invalidDate(text);
    int yearNumber = currentYear;
    if (scanChar('/')) {
        int yearCount = 0;
        if (!scanNumber(yearNumber, yearCount))
            throw invalidDate(text);
        if (yearCount <= 2) {
            // A short year is placed in the hundred years that start 50 before currentYear. For
            // 2024 the base is 1974: 74 becomes 1974, while 73 first becomes 1973, falls below the
            // base and moves to 2073.
            const int base = currentYear - 50;
            yearNumber += base / 100 * 100;
            if (yearNumber < base)
                yearNumber += 100;
        }
    }
    scanChar('/');
    skipBlanks();
    // Leftover text is an error, which also catches a fifth digit: 20245 stops at 2024 and leaves
    // the 5.
    if (pos != end || !isValidDate(yearNumber, monthNumber, dayNumber))
        throw invalidDate(text);
    return encodeDate(yearNumber, monthNumber, dayNumber);
}

int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return static_cast<int>(
            year_month_day{floor<days>(system_clock::now())}.year()); // UTC as a fallback
    return local.tm_year + 1900;
}

double textToDate(std::string_view text) {
    return textToDate(text, currentYear());
}

} // namespace nivlaro
