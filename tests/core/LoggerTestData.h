/*
 * Builds the text of a made-up logger file, one row per reading, from a handful of options. For
 * each reading the clock time picks a pressure from a daily curve, the pressure gives the leakage,
 * and night use and running bursts are added to that. The flow is rounded once, and both the
 * printed flow and the running volume come from that rounded number, so a reader of either form
 * can be held to the same answers.
 */
#pragma once
// Synthetic logger exports with known answers: a zone whose leakage follows its pressure and whose
// night use dips from 02:30 to 04:30, so every clean night's minimum is 25.000 m3/hr at 45.00 m.

#include <date/date.h>
#include <date/tz.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nivlaro::test {

// Seconds from 1 January 1970 of a calendar date and clock time, without time zones.
inline std::int64_t clockAt(int year, int month, int day, int hour = 0, int minute = 0) {
    // The calendar date turns into a day count: 9 January 2023 is day 19366, which gives
    // 1673222400 at midnight.
    const date::sys_days days = date::year(year) / date::month(static_cast<unsigned>(month)) /
                                date::day(static_cast<unsigned>(day));
    return days.time_since_epoch().count() * 86400 + hour * 3600 + minute * 60;
}

// m at each clock hour's start; linear in between.
inline constexpr std::array<double, 24> HourlyPressures{
    44, 44.6, 45, 45, 45, 45,   41.5, 38,   36.5, 37.5, 39,   39.5,
    39, 39.5, 40, 40, 39, 37.5, 36,   36.5, 38.5, 40.5, 42.5, 43.5};

// Takes seconds from 0 up to but not including 86400, as the hour indexes the table directly. At
// 06:30 hours is 6.5, so the result lies halfway between 41.5 and 38, at 39.75.
inline double pressureAt(double secondOfDay) {
    const double hours = secondOfDay / 3600.0;
    const auto hour = static_cast<std::size_t>(hours);
    const double fraction = hours - static_cast<double>(hour);
    // The modulo joins the last hour to the first: 23:30 lies between 43.5 and 44, giving 43.75.
    return HourlyPressures[hour] +
           fraction * (HourlyPressures[(hour + 1) % 24] - HourlyPressures[hour]);
}

inline double leakageAt(double pressure) {
    return 3.2018 * std::pow(pressure / 45, 1.5) + 17.1982 * std::pow(pressure / 45, 0.5);
}

// 02:30 is inside the dip and 04:30 is outside. Inside it, at 45 m, leakage of 20.4 plus 4.6 gives
// 25.0 m3/hr.
inline double nightUseAt(double secondOfDay) {
    return secondOfDay >= 2.5 * 3600 && secondOfDay < 4.5 * 3600 ? 4.6 : 8.0;
}

// A burst has no end: it runs from its start to the last reading, and several bursts add up.
struct Burst {
    std::int64_t from = 0; // real time
    double size = 1.0;     // n: the burst adds n x 1.6 (P/50)^0.5
};

struct LoggerTestOptions {
    std::int64_t start = clockAt(2023, 1, 9); // real time of the first reading
    int days = 7;
    int intervalMinutes = 15;
    char separator = ',';
    // Values are written without quotes, so a decimal comma needs a separator other than the
    // comma.
    bool decimalComma = false;
    std::string timeZone;     // the clock shown: local time there; empty: real time
    bool withOffsets = false; // ISO stamps carrying the zone's offset
    std::vector<Burst> bursts;
    // Matched exactly, so a time between two readings leaves nothing out.
    std::set<std::int64_t> missingFlows; // real times of readings whose flow is left empty
    // Preamble lines, battery and temperature channels, and a totaliser in place of the flow.
    bool preambleAndChannels = false;
};

inline std::string fixed(double value, int decimals, bool decimalComma) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (decimalComma)
        for (char& c : text)
            if (c == '.')
                c = ',';
    return text;
}

