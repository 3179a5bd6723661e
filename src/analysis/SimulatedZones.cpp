/*
 * Builds a run of nightly readings for an imaginary zone from a seed, together with the true
 * answers about its leaks. One random stream first fixes the zone's make-up, then its bursts,
 * climb, gaps and faults; a loop over the nights turns these into pressure and flow and stores a
 * row per logged night. Events are planned in nights but reported in rows, and a night-to-row
 * table links the two after the loop. Since all steps share the stream, the order of draws decides
 * the result.
 */
#include "analysis/SimulatedZones.h"

#include "model/DateText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

namespace nivlaro {

namespace {

// Draws of our own on top of mt19937_64, whose sequence the standard fixes: the library's
// distributions may differ between versions, which would change every simulated zone.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}
    double uniform(double low, double high) {
        // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so
        // unit can be 0 but stays below 1.
        const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        return low + (high - low) * unit;
    }
    // Equal ratios are equally likely, so small values are common: between 2 and 120, half the
    // draws fall below about 15.5. Both bounds must be above zero.
    double logUniform(double low, double high) {
        return std::exp(uniform(std::log(low), std::log(high)));
    }
    int integer(int low, int high) { // low..high, both included
        return low + static_cast<int>(uniform(0, 1) * (high - low + 1));
    }
    bool chance(double probability) { return uniform(0, 1) < probability; }
    double normal() { // Box-Muller
        // Turns the range [0, 1) into (0, 1], so the logarithm never gets zero. Drawing u in its
        // own statement also fixes which of the two draws comes first.
        const double u = 1.0 - uniform(0, 1);
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2 * std::numbers::pi * uniform(0, 1));
    }
    // Multiplies uniform draws until the product is no longer above exp(-mean), counting the
    // steps. With mean 1 the limit is 0.368: draws of 0.9, 0.5 and 0.7 give products 0.9, 0.45 and
    // 0.315, so the count is 2.
    int poisson(double mean) {
        const double limit = std::exp(-mean);
        int count = 0;
        for (double product = uniform(0, 1); product > limit; product *= uniform(0, 1))
            ++count;
        return count;
    }

private:
    std::mt19937_64 engine_;
};

constexpr double BurstsPerUnit = 1.6; // the project's default, m3/hr at 50 m
constexpr double DaysPerYear = 365.0;
constexpr int FirstBurstNight = 30; // after the warm-up, so every burst can be judged
constexpr int RepairGap = 3;        // nights at least between a repair and the next burst

// The zone's fixed make-up, drawn once.
struct ZoneMakeUp {
    std::int32_t connections = 0;
    std::int32_t properties = 0;
    std::int32_t population = 0;
    double mainsLength = 0;         // km
    double backgroundAt50 = 0;      // m3/hr at 50 m
    double standingEquivalents = 0; // leakage already running when the year starts
    double basePressure = 0;        // m
    double pressureNoise = 0;       // m
    double pressureSeason = 0;      // m, amplitude
    double nightUse = 0;            // m3/hr, the year's mean
    double nightUseNoise = 0;       // m3/hr per sqrt(m3/hr)
    double weekendFactor = 1;       // night use of Saturday and Sunday mornings
    double season = 0;              // relative amplitude of night use over the year
    double seasonPhase = 0;         // days
    double loggerNoise = 0;         // relative
    double firstDate = 0;           // day number of the first night
};

