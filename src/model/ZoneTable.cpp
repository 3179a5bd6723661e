#include "model/ZoneTable.h"

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"

namespace nivlaro {

const std::array<std::array<const char*, ZoneTableColumns>, 2> ZoneTableHeadings = {{
    {" Reference", " Date", " AZNP (m)", " Measured Min.", " Background", " Normal Night",
     " Expected Min.", " Excess Night", " Equivalent Service"},
    {"", "", "", " Night Flow (m\u00b3/hr)", " Losses (m\u00b3/hr)", " Use (m\u00b3/hr)",
     " Night Flow (m\u00b3/hr)", " Flow (m\u00b3/hr)", " Pipe Bursts"},
}};

const std::array<const char*, ZoneTableColumns> ZoneTableDescriptions = {
    "Measurement reference number", "Measurement date",  "Average night zone pressure",
    "Measured minimum night flow",  "Background losses", "Normal night use",
    "Expected minimum night flow",  "Excess night flow", "Equivalent service pipe bursts",
};

std::array<std::string, ZoneTableColumns> zoneRowCells(const ZoneRecord& zone) {
    return {zone.reference,
            zone.measureDate,
            realToText(2, zone.averageZoneNightPressure),
            realToText(2, zone.measuredMinimumNightFlow),
            realToText(2, zone.backgroundLosses),
            realToText(2, zone.normalNightUse),
            realToText(2, zone.expectedNightFlow),
            realToText(2, zone.excessNightFlow),
            realToText(1, zone.equivalentBursts)};
}

void appendZoneRow(std::string& out, const ZoneRecord& zone) {
    char number[RealTextCapacity];
    const auto real = [&](int decimals, double value) {
        out += '\t';
        out.append(number, realToText(decimals, value, number));
    };
    out += zone.reference;
    out += '\t';
    out += zone.measureDate;
    real(2, zone.averageZoneNightPressure);
    real(2, zone.measuredMinimumNightFlow);
    real(2, zone.backgroundLosses);
    real(2, zone.normalNightUse);
    real(2, zone.expectedNightFlow);
    real(2, zone.excessNightFlow);
    real(1, zone.equivalentBursts);
}

std::array<std::string, ZoneTableInputColumns> zoneInputCells(const ZoneRecord& zone) {
    return {zone.reference, zone.measureDate, realToText(2, zone.averageZoneNightPressure),
            realToText(2, zone.measuredMinimumNightFlow)};
}

std::string calculationFailedText(const std::string& message) {
    return "Calculation failed: " + message;
}

std::string mainCaption(const ZoneConstants& constants) {
    if (constants.zoneName.empty())
        return ProgramVersionText;
    return std::string(ProgramVersionText) + ":   " + constants.zoneName;
}

} // namespace nivlaro
