// Logger files read day by day against the same files read whole: generated files with gaps,
// clock changes, several files and series, CR LF, no final line end, lines out of order and bad
// lines late in the file, cut into pieces and blocks of days as small as they go.

#include "CoreTestSupport.h"
#include "LoggerTestData.h"
#include "ScratchFolder.h"
#include "analysis/NightStream.h"
#include "files/LoggerStream.h"
#include "files/MeteredFlow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivlaro {
namespace {

using test::clockAt;

// Checks that logger files read in pieces give exactly the outcome of the same files read whole.
// One ZoneFiles value describes the input, and wholeOutcome and streamedOutcome each turn it into
// text covering nights, provenance or an error message, so one string comparison decides. The
// random test damages generated files with mangled and cuts them in several ways. The other tests
// join parts of unlike interval or decimals, read through a named pipe, and shorten a file once
// its stream is open.
struct ZoneFiles {
    std::string flow;
    std::string pressure; // empty: the flow file's own
    std::vector<FlowSeriesRequest> more;
    // These options serve the flow file and, when there is one, the pressure file. The further
    // series get a copy of them without the flow unit.
    LoggerReadOptions options;
    NightWindow window;
    bool checkData = true;
};

std::string provenanceText(const LoggerProvenance& p) {
    std::ostringstream text;
    // Seventeen significant digits are enough to tell any two doubles apart, so a difference in
    // the last bit of a pressure shows up in the text.
    text.precision(17);
    text << p.flowFile << '|' << p.pressureFile << '|' << p.timeOfMinimum << '|'
         << p.readingsCounted << '|' << p.dataCheck << '|';
    // Each value ends with a comma, so neighbours can't run together: hours 1 and 2 give "1,2,"
    // while hour 12 gives "12,".
    for (double pressure : p.hourlyPressures)
        text << pressure << ',';
    text << '|';
    for (int hour : p.clockHours)
        text << hour << ',';
    for (const LoggerSeries& series : p.series)
        text << '|' << series.file << ':' << series.column << ':' << series.unit;
    return text.str();
}

std::string outcomeText(const StreamedNights& nights) {
    std::string text;
    // A night without a provenance entry gets an empty text after the slash, so the same function
    // serves runs with and without provenance.
    for (std::size_t i = 0; i < nights.nights.size(); ++i)
        text += nightLineText(nights.nights[i]) + " / " +
                (i < nights.provenance.size() ? provenanceText(nights.provenance[i]) : "") + "\n";
    return text;
}

// The reading happens inside the try because it is passed as a callable. Errors thrown anywhere in
// it become text, so two ways of reading must also fail with the same message.
template <typename Read> std::string outcomeOf(Read&& read) {
    try {
        return outcomeText(read());
    } catch (const std::exception& error) {
        // The random test and the interval test recognise a failure by this prefix at the start of
        // the text, so it must not change here alone.
        return std::string("error: ") + error.what();
    }
}

// As the files read whole give them.
std::string wholeOutcome(const ZoneFiles& zone, bool withProvenance) {
    return outcomeOf([&] {
        // Each further series carries its own optional unit in its request. The unit chosen for
        // the main flow file is cleared from the copy so that it isn't applied to them too.
        LoggerReadOptions more = zone.options;
        more.flowUnit.reset();
        LoggerData data = readMeteredZone(
            zone.pressure.empty() ? readLoggerFile(zone.flow, zone.options)
                                  : readLoggerFiles(zone.flow, zone.pressure, zone.options),
            zone.more, more);
        StreamedNights nights;
        // The nights come first because each provenance is worked out from a finished night
        // together with the same joined data.
        nights.nights = findNightMinimums(data, zone.window, zone.checkData);
        if (withProvenance)
            for (const NightResult& night : nights.nights)
                nights.provenance.push_back(nightProvenance(night, data));
        return nights;
    });
}

// The piece size and the days per block only say how the work is cut up. The text returned is
// expected to be the same for every choice of them.
std::string streamedOutcome(const ZoneFiles& zone, bool withProvenance, std::size_t pieceBytes,
                            int blockDays) {
    return outcomeOf([&] {
        // Must prepare the options just as wholeOutcome does, or the two texts would differ for
        // reasons that have nothing to do with streaming.
        LoggerReadOptions more = zone.options;
        more.flowUnit.reset();
        return readZoneNights({zone.flow, zone.pressure, zone.options, zone.more, more},
                              zone.window, zone.checkData, withProvenance, pieceBytes, blockDays);
    });
}

void writeFile(const std::string& path, const std::string& text) {
    // Binary mode writes the line ends as they stand. The temporary stream is closed at the end of
    // the statement, so the file is complete on return, and the reader of a pipe then sees its
    // end.
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of a text, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        // A last line without a line end runs to the end of the text, so "a\nb" gives "a\n" and
        // "b". Joining the lines again restores the text exactly.
        const std::size_t to = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(from, to - from));
        from = to;
    }
    return lines;
}

