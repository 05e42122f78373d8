/*
 * Checks that every built-in picture, in inclusive ranges of resource IDs, loads at its listed
 * size with the palette. It also checks that an unknown ID gives a null image and that a MIME
 * type's name turns '/' into '_'.
 */
#include "foundation/BuiltinPictures.h"

#include "platform/gfx/Palette.h"
#include <gtest/gtest.h>

namespace {

TEST(BuiltinPictures, EveryPictureHasItsSizeAndThePalette) {
    struct Case {
        unsigned first, last;
        QSize size;
    } cases[] = {
        {IDB_WIREFRAME_1, IDB_WIREFRAME_5, {60, 44}},
        {IDB_STATUS_UNKNOWN, IDB_DOC_PDF, {60, 44}},
        {IDB_DOC_WORD, IDB_DOC_PRESENTATION, {60, 44}},
        {IDB_MAP_ICONS_16, IDB_MAP_ICONS_16, {32, 16}},
        {IDB_MAP_ICONS_25, IDB_MAP_ICONS_25, {125, 16}},
        {IDB_EXPORT_SHOW, IDB_EXPORT_HIDE, {16, 16}},
        {IDB_TREE_ICONS, IDB_TREE_ICONS, {60, 10}},
        {IDB_MAP_MARK, IDB_MAP_MARK, {60, 44}},
    };
    for (const Case& c : cases)
        for (unsigned id = c.first; id <= c.last; ++id) {
            const QImage picture = LoadBitmapResource(id);
            EXPECT_EQ(picture.size(), c.size) << id;
            EXPECT_TRUE(gfx::HasPalette217(picture)) << id;
        }
    // 50028 lies in none of the ranges above, so it must load nothing.
    EXPECT_TRUE(LoadBitmapResource(50028).isNull());
    EXPECT_EQ(GetMimeBitmapName("application/vnd.ms-excel"), "application_vnd.ms-excel");
}

} // namespace