// Later fields build on earlier ones: connections give properties, and properties give population.
// Adding, removing or moving a draw here shifts the stream and so changes what follows for the
// same seed.
ZoneMakeUp drawMakeUp(Draws& draw) {
    ZoneMakeUp zone;
    zone.connections = static_cast<std::int32_t>(draw.logUniform(500, 12000));
    zone.properties = static_cast<std::int32_t>(zone.connections * draw.uniform(1.0, 1.3));
    zone.population = static_cast<std::int32_t>(zone.properties * draw.uniform(2.0, 2.8));
    zone.mainsLength = std::round(zone.connections / draw.uniform(35, 90) * 10) / 10;
    // The sum is in litres per hour and the division makes it m3/hr: 50 km, 3000 connections and
    // 3600 properties give (2000 + 9000 + 3600) / 1000 = 14.6.
    zone.backgroundAt50 =
        (zone.mainsLength * 40 + zone.connections * 3.0 + zone.properties * 1.0) / 1000;
    zone.standingEquivalents = draw.uniform(0, 3);
    zone.basePressure = draw.uniform(30, 75);
    zone.pressureNoise = draw.uniform(0.1, 0.6);
    zone.pressureSeason = draw.uniform(0, 1.5);
    zone.nightUse = zone.population * 0.06 * 10 / 1000 * draw.uniform(0.7, 1.4);
    zone.nightUseNoise = draw.uniform(0.04, 0.12);
    zone.weekendFactor = draw.chance(0.6) ? draw.uniform(1.05, 1.3) : 1.0;
    zone.season = draw.uniform(0, 0.2);
    zone.seasonPhase = draw.uniform(0, DaysPerYear);
    zone.loggerNoise = draw.uniform(0.002, 0.008);
    zone.firstDate = encodeDate(2025, 1, 1) + draw.integer(0, 364);
    return zone;
}

struct NightBurst {
    int first = 0; // nights, from 0
    int last = 0;
    double equivalents = 0;
};

std::vector<NightBurst> drawBursts(Draws& draw, const SimulationOptions& options) {
    std::vector<NightBurst> bursts;
    if (draw.chance(options.burstFreeShare))
        return bursts;
    // A zone that passed the burst-free test gets at least one burst, even when the Poisson draw
    // is 0, so burstFreeShare alone sets the share without bursts.
    const int count = std::max(1, draw.poisson(options.burstsPerYear));
    std::vector<int> starts;
    starts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        starts.push_back(draw.integer(FirstBurstNight, options.nights - 1));
    // Sorting lets one forward pass keep the bursts apart, with free as the earliest night still
    // open.
    std::sort(starts.begin(), starts.end());
    int free = FirstBurstNight; // the first night a new burst may start
    for (int start : starts) {
        // A start that falls inside or too close to the previous burst is pushed back to free.
        // Once this passes the last night, no later start can fit either, so the loop ends.
        start = std::max(start, free);
        if (start >= options.nights)
            break;
        const int length = static_cast<int>(draw.logUniform(2, 120));
        const double size = draw.logUniform(options.minimumEquivalents, options.maximumEquivalents);
        // The last night may lie beyond the simulated nights; placeEvents cuts it off there.
        bursts.push_back({start, start + length - 1, size});
        // A burst starting on night 100 with length 20 ends on 119, so the next may start between
        // nights 123 and 140.
        free = start + length + RepairGap + draw.integer(0, 17);
    }
    return bursts;
}

// Nights the logger was away: a few outages of days to two weeks, and single lost nights.
std::vector<bool> drawGaps(Draws& draw, int nights) {
    // Overlapping outages and lost nights merge, since they set the same flag.
    std::vector<bool> missing(static_cast<std::size_t>(nights), false);
    const int outages = draw.poisson(1.0);
    for (int i = 0; i < outages; ++i) {
        const int start = draw.integer(0, nights - 1);
        const int length = draw.integer(1, 14);
        for (int n = start; n < std::min(nights, start + length); ++n)
            missing[static_cast<std::size_t>(n)] = true;
    }
    const double lost = draw.uniform(0, 0.03);
    for (int n = 0; n < nights; ++n)
        if (draw.chance(lost))
            missing[static_cast<std::size_t>(n)] = true;
    return missing;
}

// Frozen repeats an earlier reading; Spike adds 3 to 10 burst units to the night's own reading.
enum class Fault { None, Frozen, Spike };

std::vector<Fault> drawFaults(Draws& draw, int nights) {
    std::vector<Fault> faults(static_cast<std::size_t>(nights), Fault::None);
    const int frozen = draw.poisson(1.0);
    for (int i = 0; i < frozen; ++i) {
        // Starts at 1 because night 0 has no earlier reading to repeat.
        const int start = draw.integer(1, nights - 1);
        const int length = draw.integer(1, 5);
        for (int n = start; n < std::min(nights, start + length); ++n)
            faults[static_cast<std::size_t>(n)] = Fault::Frozen;
    }
    const int spikes = draw.poisson(0.5);
    // Drawn after the frozen spells, so a spike replaces Frozen on a night that has both.
    for (int i = 0; i < spikes; ++i)
        faults[static_cast<std::size_t>(draw.integer(0, nights - 1))] = Fault::Spike;
    return faults;
}

