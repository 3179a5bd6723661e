/*
 * Pins how a graph's axes are derived from the points on one page. niceAxisRange widens a low and
 * a high value to round, finite ends with a tick count and label format; computeGraphAxes takes
 * the page's extremes, gives the flow and burst values to that function and sets the date range
 * itself. The expected page axes are therefore written as calls to niceAxisRange, whose own
 * results the first test fixes as numbers.
 */
#include "analysis/GraphAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nivlaro;

namespace {

constexpr double Largest = std::numeric_limits<double>::max();

// Only the first flow value and the bursts decide the expected axes: for positive flows the halved
// and quartered values stay below the first.
GraphPoint point(double date, double flow, double bursts) {
    return {date, {flow, flow / 2, flow / 4, bursts}, {}};
}

} // namespace

TEST(GraphAxes, RangesAreRoundFiniteAndHoldEveryValue) {
    struct Case {
        double low, high;
        double min, max; // NaN: only finite and holding [low, high]
    };
    // NaN compares unequal even to itself, so the loop has to recognise this marker with
    // std::isnan.
    const double any = std::nan("");
    // Near the top of the double range the usual arithmetic fails: Largest - (-Largest) is
    // infinite, and 1.0e308 plus or minus half a unit is still 1.0e308, so the widening for a
    // single value has no effect there.
    const Case cases[] = {
        {0, 33, 0, 40},
        {0, 1, 0, 1},
        {2.3, 7.9, 2, 8},
        {-0.4, 0.6, -0.5, 1},
        {3.4, 3.4, 2.5, 4}, // one value: half a unit either side, then rounded
        {0, 0, -0.5, 0.5},
        {1.0e308, 1.0e308, any, any},
        {6.6e307, 6.6e307, any, any},
        {0, 1.0e308, any, any},
        {0, Largest, any, any},
        {-Largest, Largest, any, any},
        {Largest, Largest, any, any},
        {-Largest, -Largest, any, any},
        {1.0e308, std::nextafter(1.0e308, Largest), any, any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        const AxisRange range = niceAxisRange(c.low, c.high);
        EXPECT_TRUE(std::isfinite(range.min));
        EXPECT_TRUE(std::isfinite(range.max));
        EXPECT_LT(range.min, range.max);
        EXPECT_LE(range.min, c.low);
        EXPECT_GE(range.max, c.high);
        EXPECT_GE(range.tickCount, 2);
        EXPECT_LE(range.tickCount, 12);
        if (!std::isnan(c.min)) {
            EXPECT_DOUBLE_EQ(range.min, c.min);
            EXPECT_DOUBLE_EQ(range.max, c.max);
            EXPECT_EQ(range.labelFormat, "");
        } else {
            EXPECT_EQ(range.labelFormat, "%.1E"); // not a 309-digit fixed-point label
        }
    }
}

// -0.0 == 0 holds, so comparing values cannot tell the two zeros apart; signbit can. A negative
// zero would print with a minus sign in a label.
TEST(GraphAxes, AZeroEndIsAPlainZero) {
    for (const auto& [low, high] : {std::pair{-0.0, 5.0}, {-3.0, -0.0}, {-0.0, -0.0}}) {
        const AxisRange range = niceAxisRange(low, high);
        EXPECT_FALSE(range.min == 0 && std::signbit(range.min)) << low << " .. " << high;
        EXPECT_FALSE(range.max == 0 && std::signbit(range.max)) << low << " .. " << high;
    }
}

TEST(GraphAxes, PageAxes) {
    // The latest date is in the middle of the array, so the ends must come from a search and not
    // from the first and last points. Flow starts at 0 although the lowest flow is 10, while
    // bursts start from their own lowest value, 1.
    const GraphPoint page[] = {point(42000, 20, 3), point(42010, 33, 5), point(42005, 10, 1)};
    const GraphAxes axes = computeGraphAxes(page, 45000);
    EXPECT_EQ(axes.firstDate, 42000);
    EXPECT_EQ(axes.lastDate, 42010);
    EXPECT_EQ(axes.dateTickCount, 3);
    EXPECT_EQ(axes.flow, niceAxisRange(0, 33));
    EXPECT_EQ(axes.bursts, niceAxisRange(1, 5));

    // One date: centred in a day's width; flows all at or below zero: the flow axis up to 1.
    const GraphPoint one[] = {point(42000, -2, 4)};
    const GraphAxes single = computeGraphAxes(one, 45000);
    EXPECT_EQ(single.firstDate, 41999.5);
    EXPECT_EQ(single.lastDate, 42000.5);
    EXPECT_EQ(single.dateTickCount, 2);
    EXPECT_EQ(single.flow, niceAxisRange(0, 1));

    // No point: today's day.
    const GraphAxes empty = computeGraphAxes({}, 45000.75);
    EXPECT_EQ(empty.firstDate, 45000);
    EXPECT_EQ(empty.lastDate, 45001);

    // The measured flow of 1.0E+0308 from the field: every axis stays finite.
    const GraphPoint huge[] = {point(42000, 1.0e308, 6.6e307), point(42001, 30, 6.6e307)};
    const GraphAxes big = computeGraphAxes(huge, 45000);
    for (const AxisRange& range : {big.flow, big.bursts}) {
        EXPECT_TRUE(std::isfinite(range.min) && std::isfinite(range.max));
        EXPECT_LT(range.min, range.max);
    }
    EXPECT_GE(big.flow.max, 1.0e308);
    EXPECT_LE(big.bursts.min, 6.6e307);
    EXPECT_GE(big.bursts.max, 6.6e307);
}
