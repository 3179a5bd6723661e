#pragma once
// What an annual water balance is worked out from: one system's metered sources, its
// authorized consumption and apparent losses over one period, each with its 95 % range as
// a percentage of its own volume, and the system's size and costs.

#include <string>

namespace nivlaro {

// A source measured by a bulk meter that may read low (under-registration, %) or high.
struct MeteredVolume {
    double volume = 0.0;      // m3 as metered
    double uncertainty = 0.0; // +- % of the corrected volume, 95 %
    double meterError = 0.0;  // % under-registration; negative for over-registration
};

// A volume that may be given as the standard default share of the system input.
struct StatedVolume {
    double volume = 0.0; // m3; unused while isDefault
    double uncertainty = 0.0;
    bool isDefault = false;
};

enum class BalanceCountry { Developed, Developing };

struct WaterBalanceInputs {
    std::string name;
    std::string start = "2024-01-01"; // YYYY-MM-DD, the first day of the period
    int days = 365;

    MeteredVolume ownSources;
    MeteredVolume imported;
    MeteredVolume exported;

    StatedVolume billedMetered;
    StatedVolume billedUnmetered;
    StatedVolume unbilledMetered;
    StatedVolume unbilledUnmetered;      // may be the default share
    StatedVolume unauthorized;           // may be the default share
    double meterUnderRegistration = 0.0; // % of what passes that customer meters miss
    double meterUnderRegistrationUncertainty = 0.0;
    StatedVolume dataHandlingErrors;

    double mainsLength = 0.0; // km
    double connections = 0.0;
    double privatePipeLength = 0.0; // m per connection, property line to meter
    double averagePressure = 0.0;   // m
    double pressurizedPercent = 100.0;

    double retailCost = 0.0;     // per m3
    double productionCost = 0.0; // per m3
    std::string currency;
    BalanceCountry country = BalanceCountry::Developed;

    // The file's JSON as read, so that a save keeps the keys this version does not know;
    // empty for a new balance.
    std::string keptJson;
};

// The standard default shares of the system input volume.
inline constexpr double DefaultUnbilledUnmeteredPercent = 1.25;
inline constexpr double DefaultUnauthorizedPercent = 0.25;
inline constexpr int MaximumBalanceDays = 3660;

} // namespace nivlaro
