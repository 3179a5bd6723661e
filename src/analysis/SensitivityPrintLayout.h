#pragma once
// Where the sensitivity page puts each item, in printer pixels, from the printable width and
// height and the printer's vertical pixels per inch.

#include "analysis/Sensitivity.h"

#include <array>

namespace nivlaro {

struct PrintRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PrintRect&) const = default;
};

struct SensitivityPrintLayout {
    int lineUnit = 0;               // the 10-point font's size in printer pixels
    int margin = 0;                 // left edge of every text
    PrintRect frame;                // drawn with a 3-pixel pen
    std::array<int, 4> textLineY{}; // zone, date, mean and standard deviation lines
    int summaryX = 0;               // the percentile and range lines beside them, on textLineY
    PrintRect chart;
    int parametersHeadingY = 0; // "SENSITIVITY PARAMETERS"
    std::array<int, ParamRows> rowY{};
    std::array<int, ParamColumns> columnX{};
};

// Halves round to the even neighbour; "div" drops the remainder.
SensitivityPrintLayout sensitivityPrintLayout(int width, int height, int pixelsPerInch);

} // namespace nivlaro
