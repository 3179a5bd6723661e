/*
 * Builds a water balance from the top down: it corrects the bulk meter volumes, sums them to the
 * system input, takes off the authorized consumption and then the apparent losses, and is left
 * with the real losses. Each volume travels as a Term, a value paired with a variance, so the
 * errors accumulate along with the sums. When the chain is complete, the terms become figures with
 * a 95 % range, or with a reason where a number can't be given. The indicators, the ILI and its
 * band are then derived from those results, so the order of the steps matters.
 */
#include "analysis/WaterBalance.h"

#include "analysis/LeakageIndicators.h"
#include "analysis/Uncertainty.h"
#include "model/Extended.h"

#include <cmath>
#include <limits>

namespace nivlaro {

namespace {

constexpr const char* TooLargeText = "too large";

// A volume with the variance of its error; sums and differences of independent volumes add
// the variances.
struct Term {
    Extended value = 0;
    Extended variance = 0;
};

// percent is the 95 % half-width relative to the value: 1000 at 1.96 % has a sigma of 10 and a
// variance of 100.
Term stated(Extended value, double percent) {
    const Extended sigma = std::fabs(value) * percent / 100 / NormalQuantile95;
    return {value, sigma * sigma};
}

Term operator+(Term a, Term b) {
    return {a.value + b.value, a.variance + b.variance};
}
// The variances add here as well, so a small difference between two large volumes keeps the full
// error of both.
Term operator-(Term a, Term b) {
    return {a.value - b.value, a.variance + b.variance};
}

// Extended can hold values beyond double's range, so this has to come before each narrowing cast;
// infinities and NaN fail it too.
bool fitsDouble(Extended value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<double>::max();
}

BalanceFigure valueOnly(Extended value) {
    BalanceFigure figure;
    if (fitsDouble(value))
        figure.value = static_cast<double>(value);
    else
        figure.reason = TooLargeText;
    return figure;
}

// A figure can end up with a value but no range. The reason is then set although the value is
// there, so readers must test value itself and not conclude from a reason that it is missing.
BalanceFigure withRange(const Term& term) {
    BalanceFigure figure = valueOnly(term.value);
    const Extended range = NormalQuantile95 * std::sqrt(term.variance);
    if (figure.value && fitsDouble(range))
        figure.range = static_cast<double>(range);
    else if (figure.value)
        figure.reason = TooLargeText;
    return figure;
}

BalanceFigure missing(const char* reason) {
    BalanceFigure figure;
    figure.reason = reason;
    return figure;
}

// The corrected volume of a bulk meter reading low by meterError %.
Term corrected(const MeteredVolume& source) {
    // A meter that reads 2 % low and shows 980 stands for 980 / 0.98 = 1000. The stated
    // uncertainty is applied to the corrected volume, and meterError must stay below 100 for the
    // divisor to be positive.
    return stated(static_cast<Extended>(source.volume) / (1 - source.meterError / 100.0L),
                  source.uncertainty);
}

Term statedVolume(const StatedVolume& volume, Extended systemInput, double defaultPercent) {
    // A default volume is a share of the system input, and its entered volume is ignored. The
    // uncertainty comes from the inputs in both cases.
    const Extended value = volume.isDefault ? systemInput * defaultPercent / 100 : volume.volume;
    return stated(value, volume.uncertainty);
}

} // namespace

std::optional<char> performanceBand(double infrastructureIndex, BalanceCountry country) {
    // The negated test also turns away a NaN, which would otherwise pass all the limits below and
    // come out as band A.
    if (!(infrastructureIndex > 0))
        return std::nullopt;
    const double scale = country == BalanceCountry::Developing ? 2.0 : 1.0;
    char band = 'A';
    // An index equal to a limit falls in the worse band. An index of 5 passes 2 and 4 and gives C;
    // for a developing country the limits are 4, 8 and 16, so it gives B.
    for (double limit : {2.0, 4.0, 8.0})
        if (infrastructureIndex >= limit * scale)
            ++band;
    return band;
}

WaterBalanceFigures waterBalanceFigures(const WaterBalanceInputs& inputs) {
    WaterBalanceFigures figures;
    const Term own = corrected(inputs.ownSources);
    const Term imported = corrected(inputs.imported);
    const Term exported = corrected(inputs.exported);
    // Has to be settled before the consumption and loss terms, because the two volumes that may be
    // defaults are worked out as shares of it.
    const Term systemInput = own + imported - exported;

    const Term billedMetered =
        stated(inputs.billedMetered.volume, inputs.billedMetered.uncertainty);
    const Term billedUnmetered =
        stated(inputs.billedUnmetered.volume, inputs.billedUnmetered.uncertainty);
    const Term unbilledMetered =
        stated(inputs.unbilledMetered.volume, inputs.unbilledMetered.uncertainty);
    const Term unbilledUnmetered =
        statedVolume(inputs.unbilledUnmetered, systemInput.value, DefaultUnbilledUnmeteredPercent);
    const Term billed = billedMetered + billedUnmetered;
    const Term unbilled = unbilledMetered + unbilledUnmetered;
    const Term authorized = billed + unbilled;
    const Term waterLosses = systemInput - authorized;

    const Term unauthorized =
        statedVolume(inputs.unauthorized, systemInput.value, DefaultUnauthorizedPercent);
    const Extended underRegistration = inputs.meterUnderRegistration;
    // The percentage is a share of the true consumption, not of the metered one, hence the
    // division by 100 less the percentage: 950 metered at 5 % means 950 * 5 / 95 = 50 missed, out
    // of 1000.
    const Term meterLoss = stated((billedMetered.value + unbilledMetered.value) *
                                      underRegistration / (100 - underRegistration),
                                  inputs.meterUnderRegistrationUncertainty);
    const Term dataHandling =
        stated(inputs.dataHandlingErrors.volume, inputs.dataHandlingErrors.uncertainty);
    const Term apparent = unauthorized + meterLoss + dataHandling;
    // Found by subtraction alone, so it collects the variances of all the terms before it. It
    // comes out negative when the consumption and apparent losses exceed the input, and is passed
    // on like that.
    const Term real = waterLosses - apparent;
    const Term nonRevenue = systemInput - billed;

    figures.ownSources = withRange(own);
    figures.imported = withRange(imported);
    figures.exported = withRange(exported);
    figures.systemInput = withRange(systemInput);
    figures.billedMetered = withRange(billedMetered);
    figures.billedUnmetered = withRange(billedUnmetered);
    figures.unbilledMetered = withRange(unbilledMetered);
    figures.unbilledUnmetered = withRange(unbilledUnmetered);
    figures.billedAuthorized = withRange(billed);
    figures.unbilledAuthorized = withRange(unbilled);
    figures.authorized = withRange(authorized);
    figures.unauthorized = withRange(unauthorized);
    figures.meterInaccuracies = withRange(meterLoss);
    figures.dataHandlingErrors = withRange(dataHandling);
    figures.apparentLosses = withRange(apparent);
    figures.waterLosses = withRange(waterLosses);
    figures.realLosses = withRange(real);
    figures.nonRevenueWater = withRange(nonRevenue);

    figures.nonRevenuePercent = systemInput.value == 0
                                    ? missing("no system input")
                                    : valueOnly(nonRevenue.value * 100 / systemInput.value);
    // Apparent losses are water that was used but not paid for, so they count at the retail price,
    // the rest at the production cost. With 100 unbilled, 200 apparent and 300 real, at 0.5
    // production and 2 retail, the cost is 50 + 400 + 150 = 600.
    figures.nonRevenueCost =
        valueOnly(unbilled.value * inputs.productionCost + apparent.value * inputs.retailCost +
                  real.value * inputs.productionCost);

    const Extended days = inputs.days;
    const Extended pressurized = inputs.pressurizedPercent / 100.0L;
    const Extended connections = inputs.connections;
    const Extended mains = inputs.mainsLength;
    const char* connectionReason = connections == 0 ? "no connections" : nullptr;
    const char* pressurizedReason = pressurized == 0 ? "nothing pressurized" : nullptr;
    // Missing connections are reported ahead of missing pressure when both apply. A null pointer
    // means that the division can go ahead.
    const char* perConnectionReason = connectionReason ? connectionReason : pressurizedReason;
    // The factor 1000 turns m3 into litres: 3650 m3 over 365 days and 100 connections, pressurized
    // all the time, is 100 l/connection/day.
    figures.realPerConnection =
        perConnectionReason ? missing(perConnectionReason)
                            : valueOnly(real.value * 1000 / (connections * days * pressurized));
    const char* perKmReason = mains == 0 ? "no mains length" : pressurizedReason;
    figures.realPerKm =
        perKmReason ? missing(perKmReason) : valueOnly(real.value / (mains * days * pressurized));
    // Apparent losses are spread over all days, without the pressurized share, so only missing
    // connections stand in the way.
    figures.apparentPerConnection = connectionReason
                                        ? missing(connectionReason)
                                        : valueOnly(apparent.value * 1000 / (connections * days));

    // The length per connection is in metres, so dividing by 1000 gives km in total. With 100 km
    // of mains, 5000 connections and 10 m each, the bracket below is 1800 + 4000 + 1250 = 7050
    // litres a day per metre of pressure; 50 m over 365 days makes 128662.5 m3.
    const Extended privatePipes = connections * inputs.privatePipeLength / 1000;
    const Extended unavoidable = (18 * mains + 0.8L * connections + 25 * privatePipes) *
                                 inputs.averagePressure * days * pressurized / 1000;
    figures.unavoidableLosses = valueOnly(unavoidable);
    // The product is 0 when one of its factors is, and the reason names the first cause found:
    // pressure, then pressurized time, then the network itself.
    if (unavoidable == 0) {
        figures.infrastructureIndex =
            missing(inputs.averagePressure == 0 ? "no average pressure"
                    : pressurizedReason         ? pressurizedReason
                                                : "no mains length or connections");
    } else if (figures.realLosses.range) {
        const Extended range = *figures.realLosses.range;
        figures.infrastructureIndex = valueOnly(real.value / unavoidable);
        const Extended low = (real.value - range) / unavoidable;
        const Extended high = (real.value + range) / unavoidable;
        // Both ends are set together or not at all, so one end of the range never shows without
        // the other.
        if (figures.infrastructureIndex.value && fitsDouble(low) && fitsDouble(high)) {
            figures.indexLow = static_cast<double>(low);
            figures.indexHigh = static_cast<double>(high);
        }
    } else {
        figures.infrastructureIndex = missing(TooLargeText);
    }

    if (const auto& index = figures.infrastructureIndex.value) {
        figures.band = performanceBand(*index, inputs.country);
        // The note is asked for only once there is a band, so it stays empty when the index is
        // missing or not above 0.
        if (figures.band)
            indicativeLimits(inputs.connections, inputs.mainsLength, inputs.averagePressure,
                             figures.indicativeNote);
        else
            figures.bandReason = "ILI not above 0";
    } else {
        // Hands on the index's own reason, so the band explains itself in the same words.
        figures.bandReason = figures.infrastructureIndex.reason;
    }
    return figures;
}

} // namespace nivlaro
