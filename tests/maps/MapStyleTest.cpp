/*
 * Checks what the map style classes share: style ids and the style list, factories, reading older
 * versions, ranges and fonts. Stored styles are read through CObjIStream from a one-object site
 * file. Values read from a file or settings store are clamped or reset: showWhatsNew outside 0..4
 * becomes 0, and the font size is kept within 1..144 points. Font sizes convert between points and
 * pixels with MulDiv, rounding half away from zero.
 */
#include "maps/MapStyle.h"

#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "maps/MapFactories.h"
#include "maps/MapStyleId.h"
#include "maps/TemplateFile.h"
#include "platform/RegistryStore.h"
#include "site/store/ObjIStream.h"
#include "support/MapWorld.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(MapStyleId, EveryUnlistedNumberIsAnXslTemplate) {
    // Only -11, -10 and 0 to 6 keep their own kind; every other id counts as an XSL template.
    const std::pair<int, int> cases[] = {
        {-12, kStyleFirstXsl},
        {-11, -11},
        {-10, -10},
        {-9, kStyleFirstXsl},
        {-1, kStyleFirstXsl},
        {0, 0},
        {1, 1},
        {6, 6},
        {7, kStyleFirstXsl},
        {100, kStyleFirstXsl},
        {101, kStyleFirstXsl},
    };
    for (const auto& [id, kind] : cases)
        EXPECT_EQ(GetMapStyleKind(id), kind) << id;
}

TEST(MapStyleId, TheStyleListEndsWithTheXslTemplates) {
    CPrefs prefs("style-list");
    CGlobalInstall<CPrefs> install(g_thePrefs, prefs);
    prefs.XslTemplates.SetEntries({"Plain.xsl", "Boxes.xslt"});
    // The built-in styles 0 to 6 come first, followed by the prefs' XSL templates numbered from
    // 100 in their listed order.
    const std::vector<MapStyleEntry> list = GetMapStyleList();
    std::vector<std::string> names;
    for (const MapStyleEntry& entry : list)
        names.push_back(std::to_string(entry.styleId) + " " + entry.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"0 3D Buttons", "1 Tessarin", "2 Isometric",
                                        "3 Table of Contents", "4 Page Cloud", "5 Tree View",
                                        "6 Skyscrapers", "100 Plain.xsl", "101 Boxes.xslt"}));
    // 102 is past the two templates, so it has no name.
    EXPECT_EQ(GetMapStyleName(102), "");
}

class MapStyleTest : public ::testing::Test {
protected:
    // A style of kind A read from a body stored with version.
    static std::unique_ptr<CMapStyle> ReadStyle(uint16_t version, StreamBody body) {
        SiteFileBuilder file;
        file.Add(CTestStyleA::kClassId, version, std::move(body));
        CObjIStream in(FourCC("QORB"), FourCC("Site"));
        in.OpenMemory(file.Build());
        std::unique_ptr<CMapStyle> style = in.ReadRoot<CMapStyle>();
        in.Commit();
        return style;
    }

    MapWorld world;
};

TEST_F(MapStyleTest, FactoriesMakeRegisteredKindsAndNameTheOthers) {
    std::unique_ptr<CMapStyle> style = CreateMapStyle(kTestStyleA);
    EXPECT_EQ(style->GetClassId(), CTestStyleA::kClassId);
    std::unique_ptr<CSiteMap> map = CreateSiteMap(std::move(style));
    EXPECT_EQ(map->GetClassId(), CTestMapA::kClassId);
    EXPECT_EQ(map->GetStyle()->GetStyleId(), kTestStyleA);
    EXPECT_EQ(map->GetHomePage(), world.home);

    try {
        // 7 counts as an XSL template kind, and no factory is registered for it.
        CreateMapStyle(7);
        ADD_FAILURE() << "made a style of a kind nobody registered";
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), ERR_INTERNAL);
        EXPECT_NE(e.GetReportText().find("XSL template"), std::string::npos) << e.GetReportText();
    }
    try {
        CreateSiteMap(nullptr);
        ADD_FAILURE() << "made a map without a style";
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), ERR_NO_MEMORY);
    }
}

