#include "model/Project.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/Workers.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include <bit>
#include <utility>

namespace nivlaro {

static_assert(sizeof(ZoneRecord) == 192, "a new field of ZoneRecord is cleared in clear() too");

void ZoneRecord::clear() {
    mainsLength = 0.0;
    connections = 0;
    properties = 0;
    population = 0;
    reference.clear();
    measureDate.clear();
    averageZoneNightPressure = 0.0;
    measuredMinimumNightFlow = 0.0;
    backgroundLosses = 0.0;
    normalNightUse = 0.0;
    expectedNightFlow = 0.0;
    excessNightFlow = 0.0;
    equivalentBursts = 0.0;
    unmeteredUsers.clear();
    meteredUsers.clear();
}

namespace {
ZoneRecord blankZone() {
    ZoneRecord zone;
    zone.unmeteredUsers.emplace_back();
    zone.meteredUsers.emplace_back();
    return zone;
}
} // namespace

Project::Project() {
    reset();
}

void Project::reset() {
    zones.clear();
    constants = ZoneConstants{};
    extension = ProjectExtension{};
    zones.push_back(blankZone());
    currentZone = 0;
    // The entry cursors pointed into lists that are gone.
    currentUnmetered.reset();
    currentMetered.reset();
    dataSaved = true;
}

void Project::addZone() {
    if (zones.empty()) {
        zones.push_back(blankZone());
    } else {
        // Copying the element before it is appended: push_back may reallocate.
        ZoneRecord copy = zones.back();
        copy.reference.clear();
        zones.push_back(std::move(copy));
    }
    currentZone = zones.size() - 1;
    // A zone that was added must not vanish without a save prompt.
    dataSaved = false;
}

bool Project::deleteZone(int selectedRow) {
    if (zones.size() <= 1)
        return false;
    locateCurrentZone(selectedRow);
    if (!currentZone)
        return false;
    zones.erase(zones.begin() + static_cast<std::ptrdiff_t>(*currentZone));
    extension.removeRow(*currentZone);
    currentZone = 0;
    dataSaved = false;
    return true;
}

void Project::locateCurrentZone(int selectedRow) {
    if (zones.empty()) {
        currentZone.reset();
        return;
    }
    const std::size_t index =
        selectedRow > HeadingRows ? static_cast<std::size_t>(selectedRow - HeadingRows) : 0;
    if (index < zones.size())
        currentZone = index;
    else
        currentZone.reset(); // past the last zone, as following Next would end
}

ZoneRecord* Project::current() {
    return currentZone && *currentZone < zones.size() ? &zones[*currentZone] : nullptr;
}

const ZoneRecord* Project::current() const {
    return currentZone && *currentZone < zones.size() ? &zones[*currentZone] : nullptr;
}

namespace {

// The two exponents of the pressure corrections, the same for every zone of one calculation.
struct Exponents {
    explicit Exponents(const ZoneConstants& c)
        : background(c.backgroundPressureFactor), burst(c.burstPressureFactor) {}
    Exponent background;
    Exponent burst;
};

// The two pressure corrections of one zone, worked out as the calculation reaches them.
class DirectCorrections {
public:
    DirectCorrections(const ZoneRecord& zone, const Exponents& exponents)
        : powers_(static_cast<Extended>(zone.averageZoneNightPressure) / 50),
          exponents_(exponents) {}
    Extended background() { return powers_(exponents_.background); }
    Extended burst() { return powers_(exponents_.burst); }

private:
    PowersOf powers_;
    const Exponents& exponents_;
};

// Pressure corrections of one recalculation of all zones. Many zones share a pressure and
// Power is a pure function of the pressure and the fixed exponents, so each distinct pressure
// needs its powers only once; the results are the same as without the table.
class CorrectionTable {
public:
    enum : unsigned { HasBackground = 1, HasBurst = 2, Used = 4 };
    struct Entry {
        std::uint64_t key = 0;
        unsigned flags = 0;
        Extended background = 0;
        Extended burst = 0;
    };

    // Room for about twice as many pressures as there are zones, within a bound that keeps
    // the table in the processor's nearer caches.
    explicit CorrectionTable(std::size_t zones) {
        std::size_t size = 2;
        while (size < MaxSize && size < 2 * zones)
            size *= 2;
        entries_.resize(size);
        mask_ = size - 1;
    }

