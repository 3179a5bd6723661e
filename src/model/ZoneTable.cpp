#include "model/ZoneTable.h"

#include "model/uGlobals.h"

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

std::array<std::string, ZoneTableColumns> ZoneRowCells(const ZoneRec& zone) {
    return {zone.NightFlowReference,          zone.MeasureDate,
            RealToText(2, zone.AZNP),         RealToText(2, zone.MeasuredMinNF),
            RealToText(2, zone.CalcBackLoss), RealToText(2, zone.NormNightUse),
            RealToText(2, zone.ExpectNF),     RealToText(2, zone.ExcessNF),
            RealToText(1, zone.ESPB)};
}

std::array<std::string, ZoneTableInputColumns> ZoneInputCells(const ZoneRec& zone) {
    return {zone.NightFlowReference, zone.MeasureDate, RealToText(2, zone.AZNP),
            RealToText(2, zone.MeasuredMinNF)};
}

std::string CalculationFailedText(const std::string& message) {
    return "Calculation failed: " + message;
}

std::string MainCaption(const ZoneConstants& constants) {
    if (constants.ZoneName.empty())
        return ProgramVersionText;
    return std::string(ProgramVersionText) + ":   " + constants.ZoneName;
}

} // namespace nivlaro
