// Reading logger exports: layout, units, timestamps, time zones and the messages for bad input.

#include "CoreTestSupport.h"
#include "LoggerTestData.h"
#include "files/LoggerFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nivlaro {
namespace {

using test::clockAt;

// Nothing is read from disk here: "log.csv" is only the name that the error messages must begin
// with.
LoggerData read(const std::string& text, const LoggerReadOptions& options = {}) {
    return readLoggerText(text, "log.csv", options);
}

// Gives the text of the error that reading raises, so that whole messages can be compared.
std::string readError(const std::string& text, const LoggerReadOptions& options = {}) {
    return test::messageOf([&] { read(text, options); });
}

TEST(LoggerFile, LayoutIsDetectedFromTheHeaderLine) {
    struct Case {
        std::string text;
        char separator;
        // Header lines count from 1, as in an editor, while the column indexes below count from 0.
        std::size_t headerLine;
        std::optional<std::size_t> flow;
        std::optional<std::size_t> pressure;
    };
    // The second text has a comma in its title line, which must not win over the semicolons, and
    // puts pressure before flow. The third starts with a UTF-8 byte order mark, which must not
    // hide the time column. In the fourth a rate in m3/h is preferred to the running total, and
    // "Level" without a pressure unit is not taken as a pressure.
    const std::vector<Case> cases = {
        {"Time,Flow (l/s),Pressure (m)\n", ',', 1, 1, 2},
        {"Site; North, Hill\nSerial;4471\nDate/Time;Pressure [bar];Inflow m3/h\n", ';', 3, 2, 1},
        {"\xEF\xBB\xBFTimestamp\tBattery (V)\tFlow (Ml/d)\r\n", '\t', 1, 2, std::nullopt},
        {"Date Time,Level,Flow (m\xC2\xB3/h),Total (m3)\n", ',', 1, 2, std::nullopt},
        {"time,Total (m\xC2\xB3),Head (m)\n", ',', 1, 1, 2}, // a totaliser only: the flow
        {"Time,Temperature (C)\n", ',', 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LoggerLayout layout = detectLoggerLayout(c.text, "log.csv");
        EXPECT_EQ(layout.separator, c.separator);
        EXPECT_EQ(layout.headerLine, c.headerLine);
        EXPECT_EQ(layout.defaultFlow, c.flow);
        EXPECT_EQ(layout.defaultPressure, c.pressure);
    }
    // The total is recognised as a totaliser even when a flow rate column is there to be
    // preferred.
    EXPECT_EQ(detectLoggerLayout("Date/Time,Flow (l/s),Total (m3)\n", "x").columns[2].flowUnit,
              FlowUnit::CubicMetresTotal);
}

TEST(LoggerFile, UnitsAreConvertedAndCanBeOverridden) {
    const std::string header = "Time,Flow (l/s),Pressure (bar),Other\n";
    const std::string text = header + "09/01/2023 00:00,10,4,2\n09/01/2023 00:15,5,3,1\n";
    const LoggerData data = read(text);
    EXPECT_EQ(data.intervalMinutes, 15);
    ASSERT_EQ(data.readings.size(), 2u);
    // Readings are held in m3/h and metres: 10 l/s x 3.6 = 36 m3/h, and 4 bar x 10.1972 = 40.7888
    // m.
    EXPECT_DOUBLE_EQ(data.readings[0].flow, 36.0);
    EXPECT_DOUBLE_EQ(data.readings[0].pressure, 4 * 10.1972);

    LoggerReadOptions chosen;
    // Index 3 is "Other", whose header names no unit, so the flow unit has to be chosen along with
    // it.
    chosen.flowColumn = 3;
    chosen.flowUnit = FlowUnit::MegalitresPerDay;
    chosen.pressureUnit = PressureUnit::Metres;
    chosen.pressureOffset = -2.5;
    const LoggerData other = read(text, chosen);
    // 2 Ml/d is 2000 m3 in 24 hours, about 83.33 m3/h.
    EXPECT_DOUBLE_EQ(other.readings[0].flow, 2 * 1000.0 / 24);
    // The chosen unit beats the "bar" in the header: 3 is taken as 3 m, and the offset of -2.5
    // leaves 0.5.
    EXPECT_DOUBLE_EQ(other.readings[1].pressure, 0.5);

    EXPECT_EQ(readError("Time,Flow,Pressure (m)\n09/01/2023 00:00,1,2\n",
                        [] {
                            // Options count columns from 0 and messages from 1, so index 1 is
                            // reported as column 2.
                            LoggerReadOptions o;
                            o.flowColumn = 1;
                            return o;
                        }()),
              "log.csv: the unit of column 2 \"Flow\" is not known; choose l/s, m3/h, Ml/d or m3 "
              "(a totaliser)");
}

TEST(LoggerFile, TimestampFormats) {
    struct Case {
        std::string stamp;
        bool monthFirst;
        std::int64_t real;
    };
    // 9 January 2023, 02:30. Stamps with an offset must be brought to the same instant: 03:30 at
    // +01:00 and 01:00 at -01:30 are both 02:30 in UTC.
    const std::int64_t expected = clockAt(2023, 1, 9, 2, 30);
    // monthFirst matters only for dates with slashes here: 01/09/2023 becomes 9 January, while
    // dotted and year-first dates read the same with it on.
    const std::vector<Case> cases = {
        {"09/01/2023 02:30", false, expected},
        {"9/1/2023 02:30:00", false, expected},
        {"09/01/23 02:30", false, expected},
        {"09-01-2023 02:30", false, expected},
        {"09.01.2023 2:30", false, expected},
        {"01/09/2023 02:30", true, expected},
        {"09.01.2023 02:30", true, expected}, // dotted dates are always day first
        {"2023-01-09 02:30:00", false, expected},
        {"2023-01-09T02:30:00", true, expected},
        {"2023-01-09T02:30:00.500Z", false, expected},
        {"2023-01-09T03:30:00+01:00", false, expected},
        {"2023-01-09T01:00-0130", false, expected},
        {"\"2023-01-09 02:30\"", false, expected},
    };
    // The second line is there because a file needs two readings to have an interval. It is an
    // hour later than the expected time, so the stamp under test stays at readings[0].
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        LoggerReadOptions options;
        options.monthFirst = c.monthFirst;
        const LoggerData data =
            read("Time,Flow (l/s)\n" + c.stamp + ",1\n2023-01-09T03:30Z,1\n", options);
        EXPECT_EQ(data.readings[0].realTime, c.real);
    }
    // Among these are a thirteenth month (dates are day first by default), 29 February in a common
    // year, a date without a time, hour 24, a one-digit minute, text after the time, a cut-off
    // offset and a three-digit year.
    for (const char* bad :
         {"32/01/2023 02:30", "09/13/2023 02:30", "29/02/2023 00:00", "09/01/2023",
          "09/01/2023 24:00", "09/01/2023 02:3", "2023-01-09 02:30 x", "2023-01-09T02:30+1",
          "09/01/202 02:30", "2023.01.09 02:30"}) {
        SCOPED_TRACE(bad);
        // One data line would also be too few for an interval, but the bad stamp has to be
        // reported first.
        EXPECT_EQ(readError(std::string("Time,Flow (l/s)\n") + bad + ",1\n"),
                  "log.csv:2: column 1 \"Time\": \"" + std::string(bad) +
                      "\" is not a date and time");
    }
}

TEST(LoggerFile, BadInputNamesFileLineColumnAndText) {
    const std::string header = "Time,Flow (l/s),Pressure (m)\n";
    EXPECT_EQ(readError(header + "09/01/2023 00:00,1.5,40\n09/01/2023 00:15,1.5x,40\n"),
              "log.csv:3: column 2 \"Flow (l/s)\": \"1.5x\" is not a number");
    // Split at commas this line has four cells: the pressure is 4 and the extra 0 is ignored. The
    // complaint is therefore about the single reading, not about a number.
    EXPECT_EQ(readError(header + "09/01/2023 00:00,1.5,4,0\n"), // a comma is no decimal sign here
              "log.csv: fewer than two readings, so no interval");
    // With semicolons between the cells "1,5" is a valid 1.5, so the first fault met is the
    // pressure.
    EXPECT_EQ(readError("Time;Flow (l/s);Pressure (m)\n09/01/2023 00:00;1,5;4.0.1\n"),
              "log.csv:2: column 3 \"Pressure (m)\": \"4.0.1\" is not a number");
    // Too large for a double, and refused rather than read as infinity.
    EXPECT_EQ(readError(header + "09/01/2023 00:00,1e400,40\n"),
              "log.csv:2: column 2 \"Flow (l/s)\": \"1e400\" is not a number");
    EXPECT_EQ(readError(header + "09/01/2023 00:00,1,40\n09/01/2023 00:15,1,40\n"
                                 "09/01/2023 00:00,1,40\n"),
              "log.csv: lines 2 and 4 have the same time 09/01/2023 00:00");
    // In time order too: two readings at one time are refused, not averaged or dropped.
    EXPECT_EQ(readError(header + "09/01/2023 00:00,1,40\n09/01/2023 00:15,1,40\n"
                                 "09/01/2023 00:15,2,40\n09/01/2023 00:30,1,40\n"),
              "log.csv: lines 3 and 4 have the same time 09/01/2023 00:15");
    EXPECT_EQ(readError("Logger 7\nFlow (l/s),Pressure (m)\n1,2\n"),
              "log.csv: no line names a time column (a header such as \"Time\" or \"Date/Time\")");
    EXPECT_EQ(readError("Time,Battery (V),Level\n09/01/2023 00:00,1,2\n"),
              "log.csv: no column names a flow unit (l/s, m3/h, Ml/d, or m3 for a totaliser); "
              "columns found: \"Time\", \"Battery (V)\", \"Level\"");
    LoggerReadOptions missingColumn;
    missingColumn.pressureColumn = 5;
    // The text has no readings at all, so the columns must be checked before the readings are
    // counted.
    EXPECT_EQ(readError(header, missingColumn),
              "log.csv: there is no data column 6; columns found: \"Time\", \"Flow (l/s)\", "
              "\"Pressure (m)\"");
    LoggerReadOptions mars;
    mars.timeZone = "Mars/Olympus";
    EXPECT_EQ(readError(header + "09/01/2023 00:00,1,2\n", mars),
              "log.csv: Unknown time zone \"Mars/Olympus\"");
}

TEST(LoggerFile, IntervalIsTheMostCommonStep) {
    const auto withSteps = [](const std::vector<int>& minutes) {
        std::string text = "Time,Flow (l/s)\n";
        std::int64_t t = clockAt(2023, 1, 9);
        // Runs one past the last step, because n steps lie between n + 1 readings.
        for (std::size_t i = 0; i <= minutes.size(); ++i) {
            text += clockTimeText(t) + ",1\n";
            if (i < minutes.size())
                t += std::int64_t{minutes[i]} * 60;
        }
        return text;
    };
    // The steps of 5 minutes occur three times, the others once each. The long steps are gaps in
    // the log and do not change the interval.
    EXPECT_EQ(read(withSteps({5, 5, 10, 5, 60})).intervalMinutes, 5);
    EXPECT_EQ(read(withSteps({60, 60, 120})).intervalMinutes, 60);
    EXPECT_EQ(read(withSteps({2, 3})).intervalMinutes, 2); // a tie: the shorter
    // The allowed intervals are the whole minutes that divide an hour evenly. 7 wins the count by
    // two to one and is then refused.
    EXPECT_EQ(readError(withSteps({7, 7, 14})),
              "log.csv: the readings are mostly 7 minutes apart; the interval must be 1, 2, 3, 4, "
              "5, 6, 10, 12, 15, 20, 30 or 60 minutes");
    // A step below one minute is reported in seconds, since it would show as 0 in whole minutes.
    EXPECT_EQ(readError("Time,Flow (l/s)\n09/01/2023 00:00:00,1\n09/01/2023 00:00:30,1\n"),
              "log.csv: the readings are mostly 30 seconds apart; the interval must be 1, 2, 3, "
              "4, 5, 6, 10, 12, 15, 20, 30 or 60 minutes");

    // Stamps at the end of their interval move back one interval; order in the file is free.
    LoggerReadOptions atEnd;
    // The interval is found before the shift: with 15 minutes between them, 00:15 and 00:30 become
    // 00:00 and 00:15.
    atEnd.stampAtEnd = true;
    const LoggerData shifted =
        read("Time,Flow (l/s)\n09/01/2023 00:30,2\n09/01/2023 00:15,1\n\n,,\n", atEnd);
    // The empty line and the line of bare separators are not readings.
    ASSERT_EQ(shifted.readings.size(), 2u);
    EXPECT_EQ(shifted.readings[0].clockTime(), clockAt(2023, 1, 9));
    EXPECT_DOUBLE_EQ(shifted.readings[0].flow, 3.6);
    EXPECT_EQ(shifted.readings[0].line, 3u);
}

TEST(LoggerFile, TotaliserAndMissingCells) {
    const std::string start = "Time,Total (m3),Pressure (m)\n"
                              "09/01/2023 00:00,100.00,40\n"
                              "09/01/2023 00:15,106.25,\n"
                              "09/01/2023 00:30,,41\n"
                              "09/01/2023 00:45,118.75,41\n"
                              "09/01/2023 01:00,125.00,41\n";
    // A volume lower than the one before is no flow to guess at.
    EXPECT_EQ(readError(start + "09/01/2023 01:15,3.00,41\n"),
              "log.csv: the totaliser runs backwards at line 7");
    const LoggerData data = read(start + "09/01/2023 01:15,131.25,41\n"
                                         "09/01/2023 01:30,137.5\n"); // a short line: no pressure
    ASSERT_EQ(data.readings.size(), 7u);
    // A reading's flow is the volume passed until the next one: (106.25 - 100.00) m3 in a quarter
    // of an hour is 25 m3/h, held by the first reading. The second has a volume but none follows
    // it directly, the third has no volume itself, and the last has no successor, so these three
    // have no flow. A gap is not bridged by averaging over it.
    const std::vector<double> flows = {25.0, NAN, NAN, 25.0, 25.0, 25.0, NAN};
    for (std::size_t i = 0; i < flows.size(); ++i) {
        SCOPED_TRACE(i);
        // NAN marks a flow that must be absent. It has to be tested apart, because NAN is equal to
        // nothing, itself included.
        if (std::isnan(flows[i]))
            EXPECT_FALSE(data.readings[i].hasFlow());
        else
            EXPECT_DOUBLE_EQ(data.readings[i].flow, flows[i]);
    }
    // An empty cell and a line that ends early both leave the pressure missing, not zero.
    EXPECT_FALSE(data.readings[1].hasPressure());
    EXPECT_FALSE(data.readings[6].hasPressure());
    EXPECT_DOUBLE_EQ(data.readings[2].pressure, 41.0);
}

TEST(LoggerFile, SeparatePressureFileIsJoinedOnTimes) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("nivlaro-logger-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto write = [&](const char* name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed back. Binary mode keeps the line ends as written.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    // The 99s stand in the flow file's own pressure column and must not turn up once a separate
    // pressure file is given.
    const std::string flow = write("flow.csv", "Time,Flow (l/s),Pressure (m)\n"
                                               "09/01/2023 00:00,1,99\n09/01/2023 00:15,2,99\n"
                                               "09/01/2023 00:30,3,99\n");
    // Has its own separator, decimal sign, unit and span of time, so its layout must be worked out
    // apart from that of the flow file.
    const std::string pressure = write("pressure.csv", "Date/Time;Head (bar)\n"
                                                       "09/01/2023 00:15;4,5\n09/01/2023 00:30;4\n"
                                                       "09/01/2023 00:45;3\n");
    LoggerReadOptions options;
    options.pressureOffset = 1.0;
    const LoggerData data = readLoggerFiles(flow, pressure, options);
    EXPECT_EQ(data.pressureFile, pressure);
    EXPECT_EQ(data.pressureUnit, PressureUnit::Bar);
    // The flow file decides which readings exist: 00:45 occurs only in the pressure file and adds
    // none.
    ASSERT_EQ(data.readings.size(), 3u);
    // At 00:00 the pressure file has nothing, and the reading stays without a pressure instead of
    // falling back on 99.
    EXPECT_FALSE(data.readings[0].hasPressure());
    // The offset is in metres and added after the conversion: 4.5 x 10.1972 + 1 = 46.8874.
    EXPECT_DOUBLE_EQ(data.readings[1].pressure, 4.5 * 10.1972 + 1);
    EXPECT_DOUBLE_EQ(data.readings[2].pressure, 4 * 10.1972 + 1);
    EXPECT_EQ(test::messageOf([&] { readLoggerFile((folder / "absent.csv").string(), {}); }),
              (folder / "absent.csv").string() +
                  ": cannot open the logger file (No such file or directory)");
    fs::remove_all(folder);
}

TEST(LoggerFile, ClockTimesInANamedZone) {
    // The repeated hour of 27/10/2024 in London: file order tells its passes apart.
    LoggerReadOptions london;
    london.timeZone = "Europe/London";
    std::string text = "Time,Flow (m3/h)\n";
    // The clocks go back from 02:00 to 01:00 that night, so 01:00 and 01:30 occur twice, first in
    // summer time and then in winter time.
    for (const char* stamp : {"27/10/2024 00:30", "27/10/2024 01:00", "27/10/2024 01:30",
                              "27/10/2024 01:00", "27/10/2024 01:30", "27/10/2024 02:00"})
        text += std::string(stamp) + ",1\n";
    const LoggerData data = read(text, london);
    ASSERT_EQ(data.intervalMinutes, 30);
    // In real time the readings are an even 30 minutes apart from 23:30 UTC on the 26th, which is
    // 00:30 in London. Taking both passes as the same hour would make them duplicates.
    for (std::size_t i = 0; i < data.readings.size(); ++i)
        EXPECT_EQ(data.readings[i].realTime,
                  clockAt(2024, 10, 26, 23, 30) + 1800 * std::int64_t(i));
    // Reading 3 is the second 01:00, already on winter time; reading 2 is still one hour ahead of
    // UTC.
    EXPECT_EQ(data.readings[3].clockShift, 0);
    EXPECT_EQ(data.readings[2].clockShift, 3600);

    // The clocks jump from 01:00 to 02:00 on this date, so 01:30 never appears on them.
    EXPECT_EQ(readError("Time,Flow (m3/h)\n31/03/2024 00:30,1\n31/03/2024 01:30,1\n", london),
              "log.csv:3: column 1 \"Time\": \"31/03/2024 01:30\" is not a time the clocks "
              "show in Europe/London");
    // Offsets are kept; a zone gives the clock times there.
    const LoggerData utc =
        read("Time,Flow (m3/h)\n2024-07-01T00:00Z,1\n2024-07-01T00:15Z,1\n", london);
    // Midnight UTC in July is 01:00 on a London clock.
    EXPECT_EQ(utc.readings[0].clockTime(), clockAt(2024, 7, 1, 1));
}

TEST(LoggerFile, LargeFileIsReadInPiecesAsInOne) {
    // Sixty days of one-minute readings (some 2.6 MB) are read in pieces at once.
    test::LoggerTestOptions generate;
    generate.days = 60;
    generate.intervalMinutes = 1;
    const std::string clean = test::makeLoggerText(generate);
    std::string text;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < clean.size();) {
        // The generated text must end in a newline. Without one, find would give npos, the + 1
        // would wrap to 0 and the loop would start again from the top.
        const std::size_t end = clean.find('\n', start) + 1;
        text.append(clean, start, end - start);
        start = end;
        // Counts the lines of the text being built, inserted ones included, so at the end
        // lineNumber is the number of its last line.
        if (++lineNumber % 997 == 0) {
            text += ",,\n"; // empty lines are skipped wherever they fall
            ++lineNumber;
        }
    }
    std::vector<std::size_t> progress;
    LoggerReadOptions options;
    options.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_LE(done, total);
        progress.push_back(done);
    };
    const LoggerData data = read(text, options);
    ASSERT_GE(progress.size(), 2u);
    // Even if the pieces are worked on side by side, the progress reported must not go backwards.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Progress is counted in bytes after the header line and its newline, and must end at the full
    // amount.
    EXPECT_EQ(progress.back(), text.size() - text.find('\n') - 1);
    // 60 days x 1440 minutes is 86,400 readings; the inserted lines add none.
    ASSERT_EQ(data.readings.size(), 60u * 1440);
    // Line numbers must run on across the pieces and count the skipped lines too.
    EXPECT_EQ(data.readings.back().line, lineNumber);
    EXPECT_EQ(data.readings.back().clockTime(), clockAt(2023, 3, 9, 23, 59));
    EXPECT_EQ(data.intervalMinutes, 1);

    // A bad cell near the end is named at its own line.
    std::string bad = text;
    // Starting at size - 2 steps over the final newline, so this finds the one just before the
    // last line.
    const std::size_t last = bad.rfind('\n', bad.size() - 2) + 1;
    // Overwrites the first character of the flow cell and leaves the length of the text as it was.
    bad.replace(bad.find(',', last) + 1, 1, "x");
    const std::string expected =
        "log.csv:" + std::to_string(lineNumber) + ": column 2 \"Flow (l/s)\": \"x";
    // Only the start is compared, because the rest of the cell is whatever the generator wrote.
    EXPECT_EQ(readError(bad).substr(0, expected.size()), expected);
    // A line moved to the end is put back in time order; repeated, it is a duplicate.
    const std::size_t firstStart = text.find('\n') + 1;
    // Includes the newline, so the line can be cut out and appended without joining two others.
    const std::size_t firstLength = text.find('\n', firstStart) + 1 - firstStart;
    const std::string firstLine = text.substr(firstStart, firstLength);
    std::string moved = text;
    moved.erase(firstStart, firstLength);
    moved += firstLine;
    const LoggerData reordered = read(moved);
    // Moving a line does not change how many there are, so the earliest reading is now on the last
    // line.
    EXPECT_EQ(reordered.readings.front().line, lineNumber);
    EXPECT_EQ(reordered.readings.size(), data.readings.size());
    EXPECT_EQ(readError(text + firstLine), "log.csv: lines 2 and " +
                                               std::to_string(lineNumber + 1) +
                                               " have the same time 09/01/2023 00:00");
}

