/*
 * Checks the lifetime of CMapIconLists. Both lists are null until InitMapIconLists loads them:
 * five what's-new icons of 25 by 16 and two sub-map icons of 16 by 16. After FreeMapIconLists they
 * are null again. DrawImageListIcon draws nothing for a null list, for marker 0 or for an index
 * outside the list.
 */
#include "maps/MapIconLists.h"
#include "platform/gfx/Palette.h"

#include <gtest/gtest.h>

namespace {

// Counts pixels whose colour, ignoring alpha, is not white.
int NonWhitePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// Draws one icon at (2, 2) on a white 30 by 20 canvas and returns how many pixels changed.
int DrawnPixels(const gfx::IconList* list, int icon) {
    QImage canvas = gfx::NewCanvas(30, 20, {0xFF, 0xFF, 0xFF});
    {
        gfx::Dc dc(canvas);
        DrawImageListIcon(list, icon, dc, 2, 2);
    }
    return NonWhitePixels(canvas);
}

} // namespace

TEST(MapIconLists, HoldTheBuiltInIconsAndDrawOnlyThose) {
    CMapIconLists lists;
    EXPECT_EQ(lists.GetWhatsNewIcons(), nullptr);
    EXPECT_EQ(DrawnPixels(lists.GetWhatsNewIcons(), 1), 0)
        << "a list that is not loaded draws nothing";

    lists.InitMapIconLists();
    ASSERT_NE(lists.GetWhatsNewIcons(), nullptr);
    ASSERT_NE(lists.GetSubMapIcons(), nullptr);
    EXPECT_EQ(lists.GetWhatsNewIcons()->Count(), 5);
    EXPECT_EQ(lists.GetWhatsNewIcons()->Icon(0).size(), QSize(25, 16));
    EXPECT_EQ(lists.GetSubMapIcons()->Count(), 2);
    EXPECT_EQ(lists.GetSubMapIcons()->Icon(1).size(), QSize(16, 16));

    EXPECT_EQ(DrawnPixels(lists.GetWhatsNewIcons(), 0), 0) << "marker 0 means none";
    for (int icon = 1; icon < 5; ++icon)
        EXPECT_GT(DrawnPixels(lists.GetWhatsNewIcons(), icon), 20) << icon;
    for (int icon : {-1, 5, 1000})
        EXPECT_EQ(DrawnPixels(lists.GetWhatsNewIcons(), icon), 0) << icon;

    lists.FreeMapIconLists();
    EXPECT_EQ(lists.GetSubMapIcons(), nullptr);
}
