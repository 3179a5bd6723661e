#include "analysis/SensitivityPrintLayout.h"

#include <gtest/gtest.h>

using namespace nivlaro;

TEST(StatsPrintLayout, A4At600DotsPerInch) {
    const SensitivityPrintLayout p = sensitivityPrintLayout(4960, 7016, 600);
    EXPECT_EQ(p.lineUnit, 83);
    EXPECT_EQ(p.frame, (PrintRect{0, 526, 4712, 6490}));
    EXPECT_EQ(p.margin, 124);
    EXPECT_EQ(p.textLineY, (std::array<int, 4>{561, 727, 893, 1059}));
    EXPECT_EQ(p.chart, (PrintRect{124, 1225, 4712, 3508}));
    EXPECT_EQ(p.parametersHeadingY, 3508);
    EXPECT_EQ(p.rowY[0], 3716); // 3715.5, up to the even neighbour
    EXPECT_EQ(p.rowY[1], 3840);
    EXPECT_EQ(p.rowY[2], 3964); // 3964.5, down to the even neighbour
    EXPECT_EQ(p.rowY[16], 5708);
    EXPECT_EQ(p.columnX, (std::array<int, 4>{124, 1612, 2604, 3596}));
}

TEST(StatsPrintLayout, OddSizesDropRemainders) {
    // 999 x 1001 at 72 dpi: L = 10, W*95 div 100 = 949, 3W div 10 = 299, H div 2 = 500.
    const SensitivityPrintLayout p = sensitivityPrintLayout(999, 1001, 72);
    EXPECT_EQ(p.lineUnit, 10);
    EXPECT_EQ(p.frame, (PrintRect{0, 75, 949, 926})); // 75.075
    EXPECT_EQ(p.margin, 25);                          // 24.975
    EXPECT_EQ(p.textLineY[0], 80);                    // 80.08
    EXPECT_EQ(p.chart, (PrintRect{25, 160, 949, 500}));
    EXPECT_EQ(p.columnX, (std::array<int, 4>{25, 324, 524, 724}));
    EXPECT_EQ(p.rowY[0], 525); // 500 + 40 - 15
}

TEST(StatsPrintLayout, SummaryColumnBesideTheTextLines) {
    // 124 + 4960 * 45 div 100: clear of the zone line's left half, inside the frame.
    const SensitivityPrintLayout p = sensitivityPrintLayout(4960, 7016, 600);
    EXPECT_EQ(p.summaryX, 2356);
    EXPECT_LT(p.summaryX, p.frame.right);
}
