/*
 * Fits the exponent of leakage against pressure to step-test readings, and scales a row's night
 * leakage from its present night pressure to a target one. The two functions do not call each
 * other: a caller may pass a fitted exponent in through the inputs, and without one background
 * losses and excess flow each follow the factor model's own exponent. Pressures and leakages are
 * checked before a logarithm or a ratio is taken of them, and a failed check raises
 * PressureManagementError.
 */
#include "analysis/PressureManagement.h"

#include <cmath>

namespace nivlaro {

double leakageExponent(const std::vector<StepTestPoint>& steps, double normalNightUse) {
    if (steps.size() < 2)
        throw PressureManagementError("A step test needs at least two steps.");
    std::vector<Extended> x, y; // ln P, ln L
    x.reserve(steps.size());
    y.reserve(steps.size());
    for (const StepTestPoint& step : steps) {
        // Written as a negated test so that a NaN is refused too; `<= 0` would let it through to
        // the logarithm.
        if (!(step.nightPressure > 0))
            throw PressureManagementError("Every step needs a night pressure above 0 m.");
        // With night use 1, flows of 5 and 3 at 40 m and 20 m leave leakages of 4 and 2, so the
        // slope is ln 2 / ln 2 = 1.
        const Extended leakage = static_cast<Extended>(step.minimumNightFlow) - normalNightUse;
        if (!(leakage > 0))
            throw PressureManagementError(
                "Every step needs a minimum night flow above the normal night use.");
        x.push_back(std::log(static_cast<Extended>(step.nightPressure)));
        y.push_back(std::log(leakage));
    }
    // The least-squares slope; for two steps it is exactly ln(L1/L0) / ln(P1/P0).
    Extended meanX = 0, meanY = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        meanX += x[i];
        meanY += y[i];
    }
    meanX /= static_cast<Extended>(x.size());
    meanY /= static_cast<Extended>(y.size());
    Extended sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - meanX) * (x[i] - meanX);
        sxy += (x[i] - meanX) * (y[i] - meanY);
    }
    // Without any spread in ln P the slope below would divide by zero.
    if (!(sxx > 0))
        throw PressureManagementError("The steps need at least two different night pressures.");
    return toDouble(sxy / sxx);
}

PressureReduction pressureReduction(const PressureReductionInputs& inputs,
                                    const NightDayFactorModel& factors, const LoggedDay& logged) {
    if (!(inputs.nightPressure > 0))
        throw PressureManagementError("The row needs a night pressure above 0 m.");
    if (!(inputs.targetPressure > 0))
        throw PressureManagementError("The target night pressure must be above 0 m.");
    PowersOf scale(static_cast<Extended>(inputs.targetPressure) / inputs.nightPressure);
    const Extended background = inputs.backgroundLosses;
    const Extended excess = inputs.excessNightFlow;
    PressureReduction result;
    if (inputs.stepTestExponent) {
        const Extended n = *inputs.stepTestExponent;
        const Extended nightNow = background + excess;
        const Extended nightAtTarget = nightNow * scale(n);
        result.predictedNightLeakage = toDouble(nightAtTarget);
        // The factor is taken at the present night pressure and serves both daily figures. Without
        // one they stay empty, while the night prediction above stands.
        if (const auto factor = factors.factorFor(n, inputs.nightPressure, logged)) {
            result.dailyLeakageNow = toDouble(nightNow * *factor);
            result.dailyLeakageAtTarget = toDouble(nightAtTarget * *factor);
        }
    } else {
        // The parts are scaled apart because their exponents may differ: at a ratio of 0.25,
        // exponents of 1.5 and 0.5 would leave 0.125 of the background and 0.5 of the excess.
        const Extended backgroundAtTarget = background * scale(factors.backgroundExponent());
        const Extended excessAtTarget = excess * scale(factors.burstExponent());
        result.predictedNightLeakage = toDouble(backgroundAtTarget + excessAtTarget);
        const RowPressureDay day = factors.pressureDay(inputs.nightPressure, logged);
        if (day.factors) {
            result.dailyLeakageNow =
                dailyLeakage(inputs.backgroundLosses, inputs.excessNightFlow, *day.factors);
            result.dailyLeakageAtTarget = toDouble(backgroundAtTarget * day.factors->background +
                                                   excessAtTarget * day.factors->bursts);
        }
    }
    // Subtracts the two figures as already rounded to double, so the saving agrees with what the
    // caller sees. A target above the present pressure is not refused; with positive leakage and
    // exponents the saving is then negative.
    if (result.dailyLeakageNow && result.dailyLeakageAtTarget) // set together
        result.dailySaving =
            toDouble(static_cast<Extended>(*result.dailyLeakageNow) - *result.dailyLeakageAtTarget);
    return result;
}

} // namespace nivlaro
