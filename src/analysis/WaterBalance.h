#pragma once
// The annual water balance worked out top-down: system input, authorized consumption,
// apparent and real losses and non-revenue water with their 95 % ranges, the performance
// indicators, the ILI with its range and its band.

#include "model/WaterBalanceInputs.h"

#include <optional>
#include <string>

namespace nivlaro {

// One figure of the balance: its value and the half-width of its 95 % range, where it has
// them; reason says why a value is missing ("no connections").
struct BalanceFigure {
    std::optional<double> value;
    std::optional<double> range;
    std::string reason;
};

struct WaterBalanceFigures {
    // The boxes of the balance, m3 over the period.
    BalanceFigure ownSources; // corrected for the bulk meters' errors, as the next two
    BalanceFigure imported;
    BalanceFigure exported;
    BalanceFigure systemInput;
    BalanceFigure billedMetered;
    BalanceFigure billedUnmetered;
    BalanceFigure unbilledMetered;
    BalanceFigure unbilledUnmetered; // the default share resolved
    BalanceFigure billedAuthorized;  // also the revenue water
    BalanceFigure unbilledAuthorized;
    BalanceFigure authorized;
    BalanceFigure unauthorized;      // the default share resolved
    BalanceFigure meterInaccuracies; // customer meters' under-registration
    BalanceFigure dataHandlingErrors;
    BalanceFigure apparentLosses;
    BalanceFigure waterLosses;
    BalanceFigure realLosses;
    BalanceFigure nonRevenueWater;
    // Without ranges.
    BalanceFigure nonRevenuePercent; // % of the system input
    BalanceFigure nonRevenueCost;    // in the balance's currency
    BalanceFigure realPerConnection; // l/connection/day
    BalanceFigure realPerKm;         // m3/km of mains/day
    BalanceFigure apparentPerConnection;
    BalanceFigure unavoidableLosses; // UARL, m3 over the period
    BalanceFigure infrastructureIndex;
    // The ILI's range, (RL -+ range) / UARL.
    std::optional<double> indexLow;
    std::optional<double> indexHigh;
    // 'A' to 'D'; none when the ILI is missing or not above 0 (bandReason says why).
    std::optional<char> band;
    std::string bandReason;
    // Why the ILI is only indicative (the zones' texts); empty otherwise.
    std::string indicativeNote;
};

WaterBalanceFigures waterBalanceFigures(const WaterBalanceInputs& inputs);

// The performance band of an ILI for the country's kind (A below 2, B below 4, C below 8,
// else D; twice those for a developing country); none for an ILI not above 0.
std::optional<char> performanceBand(double infrastructureIndex, BalanceCountry country);

} // namespace nivlaro
