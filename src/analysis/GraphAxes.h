#pragma once
// The night-flow graph's axis ranges: rounded to steps of 1, 2 or 5 times a power of ten, and
// finite and non-empty for every finite value, however large.

#include "analysis/GraphData.h"

#include <span>
#include <string>

namespace nivlaro {

struct AxisRange {
    double min = 0;
    double max = 1;
    int tickCount = 5;
    // The printf form of the labels; empty for fixed-point labels with as many decimals as the
    // step needs (a zero reads "0.0", never "-0.0"). Exponent form for very large values.
    std::string labelFormat;
    bool operator==(const AxisRange&) const = default;
};

// The range from low to high (low <= high, both finite) widened to round steps, with about
// wantedTicks ticks. An empty range is first widened by half a unit, or 5 % of its magnitude
// when that is larger.
AxisRange niceAxisRange(double low, double high, int wantedTicks = 5);

struct GraphAxes {
    double firstDate = 0; // date values; a single date is centred in a day's width
    double lastDate = 1;
    int dateTickCount = 2;
    AxisRange flow;   // from zero to the highest band (1 when none is above zero)
    AxisRange bursts; // around the burst counts
};

// The axes of one page of points; an empty page shows the day of today.
GraphAxes computeGraphAxes(std::span<const GraphPoint> points, double today);

} // namespace nivlaro
