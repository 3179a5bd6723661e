/*
 * Lays the finished balance figures out as boxes on a fixed grid of columns and rows, and words a
 * single box as one line of text.
 */
#include "analysis/WaterBalanceDiagram.h"

#include "analysis/WaterBalanceLines.h"

namespace nivlaro {

namespace {

DiagramBox box(int column, int firstRow, int rows, DiagramKind kind, std::string title,
               const BalanceFigure& figure) {
    // volumeLine words the figure, so a missing one gets its reason here through line.range.
    const BalanceLine line = volumeLine(std::move(title), figure);
    DiagramBox made{column, firstRow, rows, kind, line.label, {}, line.range};
    // The unit is added only to a value that exists; an empty value has to stay empty because
    // diagramBoxText tests for that.
    if (!line.value.empty())
        made.value = line.value + " m\u00b3";
    return made;
}

} // namespace

std::vector<DiagramBox> balanceDiagram(const WaterBalanceFigures& f) {
    using K = DiagramKind;
    // In each column the row counts add up to 8 without gaps or overlaps, as in 2 + 2 + 3 + 1 for
    // the third, so a changed span needs its neighbours changed too. Some figures appear twice
    // under different titles, such as the real losses in columns 2 and 3.
    return {
        box(0, 0, 8, K::Input, "System input volume", f.systemInput),
        box(1, 0, 4, K::Authorized, "Authorized consumption", f.authorized),
        box(1, 4, 4, K::RealLoss, "Water losses", f.waterLosses),
        box(2, 0, 2, K::Revenue, "Billed authorized consumption", f.billedAuthorized),
        box(2, 2, 2, K::Authorized, "Unbilled authorized consumption", f.unbilledAuthorized),
        box(2, 4, 3, K::ApparentLoss, "Apparent losses", f.apparentLosses),
        box(2, 7, 1, K::RealLoss, "Real losses", f.realLosses),
        box(3, 0, 1, K::Revenue, "Billed metered consumption", f.billedMetered),
        box(3, 1, 1, K::Revenue, "Billed unmetered consumption", f.billedUnmetered),
        box(3, 2, 1, K::Authorized, "Unbilled metered consumption", f.unbilledMetered),
        box(3, 3, 1, K::Authorized, "Unbilled unmetered consumption", f.unbilledUnmetered),
        box(3, 4, 1, K::ApparentLoss, "Unauthorized consumption", f.unauthorized),
        box(3, 5, 1, K::ApparentLoss, "Customer meter inaccuracies", f.meterInaccuracies),
        box(3, 6, 1, K::ApparentLoss, "Data handling errors", f.dataHandlingErrors),
        box(3, 7, 1, K::RealLoss, "Leakage and overflows", f.realLosses),
        box(4, 0, 2, K::Revenue, "Revenue water", f.billedAuthorized),
        box(4, 2, 6, K::NonRevenue, "Non-revenue water", f.nonRevenueWater),
    };
}

std::string diagramBoxText(const DiagramBox& box) {
    std::string text = box.title + ": ";
    // Without a value the range holds the reason and follows the title alone.
    text += box.value.empty() ? box.range : box.value + (box.range.empty() ? "" : " " + box.range);
    return text;
}

} // namespace nivlaro