TEST_F(MapStyleTest, OlderStylesKeepTheDefaultsOfWhatTheyLack) {
    const CTestStyleA defaults;
    // A version-2 body holds only the title and URL styles; showErrors keeps its default of 1.
    std::unique_ptr<CMapStyle> v2 = ReadStyle(2, StreamBody().U32(2).U32(1));
    EXPECT_EQ(v2->titleStyle, 2);
    EXPECT_EQ(v2->urlStyle, 1);
    EXPECT_EQ(v2->showErrors, 1);

    // The fourth value of a version-4 body is showErrors. The template path reads as "default",
    // and the font fields keep CTestStyleA's defaults.
    std::unique_ptr<CMapStyle> v4 = ReadStyle(4, StreamBody().U32(4).U32(1).U32(3).U32(0));
    EXPECT_EQ(v4->showWhatsNew, 3);
    EXPECT_EQ(v4->showErrors, 0);
    EXPECT_EQ(v4->templatePath.Get(), "default");
    EXPECT_EQ(v4->mapFontName.Get(), defaults.mapFontName.Get());
    EXPECT_EQ(v4->mapFontPointSize, defaults.mapFontPointSize);

    // Version 8 adds the template path, font name, point size and font style, in that order.
    std::unique_ptr<CMapStyle> v8 = ReadStyle(
        8, StreamBody().U32(1).U32(0).U32(2).U32(1).Str("/t/x.htm").Str("Serif").U32(12).U32(3));
    EXPECT_EQ(v8->GetTemplatePath(), "/t/x.htm");
    EXPECT_EQ(v8->mapFontName.Get(), "Serif");
    EXPECT_EQ(v8->mapFontPointSize, 12);
    EXPECT_EQ(v8->mapFontStyle, 3);
}

TEST_F(MapStyleTest, StoredValuesOutOfRangeAreMadeSafe) {
    struct Case {
        int32_t whatsNew, pointSize;
        int expectedWhatsNew, expectedPointSize;
    };
    const Case cases[] = {
        {4, 144, 4, 144}, {5, 145, 0, 144}, {-1, 0, 0, 1}, {1000, -12, 0, 1}, {0, 100000, 0, 144},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CMapStyle> style = ReadStyle(8, StreamBody()
                                                            .U32(0)
                                                            .U32(0)
                                                            .U32(uint32_t(c.whatsNew))
                                                            .U32(1)
                                                            .Str("default")
                                                            .Str("Sans")
                                                            .U32(uint32_t(c.pointSize))
                                                            .U32(0));
        EXPECT_EQ(style->showWhatsNew, c.expectedWhatsNew) << c.whatsNew;
        EXPECT_EQ(style->mapFontPointSize, c.expectedPointSize) << c.pointSize;
        // The pixel height is the negative of points times 96/72, so 144 gives -192.
        EXPECT_EQ(style->GetLogFont().height, -MulDiv(c.expectedPointSize, 96, 72));
    }
}

TEST_F(MapStyleTest, TheBuiltInTemplateIsStoredAsDefault) {
    CTestStyleA style;
    const std::string builtIn = GetBuiltInTemplatePath();
    // A path into the templates folder, even one written with "./", is stored as "default".
    style.SetTemplatePath(world.prefs.GetTemplatesFolder() + "./Template.htm");
    EXPECT_EQ(style.templatePath.Get(), "default");
    EXPECT_EQ(style.GetTemplatePath(), builtIn);
    // "default" is matched regardless of case.
    style.templatePath = "DEFAULT";
    EXPECT_EQ(style.GetTemplatePath(), builtIn);
    style.SetTemplatePath("/maps/Mine.htm");
    EXPECT_EQ(style.templatePath.Get(), "/maps/Mine.htm");
    EXPECT_EQ(style.GetTemplatePath(), "/maps/Mine.htm");
}