inline std::string makeLoggerText(const LoggerTestOptions& options) {
    const date::time_zone* zone =
        options.timeZone.empty() ? nullptr : date::locate_zone(options.timeZone);
    const std::int64_t step = std::int64_t{options.intervalMinutes} * 60;
    const std::string sep(1, options.separator);
    std::string text;
    if (options.preambleAndChannels) {
        text += "Logger export" + sep + "unit 4471\n";
        text += "Site" + sep + "North Hill DMA 12\n";
        text += "\n";
        text += "Date/Time" + sep + "Battery (V)" + sep + "Volume (m3)" + sep + "Temperature (C)" +
                sep + "Pressure (m)\n";
    } else {
        text += "Time" + sep + "Flow (l/s)" + sep + "Pressure (m)\n";
    }
    std::int64_t volume = 0; // 1e-7 m3: l/s with 4 decimals over whole seconds
    const std::int64_t count = std::int64_t{options.days} * 86400 / step;
    for (std::int64_t i = 0; i < count; ++i) {
        // The steps run in real time, so a local clock skips or repeats an hour where the zone
        // changes its offset.
        const std::int64_t real = options.start + i * step;
        std::int64_t offset = 0;
        if (zone)
            offset = zone->get_info(date::sys_seconds(std::chrono::seconds(real))).offset.count();
        const std::int64_t clock = real + offset;
        const std::int64_t day = clock / 86400;
        // Pressure and flow are those of the interval's middle: a 15-minute reading stamped 02:30
        // is worked out for 02:37:30. The clock shown decides, so the daily curve follows local
        // time.
        const double middle =
            static_cast<double>(clock - day * 86400) + static_cast<double>(step) / 2;
        const double pressure = pressureAt(middle);
        double flow = leakageAt(pressure) + nightUseAt(middle);
        for (const Burst& burst : options.bursts)
            if (real >= burst.from)
                flow += burst.size * 1.6 * std::sqrt(pressure / 50);
        // Kept in ten-thousandths of a l/s: 25 m3/hr is 6.9444 l/s, stored as 69444.
        const auto litres = static_cast<std::int64_t>(std::llround(flow / 3.6 * 10000));

        const date::year_month_day ymd{date::sys_days(date::days(day))};
        const std::int64_t secondOfDay = clock - day * 86400;
        char stamp[64];
        if (options.withOffsets)
            std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02uT%02d:%02d:00%c%02d:%02d",
                          static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                          static_cast<unsigned>(ymd.day()), static_cast<int>(secondOfDay / 3600),
                          static_cast<int>(secondOfDay / 60 % 60), offset < 0 ? '-' : '+',
                          static_cast<int>(std::llabs(offset) / 3600),
                          static_cast<int>(std::llabs(offset) / 60 % 60));
        else
            std::snprintf(stamp, sizeof stamp, "%02u/%02u/%04d %02d:%02d",
                          static_cast<unsigned>(ymd.day()), static_cast<unsigned>(ymd.month()),
                          static_cast<int>(ymd.year()), static_cast<int>(secondOfDay / 3600),
                          static_cast<int>(secondOfDay / 60 % 60));
        const bool missing = options.missingFlows.count(real) > 0;
        const std::string pressureText = fixed(pressure, 2, options.decimalComma);
        if (options.preambleAndChannels) {
            // Adding 10000000 and dropping the first digit keeps the fraction's leading zeros: a
            // remainder of 4200 becomes 10004200, then 0004200.
            const std::string volumeText = std::to_string(volume / 10000000) +
                                           (options.decimalComma ? "," : ".") +
                                           std::to_string(10000000 + volume % 10000000).substr(1);
            for (const std::string& part :
                 {std::string(stamp), sep, fixed(12.5, 1, options.decimalComma), sep,
                  missing ? std::string() : volumeText, sep, fixed(6.5, 1, options.decimalComma),
                  sep, pressureText, std::string("\n")})
                text += part;
        } else {
            text += stamp;
            text += sep;
            if (!missing)
                text += fixed(static_cast<double>(litres) / 10000, 4, options.decimalComma);
            text += sep;
            text += pressureText;
            text += '\n';
        }
        // Added after the row is written, so a totaliser reading holds the volume up to its own
        // time and the first is 0. The flow of a missing reading still counts.
        volume += litres * step;
    }
    return text;
}

} // namespace nivlaro::test
