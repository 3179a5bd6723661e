/*
 * Finds the factors that turn a row's night leakage into leakage over a day. A row's logged
 * pressures come first, then a typed factor, then the typical profile, and last a flat day. The
 * model sums the profile once when it is built; pressureDay reuses those sums for an ordinary day
 * and sums afresh for logged pressures or a day with its own clock hours. factorFor follows the
 * same order of sources for another exponent, and dailyLeakage applies the finished factors.
 */
#include "analysis/DailyLeakage.h"

#include <algorithm>
#include <vector>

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

// Twelve hours at 50 m and twelve at 25 m, with a night pressure of 50 m and exponent 1, give 12 +
// 6 = 18 hours per day. The night pressure must be above 0; the callers here test that first.
Extended nightDayFactor(std::span<const double> pressures, double nightPressure,
                        Extended exponent) {
    const Exponent n(exponent);
    Extended sum = 0;
    for (const double pressure : pressures)
        sum += PowersOf(divide(pressure, nightPressure))(n);
    return checked(sum);
}

// Background losses of 2 m3/hr at factor 20 and an excess of 3 m3/hr at factor 18 give 40 + 54 =
// 94 m3/day.
double dailyLeakage(double backgroundLosses, double excessNightFlow,
                    const NightDayFactors& factors) {
    return toDouble(static_cast<Extended>(backgroundLosses) * factors.background +
                    static_cast<Extended>(excessNightFlow) * factors.bursts);
}

namespace {

Extended powerSum(std::span<const double> values, const Exponent& exponent) {
    Extended sum = 0;
    for (const double value : values)
        sum += PowersOf(value)(exponent);
    return checked(sum);
}

// The values must not be empty, since their count is the divisor.
Extended average(std::span<const double> values) {
    Extended sum = 0;
    for (const double value : values)
        sum += value;
    return sum / static_cast<Extended>(values.size());
}

// The typical day's values for the clock hours a day really has: the hour the clock skipped
// left out, the repeated hour twice.
std::vector<double> byClockHour(const HourlyValues& values, std::span<const int> clockHours) {
    // Each clock hour is used as an index without a check, so it must be from 0 to 23.
    std::vector<double> day;
    day.reserve(clockHours.size());
    for (const int hour : clockHours)
        day.push_back(values[static_cast<std::size_t>(hour)]);
    return day;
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

// The typed factor has to win over the profile: the constructor leaves the profile's power sums at
// 0 when both are present, and pressureDay would otherwise use those zeros.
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
    // Ratios are scaled back to metres: a mean ratio of 0.9 at a night pressure of 50 m gives 45
    // m.
    if (profile_->kind == ProfileKind::RatiosToNightPressure)
        return toDouble(mean * nightPressure);
    return toDouble(mean);
}

RowPressureDay NightDayFactorModel::pressureDay(double nightPressure,
                                                const LoggedDay& logged) const {
    RowPressureDay day;
    // The row's own pressures outrank even a typed factor. The average is set before the pressures
    // are tested, so a row that gets no factors still has it.
    if (!logged.pressures.empty()) {
        day.source = PressureSource::LoggerPressures;
        day.averagePressure = toDouble(average(logged.pressures));
        // An hour at or below 0 m has no power to take: no daily figures, as without an AZNP.
        const bool positive = std::all_of(logged.pressures.begin(), logged.pressures.end(),
                                          [](double pressure) { return pressure > 0; });
        if (nightPressure > 0 && positive) {
            // One logarithm an hour serves both exponents.
            Extended background = 0, bursts = 0;
            for (const double pressure : logged.pressures) {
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
    // The sums made in the constructor hold each of the 24 hours once, so they do not fit such a
    // day.
    if (!logged.clockHours.empty()) {
        // A day of 23 or 25 clock hours: the profile by clock hour, summed on the spot.
        const auto hours = static_cast<double>(logged.clockHours.size());
        if (!profile_) {
            // A typed factor stands as typed whatever the length of the day; a flat day takes its
            // number of hours, so 23 clock hours give a factor of 23.
            day.factors = typedFactor_ ? NightDayFactors{*typedFactor_, *typedFactor_}
                                       : NightDayFactors{hours, hours};
            return day;
        }
        const std::vector<double> values = byClockHour(profile_->values, logged.clockHours);
        const bool ratios = profile_->kind == ProfileKind::RatiosToNightPressure;
        // Replaces the 24-hour average set above with the mean over the hours this day really has.
        day.averagePressure = toDouble(average(values) * (ratios ? nightPressure : 1.0));
        if (typedFactor_)
            day.factors = NightDayFactors{*typedFactor_, *typedFactor_};
        else if (ratios)
            day.factors = NightDayFactors{toDouble(powerSum(values, backgroundExponent_)),
                                          toDouble(powerSum(values, burstExponent_))};
        else if (nightPressure > 0)
            day.factors = NightDayFactors{
                toDouble(nightDayFactor(values, nightPressure, backgroundExponent_.value())),
                toDouble(nightDayFactor(values, nightPressure, burstExponent_.value()))};
        return day;
    }
    switch (day.source) {
    case PressureSource::TypedFactor:
        day.factors = NightDayFactors{*typedFactor_, *typedFactor_};
        break;
    case PressureSource::TypicalProfile:
        // Ratios already have the night pressure divided out, so this branch gives factors even
        // when the night pressure is 0.
        if (profile_->kind == ProfileKind::RatiosToNightPressure) {
            day.factors = NightDayFactors{toDouble(backgroundSum_), toDouble(burstSum_)};
        } else if (nightPressure > 0) {
            // Summing (P / night)^N equals the sum of P^N divided by night^N, so the night
            // pressure's powers are all that is left to take for the row. Pressures summing to 900
            // with exponent 1 and a night pressure of 50 m give 18. Without a positive night
            // pressure the factors stay empty.
            PowersOf night(nightPressure);
            day.factors =
                NightDayFactors{toDouble(divide(backgroundSum_, night(backgroundExponent_))),
                                toDouble(divide(burstSum_, night(burstExponent_)))};
        }
        break;
    default:
        // The flat day: both factors keep their default, FlatNightDayFactor.
        day.factors = NightDayFactors{};
        break;
    }
    return day;
}

std::optional<double> NightDayFactorModel::factorFor(Extended exponent, double nightPressure,
                                                     const LoggedDay& logged) const {
    std::span<const double> pressures = logged.pressures;
    // Declared outside the block because pressures may come to view it and is still read at the
    // end of the method.
    std::vector<double> values;
    if (pressures.empty()) {
        if (typedFactor_)
            return *typedFactor_;
        if (!profile_)
            return logged.clockHours.empty() ? FlatNightDayFactor
                                             : static_cast<double>(logged.clockHours.size());
        if (logged.clockHours.empty())
            values.assign(profile_->values.begin(), profile_->values.end());
        else
            values = byClockHour(profile_->values, logged.clockHours);
        // Ratios need no night pressure, so they are answered before the test that can return
        // none.
        if (profile_->kind == ProfileKind::RatiosToNightPressure)
            return toDouble(powerSum(values, Exponent(exponent)));
        pressures = values;
    }
    // Written as negated comparisons so that a NaN is turned away as well. One hour at or below 0
    // is enough to leave the row without a factor, whether it was logged or comes from the
    // profile.
    if (!(nightPressure > 0) || std::any_of(pressures.begin(), pressures.end(),
                                            [](double pressure) { return !(pressure > 0); }))
        return std::nullopt;
    return toDouble(nightDayFactor(pressures, nightPressure, exponent));
}

} // namespace nivlaro
