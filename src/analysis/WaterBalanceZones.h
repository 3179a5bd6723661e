#pragma once
// The balance checked bottom-up: each zone project's night-flow leakage over the balance's
// period, their total beside the top-down real losses of the part of the system they cover.

#include "analysis/LeagueFiles.h"
#include "analysis/WaterBalance.h"
#include "analysis/WaterBalanceLines.h"
#include "model/Project.h"

#include <optional>
#include <string>
#include <vector>

namespace nivlaro {

// One project's estimate over the period.
struct ZoneEstimate {
    std::string shownName;
    std::size_t rows = 0;             // rows in the period with a daily leakage
    std::optional<double> realLosses; // m3 over the period; none without such a row
    double range = 0.0;               // its 95 % half-width
    double connections = 0.0;         // of the latest of those rows
};

// The days (DateText's day numbers) from the balance's first day to its last, both included.
struct BalancePeriod {
    double firstDay = 0.0;
    double lastDay = 0.0;
    int days = 0;
};
BalancePeriod balancePeriod(const WaterBalanceInputs& inputs);

// The estimate of a recalculated project: the mean daily leakage of its rows dated in the
// period times its days, with the mean of their 95 % ranges (0 for a row without one).
ZoneEstimate zoneEstimate(const Project& project, std::string shownName,
                          const BalancePeriod& period, int currentYear);

// Reads a project file as the league table does and works out its estimate; a file that
// fails has the entry's message and no estimate.
struct ZoneEstimateEntry {
    LeagueEntry entry;
    std::optional<ZoneEstimate> estimate;
};
ZoneEstimateEntry estimateFile(const LeagueSource& source, const std::string& shownName,
                               const BalancePeriod& period, int currentYear);

struct ZoneReconciliation {
    std::vector<ZoneEstimate> zones; // every project read, in order
    std::size_t included = 0;
    std::size_t withoutRow = 0;
    BalanceFigure zonesTotal;        // m3, range the root-sum-square of the zones'
    BalanceFigure coveragePercent;   // % of the system's connections
    BalanceFigure topDown;           // real losses x coverage, range likewise
    BalanceFigure difference;        // zones minus top-down
    BalanceFigure differencePercent; // of the top-down figure
    std::optional<bool> consistent;  // |difference| within the root-sum-square of both ranges
    std::string consistencyReason;   // why there is no verdict
};

ZoneReconciliation reconcile(const WaterBalanceInputs& inputs, const WaterBalanceFigures& figures,
                             std::vector<ZoneEstimate> zones);

// "Zones", a line per project, the total, coverage, top-down, difference and the verdict.
std::vector<BalanceLine> reconciliationLines(const ZoneReconciliation& reconciliation);

} // namespace nivlaro