TEST_F(MapStyleTest, FontsGoBothWays) {
    CTestStyleA style;
    style.mapFontPointSize = 8;
    style.mapFontStyle = 0;
    style.mapFontName = std::string(40, 'F');
    gfx::LogFont font = style.GetLogFont();
    // 8 points at 96 dpi is 10.67 pixels, which rounds to 11; the height is negative.
    EXPECT_EQ(font.height, -11);
    EXPECT_EQ(font.weight, 400);
    EXPECT_FALSE(font.italic);
    EXPECT_EQ(font.quality, 4);
    // The face name is cut to 31 characters.
    EXPECT_EQ(font.faceName, std::string(31, 'F'));

    font.weight = 700;
    font.italic = true;
    font.faceName = "DejaVu Sans";
    style.SetLogFont(font);
    EXPECT_EQ(style.mapFontPointSize, 8);
    // Weight 700 together with italic is stored as style 3, and the -11 pixel height converts back
    // to 8 points.
    EXPECT_EQ(style.mapFontStyle, 3);
    EXPECT_EQ(style.mapFontName.Get(), "DejaVu Sans");
    // At a printer's resolution the same size in points.
    EXPECT_EQ(style.GetLogFont(600).height, -67);
}

TEST(MulDiv, RoundsHalfAwayFromZeroLikeTheDrawingCode) {
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {8, 96, 72, 11}, {-11, 72, 96, -8}, {5, 1, 2, 3},           {-5, 1, 2, -3},
        {5, 1, -2, -3},  {1, 1, 0, -1},     {0x7FFFFFFF, 4, 2, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
        {7, 0, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST_F(MapStyleTest, SettingsRoundTripThroughTheStore) {
    RegistryStore store(world.dir.File("settings.reg"));
    const RegistryKey key = store.OpenOrCreate("Style").key;
    CTestStyleA saved;
    saved.titleStyle = 2;
    saved.urlStyle = 1;
    saved.showWhatsNew = 4;
    saved.showErrors = 0;
    saved.mapFontName = "DejaVu Serif";
    saved.mapFontPointSize = 11;
    saved.mapFontStyle = 2;
    saved.templatePath = "/not/kept.htm";
    saved.SaveSettings(key);

    CTestStyleA loaded;
    loaded.LoadSettings(key);
    EXPECT_EQ(loaded.titleStyle, 2);
    EXPECT_EQ(loaded.urlStyle, 1);
    EXPECT_EQ(loaded.showWhatsNew, 4);
    EXPECT_EQ(loaded.showErrors, 0);
    EXPECT_EQ(loaded.mapFontName.Get(), "DejaVu Serif");
    EXPECT_EQ(loaded.mapFontPointSize, 11);
    EXPECT_EQ(loaded.mapFontStyle, 2);
    // The template path is not kept in the settings store, so it reads back as "default".
    EXPECT_EQ(loaded.templatePath.Get(), "default");

    // A stored showWhatsNew outside its range is reset to 0 on load.
    key.SetDword("showWhatsNew", 77);
    loaded.LoadSettings(key);
    EXPECT_EQ(loaded.showWhatsNew, 0);
}

TEST_F(MapStyleTest, AClonedStyleIsAnEqualCopyOfItsOwnClass) {
    CTestStyleA style;
    style.titleStyle = 4;
    style.SetTemplatePath("/x/t.htm");
    std::unique_ptr<CMapStyle> copy = style.Clone();
    EXPECT_EQ(copy->GetClassId(), CTestStyleA::kClassId);
    EXPECT_EQ(copy->titleStyle, 4);
    EXPECT_EQ(copy->GetTemplatePath(), "/x/t.htm");
    // A cloned field still carries its name.
    EXPECT_STREQ(copy->titleStyle.GetName(), "titleStyle");
}

} // namespace