// A generated export, mangled as the seed says; the header line stays first.
std::string mangled(std::string text, std::mt19937& random, int headerLines, bool allowBad) {
    std::vector<std::string> lines = linesOf(text);
    // Picks a line from the given index to the last, both included. The size is taken at each
    // call, so picks made after lines were erased or inserted still fit the vector.
    const auto pick = [&](std::size_t from) {
        return std::uniform_int_distribution<std::size_t>(from, lines.size() - 1)(random);
    };
    // Draws 0 to 99, so chance(40) holds for the 40 values 0 to 39.
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto first = static_cast<std::size_t>(headerLines);
    if (chance(40)) { // a gap of up to a day and a half
        const std::size_t at = pick(first);
        // The gap is counted in lines and cut off at the end of the file, so the erase can't run
        // past it. 150 lines are 37.5 hours of 15-minute readings but 2.5 hours of 1-minute ones.
        const std::size_t length =
            std::min(lines.size() - at, std::uniform_int_distribution<std::size_t>(1, 150)(random));
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                    lines.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    if (chance(30))
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pick(first)), "\n");
    // Both picks may fall on the same line, which leaves the text as it was.
    if (allowBad && chance(10)) // out of order
        std::swap(lines[pick(first)], lines[pick(first)]);
    if (allowBad && chance(8)) { // a repeated time
        const std::size_t at = pick(first);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
    }
    if (allowBad && chance(12)) { // a bad cell, mostly late
        // Taking the later of two picks moves the bad cell towards the end, so that a streaming
        // reader has usually worked through earlier days before meeting it.
        const std::size_t at = std::max(pick(first), pick(first));
        // Keeps the line up to its last separator and replaces the rest, so "6.9444,45.00" becomes
        // "6.9444,x1". On an empty line the search finds nothing, and npos + 1 wraps to 0, which
        // leaves just "x1".
        lines[at] = lines[at].substr(0, lines[at].find_last_of(",;\t") + 1) + "x1\n";
    }
    text.clear();
    for (const std::string& line : lines)
        text += line;
    // Line ends are stripped before any change to CR LF. In the other order a lone CR would stay
    // behind at the end of the text.
    if (chance(30))
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
    if (chance(30)) {
        std::string crlf;
        for (char c : text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        text = crlf;
    }
    return text;
}

