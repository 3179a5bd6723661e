#pragma once
// What the graph and the sensitivity chart show, in words: the text a screen reader reads in
// place of the picture.

#include "analysis/GraphData.h"
#include "analysis/Sensitivity.h"

#include <span>
#include <string>
#include <vector>

namespace nivlaro {

// "Night flow graph: TITLE, page 1 of 3" (without the title when there is none).
std::string graphChartName(const std::string& title, int page, int pageCount);
// One sentence per point of the page, under the headings of "Copy data": each series' own
// figure, not the top of its band.
std::string graphChartDescription(std::span<const GraphPoint> points);

// The exceedance curve: its span, and where it first falls to 90, 50 and 10 % the number of
// bursts with its probability of being exceeded; before any run, that there is no curve yet.
std::string exceedanceChartDescription(const std::vector<CurvePoint>& curve);

} // namespace nivlaro
