/*
 * Checks CMapBounds::Extend across a table of cases. The bounds grow to the union of what is
 * placed, and an empty rectangle changes nothing. A rectangle of 10000 by 1100 is refused outright
 * and leaves the old bounds. One that only makes a side longer than 10240 is cut to 10240, on the
 * side away from what was already placed. Extend returns false whenever it refuses or cuts.
 */
#include "maps/MapBounds.h"

#include <gtest/gtest.h>

namespace {

// One case: an optional first rectangle, the one added next, the expected result of Extend, and
// the bounds expected afterwards.
struct Case {
    const char* what;
    gfx::Rect start; // placed first (empty: nothing)
    gfx::Rect added;
    bool fits;
    gfx::Rect bounds; // afterwards
};

} // namespace

TEST(MapBounds, KeepsTheMapWithinItsLimitsAndWhatWasPlaced) {
    const Case cases[] = {
        {"first rectangle", {}, {10, 10, 110, 100}, true, {10, 10, 110, 100}},
        {"inside changes nothing", {0, 0, 100, 100}, {10, 10, 20, 20}, true, {0, 0, 100, 100}},
        {"empty changes nothing", {0, 0, 100, 100}, {50, 50, 50, 60}, true, {0, 0, 100, 100}},
        {"10000 x 1000 fits", {}, {0, 0, 10000, 1000}, true, {0, 0, 10000, 1000}},
        {"10000 x 1100 is too large", {}, {0, 0, 10000, 1100}, false, {}},
        {"too large keeps the old bounds",
         {0, 0, 10000, 1000},
         {0, 900, 100, 1100},
         false,
         {0, 0, 10000, 1000}},
        {"12000 wide is cut to 10240", {}, {0, 0, 12000, 100}, false, {0, 0, 10240, 100}},
        {"growing right is cut on the right",
         {0, 0, 100, 100},
         {9000, 0, 11000, 50},
         false,
         {0, 0, 10240, 100}},
        {"growing left is cut on the left",
         {0, 0, 100, 100},
         {-11000, 0, -9000, 50},
         false,
         {100 - 10240, 0, 100, 100}},
        {"growing up is cut at the top",
         {0, 0, 100, 100},
         {0, -11000, 50, -10000},
         false,
         {0, 100 - 10240, 100, 100}},
        {"growing down to the limit fits",
         {0, 0, 100, 100},
         {0, 100, 50, 10240},
         true,
         {0, 0, 100, 10240}},
    };
    for (const Case& c : cases) {
        CMapBounds bounds;
        if (!c.start.IsEmpty()) {
            // The first rectangle must fit, or the case would test nothing.
            ASSERT_TRUE(bounds.Extend(c.start)) << c.what;
        }
        EXPECT_EQ(bounds.Extend(c.added), c.fits) << c.what;
        const gfx::Rect& b = bounds.Get();
        EXPECT_EQ(b, c.bounds) << c.what << ": " << b.left << "," << b.top << "," << b.right << ","
                               << b.bottom;
        // A cut must never remove anything already placed.
        if (!c.start.IsEmpty()) {
            // What was placed before stays inside.
            EXPECT_EQ(b.Intersect(c.start), c.start) << c.what;
        }
    }
}