    // The entry of this pressure (open addressing, linear probing). Once the table is half
    // full, a new pressure gets a scratch entry that keeps nothing.
    Entry& find(double aznp) {
        const std::uint64_t key = keyOf(aznp);
        for (std::size_t slot = mix(key) & mask_;; slot = (slot + 1) & mask_) {
            Entry& entry = entries_[slot];
            if (entry.flags == 0) {
                if (2 * used_ >= entries_.size())
                    break;
                ++used_;
                entry.key = key;
                entry.flags = Used;
                return entry;
            }
            if (entry.key == key)
                return entry;
        }
        scratch_ = Entry{key, Used};
        return scratch_;
    }

private:
    static std::uint64_t keyOf(double aznp) { return std::bit_cast<std::uint64_t>(aznp); }
    static std::uint64_t mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    static constexpr std::size_t MaxSize = std::size_t{1} << 15;
    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    Entry scratch_;
};

// One zone's corrections taken from the table, computed into it where missing. A power that
// fails stores nothing, so the next zone with that pressure fails the same way.
class TableCorrections {
public:
    TableCorrections(CorrectionTable& table, const ZoneRecord& zone, const Exponents& exponents)
        : entry_(table.find(zone.averageZoneNightPressure)), aznp_(zone.averageZoneNightPressure),
          exponents_(exponents) {}
    Extended background() {
        if (!(entry_.flags & CorrectionTable::HasBackground)) {
            entry_.background = powers()(exponents_.background);
            entry_.flags |= CorrectionTable::HasBackground;
        }
        return entry_.background;
    }
    Extended burst() {
        if (!(entry_.flags & CorrectionTable::HasBurst)) {
            entry_.burst = powers()(exponents_.burst);
            entry_.flags |= CorrectionTable::HasBurst;
        }
        return entry_.burst;
    }

private:
    PowersOf& powers() {
        if (!powers_)
            powers_.emplace(static_cast<Extended>(aznp_) / 50);
        return *powers_;
    }
    CorrectionTable::Entry& entry_;
    double aznp_;
    const Exponents& exponents_;
    std::optional<PowersOf> powers_;
};

// The five results, written to out one by one as they are reached (out is the zone itself,
// or scratch room for them), so a failure leaves out as far as it got.
template <typename Out, typename Corrections>
void calculate(const ZoneRecord& zone, Out& out, const ZoneConstants& c, Corrections& corrections) {
    const Extended b = corrections.background();
    const Extended l = static_cast<Extended>(zone.mainsLength) * c.mainsLosses / 1000 +
                       static_cast<Extended>(zone.connections) * c.connectionLosses / 1000 +
                       static_cast<Extended>(zone.properties) * c.propertyLosses / 1000;
    out.backgroundLosses = toDouble(b * l);

    double sm = 0.0;
    for (const MeteredUser& entry : zone.meteredUsers)
        sm = toDouble(static_cast<Extended>(sm) + entry.use);
    double su = 0.0;
    for (const UnmeteredUser& entry : zone.unmeteredUsers)
        su = toDouble(static_cast<Extended>(entry.use) / 1000 * entry.count + su);
    const Extended d =
        static_cast<Extended>(zone.population) * c.activePopulation / 100 * c.unitNightUse / 1000;
    out.normalNightUse = toDouble((d + sm) + su);
    out.expectedNightFlow =
        toDouble(static_cast<Extended>(out.normalNightUse) + out.backgroundLosses);
    out.excessNightFlow =
        toDouble(static_cast<Extended>(zone.measuredMinimumNightFlow) - out.expectedNightFlow);

    if (zone.averageZoneNightPressure <= 0 || c.burstsPerUnit <= 0)
        out.equivalentBursts = 0.0;
    else
        out.equivalentBursts =
            toDouble(divide(out.excessNightFlow, corrections.burst() * c.burstsPerUnit));
}

struct ZoneResults {
    double backgroundLosses = 0.0;
    double normalNightUse = 0.0;
    double expectedNightFlow = 0.0;
    double excessNightFlow = 0.0;
    double equivalentBursts = 0.0;
};

// Below this many zones one thread is quicker than starting others.
constexpr std::size_t SpreadFrom = 8192;
constexpr std::size_t ZonesPerShare = 2048;

// calculateAll for many zones. A zone's results depend on nothing but its inputs and the
// constants, so threads calculate shares of the zones in place, each share up to its first
// failure, keeping the old results of each zone in scratch room. The zones after the first
// failing one then get their old results back, bit for bit, and the failing zone is
// calculated once more to raise its error: the project ends as the calculation in zone
// order leaves it.
void calculateSpread(Project& project, unsigned workers) {
    const Exponents exponents(project.constants);
    std::vector<ZoneRecord>& zones = project.zones;
    const std::size_t count = zones.size();
    const std::size_t shares = (count + ZonesPerShare - 1) / ZonesPerShare;
    // Not cleared: each thread writes the entries of its own zones first.
    const auto old = std::make_unique_for_overwrite<ZoneResults[]>(count);
    std::vector<std::size_t> reached(shares, 0); // where each share stopped, its end if none
    std::atomic<std::size_t> nextShare{0};
    std::atomic<std::size_t> firstFailure{count};
    auto work = [&] {
        std::optional<CorrectionTable> table; // one per thread, made at its first share
        for (std::size_t share = nextShare++; share < shares; share = nextShare++) {
            const std::size_t from = share * ZonesPerShare;
            const std::size_t to = std::min(count, from + ZonesPerShare);
            reached[share] = from;
            if (from >= firstFailure.load(std::memory_order_relaxed))
                continue; // after a failure: these zones keep their results
            if (!table)
                table.emplace(ZonesPerShare);
            std::size_t i = from;
            for (; i < to; ++i) {
                ZoneRecord& zone = zones[i];
                old[i] = {zone.backgroundLosses, zone.normalNightUse, zone.expectedNightFlow,
                          zone.excessNightFlow, zone.equivalentBursts};
                try {
                    TableCorrections corrections(*table, zone, exponents);
                    calculate(zone, zone, project.constants, corrections);
                } catch (...) {
                    std::size_t known = firstFailure.load();
                    while (i < known && !firstFailure.compare_exchange_weak(known, i)) {
                    }
                    ++i; // its results are partly new
                    break;
                }
            }
            reached[share] = i;
        }
    };
    runParts(workers, [&work](unsigned) { work(); });
    const std::size_t failure = firstFailure.load();
    if (failure == count) {
        project.currentZone.reset();
        return;
    }
    for (std::size_t share = failure / ZonesPerShare; share < shares; ++share)
        for (std::size_t i = std::max(share * ZonesPerShare, failure + 1); i < reached[share];
             ++i) {
            ZoneRecord& zone = zones[i];
            zone.backgroundLosses = old[i].backgroundLosses;
            zone.normalNightUse = old[i].normalNightUse;
            zone.expectedNightFlow = old[i].expectedNightFlow;
            zone.excessNightFlow = old[i].excessNightFlow;
            zone.equivalentBursts = old[i].equivalentBursts;
        }
    project.currentZone = failure;
    ZoneRecord& failing = zones[failure];
    failing.backgroundLosses = old[failure].backgroundLosses;
    failing.normalNightUse = old[failure].normalNightUse;
    failing.expectedNightFlow = old[failure].expectedNightFlow;
    failing.excessNightFlow = old[failure].excessNightFlow;
    failing.equivalentBursts = old[failure].equivalentBursts;
    calculateZone(failing, project.constants); // raises the zone's error
    // A zone fails whatever thread calculates it; were it not to fail here after all, the
    // zones after it are still to be done.
    for (std::size_t i = failure + 1; i < count; ++i) {
        project.currentZone = i;
        calculateZone(zones[i], project.constants);
    }
    project.currentZone.reset();
}

} // namespace

void calculateZone(ZoneRecord& zone, const ZoneConstants& c) {
    const Exponents exponents(c);
    DirectCorrections corrections(zone, exponents);
    calculate(zone, zone, c, corrections);
}

void calculateAll(Project& project) {
    const unsigned workers = availableProcessors();
    if (project.zones.size() >= SpreadFrom && workers > 1) {
        calculateSpread(project, std::min(workers, 16u));
        return;
    }
    const Exponents exponents(project.constants);
    std::vector<ZoneRecord>& zones = project.zones;
    CorrectionTable table(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        project.currentZone = i;
        TableCorrections corrections(table, zones[i], exponents);
        calculate(zones[i], zones[i], project.constants, corrections);
    }
    project.currentZone.reset();
}

std::int64_t mostConnections(const Project& project) {
    std::int64_t most = 1;
    for (const ZoneRecord& zone : project.zones)
        most = std::max<std::int64_t>(most, zone.connections);
    return most;
}

} // namespace nivlaro