double roundTo(double value, double step) {
    return std::round(value / step) * step;
}

// A slow climb of unreported leakage, in nights from 0.
struct Climb {
    int first = 0;
    int full = 0;
    double equivalents = 0;
};

std::optional<Climb> drawClimb(Draws& draw, const SimulationOptions& options) {
    if (!draw.chance(options.slowRiseShare))
        return std::nullopt;
    Climb climb;
    // With 365 nights the climb starts between nights 40 and 265 and is full by night 335 at the
    // latest, inside the simulated span.
    climb.first = draw.integer(FirstBurstNight + 10, options.nights - 100);
    climb.full = climb.first + draw.integer(28, 70);
    climb.equivalents = draw.uniform(1.5, 4);
    return climb;
}

struct Night {
    double pressure = 0;
    double reading = 0;   // what a working logger reads
    double burstUnit = 0; // m3/hr of one burst equivalent at the night's pressure
    bool inBurst = false;
};

// Adds up background, standing leakage, running bursts, the climb and night use for one night. It
// takes three normal draws whatever the events are, so bursts do not alter how far the stream
// advances here.
Night simulateNight(const ZoneMakeUp& zone, const std::vector<NightBurst>& bursts,
                    const std::optional<Climb>& climb, int night, Draws& draw) {
    Night result;
    const double date = zone.firstDate + night;
    const double season = std::sin(2 * std::numbers::pi * (night + zone.seasonPhase) / DaysPerYear);
    result.pressure =
        zone.basePressure - zone.pressureSeason * season + zone.pressureNoise * draw.normal();
    // Burst flow follows the square root of pressure: 1.6 m3/hr at 50 m becomes 1.6 * 0.8 = 1.28
    // at 32 m.
    result.burstUnit = BurstsPerUnit * std::sqrt(result.pressure / 50);
    const int weekday = static_cast<int>(date) % 7; // 0 Saturday, 1 Sunday
    double nightUse =
        zone.nightUse * (1 + zone.season * season) * (weekday <= 1 ? zone.weekendFactor : 1.0);
    // The scatter grows with the square root of the use: with a noise of 0.1, a use of 4 m3/hr
    // varies by 0.2 and one of 16 by 0.4.
    nightUse += zone.nightUseNoise * std::sqrt(nightUse) * draw.normal();
    double leakage = zone.backgroundAt50 * std::pow(result.pressure / 50, 1.5) +
                     zone.standingEquivalents * result.burstUnit;
    for (const NightBurst& burst : bursts)
        if (night >= burst.first && night <= burst.last) {
            leakage += burst.equivalents * result.burstUnit;
            result.inBurst = true;
        }
    // Rises in a straight line and then stays at full size. A climb of 2 equivalents from night
    // 100 to 150 adds 1 on night 125. The planned length is at least 28 nights, so the divisor is
    // not zero.
    if (climb && night >= climb->first)
        leakage +=
            climb->equivalents * result.burstUnit *
            std::min(1.0, static_cast<double>(night - climb->first) / (climb->full - climb->first));
    result.reading = (leakage + nightUse) * (1 + zone.loggerNoise * draw.normal());
    return result;
}

