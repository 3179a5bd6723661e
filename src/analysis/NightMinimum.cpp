/*
 * Finds the lowest hourly mean flow of each night in a series of logger readings, checks the
 * readings around it, and derives weekly figures, hourly pressures and texts. findNightMinimums
 * assigns each reading to a night by its clock time, groups them and passes each group to
 * analyseNight. weeklyFigures then works on those results, and nightProvenance goes back to the
 * readings for the day's pressures and clock hours. Two times run through it all: clock time
 * decides the night, the day and the hour shown, while real time decides whether readings follow
 * one another. The searches need readings in real time order.
 */
#include "analysis/NightMinimum.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <span>

namespace nivlaro {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;
// Day numbers count from 30 December 1899; clock times from 1 January 1970.
constexpr std::int64_t DayNumberOf1970 = 25569;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // C++ division cuts towards zero, so times before 1970 need the correction: -1 / 86400 is 0,
    // but that second belongs to day -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

double dayNumber(std::int64_t day1970) {
    return static_cast<double>(day1970 + DayNumberOf1970);
}

std::int64_t day1970(double date) {
    return static_cast<std::int64_t>(std::floor(date)) - DayNumberOf1970;
}

struct InWindow {
    // Small, as a long file has many: days from 1970 of years up to 9999, and the reader's
    // readings are counted in 32 bits.
    std::int32_t night; // day from 1970 of the night's date
    std::uint32_t reading;
};

// The night whose window holds the reading's whole interval, if any.
std::optional<std::int64_t> nightOf(std::int64_t day, std::int64_t timeOfDay,
                                    const NightWindow& window, std::int64_t step) {
    const std::int64_t start = std::int64_t{window.startMinute} * 60;
    const std::int64_t end = std::int64_t{window.endMinute} * 60;
    // A window within one day. For 00:00-06:00 and 15-minute readings, 05:45 still counts as it
    // ends at 06:00; a reading at 06:00 doesn't.
    if (start < end) {
        if (timeOfDay >= start && timeOfDay + step <= end)
            return day;
        return std::nullopt;
    }
    // A window over midnight takes the date of the morning it ends on. For 22:00-04:00, a reading
    // at 23:00 goes to the next day's night and one at 03:00 to its own day's. The end is counted
    // from the first midnight, so an interval may run across midnight.
    if (timeOfDay >= start && timeOfDay + step <= SecondsPerDay + end)
        return day + 1;
    if (timeOfDay + step <= end)
        return day;
    return std::nullopt;
}

// The sum of values in a fixed order, so equal readings give equal sums.
template <typename Value>
double sumInOrder(const std::vector<LoggerReading>& readings, std::span<const InWindow> group,
                  std::size_t first, std::size_t count, Value value) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i)
        sum += value(readings[group[i].reading]);
    return sum;
}

// Whether one series shows one value, as written, at stamps 2 hours or more apart without a
// change between, inside the window: equal readings of a rate, or a totaliser's volume
// unchanged (its flows zero).
bool seriesStuck(const LoggerData& data, std::size_t series, std::int64_t realStart,
                 std::int64_t realEnd) {
    constexpr std::int64_t StuckSeconds = std::int64_t{2} * 3600;
    const FlowSeriesReadings& source = data.series[series];
    const std::vector<LoggerReading>& readings = data.seriesReadings(series);
    const std::int64_t step = std::int64_t{source.intervalMinutes} * 60;
    // Starts at the first reading inside the window. previous starts empty, so nothing before the
    // window adds to a run.
    auto reading =
        std::lower_bound(readings.begin(), readings.end(), realStart,
                         [](const LoggerReading& r, std::int64_t t) { return r.realTime < t; });
    std::int64_t run = 0;
    const LoggerReading* previous = nullptr;
    for (; reading != readings.end() && reading->realTime + step <= realEnd; ++reading) {
        if (!reading->hasFlow()) {
            run = 0;
        } else if (source.totaliser) {
            // A zero flow is itself a whole interval of unchanged volume, so it counts from the
            // first one: eight zeros at 15 minutes make 2 hours.
            run = reading->flow == 0 ? run + step : 0;
        } else {
            // Two equal readings are one interval apart, so a rate needs nine equal 15-minute
            // readings to reach 2 hours. A gap in time starts the run again.
            const bool repeats = previous && previous->hasFlow() &&
                                 reading->realTime - previous->realTime == step &&
                                 previous->flow == reading->flow;
            run = repeats ? run + step : 0;
        }
        if (run >= StuckSeconds)
            return true;
        previous = &*reading;
    }
    return false;
}