TEST(LoggerStream, NightsDayByDayAreThoseOfTheWholeRead) {
    test::ScratchFolder folder;
    // The fixed seed repeats the same files on each run with the same standard library. The
    // distributions aren't specified to give equal numbers across libraries.
    std::mt19937 random(20240611);
    const auto any = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    int streamed = 0;
    int errors = 0;
    for (int round = 0; round < 160; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::LoggerTestOptions generated;
        const int start = any(0, 3);
        // Plain days, the spring and the autumn clock change, a year's end.
        const std::int64_t starts[] = {clockAt(2023, 1, 9), clockAt(2023, 3, 22),
                                       clockAt(2023, 10, 25), clockAt(2023, 12, 27)};
        generated.start = starts[start] + std::int64_t{any(0, 23)} * 3600;
        generated.days = any(1, 12);
        const int intervals[] = {1, 5, 15, 30, 60};
        generated.intervalMinutes = intervals[any(0, 4)];
        generated.preambleAndChannels = any(0, 5) == 0; // a totaliser
        if (any(0, 2) == 0) {
            generated.timeZone = "Europe/London";
            generated.withOffsets = any(0, 1) == 0;
        }
        // The semicolon goes with the decimal comma, since a comma can't both separate cells and
        // mark decimals.
        generated.separator = any(0, 4) == 0 ? ';' : ',';
        generated.decimalComma = generated.separator == ';';
        if (any(0, 3) == 0)
            generated.bursts.push_back({generated.start + std::int64_t{any(1, 5)} * 86400, 2.0});
        const int headerLines = generated.preambleAndChannels ? 4 : 1;

        ZoneFiles zone;
        zone.flow = (folder.path() / ("flow" + std::to_string(round) + ".csv")).string();
        writeFile(zone.flow, mangled(test::makeLoggerText(generated), random, headerLines, true));
        if (!generated.withOffsets && any(0, 2) == 0)
            zone.options.timeZone = generated.timeZone;
        zone.options.stampAtEnd = any(0, 4) == 0;
        zone.checkData = any(0, 3) != 0;
        // Start and end in minutes of the day. The second window, 22:00 to 05:00, crosses
        // midnight, and the last, 23:30 to 23:00, covers all but half an hour of a day.
        const int windows[][2] = {{0, 360}, {22 * 60, 5 * 60}, {60, 300}, {23 * 60 + 30, 23 * 60}};
        const int window = any(0, 3);
        zone.window = {windows[window][0], windows[window][1]};
        const int more = any(0, 5);
        if (more == 0) { // a separate pressure file, from the same generator
            zone.pressure =
                (folder.path() / ("pressure" + std::to_string(round) + ".csv")).string();
            // The same generator settings are damaged by fresh draws, so gaps and line ends differ
            // from the flow file's. Bad lines are kept out here.
            writeFile(zone.pressure,
                      mangled(test::makeLoggerText(generated), random, headerLines, false));
        } else if (more == 1 && !generated.preambleAndChannels) { // an outlet, coarser or finer
            test::LoggerTestOptions outlet = generated;
            // Each interval used divides 15 or is a multiple of it, so the generated intervals
            // keep to the rule that one must divide the other.
            outlet.intervalMinutes = any(0, 1) == 0 ? 15 : generated.intervalMinutes;
            const std::string path =
                (folder.path() / ("outlet" + std::to_string(round) + ".csv")).string();
            writeFile(path, mangled(test::makeLoggerText(outlet), random, 1, false));
            zone.more.push_back({path, "", std::nullopt, FlowDirection::Outlet});
        }

        // With the days' hourly pressures (import) and without (nights, which reads less).
        for (const bool withProvenance : {true, false}) {
            const std::string whole = wholeOutcome(zone, withProvenance);
            const bool failed = whole.rfind("error: ", 0) == 0;
            // Counted once for each whole read, not for each cutting: 160 rounds with and without
            // provenance make 320 outcomes.
            errors += failed ? 1 : 0;
            streamed += failed ? 0 : 1;
            // Pieces of several days each, whose nights are found as they are checked.
            const auto severalDays =
                std::size_t(std::filesystem::file_size(zone.flow)) / std::size_t(any(2, 3));
            // The cuttings go from one byte and one day up to the usual piece size with 16 days.
            // Elements of a braced list are evaluated left to right, so the random draws keep
            // their order.
            for (const auto& [pieceBytes, blockDays] : {std::pair<std::size_t, int>{1, 1},
                                                        {std::size_t(any(2, 4000)), any(1, 4)},
                                                        {severalDays, any(1, 16)},
                                                        {LoggerPieceBytes, 16}}) {
                SCOPED_TRACE("pieces of " + std::to_string(pieceBytes) + " bytes, blocks of " +
                             std::to_string(blockDays) + " days");
                ASSERT_EQ(whole, streamedOutcome(zone, withProvenance, pieceBytes, blockDays));
            }
        }
    }
    // Both kinds of outcome were met often.
    EXPECT_GT(streamed, 120);
    // Guards the test itself: if nearly all generated files failed, or nearly none did, the
    // comparisons would cover only one kind of outcome.
    EXPECT_GT(errors, 40);
}