// The bursts' and the climb's first and last rows: the nights the logger saw of them.
void placeEvents(SimulatedZone& result, const std::vector<NightBurst>& bursts,
                 const std::optional<Climb>& climb, const std::vector<int>& rowOfNight) {
    const int nights = static_cast<int>(rowOfNight.size());
    const auto firstRowFrom = [&](int night, int last) -> int {
        // Skips nights without a row, so an event that begins during a gap is placed on the next
        // logged night.
        for (; night <= last && night < nights; ++night)
            if (rowOfNight[static_cast<std::size_t>(night)] >= 0)
                return rowOfNight[static_cast<std::size_t>(night)];
        return -1;
    };
    for (const NightBurst& burst : bursts) {
        const int last = std::min(burst.last, nights - 1);
        const int first = firstRowFrom(burst.first, last);
        if (first < 0)
            continue; // the logger was away for all of it
        int lastRow = first;
        // Row numbers rise with the nights and missing nights hold -1, so the maximum is the last
        // logged night of the burst.
        for (int night = burst.first; night <= last; ++night)
            lastRow = std::max(lastRow, rowOfNight[static_cast<std::size_t>(night)]);
        result.bursts.push_back({static_cast<std::size_t>(first), static_cast<std::size_t>(lastRow),
                                 burst.equivalents});
    }
    if (climb) {
        const int first = firstRowFrom(climb->first, nights - 1);
        const int full = firstRowFrom(climb->full, nights - 1);
        // Both ends need a row; a climb whose start or full size has no logged night at or after
        // it is left out.
        if (first >= 0 && full >= 0)
            result.rises.push_back({static_cast<std::size_t>(first), static_cast<std::size_t>(full),
                                    climb->equivalents});
    }
}

} // namespace

SimulatedZone simulateZoneYear(std::uint64_t seed, const SimulationOptions& options) {
    Draws draw(seed);
    // The make-up is drawn before the options play a part, so one seed gives the same zone under
    // different burst settings.
    const ZoneMakeUp zone = drawMakeUp(draw);
    const std::vector<NightBurst> bursts = drawBursts(draw, options);
    const std::optional<Climb> climb = drawClimb(draw, options);
    const std::vector<bool> missing = drawGaps(draw, options.nights);
    const std::vector<Fault> faults = drawFaults(draw, options.nights);

    SimulatedZone result;
    Project& project = result.project;
    project.constants.zoneName = "Simulated zone " + std::to_string(seed);
    project.zones.clear();
    std::vector<int> rowOfNight(static_cast<std::size_t>(options.nights), -1);
    double lastReading = 0;
    for (int night = 0; night < options.nights; ++night) {
        // Runs for missing nights too, so they use up their draws and can still update the reading
        // that a later frozen night repeats.
        const Night simulated = simulateNight(zone, bursts, climb, night, draw);
        double reading = simulated.reading;
        const Fault fault = faults[static_cast<std::size_t>(night)];
        // Neither fault updates lastReading, so a frozen spell repeats one value throughout and a
        // spike is not carried into it.
        if (fault == Fault::Frozen)
            reading = lastReading;
        else if (fault == Fault::Spike)
            reading += draw.uniform(3, 10) * simulated.burstUnit;
        else
            lastReading = reading;
        if (missing[static_cast<std::size_t>(night)])
            continue;

        // Taken before the row is added, when the table's size equals the index of the new row.
        rowOfNight[static_cast<std::size_t>(night)] = static_cast<int>(project.zones.size());
        ZoneRecord& row = project.zones.emplace_back();
        row.mainsLength = zone.mainsLength;
        row.connections = zone.connections;
        row.properties = zone.properties;
        row.population = zone.population;
        row.reference = "Night " + std::to_string(night + 1);
        row.measureDate = dateToText(zone.firstDate + night);
        row.averageZoneNightPressure = roundTo(simulated.pressure, 0.1);
        row.measuredMinimumNightFlow = roundTo(reading, 0.001);
        result.inBurst.push_back(simulated.inBurst);
        result.suspect.push_back(fault != Fault::None);
        if (fault != Fault::None) {
            // The extension rows grow just when a fault needs one, filling the skipped places with
            // defaults, so they can be fewer than the zone rows.
            project.extension.rows.resize(project.zones.size());
            project.extension.rows.back().logger = LoggerProvenance{};
            project.extension.rows.back().logger->dataCheck =
                fault == Fault::Frozen ? "stuck" : "spikes";
        }
    }
    // Has to wait until the loop has filled rowOfNight, as it looks ahead to later nights.
    placeEvents(result, bursts, climb, rowOfNight);
    return result;
}

} // namespace nivlaro
