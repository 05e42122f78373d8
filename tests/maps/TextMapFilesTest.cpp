// Text maps stored in site files and opened again.
#include "maps/MapKinds.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/TextMap.h"
#include "support/TextMapWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(TextMapFilesTest, EachTextStyleOpensAsItsOwnKindWithItsLimits) {
    // A fresh world for each text style, so no file or model carries over from the style before.
    for (int styleId : {kStyleTocMap, kStyleTreeMap, kStyleTableMap, kStyleMcfMap}) {
        TextMapWorld world;
        std::unique_ptr<CSiteMap> map = world.NewTextMap(styleId);
        map->GetStyle()->mapFontStyle = 3;
        const uint32_t mapTag = map->GetClassId();
        const uint32_t styleTag = map->GetStyle()->GetClassId();
        const std::string path = world.dir.File("kind.site");
        // Saved with site file and pages; the reopened map must keep its map class, style class,
        // style id and font style.
        map->Save(path, kSaveSiteFile | kSavePages, 0);

        CSiteMap* opened = CSiteMap::Open(path);
        ASSERT_NE(opened, nullptr) << styleId;
        EXPECT_EQ(opened->GetClassId(), mapTag) << styleId;
        EXPECT_EQ(opened->GetStyle()->GetClassId(), styleTag) << styleId;
        EXPECT_EQ(opened->GetStyle()->GetStyleId(), styleId);
        EXPECT_EQ(opened->GetStyle()->mapFontStyle, 3);
        // Every text kind opened from a file reports a level limit of 13.
        EXPECT_EQ(static_cast<CTextMap*>(opened)->GetLevelLimit(), 13) << styleId;
        // The clone is of the style's own class.
        EXPECT_EQ(opened->GetStyle()->Clone()->GetClassId(), styleTag);
    }
}

} // namespace
