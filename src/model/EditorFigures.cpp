/*
 * Turns zone records and project constants into the texts shown in editor boxes, and edited texts
 * back into stored values. The fill functions only read; the save functions parse the numbers,
 * write into the Project in place and set dataSaved to false. The background loss calculations
 * take texts and return text, so one result can serve as input to the next: group losses into a
 * total, then the total times a pressure factor.
 */
#include "model/EditorFigures.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

#include <cmath>

namespace nivlaro {

namespace {

// Values stay Extended up to this point, so narrowing to double happens once, after the
// arithmetic.
std::string text3(Extended value) {
    return realToText(3, toDouble(value));
}

// Whole-number boxes: an empty box counts as 0, anything else must be a whole number.
std::int32_t wholeNumber(const std::string& text) {
    return textToInt(emptyToZero(text));
}

ZoneRecord& currentOf(Project& project) {
    ZoneRecord* zone = project.current();
    // Both callers come here before their first write, so with no zone selected the project stays
    // unchanged.
    if (!zone)
        throw Error("No zone is selected");
    return *zone;
}

} // namespace

ZoneConstantsTexts zoneConstantsFill(const ZoneConstants& c) {
    return {c.zoneName,
            realToText(2, c.mainsLosses),
            realToText(2, c.connectionLosses),
            realToText(2, c.propertyLosses),
            realToText(2, c.burstsPerUnit),
            realToText(2, c.backgroundPressureFactor),
            realToText(2, c.burstPressureFactor),
            realToText(2, c.activePopulation),
            realToText(2, c.unitNightUse)};
}

void zoneConstantsSave(Project& project, const ZoneConstantsTexts& t) {
    ZoneConstants& c = project.constants;
    c.zoneName = t.zoneName;
    c.mainsLosses = textToStorableReal(t.mainsLosses);
    c.connectionLosses = textToStorableReal(t.connectionLosses);
    c.propertyLosses = textToStorableReal(t.propertyLosses);
    c.activePopulation = textToStorableReal(t.activePopulation);
    c.unitNightUse = textToStorableReal(t.unitNightUse);
    c.backgroundPressureFactor = textToStorableReal(t.backgroundPressureFactor);
    c.burstPressureFactor = textToStorableReal(t.burstPressureFactor);
    // burstsPerUnit is filled from the text named equivalentBursts.
    c.burstsPerUnit = textToStorableReal(t.equivalentBursts);
    project.dataSaved = false;
}

// The measurement date is not among these texts. storedMeasureDate reads it separately and can
// throw, so an unreadable date does not stop the other fields.
ZoneVariablesTexts zoneVariablesFill(const ZoneRecord& z) {
    return {z.reference,
            realToText(3, z.averageZoneNightPressure),
            realToText(3, z.measuredMinimumNightFlow),
            realToText(3, z.mainsLength),
            intToText(z.connections),
            intToText(z.properties),
            intToText(z.population)};
}

bool isNoDate(double day) {
    // Truncation goes toward zero, so 0.9 and -0.5 both count as no date, and 30/12/1899 itself
    // cannot be stored.
    return std::trunc(day) == 0;
}

std::optional<double> storedMeasureDate(const ZoneRecord& zone) {
    // Empty text is the stored form of no date; textToDate would throw on it.
    if (zone.measureDate.empty())
        return std::nullopt;
    return textToDate(zone.measureDate);
}

std::string measureDateText(std::optional<double> day) {
    if (!day || isNoDate(*day))
        return {};
    // The year is written with four digits, so reading the text back does not depend on the
    // current year. Day 45000 becomes 15/03/2023.
    return dateToText(*day);
}

void zoneVariablesSave(Project& project, const ZoneVariablesTexts& t,
                       std::optional<double> pickerDay) {
    ZoneRecord& z = currentOf(project);
    z.reference = t.reference;
    // An empty picker erases a date stored earlier.
    z.measureDate = measureDateText(pickerDay);
    z.averageZoneNightPressure = textToStorableReal(t.averageZoneNightPressure);
    z.measuredMinimumNightFlow = textToStorableReal(t.measuredMinimumNightFlow);
    z.mainsLength = textToStorableReal(t.mainsLength);
    z.connections = wholeNumber(t.connections);
    z.properties = wholeNumber(t.properties);
    z.population = wholeNumber(t.population);
    project.dataSaved = false;
}

BackgroundLossesTexts backgroundLossesFill(const ZoneConstants& c, const ZoneRecord& z) {
    return {c.zoneName,
            z.reference,
            realToText(3, z.averageZoneNightPressure),
            realToText(3, z.mainsLength),
            realToText(3, c.mainsLosses),
            intToText(z.connections),
            realToText(3, c.connectionLosses),
            intToText(z.properties),
            realToText(3, c.propertyLosses)};
}

std::string groupLossText(std::string_view amount, std::string_view coefficient) {
    // The cast on the first operand carries the product and the division in Extended. An amount of
    // 1500 with a coefficient of 3 gives 4.5.
    return text3(static_cast<Extended>(textToReal(coefficient)) * textToReal(amount) / 1000);
}

std::string total50mText(std::string_view mains, std::string_view connections,
                         std::string_view properties) {
    return text3(static_cast<Extended>(textToReal(mains)) + textToReal(connections) +
                 textToReal(properties));
}

std::string pressureFactorText(std::string_view aznp, double backgroundPCF) {
    // The pressure is taken relative to 50, where the factor is 1 whatever the exponent. A
    // pressure of 45 with exponent 1.5 gives 0.9 to the power 1.5, about 0.854.
    return text3(power(static_cast<Extended>(textToReal(aznp)) / 50, backgroundPCF));
}

std::string lossesAtAZNPText(std::string_view total50m, std::string_view pcf) {
    // A total of 6.5 with a factor of 0.854 gives 5.551.
    return text3(static_cast<Extended>(textToReal(total50m)) * textToReal(pcf));
}

void backgroundLossesSave(Project& project, const BackgroundLossesTexts& t) {
    ZoneRecord& z = currentOf(project);
    // Two owners are written here: pressure, mains length and counts belong to the selected zone,
    // while the three loss coefficients are project constants, so changing them reaches beyond
    // this zone.
    ZoneConstants& c = project.constants;
    z.averageZoneNightPressure = textToStorableReal(t.averageZoneNightPressure);
    z.mainsLength = textToStorableReal(t.mainsLength);
    c.mainsLosses = textToStorableReal(t.mainsLosses);
    z.connections = wholeNumber(t.connections);
    c.connectionLosses = textToStorableReal(t.connectionLosses);
    z.properties = wholeNumber(t.properties);
    c.propertyLosses = textToStorableReal(t.propertyLosses);
    project.dataSaved = false;
}

} // namespace nivlaro
