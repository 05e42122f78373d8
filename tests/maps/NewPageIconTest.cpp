/*
 * Saves the new-page icon for marker 0 and marker 3 into a temporary directory and reads each PNG
 * back to count its non-white pixels. The icon lists are set up and installed globally for the
 * duration. A path that cannot be written must raise CWriteError carrying that path.
 */
#include "maps/NewPageIcon.h"

#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "maps/MapIconLists.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(NewPageIcon, IsAWindowColouredIconWithTheChosenMarker) {
    CMapIconLists lists;
    lists.InitMapIconLists();
    // The installed lists stay in g_mapIconLists for as long as install lives, which covers every
    // SaveNewIcon call below.
    CGlobalInstall<CMapIconLists> install(g_mapIconLists, lists);
    TempDir dir;
    for (int icon : {0, 3}) {
        const std::string path = dir.File("map" + std::to_string(icon) + "-new.png");
        SaveNewIcon(path, icon);
        const QImage image(QString::fromStdString(path));
        ASSERT_EQ(image.size(), QSize(25, 16)) << icon;
        int coloured = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 25; ++x)
                coloured += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        if (icon == 0)
            EXPECT_EQ(coloured, 0) << "no marker, a blank icon";
        else
            EXPECT_GT(coloured, 20);
    }
    // The path runs through a regular file as though it were a directory, so opening it for
    // writing has to fail.
    const std::string unwritable = dir.Write("file", "x") + "/map-new.png";
    try {
        SaveNewIcon(unwritable, 1);
        ADD_FAILURE();
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetFileName(), unwritable);
    }
}
