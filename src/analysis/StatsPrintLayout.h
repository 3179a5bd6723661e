#pragma once
// Where the sensitivity page puts each item, in printer pixels, from the printable width and
// height and the printer's vertical pixels per inch.

#include "analysis/Sensitivity.h"

#include <array>

namespace nivlaro {

struct PrintRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const PrintRect&) const = default;
};

struct StatsPrintLayout {
    int LineUnit = 0;               // the 10-point font's size in printer pixels
    int Margin = 0;                 // left edge of every text
    PrintRect Frame;                // drawn with a 3-pixel pen
    std::array<int, 4> TextLineY{}; // zone, date, mean and standard deviation lines
    PrintRect Chart;
    int ParametersHeadingY = 0; // "SENSITIVITY PARAMETERS"
    std::array<int, ParamRows> RowY{};
    std::array<int, ParamColumns> ColumnX{};
};

// Halves round to the even neighbour; "div" drops the remainder.
StatsPrintLayout ComputeStatsPrintLayout(int width, int height, int pixelsPerInch);

} // namespace nivlaro