// More than 2 readings of the window each differing from both its neighbours (which may lie
// outside the window) by more than half the window's median flow; none when that median is
// not positive.
bool hasSpikes(const LoggerData& data, std::span<const InWindow> group, std::int64_t step) {
    const std::vector<LoggerReading>& readings = data.readings;
    std::vector<double> flows;
    for (const InWindow& in : group)
        if (readings[in.reading].hasFlow())
            flows.push_back(readings[in.reading].flow);
    if (flows.empty())
        return false;
    // nth_element puts the upper middle value in place with nothing larger before it. For an even
    // count the other middle value is the largest of that front part: 4, 6, 8, 10 gives 8 and 6,
    // median 7.
    const std::size_t middle = flows.size() / 2;
    std::nth_element(flows.begin(), flows.begin() + static_cast<std::ptrdiff_t>(middle),
                     flows.end());
    double median = flows[middle];
    if (flows.size() % 2 == 0)
        median = (median + *std::max_element(flows.begin(),
                                             flows.begin() + static_cast<std::ptrdiff_t>(middle))) /
                 2;
    if (!(median > 0))
        return false;
    const double limit = median / 2;
    // Neighbours are looked up among all the readings, not the group, so the window's first and
    // last readings can be judged too. A neighbour across a gap, or without a flow, doesn't count.
    const auto far = [&](std::size_t at, std::size_t neighbour) {
        const LoggerReading& a = readings[at];
        const LoggerReading& b = readings[neighbour];
        return b.hasFlow() && std::abs(a.realTime - b.realTime) == step &&
               std::fabs(a.flow - b.flow) > limit;
    };
    int spikes = 0;
    for (const InWindow& in : group) {
        // The bounds are tested before far is called, as at - 1 would wrap round at index 0. With
        // a median of 10 the limit is 5, so 10, 16, 10 is a spike while 10, 15, 10 is not.
        const std::size_t at = in.reading;
        if (readings[at].hasFlow() && at > 0 && at + 1 < readings.size() && far(at, at - 1) &&
            far(at, at + 1))
            ++spikes;
    }
    return spikes > 2;
}

unsigned nightDataFaults(const LoggerData& data, std::span<const InWindow> group,
                         std::int64_t realStart, std::int64_t realEnd) {
    // Each kind of finding sets one bit, however often it occurs. Stuck values are sought in each
    // series by itself, since a sum of several could hide one; the other two checks use
    // data.readings.
    unsigned faults = 0;
    for (std::size_t series = 0; series < data.series.size(); ++series)
        if (seriesStuck(data, series, realStart, realEnd)) {
            faults |= StuckSeries;
            break;
        }
    for (const InWindow& in : group)
        if (data.readings[in.reading].flow < 0) {
            faults |= NegativeFlow;
            break;
        }
    if (hasSpikes(data, group, std::int64_t{data.intervalMinutes} * 60))
        faults |= FlowSpikes;
    return faults;
}

