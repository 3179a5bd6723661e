#include "analysis/GraphAxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivlaro {

namespace {

constexpr double Largest = std::numeric_limits<double>::max();
// Beyond this, fixed-point labels would run to dozens of digits.
constexpr double FixedLabelLimit = 1e9;

// 1, 2, 5 or 10 times a power of ten, the nearest at or above x (x > 0).
double roundStep(double x) {
    const double exponent = std::floor(std::log10(x));
    const double unit = std::pow(10.0, exponent);
    const double fraction = x / unit;
    const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    return nice * unit;
}

double plusZero(double x) {
    return x == 0 ? 0.0 : x; // -0.0 would be written "-0.0"
}

std::string labelFormatFor(double low, double high) {
    return std::max(std::fabs(low), std::fabs(high)) >= FixedLabelLimit ? "%.1E" : "";
}

} // namespace

AxisRange niceAxisRange(double low, double high, int wantedTicks) {
    wantedTicks = std::max(wantedTicks, 2);
    if (!(high - low > std::max(std::fabs(low), std::fabs(high)) * 1e-12)) {
        // Nothing to span (or too little to tell apart from rounding): widen around it.
        const double middle = low / 2 + high / 2;
        const double pad = std::max(0.5, std::fabs(middle) * 0.05);
        low = std::max(middle - pad, -Largest);
        high = std::min(middle + pad, Largest);
    }
    AxisRange range;
    range.labelFormat = labelFormatFor(low, high);
    range.min = plusZero(low);
    range.max = plusZero(high);
    range.tickCount = wantedTicks;
    // Halves keep the span finite even from -max to +max.
    const double halfSpan = high / 2 - low / 2;
    const double step = roundStep(halfSpan / (wantedTicks - 1) * 2);
    if (!std::isfinite(step) || step <= 0)
        return range;
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    const double niceLow = first * step;
    const double niceHigh = last * step;
    if (!std::isfinite(niceLow) || !std::isfinite(niceHigh) || !(niceLow < niceHigh))
        return range; // rounding out would pass the largest double: keep the plain range
    range.min = plusZero(niceLow);
    range.max = plusZero(niceHigh);
    range.tickCount = static_cast<int>(std::lround(last - first)) + 1;
    range.labelFormat = labelFormatFor(range.min, range.max);
    return range;
}

GraphAxes computeGraphAxes(std::span<const GraphPoint> points, double today) {
    GraphAxes axes;
    if (points.empty()) {
        axes.firstDate = std::floor(today);
        axes.lastDate = axes.firstDate + 1;
        axes.flow = niceAxisRange(0, 1);
        axes.bursts = niceAxisRange(0, 0);
        return axes;
    }
    double first = points.front().x, last = points.front().x;
    double flowHigh = 0;
    double burstLow = points.front().y[3], burstHigh = burstLow;
    for (const GraphPoint& p : points) {
        first = std::min(first, p.x);
        last = std::max(last, p.x);
        flowHigh = std::max({flowHigh, p.y[0], p.y[1], p.y[2]});
        burstLow = std::min(burstLow, p.y[3]);
        burstHigh = std::max(burstHigh, p.y[3]);
    }
    if (first == last) {
        first -= 0.5;
        last += 0.5;
    }
    axes.firstDate = first;
    axes.lastDate = last;
    axes.dateTickCount = std::clamp(static_cast<int>(points.size()), 2, 6);
    axes.flow = niceAxisRange(0, flowHigh > 0 ? flowHigh : 1);
    axes.bursts = niceAxisRange(burstLow, burstHigh);
    return axes;
}

} // namespace nivlaro
