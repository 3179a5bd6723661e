#pragma once
// Leakage over a whole day from the night figures: the Night-Day Factor of a row's pressure day.

#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ProjectExtension.h"

#include <optional>
#include <span>
#include <string_view>

namespace nivlaro {

// Where a row's pressures over the day come from, in the order they are preferred.
enum class PressureSource {
    LoggerPressures, // the row's own hourly pressures from logger data
    TypicalProfile,  // the project's typical day (pressures or ratios)
    TypedFactor,     // a Night-Day Factor typed in hours per day
    AssumedFlat,     // no source: the night pressure all day long
};

std::string_view pressureSourceText(PressureSource source);

inline constexpr double FlatNightDayFactor = HoursPerDay;

// Sum over the hours of (pressure / nightPressure)^exponent, in hours per day.
Extended nightDayFactor(std::span<const double> pressures, double nightPressure, Extended exponent);

struct NightDayFactors {
    double background = FlatNightDayFactor; // at the background exponent
    double bursts = FlatNightDayFactor;     // at the burst exponent
};

// What a row's logger data tells of its own day: its hourly mean pressures (none: empty) and,
// on a day the clock changed, its clock hours (empty: 00-23 once each).
struct LoggedDay {
    LoggedDay() = default;
    LoggedDay(std::span<const double> hourlyPressures, std::span<const int> hours = {})
        : pressures(hourlyPressures), clockHours(hours) {}
    std::span<const double> pressures;
    std::span<const int> clockHours;
};

// The pressure day of one row.
struct RowPressureDay {
    PressureSource source = PressureSource::AssumedFlat;
    // None where the source needs the night pressure and it is not positive.
    std::optional<NightDayFactors> factors;
    // Average of the day's hourly pressures, m; the night pressure where there is no profile.
    double averagePressure = 0.0;
};

// m3/day = background * factors.background + excess * factors.bursts (m3/hr in).
double dailyLeakage(double backgroundLosses, double excessNightFlow,
                    const NightDayFactors& factors);

// The project's pressure sources prepared once for every row of one recalculation: with a
// project-wide profile of pressures a row's factor is sum(P^N) / AZNP^N, one power a row.
class NightDayFactorModel {
public:
    // extension may be null: every row without logger pressures is then assumed flat.
    NightDayFactorModel(double backgroundExponent, double burstExponent,
                        const ProjectExtension* extension);

    RowPressureDay pressureDay(double nightPressure, const LoggedDay& logged = {}) const;
    // The factor for any other exponent (a step test's), from the same source as pressureDay.
    std::optional<double> factorFor(Extended exponent, double nightPressure,
                                    const LoggedDay& logged = {}) const;
    const Exponent& backgroundExponent() const { return backgroundExponent_; }
    const Exponent& burstExponent() const { return burstExponent_; }

private:
    PressureSource sharedSource() const;
    std::optional<double> profileAverage(double nightPressure) const;

    Exponent backgroundExponent_;
    Exponent burstExponent_;
    std::optional<PressureProfile> profile_;
    std::optional<double> typedFactor_;
    // Pressures: sums of P^N; ratios: the factors themselves, the same for every row.
    Extended backgroundSum_ = 0;
    Extended burstSum_ = 0;
    Extended profileSum_ = 0; // sum of the 24 values
};

} // namespace nivlaro