// Pieces found as they are checked guess the file's interval and decimals from their own
// readings; where a piece's differ, its nights are found again with the file's.
TEST(LoggerStream, APieceUnlikeTheFileIsReadAgainWithTheFilesInterval) {
    test::ScratchFolder folder;
    const auto days = [](int count, int interval, std::int64_t start) {
        test::LoggerTestOptions generated;
        generated.start = start;
        generated.days = count;
        generated.intervalMinutes = interval;
        return test::makeLoggerText(generated);
    };
    // Drops the header line, so that a second generated text can follow the first under one
    // header.
    const auto body = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
    const std::int64_t start = clockAt(2023, 1, 9);
    const auto after = [&](int count) { return start + count * std::int64_t{86400}; };
    struct Case {
        const char* name;
        std::string text;
    };
    // The last line's flow with a fifth decimal: the file's flows then have five.
    std::string fifthDecimal = days(20, 5, start);
    // The last comma of the text stands before the last line's final cell, so the digit is added
    // to the flow: a cell 6.9444 would become 6.94441.
    fifthDecimal.insert(fifthDecimal.rfind(','), "1");
    // Eight days of 15 minutes are 768 readings and twelve of 5 minutes are 3456. The first third
    // of the first file, about 1408 lines, thus holds 768 quarter-hour readings and some 640
    // others, unlike the file as a whole.
    const Case cases[] = {
        {"15-minute readings, then more of 5", days(8, 15, start) + body(days(12, 5, after(8)))},
        {"5-minute readings, then fewer of 15", days(12, 5, start) + body(days(8, 15, after(12)))},
        {"one flow with a decimal more, at the end", fifthDecimal},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        ZoneFiles zone;
        zone.flow = (folder.path() / "flow.csv").string();
        writeFile(zone.flow, one.text);
        for (const bool withProvenance : {true, false}) {
            const std::string whole = wholeOutcome(zone, withProvenance);
            // Two equal error messages would also pass the comparison below, so the whole read
            // must succeed first.
            ASSERT_EQ(whole.rfind("error: ", 0), std::string::npos) << whole;
            for (const std::size_t pieces : {2, 3, 5})
                ASSERT_EQ(whole,
                          streamedOutcome(zone, withProvenance, one.text.size() / pieces, 4));
        }
    }
}

TEST(LoggerStream, APipeIsReadToItsEndInOrderOrNot) {
    test::ScratchFolder folder;
    test::LoggerTestOptions generated;
    generated.days = 3;
    std::vector<std::string> lines = linesOf(test::makeLoggerText(generated));
    const std::string file = (folder.path() / "log.csv").string();
    const std::string pipe = (folder.path() / "pipe").string();
    for (const bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder ? "in order" : "out of order");
        if (!inOrder)
            std::swap(lines[2], lines[3]);
        std::string text;
        for (const std::string& line : lines)
            text += line;
        writeFile(file, text);
        ZoneFiles zone;
        zone.flow = file;
        // The expected text comes from an ordinary file with the same content. Its path is then
        // replaced by the pipe's, because provenance and error messages name the file.
        std::string expected = wholeOutcome(zone, true);
        for (std::size_t at = expected.find(file); at != std::string::npos;
             at = expected.find(file, at))
            expected.replace(at, file.size(), pipe);
        // The pipe must exist before the thread starts. A failed assertion returns at once, and
        // destroying a thread that wasn't joined would end the program.
        ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
        // Opening a named pipe for writing waits until someone opens it for reading, so the writer
        // needs a thread of its own.
        std::thread writer([&] { writeFile(pipe, text); });
        zone.flow = pipe;
        const std::string piped = streamedOutcome(zone, true, LoggerPieceBytes, 16);
        writer.join();
        // The next round creates the pipe under the same name, which mkfifo refuses while the old
        // one exists.
        std::filesystem::remove(pipe);
        EXPECT_EQ(expected, piped);
    }
}

TEST(LoggerStream, AFileCutShortWhileReadIsAClearError) {
    test::ScratchFolder folder;
    const std::string path = (folder.path() / "short.csv").string();
    test::LoggerTestOptions generated;
    generated.days = 40;
    generated.intervalMinutes = 1;
    writeFile(path, test::makeLoggerText(generated));
    // The stream is built while the file still has its full 57600 readings. Shortening it first
    // would only give a shorter file, not one that shrinks under the reader.
    LoggerZoneStream stream(path, "", {}, {}, {});
    ASSERT_TRUE(stream.streams());
    ASSERT_EQ(0, ::truncate(path.c_str(), 4096)); // the pages after the first are gone
    // Touching a mapped page beyond a file's new end raises a signal on POSIX systems. The test
    // asks for an exception with this message instead.
    EXPECT_EQ("Cannot read file \"" + path + "\". The file became shorter while it was being read",
              test::messageOf([&] { zoneNightMinimums(stream, {}, true, false); }));
}

} // namespace
} // namespace nivlaro
