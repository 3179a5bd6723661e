#include "model/Project.h"

#include "model/uGlobals.h"

#include <bit>
#include <utility>

namespace nivlaro {

namespace {
ZoneRec BlankZone() {
    ZoneRec zone;
    zone.UnMetered.emplace_back();
    zone.Metered.emplace_back();
    return zone;
}
} // namespace

Project::Project() {
    NewProject();
}

void Project::NewProject() {
    Zones.clear();
    Constants = ZoneConstants{};
    Zones.push_back(BlankZone());
    CurrentZone = 0;
    // The entry cursors pointed into lists that are gone.
    CurrentUnmetered.reset();
    CurrentMetered.reset();
    DataSaved = true;
}

void Project::AddZone() {
    if (Zones.empty()) {
        Zones.push_back(BlankZone());
    } else {
        // Copying the element before it is appended: push_back may reallocate.
        ZoneRec copy = Zones.back();
        copy.NightFlowReference.clear();
        Zones.push_back(std::move(copy));
    }
    CurrentZone = Zones.size() - 1;
    // A zone that was added must not vanish without a save prompt.
    DataSaved = false;
}

bool Project::DeleteZone(int selectedRow) {
    if (Zones.size() <= 1)
        return false;
    LocateCurrentZone(selectedRow);
    if (!CurrentZone)
        return false;
    Zones.erase(Zones.begin() + static_cast<std::ptrdiff_t>(*CurrentZone));
    CurrentZone = 0;
    DataSaved = false;
    return true;
}

void Project::LocateCurrentZone(int selectedRow) {
    if (Zones.empty()) {
        CurrentZone.reset();
        return;
    }
    const std::size_t index =
        selectedRow > HeadingRows ? static_cast<std::size_t>(selectedRow - HeadingRows) : 0;
    if (index < Zones.size())
        CurrentZone = index;
    else
        CurrentZone.reset(); // past the last zone, as following Next would end
}

ZoneRec* Project::Current() {
    return CurrentZone && *CurrentZone < Zones.size() ? &Zones[*CurrentZone] : nullptr;
}

const ZoneRec* Project::Current() const {
    return CurrentZone && *CurrentZone < Zones.size() ? &Zones[*CurrentZone] : nullptr;
}

namespace {

// The two exponents of the pressure corrections, the same for every zone of one calculation.
struct Exponents {
    explicit Exponents(const ZoneConstants& c) : Background(c.BackgroundPCF), Burst(c.BurstPCF) {}
    Exponent Background;
    Exponent Burst;
};

// The two pressure corrections of one zone, worked out as the calculation reaches them.
class DirectCorrections {
public:
    DirectCorrections(const ZoneRec& zone, const Exponents& exponents)
        : powers_(static_cast<Extended>(zone.AZNP) / 50), exponents_(exponents) {}
    Extended Background() { return powers_(exponents_.Background); }
    Extended Burst() { return powers_(exponents_.Burst); }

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
    Entry& Find(double aznp) {
        const std::uint64_t key = Key(aznp);
        for (std::size_t slot = Mix(key) & mask_;; slot = (slot + 1) & mask_) {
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
    static std::uint64_t Key(double aznp) { return std::bit_cast<std::uint64_t>(aznp); }
    static std::uint64_t Mix(std::uint64_t x) {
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
    TableCorrections(CorrectionTable& table, const ZoneRec& zone, const Exponents& exponents)
        : entry_(table.Find(zone.AZNP)), aznp_(zone.AZNP), exponents_(exponents) {}
    Extended Background() {
        if (!(entry_.flags & CorrectionTable::HasBackground)) {
            entry_.background = Powers()(exponents_.Background);
            entry_.flags |= CorrectionTable::HasBackground;
        }
        return entry_.background;
    }
    Extended Burst() {
        if (!(entry_.flags & CorrectionTable::HasBurst)) {
            entry_.burst = Powers()(exponents_.Burst);
            entry_.flags |= CorrectionTable::HasBurst;
        }
        return entry_.burst;
    }

private:
    PowersOf& Powers() {
        if (!powers_)
            powers_.emplace(static_cast<Extended>(aznp_) / 50);
        return *powers_;
    }
    CorrectionTable::Entry& entry_;
    double aznp_;
    const Exponents& exponents_;
    std::optional<PowersOf> powers_;
};

template <typename Corrections>
void Calculate(ZoneRec& zone, const ZoneConstants& c, Corrections& corrections) {
    const Extended b = corrections.Background();
    const Extended l = static_cast<Extended>(zone.MainsLength) * c.MainsLosses / 1000 +
                       static_cast<Extended>(zone.NumConnections) * c.ConnectionLosses / 1000 +
                       static_cast<Extended>(zone.NumProperties) * c.PropertyLosses / 1000;
    zone.CalcBackLoss = ToDouble(b * l);

    double sm = 0.0;
    for (const MeteredRec& entry : zone.Metered)
        sm = ToDouble(static_cast<Extended>(sm) + entry.Use);
    double su = 0.0;
    for (const UnmeteredRec& entry : zone.UnMetered)
        su = ToDouble(static_cast<Extended>(entry.Use) / 1000 * entry.NumOff + su);
    const Extended d =
        static_cast<Extended>(zone.Population) * c.ActivePopulation / 100 * c.UnitNightUse / 1000;
    zone.NormNightUse = ToDouble((d + sm) + su);
    zone.ExpectNF = ToDouble(static_cast<Extended>(zone.NormNightUse) + zone.CalcBackLoss);
    zone.ExcessNF = ToDouble(static_cast<Extended>(zone.MeasuredMinNF) - zone.ExpectNF);

    if (zone.AZNP <= 0 || c.UnitESPB <= 0)
        zone.ESPB = 0.0;
    else
        zone.ESPB = ToDouble(Divide(zone.ExcessNF, corrections.Burst() * c.UnitESPB));
}

} // namespace

void CalculateZone(ZoneRec& zone, const ZoneConstants& c) {
    const Exponents exponents(c);
    DirectCorrections corrections(zone, exponents);
    Calculate(zone, c, corrections);
}

void CalculateAll(Project& project) {
    const Exponents exponents(project.Constants);
    std::vector<ZoneRec>& zones = project.Zones;
    CorrectionTable table(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
        project.CurrentZone = i;
        TableCorrections corrections(table, zones[i], exponents);
        Calculate(zones[i], project.Constants, corrections);
    }
    project.CurrentZone.reset();
}

} // namespace nivlaro
