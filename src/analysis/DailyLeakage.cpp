#include "analysis/DailyLeakage.h"

namespace nivlaro {

std::string_view pressureSourceText(PressureSource source) {
    switch (source) {
    case PressureSource::LoggerPressures:
        return "logger hourly pressures";
    case PressureSource::TypicalProfile:
        return "typical pressure profile";
    case PressureSource::TypedFactor:
        return "typed Night-Day Factor";
    case PressureSource::AssumedFlat:
        break;
    }
    return "flat profile (assumed)";
}

Extended nightDayFactor(const HourlyValues& pressures, double nightPressure, Extended exponent) {
    const Exponent n(exponent);
    Extended sum = 0;
    for (const double pressure : pressures)
        sum += PowersOf(divide(pressure, nightPressure))(n);
    return checked(sum);
}

Extended nightDayFactorOfRatios(const HourlyValues& ratios, Extended exponent) {
    const Exponent n(exponent);
    Extended sum = 0;
    for (const double ratio : ratios)
        sum += PowersOf(ratio)(n);
    return checked(sum);
}

double dailyLeakage(double backgroundLosses, double excessNightFlow,
                    const NightDayFactors& factors) {
    return toDouble(static_cast<Extended>(backgroundLosses) * factors.background +
                    static_cast<Extended>(excessNightFlow) * factors.bursts);
}

namespace {

Extended powerSum(const HourlyValues& values, const Exponent& exponent) {
    Extended sum = 0;
    for (const double value : values)
        sum += PowersOf(value)(exponent);
    return checked(sum);
}

Extended average(const HourlyValues& values) {
    Extended sum = 0;
    for (const double value : values)
        sum += value;
    return sum / HoursPerDay;
}

} // namespace

NightDayFactorModel::NightDayFactorModel(double backgroundExponent, double burstExponent,
                                         const ProjectExtension* extension)
    : backgroundExponent_(backgroundExponent), burstExponent_(burstExponent) {
    if (!extension)
        return;
    profile_ = extension->typicalProfile;
    typedFactor_ = extension->typedNightDayFactor;
    if (!profile_)
        return;
    for (const double value : profile_->values)
        profileSum_ += value;
    // A typed factor replaces the profile's sums; the profile still gives the average pressure.
    if (typedFactor_)
        return;
    // For ratios these sums are the factors themselves.
    backgroundSum_ = powerSum(profile_->values, backgroundExponent_);
    burstSum_ = powerSum(profile_->values, burstExponent_);
}

PressureSource NightDayFactorModel::sharedSource() const {
    if (typedFactor_)
        return PressureSource::TypedFactor;
    if (profile_)
        return PressureSource::TypicalProfile;
    return PressureSource::AssumedFlat;
}

std::optional<double> NightDayFactorModel::profileAverage(double nightPressure) const {
    if (!profile_)
        return std::nullopt;
    const Extended mean = profileSum_ / HoursPerDay;
    if (profile_->kind == ProfileKind::RatiosToNightPressure)
        return toDouble(mean * nightPressure);
    return toDouble(mean);
}

RowPressureDay NightDayFactorModel::pressureDay(double nightPressure,
                                                const HourlyValues* loggerPressures) const {
    RowPressureDay day;
    if (loggerPressures) {
        day.source = PressureSource::LoggerPressures;
        day.averagePressure = toDouble(average(*loggerPressures));
        if (nightPressure > 0) {
            // One logarithm an hour serves both exponents.
            Extended background = 0, bursts = 0;
            for (const double pressure : *loggerPressures) {
                PowersOf ratio(static_cast<Extended>(pressure) / nightPressure);
                background += ratio(backgroundExponent_);
                bursts += ratio(burstExponent_);
            }
            day.factors = NightDayFactors{toDouble(background), toDouble(bursts)};
        }
        return day;
    }
    day.source = sharedSource();
    day.averagePressure = profileAverage(nightPressure).value_or(nightPressure);
    switch (day.source) {
    case PressureSource::TypedFactor:
        day.factors = NightDayFactors{*typedFactor_, *typedFactor_};
        break;
    case PressureSource::TypicalProfile:
        if (profile_->kind == ProfileKind::RatiosToNightPressure) {
            day.factors = NightDayFactors{toDouble(backgroundSum_), toDouble(burstSum_)};
        } else if (nightPressure > 0) {
            PowersOf night(nightPressure);
            day.factors =
                NightDayFactors{toDouble(divide(backgroundSum_, night(backgroundExponent_))),
                                toDouble(divide(burstSum_, night(burstExponent_)))};
        }
        break;
    default:
        day.factors = NightDayFactors{};
        break;
    }
    return day;
}

std::optional<double> NightDayFactorModel::factorFor(Extended exponent, double nightPressure,
                                                     const HourlyValues* loggerPressures) const {
    const HourlyValues* pressures = loggerPressures;
    if (!pressures) {
        if (typedFactor_)
            return *typedFactor_;
        if (!profile_)
            return FlatNightDayFactor;
        if (profile_->kind == ProfileKind::RatiosToNightPressure)
            return toDouble(nightDayFactorOfRatios(profile_->values, exponent));
        pressures = &profile_->values;
    }
    if (!(nightPressure > 0))
        return std::nullopt;
    return toDouble(nightDayFactor(*pressures, nightPressure, exponent));
}

} // namespace nivlaro
