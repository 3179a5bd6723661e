/*
 * Checks the pixel positions of a printed statistics page, worked out from page width, height and
 * resolution. Whole divisions drop remainders while other positions round to the nearest pixel,
 * with halves going to the even neighbour.
 */
#include "analysis/StatsPrintLayout.h"

#include <gtest/gtest.h>

using namespace nivlaro;

TEST(StatsPrintLayout, A4At600DotsPerInch) {
    const StatsPrintLayout p = ComputeStatsPrintLayout(4960, 7016, 600);
    EXPECT_EQ(p.LineUnit, 83);
    EXPECT_EQ(p.Frame, (PrintRect{0, 526, 4712, 6490}));
    EXPECT_EQ(p.Margin, 124);
    EXPECT_EQ(p.TextLineY, (std::array<int, 4>{561, 727, 893, 1059}));
    EXPECT_EQ(p.Chart, (PrintRect{124, 1225, 4712, 3508}));
    EXPECT_EQ(p.ParametersHeadingY, 3508);
    EXPECT_EQ(p.RowY[0], 3716); // 3715.5, up to the even neighbour
    EXPECT_EQ(p.RowY[1], 3840);
    EXPECT_EQ(p.RowY[2], 3964); // 3964.5, down to the even neighbour
    // Rows are one and a half line units apart: 3715.5 + 16 * 124.5 = 5707.5, which rounds to
    // 5708.
    EXPECT_EQ(p.RowY[16], 5708);
    EXPECT_EQ(p.ColumnX, (std::array<int, 4>{124, 1612, 2604, 3596}));
}

TEST(StatsPrintLayout, OddSizesDropRemainders) {
    // 999 x 1001 at 72 dpi: L = 10, W*95 div 100 = 949, 3W div 10 = 299, H div 2 = 500.
    const StatsPrintLayout p = ComputeStatsPrintLayout(999, 1001, 72);
    EXPECT_EQ(p.LineUnit, 10);
    EXPECT_EQ(p.Frame, (PrintRect{0, 75, 949, 926})); // 75.075
    EXPECT_EQ(p.Margin, 25);                          // 24.975
    EXPECT_EQ(p.TextLineY[0], 80);                    // 80.08
    EXPECT_EQ(p.Chart, (PrintRect{25, 160, 949, 500}));
    // Each column is divided from the margin, not from its neighbour: 25 + 999 * 5 div 10 = 524,
    // where adding 199 to 324 would give 523.
    EXPECT_EQ(p.ColumnX, (std::array<int, 4>{25, 324, 524, 724}));
    EXPECT_EQ(p.RowY[0], 525); // 500 + 40 - 15
}