// The mean of an hour of a single series' readings made exactly: the readings are decimals of
// a known number of places in the file's unit, so they are added as whole numbers of that scale
// and turned into m3/hr once. An exact tie (20.1795 to 3 decimals) is then one, whatever the
// order of the readings.
class ExactMean {
public:
    ExactMean(const LoggerData& data, std::size_t count) : count_(count) {
        // The object stays unusable, and analyseNight falls back to sums of doubles, when the
        // decimals or the unit are not known or when there is more than one series.
        if (data.flowDecimals < 0 || !data.flowUnit || data.series.size() > 1)
            return;
        // The unit's factor to m3/hr as a fraction.
        switch (*data.flowUnit) {
        case FlowUnit::LitresPerSecond:
            numerator_ = 36, denominator_ = 10;
            break;
        case FlowUnit::CubicMetresPerHour:
            numerator_ = 1, denominator_ = 1;
            break;
        case FlowUnit::MegalitresPerDay:
            // 1,000 m3 in 24 hours is 125/3 m3/hr. Kept as a fraction because the quotient has no
            // exact binary value.
            numerator_ = 125, denominator_ = 3;
            break;
        case FlowUnit::CubicMetresTotal:
            return;
        }
        scale_ = std::pow(10.0, data.flowDecimals);
        toFlow_ = flowFactor(*data.flowUnit);
        usable_ = true;
    }
    bool usable() const { return usable_; }
    // The readings' sum in whole numbers of the scale; none where one is not such a number.
    std::optional<std::int64_t> wholeSum(const std::vector<LoggerReading>& readings,
                                         std::span<const InWindow> group, std::size_t first) const {
        constexpr double Largest = 1e12; // far inside a double's whole numbers
        std::int64_t sum = 0;
        for (std::size_t i = first; i < first + count_; ++i) {
            // Takes the conversion to m3/hr back: 5.605 l/s is held as 20.178, and 20.178 / 3.6 x
            // 1000 gives 5605 again, save for rounding.
            const double scaled = readings[group[i].reading].flow / toFlow_ * scale_;
            const double whole = std::round(scaled);
            // The first test is negated so that a NaN fails it as well. The leeway of 0.001 takes
            // up the rounding of the division; a larger difference means the reading has more
            // decimals than stated.
            if (!(std::fabs(whole) < Largest) || std::fabs(scaled - whole) > 1e-3)
                return std::nullopt;
            sum += static_cast<std::int64_t>(whole);
        }
        return sum;
    }
    // m3/hr: sum x factor / (scale x count), one rounding.
    double mean(std::int64_t wholeSum) const {
        // Four readings in l/s with 3 decimals and a whole sum of 22422 give 22422 x 36 / (10 x
        // 1000 x 4) = 20.1798.
        return static_cast<double>(
            static_cast<long double>(wholeSum) * numerator_ /
            (static_cast<long double>(denominator_) * scale_ * static_cast<long double>(count_)));
    }

private:
    std::size_t count_;
    bool usable_ = false;
    long double numerator_ = 1;
    long double denominator_ = 1;
    double scale_ = 1;
    double toFlow_ = 1;
};

