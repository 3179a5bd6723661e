/*
 * Derives the page's coordinates from three measures. Frame and margin are shares of the page,
 * text steps are multiples of the font size, and half the height divides the chart from the
 * parameter table.
 */
#include "analysis/SensitivityPrintLayout.h"

#include <cmath>

namespace nivlaro {

namespace {
// Nearest integer, a half to the even neighbour (the default rounding mode).
int roundEven(double x) {
    return static_cast<int>(std::nearbyint(x));
}
} // namespace

SensitivityPrintLayout sensitivityPrintLayout(int width, int height, int pixelsPerInch) {
    SensitivityPrintLayout layout;
    const int frameInset = roundEven(height * 7.5 / 100);
    layout.frame = {0, frameInset, width * 95 / 100, height - frameInset};

    const int m = roundEven(width * 2.5 / 100);
    const int t = roundEven(height * 8.0 / 100);
    // A point is 1/72 inch, so at 600 pixels per inch this is 83.33, rounded to 83.
    const int l = roundEven(10.0 * pixelsPerInch / 72);
    layout.lineUnit = l;
    layout.margin = m;
    for (int i = 0; i < 4; ++i)
        layout.textLineY[i] = t + 2 * i * l;
    layout.summaryX = m + width * 45 / 100;

    const int half = height / 2;
    layout.chart = {m, t + 8 * l, width - 2 * m, half};
    layout.parametersHeadingY = half;
    // Row 0, the heading, lands 2.5 line units below half; with half 3000 and l 83 that is 3207.5,
    // rounded to 3208.
    for (int r = 0; r < ParamRows; ++r)
        layout.rowY[r] = roundEven(half + 4.0 * l + (r - 1) * 1.5 * l);
    layout.columnX = {m, m + 3 * width / 10, m + 5 * width / 10, m + 7 * width / 10};
    return layout;
}

} // namespace nivlaro
