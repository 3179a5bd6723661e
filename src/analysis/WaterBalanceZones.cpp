/*
 * Checks the balance from below: each zone project's measured daily leakage is scaled to the
 * balance's period, and the sum is compared with the share of the top-down real losses that
 * matches the zones' connections. balancePeriod gives the days, estimateFile reads one project and
 * hands it to zoneEstimate, reconcile combines the estimates, and reconciliationLines puts the
 * result into the same line form as the balance. A zone without a usable row stays in the list
 * with no real losses, and reconcile counts it apart. Sums run in Extended and are narrowed to
 * double when stored.
 */
#include "analysis/WaterBalanceZones.h"

#include "analysis/LeagueTable.h"
#include "analysis/LeakageIndicators.h"
#include "analysis/Uncertainty.h"
#include "files/WaterBalanceFile.h"
#include "model/Extended.h"

#include <cmath>
#include <utility>

namespace nivlaro {

namespace {

constexpr const char* NoRowText = "no row in the period";

// The row's daily leakage and its range; none where the figures are too large for them.
std::optional<std::pair<double, double>> rowLeakage(const Project& project,
                                                    const LeakageCalculator& leakage,
                                                    const StatedUncertainties& stated,
                                                    std::size_t index) {
    try {
        const RowIndicators row = leakage.rowIndicators(index);
        if (!row.dailyLeakage)
            return std::nullopt;
        const RowRanges ranges =
            rowRanges(project.zones[index], project.constants, row.pressureDay.factors, stated);
        // A row with a leakage but no range still counts, with a range of 0.
        return std::pair{*row.dailyLeakage, ranges.dailyLeakage.value_or(0.0)};
    } catch (const MathError&) {
        // A row whose figures raise MathError is treated like one without a leakage, so a single
        // bad row doesn't end the whole project's estimate. Other exceptions pass through to the
        // caller.
        return std::nullopt;
    }
}

// Without a range argument the figure's range stays unset, which volumeLine shows differently from
// a range of 0.
BalanceFigure figureOf(Extended value, std::optional<Extended> range = std::nullopt) {
    BalanceFigure figure;
    figure.value = toDouble(value);
    if (range)
        figure.range = toDouble(*range);
    return figure;
}

} // namespace

BalancePeriod balancePeriod(const WaterBalanceInputs& inputs) {
    const double first = isoDateDay(inputs.start).value_or(0.0);
    // The first day counts as a day of the period, hence the minus 1: a start on day 100 with 365
    // days ends on day 464.
    return {first, first + inputs.days - 1, inputs.days};
}

ZoneEstimate zoneEstimate(const Project& project, std::string shownName,
                          const BalancePeriod& period, int currentYear) {
    ZoneEstimate estimate;
    estimate.shownName = std::move(shownName);
    const LeakageCalculator leakage(project, &project.extension);
    // A project that states no uncertainties uses the default-constructed set.
    const StatedUncertainties stated =
        project.extension.uncertainties.value_or(StatedUncertainties{});
    Extended leakageSum = 0;
    Extended rangeSum = 0;
    std::vector<std::optional<double>> includedDates;
    std::vector<std::size_t> includedRows;
    for (std::size_t i = 0; i < project.zones.size(); ++i) {
        const std::optional<double> date = rowDate(project.zones[i].measureDate, currentYear);
        // Both ends of the period are included; a row whose date can't be worked out is left out.
        if (!date || *date < period.firstDay || *date > period.lastDay)
            continue;
        const auto daily = rowLeakage(project, leakage, stated, i);
        if (!daily)
            continue;
        leakageSum += daily->first;
        rangeSum += daily->second;
        // The two lists grow together, so a position in includedDates is also a position in
        // includedRows.
        includedDates.push_back(date);
        includedRows.push_back(i);
    }
    estimate.rows = includedRows.size();
    // Leaves realLosses unset, which marks the zone as having no row, and avoids dividing by a
    // count of 0.
    if (includedRows.empty())
        return estimate;
    const Extended count = static_cast<Extended>(includedRows.size());
    // Mean times days: rows of 100 and 140 with ranges 10 and 20 over 365 days give 43800 with a
    // range of 5475. The ranges are averaged, not combined as squares, so more rows don't narrow
    // the result by themselves.
    estimate.realLosses = toDouble(leakageSum / count * period.days);
    estimate.range = toDouble(rangeSum / count * period.days);
    // latestRow answers with a position among the included rows, which includedRows turns back
    // into the project's row: with rows 2, 5 and 7 included, position 1 means row 5.
    const std::size_t latest = includedRows[*latestRow(includedDates)];
    estimate.connections = project.zones[latest].connections;
    return estimate;
}

ZoneEstimateEntry estimateFile(const LeagueSource& source, const std::string& shownName,
                               const BalancePeriod& period, int currentYear) {
    ZoneEstimateEntry result;
    // The estimate is set only when the reader calls the lambda with a project; otherwise it stays
    // empty beside the entry.
    result.entry = readLeagueProject(source, [&](const Project& project) {
        result.estimate = zoneEstimate(project, shownName, period, currentYear);
    });
    return result;
}

ZoneReconciliation reconcile(const WaterBalanceInputs& inputs, const WaterBalanceFigures& figures,
                             std::vector<ZoneEstimate> zones) {
    ZoneReconciliation result;
    result.zones = std::move(zones);
    Extended total = 0;
    Extended totalVariance = 0;
    Extended connections = 0;
    for (const ZoneEstimate& zone : result.zones) {
        if (!zone.realLosses) {
            ++result.withoutRow;
            continue;
        }
        ++result.included;
        total += *zone.realLosses;
        // Squares are summed so that the zones' ranges combine as independent errors: 3000 and
        // 4000 give 5000, not 7000.
        totalVariance += static_cast<Extended>(zone.range) * zone.range;
        connections += zone.connections;
    }
    const Extended totalRange = std::sqrt(totalVariance);
    result.zonesTotal = figureOf(total, totalRange);
    // Coverage divides by the system's connections, so 0 must leave here. The zones' total is
    // already set and can still be shown.
    if (inputs.connections == 0) {
        result.coveragePercent.reason = "no connections";
        result.topDown.reason = result.difference.reason = result.coveragePercent.reason;
        result.consistencyReason = result.coveragePercent.reason;
        return result;
    }
    // The comparison needs the top-down value and its range; without either, the balance's own
    // reason is passed on.
    if (!figures.realLosses.value || !figures.realLosses.range) {
        result.topDown.reason = result.difference.reason = figures.realLosses.reason;
        result.consistencyReason = figures.realLosses.reason;
        return result;
    }
    // With 5000 of 20000 connections the coverage is 0.25, so top-down losses of 400000 ± 80000
    // become 100000 ± 20000. Scaling both by the same share assumes that losses spread evenly over
    // connections.
    const Extended coverage = connections / inputs.connections;
    result.coveragePercent = figureOf(coverage * 100);
    const Extended topDown = *figures.realLosses.value * coverage;
    const Extended topDownRange = *figures.realLosses.range * coverage;
    result.topDown = figureOf(topDown, topDownRange);
    const Extended difference = total - topDown;
    result.difference = figureOf(difference);
    // The percentage is relative to the top-down figure and has no meaning when that is 0, as
    // happens when the covered zones have no connections.
    if (topDown != 0)
        result.differencePercent = figureOf(difference * 100 / topDown);
    else
        result.differencePercent.reason = "no top-down figure";
    // With no zone included, both sides would be 0 and the test below would call them consistent,
    // so the verdict is withheld.
    if (result.included == 0) {
        result.consistencyReason = "no project with a row in the period";
        return result;
    }
    // Zones of 110000 ± 15000 against 100000 ± 20000 differ by 10000, within the combined 25000,
    // so they are consistent. A difference exactly at the limit still passes.
    result.consistent =
        std::fabs(difference) <= std::sqrt(totalRange * totalRange + topDownRange * topDownRange);
    return result;
}

std::vector<BalanceLine> reconciliationLines(const ZoneReconciliation& reconciliation) {
    std::vector<BalanceLine> lines;
    // The range field carries the count of zones without a row here.
    lines.push_back({"Zones", std::to_string(reconciliation.included) + " included",
                     std::to_string(reconciliation.withoutRow) + " without a row in the period"});
    for (const ZoneEstimate& zone : reconciliation.zones) {
        if (!zone.realLosses)
            lines.push_back({zone.shownName, NoRowText, {}});
        else
            lines.push_back(volumeLine(zone.shownName, figureOf(*zone.realLosses, zone.range)));
    }
    lines.push_back(volumeLine("Zones' real losses (m\u00b3)", reconciliation.zonesTotal));
    BalanceLine coverage{
        "Coverage (% of connections)", {}, reconciliation.coveragePercent.reason, 1};
    if (reconciliation.coveragePercent.value)
        coverage.value = balanceNumberText(1, *reconciliation.coveragePercent.value);
    lines.push_back(coverage);
    lines.push_back(
        volumeLine("Top-down real losses for the covered part (m\u00b3)", reconciliation.topDown));
    BalanceLine difference{"Difference (m\u00b3)", {}, reconciliation.difference.reason, 0};
    if (reconciliation.difference.value) {
        difference.value = signedText(0, *reconciliation.difference.value);
        // The range field holds the relative difference instead of a half-width, for example
        // "+10000" beside "+10.0 %", or the reason why there is no percentage.
        difference.range = reconciliation.differencePercent.value
                               ? signedText(1, *reconciliation.differencePercent.value) + " %"
                               : reconciliation.differencePercent.reason;
    }
    lines.push_back(difference);
    BalanceLine verdict{"Reconciliation", {}, reconciliation.consistencyReason, -1};
    // A verdict has no range, so balanceText writes just label and value; when there is no
    // verdict, the reason fills the range field and is written.
    verdict.rangeless = true;
    if (reconciliation.consistent)
        verdict.value = *reconciliation.consistent ? "consistent" : "inconsistent";
    lines.push_back(verdict);
    return lines;
}

} // namespace nivlaro
