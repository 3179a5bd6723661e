/*
 * Computes the page's coordinates from its size and resolution. The upper half takes the text
 * lines and the chart, the lower half the parameter table, with steps tied to the font size.
 */
#include "analysis/StatsPrintLayout.h"

#include <cmath>

namespace nivlaro {

namespace {
// Nearest integer, a half to the even neighbour (the default rounding mode).
int RoundEven(double x) {
    return static_cast<int>(std::nearbyint(x));
}
} // namespace

StatsPrintLayout ComputeStatsPrintLayout(int width, int height, int pixelsPerInch) {
    StatsPrintLayout layout;
    const int frameInset = RoundEven(height * 7.5 / 100);
    layout.Frame = {0, frameInset, width * 95 / 100, height - frameInset};

    const int m = RoundEven(width * 2.5 / 100);
    const int t = RoundEven(height * 8.0 / 100);
    const int l = RoundEven(10.0 * pixelsPerInch / 72);
    layout.LineUnit = l;
    layout.Margin = m;
    // Lines are two units apart, which puts the chart's top one step below the fourth.
    for (int i = 0; i < 4; ++i)
        layout.TextLineY[i] = t + 2 * i * l;

    const int half = height / 2;
    layout.Chart = {m, t + 8 * l, width - 2 * m, half};
    layout.ParametersHeadingY = half;
    for (int r = 0; r < ParamRows; ++r)
        layout.RowY[r] = RoundEven(half + 4.0 * l + (r - 1) * 1.5 * l);
    // Multiplying before dividing loses less: 3 * 4961 / 10 gives 1488.
    layout.ColumnX = {m, m + 3 * width / 10, m + 5 * width / 10, m + 7 * width / 10};
    return layout;
}

} // namespace nivlaro