// The group must hold at least one reading, in real time order, and the interval must divide 60;
// findNightMinimums sees to each of these. The result keeps its date and reading counts even when
// no complete hour is found.
NightResult analyseNight(const LoggerData& data, const NightWindow& window, std::int64_t night,
                         std::span<const InWindow> group, bool checkData) {
    const std::vector<LoggerReading>& readings = data.readings;
    const std::int64_t step = std::int64_t{data.intervalMinutes} * 60;
    // The readings that make an hour: 4 at 15 minutes.
    const std::size_t k = static_cast<std::size_t>(60 / data.intervalMinutes);

    NightResult result;
    result.date = dayNumber(night);

    // Runs of k consecutive readings with a flow; a running sum ranks them and the sums in
    // order settle those within rounding of the smallest.
    std::vector<std::pair<std::size_t, long double>> runs; // first position, running sum
    long double running = 0.0L;
    std::size_t streak = 0;
    for (std::size_t j = 0; j < group.size(); ++j) {
        const LoggerReading& reading = readings[group[j].reading];
        // Real time is compared, so an hour that the clock shows twice doesn't break a run. The
        // streak test also keeps j - 1 from being taken at j = 0.
        const bool follows =
            streak > 0 && reading.realTime - readings[group[j - 1].reading].realTime == step;
        if (!reading.hasFlow()) {
            streak = 0;
            running = 0.0L;
        } else {
            if (!follows) {
                streak = 0;
                running = 0.0L;
            }
            ++streak;
            running += reading.flow;
            // Once the streak is longer than an hour, the reading that leaves the hour is taken
            // off. With k = 4 and j = 5 that is position 1, and the run recorded starts at
            // position 2.
            if (streak > k)
                running -= readings[group[j - k].reading].flow;
            if (streak >= k)
                runs.emplace_back(j + 1 - k, running);
        }
        // Counts readings with a flow even when they belong to no complete hour.
        result.readingsFound += reading.hasFlow() ? 1 : 0;
    }

    if (!runs.empty()) {
        long double smallest = runs.front().second;
        for (const auto& run : runs)
            smallest = std::min(smallest, run.second);
        // Adding and subtracting leaves small rounding errors in the running sums, so they only
        // pick candidates. The tolerance grows with the sum above 1, and each hour within it is
        // summed afresh below.
        const long double tolerance = 1e-9L * std::max(1.0L, std::fabs(smallest));
        std::optional<std::pair<std::size_t, double>> best;
        std::optional<std::pair<std::size_t, std::int64_t>> bestWhole;
        const ExactMean exact(data, k);
        for (const auto& [first, approximate] : runs) {
            if (approximate > smallest + tolerance)
                continue;
            if (exact.usable()) {
                if (const auto whole = exact.wholeSum(readings, group, first)) {
                    // The strict comparison keeps the earliest of equal hours, as the runs are in
                    // time order. The same holds for the sums of doubles below.
                    if (!bestWhole || *whole < bestWhole->second)
                        bestWhole = std::make_pair(first, *whole);
                    continue;
                }
            }
            const double sum = sumInOrder(readings, group, first, k,
                                          [](const LoggerReading& r) { return r.flow; });
            if (!best || sum < best->second)
                best = std::make_pair(first, sum);
        }
        std::size_t first = 0;
        // The whole sums decide only when every candidate had one, because they are in another
        // unit than the double sums. Otherwise the smallest double sum is taken; best is then set,
        // since at least one run lies within the tolerance.
        if (bestWhole && !best) {
            first = bestWhole->first;
            result.minimumNightFlow = exact.mean(bestWhole->second);
        } else {
            first = best->first;
            result.minimumNightFlow = best->second / static_cast<double>(k);
        }
        result.timeOfMinimum = readings[group[first].reading].clockTime();
        if (data.hasPressure()) {
            // The pressure belongs to the same hour as the minimum flow. If one of its readings
            // lacks a pressure there is no mean, rather than one over fewer readings.
            bool allPressures = true;
            for (std::size_t i = first; i < first + k; ++i)
                allPressures = allPressures && readings[group[i].reading].hasPressure();
            if (allPressures)
                result.nightPressure =
                    sumInOrder(readings, group, first, k,
                               [](const LoggerReading& r) { return r.pressure; }) /
                    static_cast<double>(k);
        }
    }

    // The window in real time: the clock bounds with the shifts of its first and last readings
    // when there is no time zone to ask.
    const std::int64_t startClock =
        (window.startMinute < window.endMinute ? night : night - 1) * SecondsPerDay +
        std::int64_t{window.startMinute} * 60;
    // The end lies on the night's own date for both kinds of window; the start above lies a day
    // earlier when the window crosses midnight.
    const std::int64_t endClock = night * SecondsPerDay + std::int64_t{window.endMinute} * 60;
    const std::int64_t realStart =
        clockToReal(data, startClock, true, readings[group.front().reading].clockShift);
    const std::int64_t realEnd =
        clockToReal(data, endClock, false, readings[group.back().reading].clockShift);
    // Counted from real time, so a night on which the clock changes is measured by its true
    // length: six hours at 15 minutes span 24 readings, five hours 20. The lower bound keeps the
    // count from going negative.
    result.readingsSpanned =
        static_cast<int>(std::max<std::int64_t>(0, (realEnd - realStart) / step));
    // Up to a tenth of the readings may be missing. Of 24, 2 may (20 <= 24) but not 3 (30 > 24).
    // Multiplying by 10 keeps this in whole numbers.
    result.complete =
        result.hasMinimum() && result.readingsMissing() * 10 <= result.readingsSpanned;
    if (checkData)
        result.dataFaults = nightDataFaults(data, group, realStart, realEnd);
    return result;
}

std::string twoDigits(std::int64_t n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(n));
    return buffer;
}

} // namespace

NightWindow parseNightWindow(std::string_view text) {
    // fail never returns normally. Its return type is there so that return fail() fits this
    // function; inside clock the exception alone ends the work.
    const auto fail = [&]() -> NightWindow {
        throw Error("\"" + std::string(text) + "\" is not a night window such as 00:00-06:00");
    };
    const auto clock = [&](std::string_view part) {
        // The length is tested first, so the fixed positions below exist. It also refuses 0:00 and
        // surrounding spaces.
        if (part.size() != 5 || part[2] != ':')
            fail();
        for (std::size_t i : {0u, 1u, 3u, 4u})
            if (part[i] < '0' || part[i] > '9')
                fail();
        const int hour = (part[0] - '0') * 10 + (part[1] - '0');
        const int minute = (part[3] - '0') * 10 + (part[4] - '0');
        // 24:00 is refused; a window up to midnight is written as 22:00-00:00, which nightOf
        // handles as crossing midnight and so dates on the following day.
        if (hour > 23 || minute > 59)
            fail();
        return hour * 60 + minute;
    };
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return fail();
    // A second dash stays in the second part, where the length test refuses it.
    NightWindow window{clock(text.substr(0, dash)), clock(text.substr(dash + 1))};
    // Equal times could mean no time or a whole day, so they are refused.
    if (window.startMinute == window.endMinute)
        return fail();
    return window;
}

