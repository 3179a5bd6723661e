#pragma once
// Pressure management: the leakage exponent from a step test, and what a lower night
// pressure would save.

#include "analysis/DailyLeakage.h"
#include "model/DateText.h"
#include "model/Error.h"
#include "model/Extended.h"
#include "model/NumberText.h"
#include "model/ProjectExtension.h"

#include <optional>
#include <vector>

namespace nivlaro {

// A step test or a what-if that cannot be worked out; the message says why.
class PressureManagementError : public Error {
public:
    using Error::Error;
};

// N1 from the steps' (night pressure, minimum night flow): the leakage at a step is its flow
// less the normal night use; two steps give ln(L1/L0) / ln(P1/P0), more the least-squares
// slope of ln L against ln P. Raises PressureManagementError for fewer than two steps, a
// pressure or a leakage that is not positive, or steps that all have one pressure.
double leakageExponent(const std::vector<StepTestPoint>& steps, double normalNightUse);

struct PressureReductionInputs {
    double backgroundLosses = 0.0; // m3/hr at the row's night pressure
    double excessNightFlow = 0.0;  // m3/hr
    double nightPressure = 0.0;    // the row's AZNP, m
    double targetPressure = 0.0;   // the night pressure aimed at, m
    // N1, which then serves both parts; otherwise the project's two exponents (those of the
    // factor model) serve theirs.
    std::optional<double> stepTestExponent;
};

struct PressureReduction {
    double predictedNightLeakage = 0.0; // m3/hr at the target pressure
    // m3/day; none where the row's pressure day gives no factors.
    std::optional<double> dailyLeakageNow;
    std::optional<double> dailyLeakageAtTarget;
    std::optional<double> dailySaving;
};

// Scaling every hourly pressure by target / night keeps each hour's ratio to the night, so the
// row's Night-Day Factors stay and only the night figures change. Raises
// PressureManagementError when the night or the target pressure is not positive.
PressureReduction pressureReduction(const PressureReductionInputs& inputs,
                                    const NightDayFactorModel& factors, const LoggedDay& logged);

} // namespace nivlaro
