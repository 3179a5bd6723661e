#pragma once
// The texts of the zone editors: what each box shows when a dialog opens, the live figures of
// the background losses dialog, and OK's writes in their fixed order. Everything works on box
// texts, so the dialogs stay thin and all of it can be checked without a screen.

#include "model/Project.h"

#include <optional>
#include <string>
#include <string_view>

namespace nivlaro {

// ---- Zone constants ------------------------------------------------------------------------

struct ZoneConstantsTexts {
    std::string zoneName;
    std::string mainsLosses;
    std::string connectionLosses;
    std::string propertyLosses;
    std::string equivalentBursts;
    std::string backgroundPressureFactor;
    std::string burstPressureFactor;
    std::string activePopulation;
    std::string unitNightUse;
};

ZoneConstantsTexts zoneConstantsFill(const ZoneConstants& constants);
// Name as typed, then the eight coefficients read leniently; then dataSaved is cleared. Only an
// overflowing number (one the project file cannot hold, see isStorableReal) can stop it,
// leaving the fields before it written.
void zoneConstantsSave(Project& project, const ZoneConstantsTexts& texts);

// ---- Zone variables ------------------------------------------------------------------------

struct ZoneVariablesTexts {
    std::string reference;
    std::string averageZoneNightPressure;
    std::string measuredMinimumNightFlow;
    std::string mainsLength;
    std::string connections;
    std::string properties;
    std::string population;
};

ZoneVariablesTexts zoneVariablesFill(const ZoneRecord& zone);

// Day 0 (30/12/1899) is the date picker's value before anyone chose a date: it stands for
// "no date" and is never stored as one.
bool isNoDate(double day);
// The day the zone's stored date gives the picker; none when the zone has no date, in which
// case the picker keeps its own. Raises "'%s' is not a valid date".
std::optional<double> storedMeasureDate(const ZoneRecord& zone);
// The stored text for the picker's day; no date gives an empty text.
std::string measureDateText(std::optional<double> day);

// OK's writes into the current zone in order; a rejected whole number or an overflowing real
// stops it at that field with the fields before it written and dataSaved untouched. Needs a
// current zone.
void zoneVariablesSave(Project& project, const ZoneVariablesTexts& texts,
                       std::optional<double> pickerDay);

// ---- Background losses ---------------------------------------------------------------------

struct BackgroundLossesTexts {
    std::string zoneName;
    std::string reference;
    std::string averageZoneNightPressure;
    std::string mainsLength;
    std::string mainsLosses;
    std::string connections;
    std::string connectionLosses;
    std::string properties;
    std::string propertyLosses;
};

BackgroundLossesTexts backgroundLossesFill(const ZoneConstants& constants, const ZoneRecord& zone);

// One group's losses at 50 m in m3/hr: coefficient (l/hr per item) x amount / 1000.
std::string groupLossText(std::string_view amount, std::string_view coefficient);
// The sum of the three group results as displayed.
std::string total50mText(std::string_view mains, std::string_view connections,
                         std::string_view properties);
// (averageZoneNightPressure / 50) ^ backgroundPressureFactor; raises "Invalid floating point
// operation" where there is no real power (a negative pressure with a fractional exponent).
std::string pressureFactorText(std::string_view aznp, double backgroundPCF);
// Total at 50 m times the pressure factor, both as displayed.
std::string lossesAtAZNPText(std::string_view total50m, std::string_view pcf);

// OK's writes in order: the zone's inputs and the three project-wide coefficients; a rejected
// whole number or an overflowing real stops it at that field. Needs a current zone.
void backgroundLossesSave(Project& project, const BackgroundLossesTexts& texts);

} // namespace nivlaro