std::vector<NightResult> findNightMinimums(const LoggerData& data, const NightWindow& window,
                                           bool checkData) {
    std::vector<NightResult> nights;
    // An interval such as 45 minutes can't fill an hour with whole readings, so it gives no
    // nights. This also guards the divisions by the interval in analyseNight.
    if (data.readings.empty() || data.intervalMinutes <= 0 || 60 % data.intervalMinutes != 0)
        return nights;
    const std::int64_t step = std::int64_t{data.intervalMinutes} * 60;
    std::vector<InWindow> inWindow;
    inWindow.reserve(data.readings.size() / 2);
    std::int64_t day = 0;
    // Start after end is an empty range, so the first reading has its day worked out.
    std::int64_t dayStart = 1;
    std::int64_t dayEnd = 0; // the day of the last reading, so most readings need no division
    for (std::size_t i = 0; i < data.readings.size(); ++i) {
        const std::int64_t clock = data.readings[i].clockTime();
        if (clock < dayStart || clock >= dayEnd) {
            day = floorDiv(clock, SecondsPerDay);
            dayStart = day * SecondsPerDay;
            dayEnd = dayStart + SecondsPerDay;
        }
        if (const auto night = nightOf(day, clock - dayStart, window, step))
            inWindow.push_back({static_cast<std::int32_t>(*night), static_cast<std::uint32_t>(i)});
    }
    // Readings are in real time order; a night's readings stay in that order.
    const auto byNight = [](const InWindow& a, const InWindow& b) { return a.night < b.night; };
    // Where the clock is put back across midnight, a later reading can fall on an earlier night.
    // The stable sort gathers the nights and keeps real time order within each, which the run
    // search depends on.
    if (!std::is_sorted(inWindow.begin(), inWindow.end(), byNight))
        std::stable_sort(inWindow.begin(), inWindow.end(), byNight);
    // Each pass takes one night's stretch, which holds at least one reading. A night with no
    // reading in the window therefore has no result, not an empty one.
    for (std::size_t i = 0; i < inWindow.size();) {
        std::size_t end = i;
        while (end < inWindow.size() && inWindow[end].night == inWindow[i].night)
            ++end;
        nights.push_back(analyseNight(data, window, inWindow[i].night,
                                      std::span<const InWindow>(inWindow).subspan(i, end - i),
                                      checkData));
        i = end;
    }
    return nights;
}

// The seven-night stretches overlap: eight suitable nights in a row give two figures, each dated
// on its last night. The nights must be in date order; single nights are needed, so weekly figures
// in the list break a stretch.
std::vector<NightResult> weeklyFigures(const std::vector<NightResult>& nights) {
    constexpr std::size_t Week = 7;
    std::vector<NightResult> weeks;
    // Starting at index 6 means that fewer than seven nights give nothing, with no subtraction
    // from an unsigned size.
    for (std::size_t last = Week - 1; last < nights.size(); ++last) {
        const std::size_t first = last + 1 - Week;
        bool run = nights[last].date - nights[first].date == Week - 1;
        // The first and last dates alone don't prove a full week: days 1, 1, 3, 4, 5, 6, 7 also
        // lie 6 apart. Hence each step must be one day.
        for (std::size_t i = first; run && i <= last; ++i)
            run = nights[i].trusted() && !nights[i].weekly &&
                  (i == first || nights[i].date - nights[i - 1].date == 1);
        if (!run)
            continue;
        std::array<double, Week> flows{};
        double pressureSum = 0.0;
        bool allPressures = true;
        NightResult week;
        week.date = nights[last].date;
        week.weekly = true;
        week.complete = true;
        for (std::size_t i = 0; i < Week; ++i) {
            const NightResult& night = nights[first + i];
            flows[i] = *night.minimumNightFlow;
            allPressures = allPressures && night.nightPressure;
            if (night.nightPressure)
                pressureSum += *night.nightPressure;
            week.readingsFound += night.readingsFound;
            week.readingsSpanned += night.readingsSpanned;
        }
        std::sort(flows.begin(), flows.end());
        // The 20th percentile by the rule of linearPercentile. Sorted flows starting 10, 12, 15
        // give 12 + 0.2 x 3 = 12.6.
        week.minimumNightFlow = flows[1] + 0.2 * (flows[2] - flows[1]); // position 0.2 x 6 = 1.2
        if (allPressures)
            week.nightPressure = pressureSum / static_cast<double>(Week);
        weeks.push_back(week);
    }
    return weeks;
}

