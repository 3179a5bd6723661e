#include "model/EditorFigures.h"

#include "model/uGlobals.h"

#include <cmath>

namespace nivlaro {

namespace {

std::string Text3(Extended value) {
    return RealToText(3, ToDouble(value));
}

// Whole-number boxes: an empty box counts as 0, anything else must be a whole number.
std::int32_t WholeNumber(const std::string& text) {
    return StrToInt(EmptyToZero(text));
}

ZoneRec& CurrentOf(Project& project) {
    ZoneRec* zone = project.Current();
    if (!zone)
        throw Error("No zone is selected");
    return *zone;
}

} // namespace

ZoneConstantsTexts ZoneConstantsFill(const ZoneConstants& c) {
    return {c.ZoneName,
            RealToText(2, c.MainsLosses),
            RealToText(2, c.ConnectionLosses),
            RealToText(2, c.PropertyLosses),
            RealToText(2, c.UnitESPB),
            RealToText(2, c.BackgroundPCF),
            RealToText(2, c.BurstPCF),
            RealToText(2, c.ActivePopulation),
            RealToText(2, c.UnitNightUse)};
}

void ZoneConstantsSave(Project& project, const ZoneConstantsTexts& t) {
    ZoneConstants& c = project.Constants;
    c.ZoneName = t.ZoneEdit;
    c.MainsLosses = textToStorableReal(t.MainLoss);
    c.ConnectionLosses = textToStorableReal(t.ConnLoss);
    c.PropertyLosses = textToStorableReal(t.PropLoss);
    c.ActivePopulation = textToStorableReal(t.ActivePop);
    c.UnitNightUse = textToStorableReal(t.UnitConsumption);
    c.BackgroundPCF = textToStorableReal(t.PCFBack);
    c.BurstPCF = textToStorableReal(t.PCFBurst);
    c.UnitESPB = textToStorableReal(t.ESPB);
    project.DataSaved = false;
}

ZoneVariablesTexts ZoneVariablesFill(const ZoneRec& z) {
    return {z.NightFlowReference,           RealToText(3, z.AZNP),
            RealToText(3, z.MeasuredMinNF), RealToText(3, z.MainsLength),
            IntToStr(z.NumConnections),     IntToStr(z.NumProperties),
            IntToStr(z.Population)};
}

bool IsNoDate(double day) {
    return std::trunc(day) == 0;
}

std::optional<double> StoredMeasureDate(const ZoneRec& zone) {
    if (zone.MeasureDate.empty())
        return std::nullopt;
    return StrToDate(zone.MeasureDate);
}

std::string MeasureDateText(std::optional<double> day) {
    if (!day || IsNoDate(*day))
        return {};
    return DateToStr(*day);
}

void ZoneVariablesSave(Project& project, const ZoneVariablesTexts& t,
                       std::optional<double> pickerDay) {
    ZoneRec& z = CurrentOf(project);
    z.NightFlowReference = t.Reference;
    z.MeasureDate = MeasureDateText(pickerDay);
    z.AZNP = textToStorableReal(t.AZNP);
    z.MeasuredMinNF = textToStorableReal(t.MeasuredMinNF);
    z.MainsLength = textToStorableReal(t.MainLength);
    z.NumConnections = WholeNumber(t.Connections);
    z.NumProperties = WholeNumber(t.Properties);
    z.Population = WholeNumber(t.Pop);
    project.DataSaved = false;
}

BackgroundLossesTexts BackgroundLossesFill(const ZoneConstants& c, const ZoneRec& z) {
    return {c.ZoneName,
            z.NightFlowReference,
            RealToText(3, z.AZNP),
            RealToText(3, z.MainsLength),
            RealToText(3, c.MainsLosses),
            IntToStr(z.NumConnections),
            RealToText(3, c.ConnectionLosses),
            IntToStr(z.NumProperties),
            RealToText(3, c.PropertyLosses)};
}

std::string GroupLossText(std::string_view amount, std::string_view coefficient) {
    return Text3(static_cast<Extended>(TextToReal(coefficient)) * TextToReal(amount) / 1000);
}

std::string Total50mText(std::string_view mains, std::string_view connections,
                         std::string_view properties) {
    return Text3(static_cast<Extended>(TextToReal(mains)) + TextToReal(connections) +
                 TextToReal(properties));
}

std::string PressureFactorText(std::string_view aznp, double backgroundPCF) {
    return Text3(Power(static_cast<Extended>(TextToReal(aznp)) / 50, backgroundPCF));
}

std::string LossesAtAZNPText(std::string_view total50m, std::string_view pcf) {
    return Text3(static_cast<Extended>(TextToReal(total50m)) * TextToReal(pcf));
}

void BackgroundLossesSave(Project& project, const BackgroundLossesTexts& t) {
    ZoneRec& z = CurrentOf(project);
    ZoneConstants& c = project.Constants;
    z.AZNP = textToStorableReal(t.AZNP);
    z.MainsLength = textToStorableReal(t.MainLength);
    c.MainsLosses = textToStorableReal(t.MainLoss);
    z.NumConnections = WholeNumber(t.ConnNum);
    c.ConnectionLosses = textToStorableReal(t.ConnLoss);
    z.NumProperties = WholeNumber(t.PropNum);
    c.PropertyLosses = textToStorableReal(t.PropLoss);
    project.DataSaved = false;
}

} // namespace nivlaro
