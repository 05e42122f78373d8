// The page-setup dialog's rules without its window.
#include "dialogs/PageSetupModel.h"

#include "maps/PageSetup.h"

#include <gtest/gtest.h>

// ParsePrintScale reads the leading digits only, so "12abc" gives 12 and "0050" gives 50. It
// returns nullopt when there are no digits or the number falls outside 1 to 1000. The eleven- and
// twenty-three-digit numbers, too large for an int, also give nullopt.
TEST(PageSetupModel, TheScaleIsTheNumberTheTextStartsWithFromOneToAThousand) {
    const struct {
        const char* text;
        std::optional<int> scale;
    } cases[] = {
        {"", std::nullopt},
        {"0", std::nullopt},
        {"1", 1},
        {"1000", 1000},
        {"1001", std::nullopt},
        {"99999999999", std::nullopt},
        {"12abc", 12},
        {"abc", std::nullopt},
        {"0050", 50},
        {"-5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePrintScale(c.text), c.scale) << '"' << c.text << '"';
}

// With true, OrientedPaper puts the longer side across; with false, it puts the longer side down.
// A size already in that shape, or a square, comes back unchanged.
TEST(PageSetupModel, TheOrientationTurnsThePaper) {
    const QSizeF portrait(612, 792), landscape(792, 612), square(500, 500);
    EXPECT_EQ(OrientedPaper(portrait, true), landscape);
    EXPECT_EQ(OrientedPaper(landscape, true), landscape);
    EXPECT_EQ(OrientedPaper(landscape, false), portrait);
    EXPECT_EQ(OrientedPaper(portrait, false), portrait);
    EXPECT_EQ(OrientedPaper(square, true), square);
}

// StepGridCell wraps around three cells, so 0 stepped back is 2 and 2 stepped on is 0. GridCellAt
// splits the length into three cells of 20 for 60, which puts 39 in cell 1. The odd pixel of 61
// still falls in cell 2, and a length of 2 maps to cell 0.
TEST(PageSetupModel, GridCellsWrapAroundAndClicksStayInsideTheGrid) {
    EXPECT_EQ(StepGridCell(0, -1), 2);
    EXPECT_EQ(StepGridCell(2, +1), 0);
    EXPECT_EQ(StepGridCell(1, +1), 2);
    EXPECT_EQ(GridCellAt(0, 60), 0);
    EXPECT_EQ(GridCellAt(39, 60), 1);
    EXPECT_EQ(GridCellAt(59, 60), 2);
    EXPECT_EQ(GridCellAt(60, 61), 2) << "the odd pixel past the last cell";
    EXPECT_EQ(GridCellAt(1, 2), 0) << "a grid too small to divide";
}

// The choices run through every code from kFieldNone to kFieldPageOfPages without gaps. Each
// choice's text id is 40160 plus its code.
TEST(PageSetupModel, HeaderAndFooterChoicesListEveryFieldInCodeOrder) {
    int expected = CPageSetup::kFieldNone;
    for (const HeaderFooterChoice& choice : HeaderFooterChoices()) {
        EXPECT_EQ(choice.code, expected);
        EXPECT_EQ(choice.textId, 40160u + unsigned(expected));
        ++expected;
    }
    EXPECT_EQ(expected, CPageSetup::kFieldPageOfPages + 1);
}