namespace {

// The readings whose clock time lies on the day starting at dayStart, in real time order.
std::span<const LoggerReading> readingsOfDay(const LoggerData& data, std::int64_t dayStart) {
    // Clock and real time differ by less than a day either way.
    const auto byReal = [](const LoggerReading& r, std::int64_t t) { return r.realTime < t; };
    // The binary search uses real time because clock times needn't be in order once the clock is
    // put back. It takes one day more on either side, and the loops below trim both ends by clock
    // time.
    const auto from = std::lower_bound(data.readings.begin(), data.readings.end(),
                                       dayStart - SecondsPerDay, byReal);
    const auto to =
        std::lower_bound(from, data.readings.end(), dayStart + 2 * SecondsPerDay, byReal);
    auto first = from;
    while (first != to && first->clockTime() < dayStart)
        ++first;
    auto last = to;
    while (last != first && (last - 1)->clockTime() >= dayStart + SecondsPerDay)
        --last;
    return {first, last};
}

int clockHourOf(std::int64_t clockTime) {
    // The floor keeps times before 1970 right: -3600 lies in day -1, 82800 seconds in, which is
    // hour 23.
    return static_cast<int>(clockTime - floorDiv(clockTime, SecondsPerDay) * SecondsPerDay) / 3600;
}

} // namespace

// Starts from hours 0 to 23 and corrects the list at each change of clock shift between two
// neighbouring readings of the day. A day without readings, or without a change among them, keeps
// its 24 hours.
std::vector<int> clockHoursOfDay(const LoggerData& data, double date) {
    std::vector<int> hours(HoursPerDay);
    std::iota(hours.begin(), hours.end(), 0);
    const std::span<const LoggerReading> day = readingsOfDay(data, day1970(date) * SecondsPerDay);
    for (std::size_t i = 1; i < day.size(); ++i) {
        const std::int32_t before = day[i - 1].clockShift;
        const std::int32_t after = day[i].clockShift;
        if (before == after)
            continue;
        // The hours the clock would have shown without the change up to the hour it shows.
        const int unchanged = clockHourOf(day[i].realTime + before);
        const int shown = clockHourOf(day[i].realTime + after);
        const auto at = [&](int hour) { return std::find(hours.begin(), hours.end(), hour); };
        if (after > before) {
            // Clock put forward at 01:00: the hour would have been 1 but 2 is shown, so hour 1 is
            // taken out and 23 remain.
            for (int hour = unchanged; hour < shown; ++hour)
                if (const auto found = at(hour); found != hours.end())
                    hours.erase(found);
        } else {
            // Clock put back at 02:00: the hour would have been 2 but 1 is shown, so a second 1
            // goes in beside the first and the day has 25 hours.
            for (int hour = shown; hour < unchanged; ++hour)
                if (const auto found = at(hour); found != hours.end())
                    hours.insert(found, hour);
        }
    }
    return hours;
}

// The means line up one for one with clockHoursOfDay, so a day with a clock change can have 23 or
// 25 of them. The whole day has none as soon as one hour lacks a pressure.
std::optional<std::vector<double>> hourlyMeanPressures(const LoggerData& data, double date) {
    if (!data.hasPressure())
        return std::nullopt;
    const std::vector<int> hours = clockHoursOfDay(data, date);
    std::vector<double> sums(hours.size(), 0.0);
    std::vector<int> counts(hours.size(), 0);
    // Each run of readings of one clock hour and shift is the next of the day's hours with that
    // number: the repeated hour's two passes are two hours.
    std::size_t next = 0;
    std::size_t bucket = 0;
    std::optional<std::pair<int, std::int32_t>> current;
    for (const LoggerReading& reading : readingsOfDay(data, day1970(date) * SecondsPerDay)) {
        const std::pair<int, std::int32_t> key{clockHourOf(reading.clockTime()),
                                               reading.clockShift};
        if (!current || key != *current) {
            // The search goes on from the hour after the last one used. With hours 0, 1, 1, 2 the
            // first pass of hour 1 takes position 1, and the second, known by its other shift,
            // takes position 2.
            const auto found = std::find(hours.begin() + static_cast<std::ptrdiff_t>(next),
                                         hours.end(), key.first);
            if (found == hours.end())
                return std::nullopt; // an hour the day doesn't have
            bucket = static_cast<std::size_t>(found - hours.begin());
            next = bucket + 1;
            current = key;
        }
        // A reading without a pressure still moves on to its hour, but adds nothing to the mean.
        if (reading.hasPressure()) {
            sums[bucket] += reading.pressure;
            ++counts[bucket];
        }
    }
    std::vector<double> means(hours.size());
    for (std::size_t hour = 0; hour < hours.size(); ++hour) {
        // An hour without a value would mean a division by zero and a gap in the day, so no means
        // are given.
        if (counts[hour] == 0)
            return std::nullopt;
        means[hour] = sums[hour] / counts[hour];
    }
    return means;
}

