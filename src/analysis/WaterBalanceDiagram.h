#pragma once
// The boxes of the standard water-balance diagram: five columns from the system input volume
// to revenue and non-revenue water, over eight rows of components, each box with its title,
// volume and range.

#include "analysis/WaterBalance.h"

#include <string>
#include <vector>

namespace nivlaro {

inline constexpr int DiagramColumns = 5;
inline constexpr int DiagramRows = 8;

// What a box stands for, so that the diagram can tell losses and revenue apart.
enum class DiagramKind { Input, Authorized, Revenue, ApparentLoss, RealLoss, NonRevenue };

struct DiagramBox {
    int column = 0;
    int firstRow = 0;
    int rows = 1;
    DiagramKind kind = DiagramKind::Input;
    std::string title;
    std::string value; // "245612 m³", empty where the figure is missing
    std::string range; // "± 23610", or the reason there is no figure
};

std::vector<DiagramBox> balanceDiagram(const WaterBalanceFigures& figures);

// "Real losses: 245612 m³ ± 23610", for a screen reader.
std::string diagramBoxText(const DiagramBox& box);

} // namespace nivlaro