TEST(LoggerFile, AnyBytesGiveDataOrAnError) {
    // Covers empty and cut-off headers, bare carriage returns, readings one second apart, dates at
    // both ends of the four-digit years, and a cell of 5000 digits. The text with zero bytes is
    // given its length, since it would otherwise end at the first of them.
    const std::vector<std::string> inputs = {
        "",
        "\n\n\n",
        "Time",
        "Time,",
        ",Time,Flow (l/s)\n,,\n",
        "Time,Flow (l/s)\n\r\r\r",
        "Time,Flow (l/s)\n09/01/2023 00:00,1\n09/01/2023 00:00:01,1\n",
        "Time,Flow (l/s)\n9999-12-31T23:59:59+18:00,1\n0000-01-01T00:00-18:00,1\n",
        std::string("Time,Flow (l/s)\n\0\0,\xff\n", 20),
        "Time\tFlow (l/s)\n" + std::string(5000, '9'),
    };
    // Either outcome will do, data or an Error. An exception of another type is not caught here
    // and fails the test.
    for (const std::string& input : inputs) {
        try {
            read(input);
        } catch (const Error&) {
        }
    }
    SUCCEED();
}

} // namespace
} // namespace nivlaro

namespace nivlaro {
namespace {

TEST(LoggerFile, ReadingsNoZoneCouldGiveAndHugeLinesAreRefusedWithFileAndLine) {
    const std::string header = "Time,Flow (l/s),Pressure (m)\n09/01/2023 00:00,1,40\n";
    LoggerReadOptions offset;
    // Takes the header's pressure of 40 m to -10.5 m, just under the lowest allowed, so the limit
    // must be applied after the offset.
    offset.pressureOffset = -50.5;
    struct Case {
        std::string text;
        LoggerReadOptions options;
        std::string message;
    };
    // The values sit just past the limits: 277778 l/s x 3.6 is 1,000,000.8 m3/h, 250001 m3 in a
    // quarter of an hour is 1,000,004 m3/h, and 10,000 commas make 10,001 columns. The length
    // limit of 2^20 bytes holds for lines above the header too.
    const std::vector<Case> cases = {
        {header + "09/01/2023 00:15,277778,40\n",
         {},
         "log.csv:3: column 2 \"Flow (l/s)\": \"277778\" is a flow beyond 1,000,000 m3/hr"},
        {header + "09/01/2023 00:15,1e308,40\n",
         {},
         "log.csv:3: column 2 \"Flow (l/s)\": \"1e308\" is a flow beyond 1,000,000 m3/hr"},
        {header + "09/01/2023 00:15,1,10001\n",
         {},
         "log.csv:3: column 3 \"Pressure (m)\": \"10001\" is a pressure of 10001.00 m (with "
         "the offset), outside -10 to 10,000 m"},
        {header, offset,
         "log.csv:2: column 3 \"Pressure (m)\": \"40\" is a pressure of -10.50 m (with the "
         "offset), outside -10 to 10,000 m"},
        {header + "09/01/2023 00:15,1,nan\n",
         {},
         "log.csv:3: column 3 \"Pressure (m)\": \"nan\" is not a number"},
        {"Time,Total (m3)\n09/01/2023 00:00,0\n09/01/2023 00:15,250001\n",
         {},
         "log.csv:3: the volume passed since the reading before is a flow beyond 1,000,000 m3/hr"},
        {header + "09/01/2023 00:15," + std::string((std::size_t{1} << 20) + 1, '1') + "\n",
         {},
         "log.csv:3: the line is longer than 1 MB"},
        {std::string((std::size_t{1} << 20) + 1, ' ') + "\n" + header,
         {},
         "log.csv:1: the line is longer than 1 MB"},
        {"Time" + std::string(10000, ',') + "\n09/01/2023 00:00\n",
         {},
         "log.csv:1: the header has more than 10,000 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(readError(c.text, c.options), c.message);
    }
    // A single negative flow is an outlet's, and -10 m with the offset still a pressure.
    offset.pressureOffset = -40;
    // The near side of the same limits: -277777 l/s is -999,997.2 m3/h, and 30 m with the offset
    // of -40 is exactly -10 m. Both must be accepted.
    const LoggerData data =
        read(header + "09/01/2023 00:15,-2.5,40\n09/01/2023 00:30,-277777,30\n", offset);
    // The sign is kept through the conversion: -2.5 l/s x 3.6 = -9 m3/h.
    EXPECT_EQ(data.readings[1].flow, -9.0);
    EXPECT_EQ(data.readings[2].pressure, -10.0);
}

} // namespace
} // namespace nivlaro