std::string minimumTimeText(const NightResult& night) {
    // A weekly figure has no single time. loggedSpread relies on this: it takes an empty time as
    // the sign that a row is not a logged night.
    if (night.weekly || !night.hasMinimum())
        return "";
    const std::int64_t timeOfDay =
        night.timeOfMinimum - floorDiv(night.timeOfMinimum, SecondsPerDay) * SecondsPerDay;
    // 9900 seconds give 02:45: 9900 / 3600 = 2, and 165 minutes leave 45 over whole hours.
    return twoDigits(timeOfDay / 3600) + ":" + twoDigits(timeOfDay / 60 % 60);
}

std::string dataFaultText(unsigned faults) {
    std::string text;
    // The names follow this order whichever check found them, so equal bits give equal text, such
    // as "stuck, spikes".
    for (const auto& [fault, name] :
         {std::pair{StuckSeries, "stuck"}, std::pair{NegativeFlow, "negative"},
          std::pair{FlowSpikes, "spikes"}})
        if (faults & fault) {
            if (!text.empty())
                text += ", ";
            text += name;
        }
    return text;
}

std::string nightStatusText(const NightResult& night) {
    std::string text;
    if (!night.hasMinimum())
        text = "incomplete: no complete hour";
    else if (!night.complete)
        text = "incomplete: " + std::to_string(night.readingsMissing()) + " of " +
               std::to_string(night.readingsSpanned) + " readings missing";
    if (night.dataFaults == 0)
        return text.empty() ? "complete" : text;
    // Both parts can stand together, as in "incomplete: 3 of 24 readings missing; suspect: stuck".
    return (text.empty() ? "" : text + "; ") + "suspect: " + dataFaultText(night.dataFaults);
}

// Six fields with five tabs. A missing flow, time or pressure leaves its field empty but keeps the
// tab, so the later columns stay in place.
std::string nightLineText(const NightResult& night) {
    std::string line = dateToText(night.date);
    line += '\t';
    if (night.minimumNightFlow)
        line += realToText(3, *night.minimumNightFlow);
    line += '\t';
    line += minimumTimeText(night);
    line += '\t';
    if (night.nightPressure)
        line += realToText(2, *night.nightPressure);
    line += '\t';
    line += std::to_string(night.readingsFound);
    line += '\t';
    line += nightStatusText(night);
    return line;
}

// The pressures and clock hours are those of the calendar day of the night's date. For a weekly
// figure that is its last day, while the readings counted are those of all seven nights.
LoggerProvenance nightProvenance(const NightResult& night, const LoggerData& data) {
    LoggerProvenance provenance;
    provenance.flowFile = data.flowFile;
    provenance.pressureFile = data.pressureFile;
    provenance.timeOfMinimum = minimumTimeText(night);
    provenance.readingsCounted = night.readingsFound;
    // Left empty when the day has an hour without a pressure.
    if (auto pressures = hourlyMeanPressures(data, night.date))
        provenance.hourlyPressures = std::move(*pressures);
    // Recorded only when the clock change made the day shorter or longer, so an empty list stands
    // for hours 0 to 23.
    if (std::vector<int> hours = clockHoursOfDay(data, night.date); hours.size() != HoursPerDay)
        provenance.clockHours = std::move(hours);
    provenance.dataCheck = dataFaultText(night.dataFaults);
    for (const FlowSeriesReadings& series : data.series)
        provenance.series.push_back(series.source);
    return provenance;
}

} // namespace nivlaro
