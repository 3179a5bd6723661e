#pragma once
// Dates as day numbers and their DD/MM/YYYY text.

#include <string>
#include <string_view>

namespace nivlaro {

// Date values are day numbers from 30 December 1899 (day 0); any fraction is ignored.
double encodeDate(int year, int month, int day);
struct CalendarDate {
    int year;
    int month;
    int day;
};
CalendarDate decodeDate(double date);
std::string dateToText(double date); // DD/MM/YYYY
// Two-digit and missing years depend on the current year, which callers may fix.
double textToDate(std::string_view text, int currentYear);
double textToDate(std::string_view text); // current year from the system clock
int currentYear();

} // namespace nivlaro
