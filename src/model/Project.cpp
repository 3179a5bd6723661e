#include "model/Project.h"

#include "model/uGlobals.h"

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

void CalculateZone(ZoneRec& zone, const ZoneConstants& c) {
    const Extended pressure = static_cast<Extended>(zone.AZNP) / 50;
    const Extended b = Power(pressure, c.BackgroundPCF);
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
        zone.ESPB = ToDouble(Divide(zone.ExcessNF, Power(pressure, c.BurstPCF) * c.UnitESPB));
}

void CalculateAll(Project& project) {
    for (std::size_t i = 0; i < project.Zones.size(); ++i) {
        project.CurrentZone = i;
        CalculateZone(project.Zones[i], project.Constants);
    }
    project.CurrentZone.reset();
}

} // namespace nivlaro
